/*
 * Runs the question card from opening to payout. PrepareQuestion starts a sequence that fills the
 * layout found by ActivatePage: stacks, picture, overlay, credit and shuffled answers. Taps arrive
 * as UI messages and end in OnOption, where a wrong answer drops a stack and the right one sets
 * answered. Continue then plays the exit sequence, and CloseNow hands question, rewards and error
 * count to the quiz hook before the menu returns to the city arrival. The flags answered and
 * exited keep these steps in order, and numWrongAnswers serves throughout as the index of the
 * first stack still to be won.
 */
#include "quiz/Page_Question.h"

#include "quiz/QuestionButtonAnimator.h"

#include "quiz/DelaunayPicture.h"
#include "quiz/Mirovane.h"
#include "quiz/QuestionSheet.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SheetReader.h"
#include "core/Utils.h"
#include "globe/AutoLayout.h"
#include "globe/AutoSizeTextShadow.h"
#include "globe/GlobeInteraction.h"
#include "globe/SoundManager.h"
#include "world/City.h"
#include "world/QuestionCardHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace game {

// Kept from one card to the next, so SetUpStacks can leave an icon in place when the new reward
// has the same type.
std::array<engine::Handle<GiftItem>, Page_Question::NumStacks> Page_Question::giftItems;

namespace {

// These paths start at the chosen layout and are looked up through LayoutNode, so they must match
// the node names in the scene.
constexpr std::string_view FloatPivot = "SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT";
constexpr std::string_view UnescoMark = "SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/Picture/Unesco";
constexpr std::string_view CreditLabel = "SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/FRAME_LO/CREDIT";
constexpr std::string_view Answers = "SLIDE/QuestionAndAnswers";
constexpr std::string_view LongAnswer = "SLIDE/QuestionAndAnswers/Label_LongAnswer";
constexpr std::string_view QuestionLabel = "SLIDE/QuestionAndAnswers/PIVOT_QUESTION/Label_Question";
// 3π/2: the picture's sway is a quarter turn behind its drift.
constexpr float SwayPhase = 4.712389f;

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

// Passes a missing node on as a null animation, which Play and PlaySampled ignore; callers can
// chain a lookup without testing it.
engine::Animation* AnimationOf(engine::Node* node) { return node ? node->Object().GetComponent<engine::Animation>() : nullptr; }

void Play(engine::Animation* anim, std::string_view clip)
{
    if (anim)
        anim->Play(clip);
}

// Sampling puts the clip's first pose on the nodes at once, so the old pose is not seen for a
// frame. It is skipped if the clip could not be started.
void PlaySampled(engine::Animation* anim, std::string_view clip)
{
    if (anim && anim->Play(clip))
        anim->Sample();
}

// The characters of a UTF-8 text, each as its bytes, so a shuffle never splits one.
std::vector<std::string_view> Characters(std::string_view text)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: é is C3 A9, and C3 shifted right by 5 is 6, so both
        // bytes stay together. A byte that cannot lead a character counts as one of its own, so
        // the loop moves on in broken text too.
        size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A text cut off inside its last character gives a shorter piece rather than a length past
        // the end.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void MarkAnsweredFirstTry(const Question& q)
{
    if (!q.city)
        return;
    auto& done = q.city->completedQuestionsIndexInCSV;
    // The index goes in once per city, however often the question is answered without a mistake.
    if (std::find(done.begin(), done.end(), q.indexInCSV) == done.end())
        done.push_back(q.indexInCSV);
}

std::string CityName(const Question& q) { return q.city ? q.city->Object().Name() : std::string(); }

} // namespace

