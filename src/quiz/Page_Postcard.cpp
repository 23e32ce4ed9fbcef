/*
 * Runs the postcard through its stages: a show goes from OFF through OPENING to OPEN, and hiding
 * goes through CLOSING back to OFF once the clip has ended. Taking it leads to QUESTION_ACTIVE
 * instead, and OnQuestionDone brings it back with the countdown. Each show first settles on a
 * question: the one already chosen, else the next listed one, else a random draw. Readiness comes
 * from two times in GameState, which are pulled back into range before they are read. Most of the
 * state is static, so calls from other pages need no pointer to this one.
 */
#include "quiz/Page_Postcard.h"

#include "quiz/Page_Question.h"
#include "quiz/PictureResampler.h"
#include "quiz/QuestionSheet.h"

#include "core/Analytics.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "globe/SoundManager.h"
#include "world/City.h"
#include "world/CityController.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/WallClock.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// Random draws before a pass gives up on a postcard.
constexpr int MaxDraws = 10;
constexpr double SecondsPerHour = 3600;
constexpr double SecondsPerMinute = 60;

// The question whose picture the thumbnail shows.
Page_Postcard::QuestionReference shownReference;

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

void SetActive(const engine::Handle<engine::Animation>& anim, bool active)
{
    if (engine::Animation* a = anim.Get())
        a->Object().SetActive(active);
}

void Play(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (engine::Animation* a = anim.Get())
        a->Play(clip);
}

// A setting of 24 hours gives 86400 seconds. A negative setting or missing settings give 0, and
// then the load delay alone holds the postcard back.
double PeriodSeconds()
{
    const GameSettings* settings = GameSettings::Instance();
    return settings ? std::max(0.0, double(settings->hoursBetweenDailyChallenge) * SecondsPerHour) : 0;
}

engine::DateTime EndOfLoadDelay()
{
    return GameState::loadTime.AddSeconds(double(Page_Postcard::delayMinutesAfterLoad) * SecondsPerMinute);
}

// Told by name, so a picture bearing the placeholder's name counts as the placeholder even if it
// is another object.
bool IsPlaceholder(const engine::Texture& picture) { return picture.Name() == engine::Texture::Missing()->Name(); }

} // namespace

// Indexed by GameState::nextDailyChallenge. The number is the question's position in the city's
// sheet, counted from 0; Resolve wraps it if the sheet is shorter, so 10 in a sheet of 8 becomes
// 2.
const std::array<Page_Postcard::QuestionReference, Page_Postcard::NumPrioritized> Page_Postcard::listPrioritizedQuestions {{
    {"Cairo", 10}, {"Delhi", 0}, {"Buenos Aires", 0}, {"Rome", 8}, {"Moscow", 1},
    {"Nairobi", 0}, {"Sydney", 5}, {"Honolulu", 1}, {"Dubai", 0}, {"Barcelona", 6},
}};

Page_Postcard::QuestionReference Page_Postcard::currentQuestionReference;

void Page_Postcard::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("texImage", texImage);
    fields.Ref("pivotGem", pivotGem);
    fields.Ref("pivotTimer", pivotTimer);
    fields.Ref("animNote", animNote);
    fields.Ref("animNoteTimer", animNoteTimer);
    fields.Ref("btnPostcard", btnPostcard);
}

void Page_Postcard::InitSelf()
{
    instance = this;
    stage = Stage::OFF;
    // The count of used list entries starts over here, so a stored count has to be put in after
    // this has run.
    GameState::nextDailyChallenge = 0;
    Object().SetActive(false);
}

// A clock set back after a take would hold the postcard back as far: no wait is longer than one period,
// and the load never lies ahead.
void Page_Postcard::KeepClockInRange()
{
    const engine::DateTime now = engine::WallClock::Now();
    const engine::DateTime latest = now.AddSeconds(PeriodSeconds());
    // With a period of 24 hours and a clock set back three days, a postcard due in four days is
    // pulled in to 24 hours from now.
    if (GameState::timeOfNextPostcard > latest)
        GameState::timeOfNextPostcard = latest;
    if (GameState::loadTime > now)
        GameState::loadTime = now;
}

bool Page_Postcard::IsReady()
{
    KeepClockInRange();
    const engine::DateTime now = engine::WallClock::Now();
    return now >= GameState::timeOfNextPostcard && now > EndOfLoadDelay();
}

engine::DateTime Page_Postcard::GetTimeOfNextChallenge()
{
    KeepClockInRange();
    return std::max(GameState::timeOfNextPostcard, EndOfLoadDelay());
}