void Page_Question::ReadFields(engine::FieldReader& fields)
{
    onQuestionAnswered.Read(fields, "onQuestionAnswered");
    fields.Ref("labelCityName", labelCityName);
    fields.Ref("animCoins", animCoins);
    // A wrong count is reported and the list brought to size; stacks added this way are null
    // handles, which Stack returns as null.
    if (animCoins.size() != size_t(NumStacks)) {
        fields.Report("animCoins", "expected " + std::to_string(NumStacks) + " stacks");
        animCoins.resize(NumStacks);
    }
    fields.Ref("pivotRewardTemplateFolder", pivotRewardTemplateFolder);
    fields.Ref("pivotImageOverlay", pivotImageOverlay);
    fields.Ref("pivotMirovane", pivotMirovane);
    fields.Ref("cam3DUI", cam3DUI);
}

void Page_Question::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    dictCredits.Clear();
    // Without the sheet the card shows no credits (an error naming it); the content test checks that
    // every picture has one.
    if (auto sheet = SheetReader::Open(QuestionCredits::SheetPath))
        dictCredits.Read(*sheet);
}

void Page_Question::ActivatePage(Menu::State)
{
    engine::Node* chosen = Object().GetNode().Find("LayoutB_1");
    pivotChosenLayout = engine::Handle<engine::SceneObject>(chosen ? &chosen->Object() : nullptr);
    engine::Node* reward = chosen ? chosen->Find("AnimReward/Pivot") : nullptr;
    pivotReward = engine::Handle<engine::SceneObject>(reward ? &reward->Object() : nullptr);
    // The layout stays hidden until Async_OpenQuestion has the new question, so the last card's
    // content does not flash up.
    SetActive(pivotChosenLayout, false);
    SetActive(pivotMirovane, AppState::GetBool("mirovane"));
    answered = false;
    exited = false;
    // Start of the think time that Continue reports.
    lastOpenedTime = engine::Time::time;
    Object().SetActive(true);
}

void Page_Question::DeactivatePage()
{
    Object().SetActive(false);
    StopAllSequences();
}

// The question is kept by pointer until CloseNow clears it, so the caller's object has to stay in
// place while the card is open. The spot may be null, as it is for a postcard.
void Page_Question::PrepareQuestion(Question& question, QuestionSpot* spot)
{
    if (!instance) {
        engine::Log::Warning("Page_Question: no card in the scene for '" + question.question + "'");
        return;
    }
    answered = false;
    instance->StartSequence(instance->Async_OpenQuestion(question, spot));
}

engine::Node* Page_Question::LayoutNode(std::string_view path) const
{
    engine::SceneObject* chosen = pivotChosenLayout.Get();
    return chosen ? chosen->GetNode().Find(path) : nullptr;
}

// Null for an index outside the list, so callers may pass a count of wrong answers without
// checking it first.
engine::Animation* Page_Question::Stack(int i) const
{
    return i >= 0 && size_t(i) < animCoins.size() ? animCoins[size_t(i)].Get() : nullptr;
}

// A card without a spot is not scrambled, which covers the postcards; otherwise a difficulty above
// 0 decides.
bool Page_Question::IsScrambled() const
{
    QuestionCardHooks* quiz = Hook<QuestionCardHooks>::Get();
    return currentQuestionSpot && quiz && quiz->Difficulty(*currentQuestionSpot) > 0;
}

engine::Sequence Page_Question::Async_OpenQuestion(Question& question, QuestionSpot* spot)
{
    currentQuestion = &question;
    currentQuestionSpot = spot;
    SoundManager::TransitionTo("QuestionPanel", 0.5f, false);
    const std::shared_ptr<engine::Texture> picture = QuestionSheet::LoadImage(question.image);
    // The layout is still hidden during these two frames; it is switched on and posed right after
    // them, without another wait in between.
    co_await engine::wait::EndOfFrame {};
    co_await engine::wait::EndOfFrame {};

    SetActive(pivotChosenLayout, true);
    engine::SceneObject* chosen = pivotChosenLayout.Get();
    layout = engine::Handle<AutoLayout>(chosen ? chosen->GetComponent<AutoLayout>() : nullptr);
    if (engine::Camera* cam = cam3DUI.Get())
        cam->Object().SetActive(true);
    PlaySampled(chosen ? chosen->GetComponent<engine::Animation>() : nullptr, "question_fadein");
    SoundManager::PlaySoundDelayed("SND_QUESTION_OPENPAGE", 0.2f);
    SoundManager::StartFadeIn("SND_QUIZ_DRUMS", 1);

    if (engine::Label* cityLabel = labelCityName.Get()) {
        // The name is shown for a postcard, whose city need not be the one the player is in; on
        // other cards the label is switched off.
        const bool shown = question.source == Question::Source::POSTCARD && question.city;
        cityLabel->Object().SetActive(shown);
        if (shown)
            cityLabel->SetText(engine::Localization::Get(CityName(question)));
    }

    SetUpStacks(question);
    for (int i = 0; i < NumStacks; ++i)
        PlaySampled(Stack(i), "coins_reset");

    if (AutoLayout* l = layout.Get()) {
        l->Init();
        l->SetPicture(picture);
        l->RefreshLayout();
    }
    // Stays after RefreshLayout, because the overlay is scaled from the frame's width and height.
    SetUpOverlay(question, picture);

    engine::Node* unesco = LayoutNode(UnescoMark);
    pivotUnesco = engine::Handle<engine::SceneObject>(unesco ? &unesco->Object() : nullptr);
    SetActive(pivotUnesco, false);
    // A credit text carried by the question itself wins; a missing or empty one falls back to the
    // credits sheet, looked up by the picture's name.
    if (engine::Node* credit = LayoutNode(CreditLabel))
        if (auto* label = credit->Object().GetComponent<engine::Label>())
            label->SetText(question.imageCredits && !question.imageCredits->empty() ? *question.imageCredits
                                                                                    : LookupCredit(question.image));

    SetUpAnswers(question);

    engine::Node* rewardArea = LayoutNode("AnimReward");
    pivotAnimReward = engine::Handle<engine::SceneObject>(rewardArea ? &rewardArea->Object() : nullptr);
    engine::Node* longAnswer = LayoutNode(LongAnswer);
    pivotLongAnswer = engine::Handle<engine::SceneObject>(longAnswer ? &longAnswer->Object() : nullptr);
    if (auto* label = longAnswer ? longAnswer->Object().GetComponent<engine::Label>() : nullptr)
        label->SetText(question.answer);
    // Only the right answer's clip shows it, and nothing else hides it again: the last card's would
    // stand over this card's open options.
    SetActive(pivotLongAnswer, false);
    engine::Node* questionNode = LayoutNode(QuestionLabel);
    labelQuestion = engine::Handle<engine::Label>(questionNode ? questionNode->Object().GetComponent<engine::Label>() : nullptr);
    if (engine::Label* label = labelQuestion.Get())
        label->SetText(question.question);
    SetActive(pivotAnimReward, true);
    // Comes after the texts above have been set, since the shadows are sized to them.
    for (AutoSizeTextShadow* shadow : Object().GetComponentsInChildren<AutoSizeTextShadow>())
        shadow->AutoSizeNow(true);

    numWrongAnswers = 0;
    moneyWonInRound = 0;
    co_await engine::wait::Seconds {0.1f};

    Play(AnimationOf(LayoutNode(Answers)), "question_enter");
    // Runs beside this sequence, so the letters are already moving while the stacks come in.
    if (IsScrambled())
        StartSequence(Seq_Scramble());
    co_await engine::wait::Seconds {0.5f};

    // The stacks start 0.05 seconds apart, with no wait after the last one.
    for (int i = 0; i < NumStacks; ++i) {
        Play(Stack(i), "coins_start");
        if (i + 1 < NumStacks)
            co_await engine::wait::Seconds {0.05f};
    }
}