void Page_Postcard::CheckForMail()
{
    // Any stage but OFF means the postcard is on show, on its way out or being answered, and a new
    // show would choose over its question.
    if (!instance || stage != Stage::OFF || !IsReady())
        return;
    hasMail = true;
    instance->Show(true);
}

void Page_Postcard::OnQuestionDone()
{
    if (!instance)
        return;
    stage = Stage::OFF;
    hasMail = false;
    // An empty city is what makes ChooseQuestion pick anew; the stale index does no harm, as the
    // whole reference is replaced there. The new choice is then kept from the countdown until it
    // is taken.
    currentQuestionReference.city.clear();
    instance->Show(false);
}

void Page_Postcard::Show(bool ready)
{
    Object().SetActive(true);
    // An earlier show still in its opening wait would otherwise set the stage and the notes a
    // second time.
    StopAllSequences();
    StartSequence(Sequence_ShowPostcard(ready));
}

void Page_Postcard::ForgetChoice()
{
    currentQuestionReference = {};
    questionSheet = nullptr;
}

engine::Sequence Page_Postcard::Sequence_ShowPostcard(bool ready)
{
    // Resolved again even for a kept choice, since the sheets may have changed since the last
    // show.
    if (!ChooseQuestion()) {
        stage = Stage::OFF;
        hasMail = false;
        Object().SetActive(false);
        co_return;
    }
    SetActive(pivotGem, ready);
    SetActive(pivotTimer, !ready);
    Play(anim, "postcard_show");
    stage = Stage::OPENING;
    // Compared with the question last shown, so a postcard that returns with the same one skips
    // the loading and scaling.
    ShowThumbnail(!(shownReference == currentQuestionReference));
    co_await engine::wait::Seconds {ShowSeconds};

    // Taps count from here on: OnClick ignores them in any other stage, and the button that
    // HidePostcard disabled is enabled again.
    stage = Stage::OPEN;
    if (engine::Button* button = btnPostcard.Get())
        button->SetIsEnabled(true);
    SetActive(animNote, ready);
    SetActive(animNoteTimer, !ready);
    if (ready)
        SoundManager::PlaySound("SND_ACHIEVEMENT_NOTE");
    Play(ready ? animNote : animNoteTimer, "btn_popup");
}

// The loader's texture may be shared with the card, so the postcard scales a copy of its own. The
// placeholder of a missing picture counts as none: the thumbnail before stays.
void Page_Postcard::ShowThumbnail(bool newQuestion)
{
    if (newQuestion) {
        shownReference = currentQuestionReference;
        const std::shared_ptr<engine::Texture> picture = QuestionSheet::LoadThumbnail(question);
        // shownReference has already moved on, so a missing picture is not looked for again at the
        // next show of the same question.
        if (picture && !IsPlaceholder(*picture)) {
            auto copy = std::make_shared<engine::Texture>(*picture);
            PictureResampler::Thumbnail(*copy);
            texThumbnail = std::move(copy);
        }
    }
    if (engine::UiTexture* widget = texImage.Get(); widget && texThumbnail)
        widget->SetTexture(texThumbnail);
}

bool Page_Postcard::ChooseQuestion()
{
    int& next = GameState::nextDailyChallenge;
    if (next > NumPrioritized) {
        engine::Log::Warning("Postcard: next_daily_challenge_idx " + std::to_string(next) + " lies beyond the " +
            std::to_string(NumPrioritized) + " listed postcards; the next ones are drawn at random");
        // Equal to NumPrioritized means that the list is used up, which is what the test below
        // relies on.
        next = NumPrioritized;
    }
    bool listed = false;
    if (currentQuestionReference.city.empty() && next < NumPrioritized) {
        currentQuestionReference = listPrioritizedQuestions[size_t(next)];
        listed = true;
    }
    // Covers both a kept choice and a listed one. If its sheet has no questions, the random draws
    // take over.
    if (!currentQuestionReference.city.empty() && Resolve(listed))
        return true;
    const auto& cities = CityController::listCities;
    for (int draw = 0; draw < MaxDraws && !cities.empty(); ++draw) {
        const City* city = cities[size_t(engine::Random::Range(0, int(cities.size())))];
        // The index -1 asks Resolve to draw one. A city whose sheet is empty uses up one of the
        // MaxDraws tries and is replaced by the next draw.
        currentQuestionReference = {city->Object().Name(), -1};
        if (Resolve(false))
            return true;
    }
    engine::Log::Warning("Postcard: no city's sheet has a question for it; no postcard this time");
    currentQuestionReference = {};
    return false;
}