// Stack i stands for the prize after i wrong answers. Its reward goes into giftRewards, which
// CloseNow later hands over, and the label shows the amount. Without settings the rewards are left
// as they were.
void Page_Question::SetUpStacks(const Question& question)
{
    const GameSettings* settings = GameSettings::Instance();
    for (int i = 0; i < NumStacks; ++i) {
        engine::Animation* stack = Stack(i);
        // The true argument asks for inactive children as well, so a label that is hidden at the
        // moment still gets its number.
        auto* prizeLabel = stack ? stack->Object().GetComponentInChildren<engine::Label>(true) : nullptr;
        if (question.source == Question::Source::CITY && settings) {
            const int prize = settings->PrizeCorrectAnswer(i);
            giftRewards[size_t(i)] = Gift {Gift::Type::GOLDCOINS, 1, prize, ""};
            if (prizeLabel)
                prizeLabel->SetText(std::to_string(prize));
        } else if (question.source == Question::Source::POSTCARD && settings) {
            if (const Gift* gift = settings->PrizeDailyChallenge(i)) {
                giftRewards[size_t(i)] = *gift;
                if (prizeLabel)
                    prizeLabel->SetText(std::to_string(gift->amount_per_count));
            }
        }
        engine::Handle<GiftItem>& icon = giftItems[size_t(i)];
        engine::Node* offset = stack ? stack->GetNode().Find("OFFSET") : nullptr;
        // An icon of the right type is reused. Otherwise the old children are destroyed and a
        // fresh copy is made from the template folder; a stack without an OFFSET node gets no
        // icon.
        if (!offset || (icon && icon->type == giftRewards[size_t(i)].type))
            continue;
        for (engine::Node* child : offset->Children())
            engine::SceneObject::Destroy(child->Object());
        const engine::SceneObject* folder = pivotRewardTemplateFolder.Get();
        icon = engine::Handle<GiftItem>(folder ? CreateCopyAndPlaceGift(giftRewards[size_t(i)], *folder, offset->Object()) : nullptr);
    }
}

void Page_Question::SetUpOverlay(const Question& question, const std::shared_ptr<engine::Texture>& picture)
{
    engine::SceneObject* overlay = pivotImageOverlay.Get();
    // Both modes use the same mosaic; GREYSCALE differs in the flag passed to CreateMesh.
    const bool poly = question.blurMode == Question::BlurMode::POLY || question.blurMode == Question::BlurMode::GREYSCALE;
    if (!overlay)
        return;
    overlay->SetActive(poly && picture);
    if (!poly || !picture)
        return;
    PlaySampled(overlay->GetComponent<engine::Animation>(), "question_overlay_fadein");
    const engine::Node* parent = overlay->GetNode().Parent();
    const engine::Node* grandparent = parent ? parent->Parent() : nullptr;
    const auto* frame = grandparent ? grandparent->Object().GetComponent<engine::UiTexture>() : nullptr;
    const int w = picture->Width(), h = picture->Height();
    if (frame && w > 0 && h > 0) {
        const float W = frame->Width(), H = frame->Height();
        // The mosaic is built in picture pixels with its origin in a corner. For a picture of 300
        // by 200 in a frame of 600 by 400 the scale is 2 and the offset -300, -200, which centres
        // it on the frame.
        overlay->GetNode().SetLocalScale({W / float(w), H / float(h), 1});
        overlay->GetNode().SetLocalPosition({-W / 2, -H / 2, 0});
    }
    DelaunayPicture mosaic(w, h);
    // The points are random, so the same picture breaks up differently each time it is opened.
    for (int i = 0; i < NumOverlayPoints; ++i) {
        const int x = engine::Random::Range(0, w);
        const int y = engine::Random::Range(0, h);
        mosaic.InsertPoint({float(x), float(y)});
    }
    auto* renderer = overlay->GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::Log::Warning("Page_Question: the overlay '" + overlay->Name() + "' has no mesh renderer");
        return;
    }
    // The card's own mesh: a mesh from content is shared and must not be rewritten.
    if (!overlayMesh)
        overlayMesh = std::make_shared<engine::Mesh>("QuestionOverlay");
    mosaic.CreateMesh(*overlayMesh, *picture, question.blurMode == Question::BlurMode::GREYSCALE);
    renderer->SetSharedMesh(overlayMesh);
}

void Page_Question::SetUpAnswers(const Question& question)
{
    unaddedOptions = question.options;
    // A question with too few options gets numbered fillers, so that every button has a text to
    // draw.
    while (unaddedOptions.size() < size_t(NumStacks))
        unaddedOptions.push_back("Option " + std::to_string(unaddedOptions.size() + 1));
    correctOptionIndex = -1;
    const bool scrambled = IsScrambled();
    for (int b = 0; b < NumStacks; ++b) {
        // Draws from what is left and removes it, so no entry is used twice. The right answer is
        // at index 0 until it is drawn: with draws 1, 0 it lands on the second button and
        // correctOptionIndex becomes 1.
        const int k = engine::Random::Range(0, int(unaddedOptions.size()));
        engine::Node* button = LayoutNode(std::string(Answers) + "/Option" + std::to_string(b + 1) + "/Button");
        engine::Node* labelNode = button ? button->Find("Label") : nullptr;
        auto* label = labelNode ? labelNode->Object().GetComponent<engine::Label>() : nullptr;
        // Null when the button or its label is missing; the users of options test for that.
        options[size_t(b)] = engine::Handle<engine::Label>(label);
        if (button) {
            button->Object().SetActive(true);
            if (auto* control = button->Object().GetComponent<engine::Button>())
                control->SetIsEnabled(true);
        }
        if (label) {
            const std::string& text = unaddedOptions[size_t(k)];
            label->SetText(scrambled ? ScrambleSentence(text) : text);
            label->SetAlpha(1);
        }
        unaddedOptions.erase(unaddedOptions.begin() + k);
        // Once the right answer is gone another option stands at index 0, so only the first such
        // draw may count.
        if (k == 0 && correctOptionIndex == -1)
            correctOptionIndex = b;
        if (engine::Animation* anim = AnimationOf(button)) {
            PlaySampled(anim, "option_enter");
            // Stopped right after sampling, so the button rests in the clip's first pose instead
            // of playing on.
            anim->Stop();
        }
        // A sampled clip fires no events: its first frame's reset (marks hidden, taps back on) is done here,
        // or last card's right answer would stay marked and deaf to taps.
        if (auto* looks = button ? button->Object().GetComponent<QuestionButtonAnimator>() : nullptr)
            looks->OnReset();
    }
    // With more options than buttons the right answer may be left undrawn. It then takes the text
    // of a random button, since without it the card could not be solved.
    if (correctOptionIndex == -1) {
        correctOptionIndex = engine::Random::Range(0, NumStacks);
        if (engine::Label* label = options[size_t(correctOptionIndex)].Get())
            label->SetText(question.options.empty() ? std::string() : question.options.front());
    }
}

// Shuffles the shown text again and again, so each label keeps its own letters in ever new orders.
// An answer ends the loop at its next step, after OnOption has put the readable text back.
engine::Sequence Page_Question::Seq_Scramble()
{
    for (int j = 0; j < ScrambleSteps && !answered; ++j) {
        for (int b = 0; b < NumStacks; ++b)
            if (engine::Label* label = options[size_t(b)].Get(); label && j < 40 + 6 * b)
                label->SetText(ScrambleSentence(label->Text()));
        co_await engine::wait::Seconds {ScrambleStepSeconds};
    }
}