// A fresh random index is drawn within the sheet; a kept one outside it (a short sheet, another
// language's) wraps round it.
bool Page_Postcard::Resolve(bool listed)
{
    QuestionReference& ref = currentQuestionReference;
    QuestionSheet& sheet = QuestionSheet::LoadSheet(ref.city, CityController::FindCityByName(ref.city), "");
    const int count = int(sheet.listQuestions.size());
    if (count == 0) {
        engine::Log::Warning("Postcard: the sheet of '" + ref.city + "' has no questions; another city is drawn");
        return false;
    }
    if (ref.index < 0) {
        // A fresh draw stays within the first ten questions: a sheet of 6 gives 0 to 5, a sheet of
        // 40 gives 0 to 9.
        ref.index = engine::Random::Range(0, std::min(NumPrioritized, count));
    } else if (ref.index >= count) {
        engine::Log::Warning(std::string("Postcard: ") + (listed ? "the listed" : "the chosen") + " question " +
            std::to_string(ref.index) + " of '" + ref.city + "' lies beyond its sheet's " + std::to_string(count) +
            " questions; question " + std::to_string(ref.index % count) + " is taken");
        ref.index %= count;
    }
    questionSheet = &sheet;
    // A copy, so that marking it as a postcard leaves the sheet's own question unchanged.
    question = sheet.listQuestions[size_t(ref.index)];
    question.source = Question::Source::POSTCARD;
    return true;
}

void Page_Postcard::OnClick()
{
    if (!Menu::IsActionAllowed(Menu::Action::TAKE_POSTCARD) || stage != Stage::OPEN)
        return;
    // A tap during the countdown rattles the postcard and puts it away; nothing is taken and the
    // choice stays.
    if (!IsReady()) {
        HidePostcard(true);
        return;
    }
    Analytics::AddEvent("daily_challenge", Analytics::SendEvent::ALWAYS);
    currentQuestionReference.city.clear();
    // Counts postcards taken, not shown, so a listed one that was left alone comes up again.
    if (GameState::nextDailyChallenge < NumPrioritized)
        ++GameState::nextDailyChallenge;
    GameState::timeOfNextPostcard = engine::WallClock::Now().AddSeconds(PeriodSeconds());
    HidePostcard(false);
    // Must follow HidePostcard, which sets CLOSING. Left at that, Tick would turn the stage to OFF
    // after the clip and CheckForMail could show another postcard while this one is being
    // answered.
    stage = Stage::QUESTION_ACTIVE;
    Menu::SetState(Menu::State::Question);
    // The card keeps a pointer to this static question, so it must not be resolved anew until the
    // card has closed.
    Page_Question::PrepareQuestion(question, nullptr);
}

void Page_Postcard::HidePostcard(bool rattleFirst)
{
    Play(anim, rattleFirst ? "postcard_rattle_and_hide" : "postcard_hide");
    SetActive(animNote, false);
    SetActive(animNoteTimer, false);
    if (engine::Button* button = btnPostcard.Get())
        button->SetIsEnabled(false);
    // Tick finishes the job: it switches the object off once the clip started above has stopped
    // playing.
    stage = Stage::CLOSING;
}

void Page_Postcard::TurnReady()
{
    SetActive(pivotGem, true);
    SetActive(pivotTimer, false);
    SetActive(animNoteTimer, false);
    SetActive(animNote, true);
    SoundManager::PlaySound("SND_ACHIEVEMENT_NOTE");
    Play(animNote, "btn_popup");
    // Stops Tick from coming here again on the next frame. The question stays the one shown during
    // the countdown.
    hasMail = true;
}

void Page_Postcard::Tick()
{
    switch (stage) {
    case Stage::CLOSING:
        // Without an animation there is nothing to wait for, and the postcard goes at once.
        if (const engine::Animation* a = anim.Get(); !a || !a->IsPlaying()) {
            stage = Stage::OFF;
            Object().SetActive(false);
        }
        break;
    case Stage::OPEN:
        if (!Menu::IsActionAllowed(Menu::Action::SHOW_POSTCARD))
            HidePostcard(false);
        else if (!hasMail && IsReady())
            TurnReady();
        break;
    default:
        break;
    }
}

void Page_Postcard::OnUiMessage(std::string_view message)
{
    if (message == "OnClick")
        OnClick();
}

void Page_Postcard::Reset()
{
    instance = nullptr;
    stage = Stage::OFF;
    hasMail = false;
    questionSheet = nullptr;
    question = {};
    texThumbnail.reset();
    currentQuestionReference = {};
    shownReference = {};
}

void Page_Postcard::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