// Plays the clip on the stacks from the given index to the last, which after wrong answers means
// those not yet dropped. The queued clip follows on the same stack when one is named.
void Page_Question::PlayStacks(int from, std::string_view clip, std::string_view queued)
{
    for (int i = std::max(from, 0); i < NumStacks; ++i)
        if (engine::Animation* stack = Stack(i)) {
            stack->Play(clip);
            if (!queued.empty())
                stack->PlayQueued(queued);
        }
}

void Page_Question::OnAnswer()
{
    engine::Button* button = engine::Button::Current();
    // The tapped control is a child named Button; the option's number is in the name of its
    // parent.
    const engine::Node* cell = button ? button->GetNode().Parent() : nullptr;
    const std::string name = cell ? cell->Object().Name() : std::string();
    // Accepts Option1 to Option9 and nothing else, so the digit can be turned into an index below:
    // Option3 gives 2.
    if (name.size() != 7 || !name.starts_with("Option") || name[6] < '1' || name[6] > '9') {
        engine::Log::Warning("Page_Question: an answer came from '" + name + "', not from an option button");
        return;
    }
    // A wrong option is switched off, so a second tap on it cannot cost another stack.
    if (!OnOption(name[6] - '1'))
        button->SetIsEnabled(false);
}

// True just for the tap that solves the card. Taps after that change nothing, which keeps the
// prize and the counters from being booked twice.
bool Page_Question::OnOption(int idx)
{
    if (answered)
        return false;
    auto buttonOf = [](int b) -> engine::Node* {
        const engine::Label* label = b >= 0 && b < NumStacks ? options[size_t(b)].Get() : nullptr;
        // SetUpAnswers took the label from directly under its button, so the parent leads back to
        // the button.
        return label ? label->GetNode().Parent() : nullptr;
    };
    GameSettings* settings = GameSettings::Instance();
    if (idx != correctOptionIndex) {
        SoundManager::PlaySound("SND_QUESTION_LOSE");
        ++numWrongAnswers;
        // The count has just gone up, so the first mistake drops stack 0, the second stack 1.
        Play(Stack(numWrongAnswers - 1), "coins_drop");
        Play(AnimationOf(buttonOf(idx)), "option_wrong");
        return false;
    }
    if (engine::SceneObject* overlay = pivotImageOverlay.Get())
        Play(overlay->GetComponent<engine::Animation>(), "question_overlay_fadeout");
    for (int b = 0; b < NumStacks; ++b)
        if (b != idx)
            Play(AnimationOf(buttonOf(b)), "option_leave");
    // The label still holds shuffled letters; the readable answer is the first entry of the
    // question's own list, which the draw left untouched.
    if (IsScrambled() && currentQuestion && !currentQuestion->options.empty())
        if (engine::Label* label = options[size_t(idx)].Get())
            label->SetText(currentQuestion->options.front());
    Play(AnimationOf(buttonOf(idx)), "option_correct");
    Play(AnimationOf(LayoutNode(Answers)), "question_showanswer");
    SoundManager::StartFadeOut("SND_QUIZ_DRUMS", 2);
    SoundManager::PlaySound("SND_QUESTION_WIN");
    SoundManager::PlaySoundDelayed("SND_QUESTION_CASH", 1.1f);
    ++GameState::numQuestionsAnswered;
    // The number of mistakes is the prize index: after two wrong answers this adds the prize of
    // stack 2.
    if (settings)
        moneyWonInRound += settings->PrizeCorrectAnswer(numWrongAnswers);
    if (numWrongAnswers == 0 && currentQuestion)
        MarkAnsweredFirstTry(*currentQuestion);
    // Lets Continue through and ends the scrambling.
    answered = true;
    return true;
}

// Called by an event in an animation, so the stacks jump in time with the picture. Nothing is
// played once the card is closing or more than three mistakes have been made.
void Page_Question::OnCorrectHitTop()
{
    if (exited || numWrongAnswers > 3)
        return;
    PlayStacks(numWrongAnswers, "coins_win", "coins_win_idle");
}

// Ignored before the right answer and after the first call, so a double tap starts one exit. With
// bg set it is also ignored while the mirovane switch is on.
void Page_Question::Continue(bool bg)
{
    if (exited || !answered || (bg && AppState::GetBool("mirovane")))
        return;
    SetActive(pivotImageOverlay, false);
    // Rounded to whole seconds: 7.6 is reported as 8.
    const int thinkTime = int(std::lround(engine::Time::time - lastOpenedTime));
    const int csvIdx = currentQuestion ? currentQuestion->indexInCSV : 0;
    if (currentQuestion && currentQuestion->source == Question::Source::CITY)
        Analytics::AddEvent("question_done", "city", CityName(*currentQuestion), "csv_idx", csvIdx, "num_wrong",
            numWrongAnswers, "think_time", thinkTime);
    else
        Analytics::AddEvent("postcard_done", "csv_idx", csvIdx, "num_wrong", numWrongAnswers, "think_time", thinkTime);
    exited = true;
    // Ends the stacks' entry and the scrambling if they still run. It has to come before the next
    // line, or it would stop the exit as well.
    StopAllSequences();
    StartSequence(ExitSequence());
}

engine::Sequence Page_Question::ExitSequence()
{
    SoundManager::PlaySound("SND_QUESTION_COINSDISSOLVE");
    // Starts at the number of mistakes, since the stacks before it have already dropped. The
    // pieces go 0.2 seconds apart, with no wait after the last.
    for (int i = numWrongAnswers; i < NumStacks; ++i) {
        Play(Stack(i), "coins_win_dissolve");
        if (i + 1 < NumStacks)
            co_await engine::wait::Seconds {0.2f};
    }
    engine::SceneObject* chosen = pivotChosenLayout.Get();
    Play(chosen ? chosen->GetComponent<engine::Animation>() : nullptr, "question_fadeout");
    SoundManager::PlaySound("SND_WHOOSH_OUT_CARD1");
    // Gives the fade half a second before the camera that draws the card is switched off.
    co_await engine::wait::Seconds {0.5f};
    if (engine::Camera* cam = cam3DUI.Get())
        cam->Object().SetActive(false);
    CloseNow();
}

void Page_Question::CloseNow()
{
    if (currentQuestion)
        if (QuestionCardHooks* quiz = Hook<QuestionCardHooks>::Get())
            quiz->CloseQuestion(*currentQuestion, giftRewards, numWrongAnswers);
    currentQuestion = nullptr;
    // Listeners run while the card's state is still current, before the menu moves on.
    onQuestionAnswered.Invoke();
    Menu::SetState(Menu::State::CityArrival);
}

void Page_Question::OnExit() { CloseNow(); }

void Page_Question::OnMirovane()
{
    if (currentQuestion)
        Mirovane::OpenURL(*currentQuestion);
}

std::string Page_Question::LookupCredit(std::string_view image) { return dictCredits.Lookup(image); }

std::string Page_Question::ScrambleWord(std::string_view word)
{
    std::vector<std::string_view> shuffled;
    // Puts each character at a random place among those before it, both ends included, hence the +
    // 1. The result has the same characters and may happen to equal the word. The pieces point
    // into word, which must last until they are joined.
    for (std::string_view c : Characters(word))
        shuffled.insert(shuffled.begin() + engine::Random::Range(0, int(shuffled.size()) + 1), c);
    std::string out;
    out.reserve(word.size());
    for (std::string_view c : shuffled)
        out += c;
    return out;
}

std::string Page_Question::ScrambleSentence(std::string_view text)
{
    std::string out;
    size_t start = 0;
    // Scrambles word by word, so the blanks stay between the same words. For New York the blanks
    // are found at 3 and, as the end of the text, at 8; start then becomes 9 and the loop ends. An
    // empty text makes one pass and stays empty.
    while (start <= text.size()) {
        const size_t blank = std::min(text.find(' ', start), text.size());
        const std::string piece = ScrambleWord(text.substr(start, blank - start));
        out = out.empty() ? piece : out + " " + piece;
        start = blank + 1;
    }
    return out;
}

GiftItem* Page_Question::CreateCopyAndPlaceGift(
    const Gift& gift, const engine::SceneObject& pivotTemplateFolder, engine::SceneObject& pivotNewRoot)
{
    std::string_view name;
    switch (gift.type) {
    case Gift::Type::GEMS: name = "GEM"; break;
    case Gift::Type::TOKENS: name = "TOKEN"; break;
    case Gift::Type::GOLDCOINS: name = "COIN"; break;
    // Other gift types have no icon, and the stack is left without one.
    default: return nullptr;
    }
    const engine::Node* original = Utils::Find(pivotTemplateFolder.GetNode(), name);
    if (!original) {
        engine::Log::Warning("Page_Question: no reward icon '" + std::string(name) + "' in '" + pivotTemplateFolder.Name() + "'");
        return nullptr;
    }
    engine::SceneObject* copy = engine::Resources::Instantiate(original->Object(), &pivotNewRoot.GetNode());
    if (!copy)
        return nullptr;
    // The copy is switched on explicitly, so the template itself may be kept hidden.
    copy->SetActive(true);
    // A template that already carries the component keeps it; otherwise one is added, so the
    // result can be relied on to have a type for SetUpStacks to compare.
    GiftItem* item = copy->GetComponent<GiftItem>();
    if (!item)
        item = &copy->AddComponent<GiftItem>();
    item->type = gift.type;
    item->amount = gift.amount_per_count;
    item->direction = {0, 0, 0};
    return item;
}

void Page_Question::Tick()
{
    GlobeInteraction::PerformGlobeDragging(false);
    if (engine::Node* pivot = LayoutNode(FloatPivot)) {
        // The picture moves on a circle of radius 20, one round taking 2π, about 6.28, of
        // realTime. The tilt works out as sin(t): at t = 0 the offset is 0, 20 with no tilt, and a
        // quarter round later it is 20, 0 with a tilt of 1.
        const float t = engine::Time::realTime;
        pivot->SetLocalPosition({20 * std::sin(t), 20 * std::cos(t), 0});
        pivot->SetLocalRotation(engine::math::Euler(0, 0, std::cos(t + SwayPhase)));
    }
}

void Page_Question::OnUiMessage(std::string_view message)
{
    if (message == "OnAnswer")
        OnAnswer();
    else if (message == "OnContinue")
        OnContinue();
    else if (message == "OnContinueBG")
        OnContinueBG();
    else if (message == "OnExit")
        OnExit();
    else if (message == "OnMirovane")
        OnMirovane();
    else
        engine::Log::Warning("Page_Question has no handler '" + std::string(message) + "'");
}

void Page_Question::OnAnimationEvent(std::string_view function)
{
    if (function == "OnCorrectHitTop")
        OnCorrectHitTop();
}

void Page_Question::OnRemoved()
{
    // Reset clears state shared by the whole class, so a page that is not the registered one must
    // leave it alone.
    if (instance == this)
        Reset();
}

void Page_Question::Reset()
{
    instance = nullptr;
    currentQuestion = nullptr;
    // The spot, labels and pivots belong to a scene, so they are dropped together with the
    // instance and looked up again for the next card.
    currentQuestionSpot = nullptr;
    layout = {};
    pivotUnesco = {};
    unaddedOptions.clear();
    correctOptionIndex = -1;
    options = {};
    pivotAnimReward = {};
    pivotLongAnswer = {};
    labelQuestion = {};
    numWrongAnswers = 0;
    moneyWonInRound = 0;
    pivotReward = {};
    answered = false;
    exited = false;
    lastOpenedTime = 0;
    giftRewards = {};
    giftItems = {};
    dictCredits.Clear();
}

} // namespace game
