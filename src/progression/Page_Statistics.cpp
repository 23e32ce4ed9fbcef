/*
 * Shows the player's career figures on a panel that slides through CLOSED, OPENING, OPEN and
 * CLOSING. Activation starts the opening sequence, which fills the labels from the game, city and
 * region state just before the panel opens. Escape or the OnResume message starts the closing
 * sequence, which ends by sending the menu to the front page. The shared state field decides which
 * of these inputs counts at a given moment.
 */
#include "progression/Page_Statistics.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/RegionController.h"

#include "core/Analytics.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cstdint>

namespace game {

namespace {

void PlaySound(std::string_view name)
{
    if (SoundHooks* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound(name);
}

// Sampling right after Play applies the clip's pose now, without waiting for the next animation
// update. An unset animation is skipped, so the sequences still run through their states.
void PlayAtOnce(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (!anim)
        return;
    anim->Play(clip);
    anim->Sample();
}

void SetText(const engine::Handle<engine::Label>& label, const std::string& text)
{
    if (label)
        label->SetText(text);
}

std::string OutOf(int part, size_t whole) { return std::to_string(part) + "/" + std::to_string(whole); }

int VisitedCities()
{
    return int(std::count_if(CityController::listCities.begin(), CityController::listCities.end(),
        [](const City* city) { return city && city->numVisits > 0; }));
}

} // namespace

void Page_Statistics::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("labelLevel", labelLevel);
    fields.Ref("labelDistance", labelDistance);
    fields.Ref("labelRegions", labelRegions);
    fields.Ref("labelCities", labelCities);
    fields.Ref("labelRounds", labelRounds);
    fields.Ref("labelPercentage", labelPercentage);
    fields.Ref("labelStreak", labelStreak);
    fields.Ref("labelClouds", labelClouds);
    fields.Ref("labelTotalPlayTime", labelTotalPlayTime);
    texts.Read(fields);
}

// With the state at CLOSED, both Tick and OnResume ignore input until an opening sequence has run.
void Page_Statistics::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    state = State::CLOSED;
}

void Page_Statistics::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    texts.Apply();
    StartSequence(Sequence_Open());
}

// A close during the opening cuts it short.
void Page_Statistics::OnResume()
{
    // A second request during the close would otherwise stop the running sequence and restart its
    // clip and sound.
    if (state == State::CLOSING || state == State::CLOSED)
        return;
    StopAllSequences();
    StartSequence(Sequence_Close());
}

// In 64 bits: a long career's answers times 10000 overflow an int.
std::string Page_Statistics::RightPicksText(int answered, int wrong)
{
    const int64_t total = int64_t(answered) + int64_t(wrong);
    // Percent times 100, cut rather than rounded: 2 right and 1 wrong give 20000 / 3 = 6666, shown
    // as "66.66%". With no right answers the division is skipped and the result is "0.00%".
    const int64_t p = answered > 0 && total > 0 ? int64_t(answered) * 10000 / total : 0;
    const int64_t hundredths = p % 100;
    // The padding keeps two decimals: 9005 splits into 90 and 5 and must read "90.05%", not
    // "90.5%".
    return std::to_string(p / 100) + "." + (hundredths < 10 ? "0" : "") + std::to_string(hundredths) + "%";
}

void Page_Statistics::RefreshValues()
{
    SetText(labelLevel, std::to_string(GameState::level));
    SetText(labelDistance, Utils::SplitThousands(GameState::distTravelled));
    SetText(labelRegions, OutOf(RegionController::GetNumUnlockedRegions(true), RegionController::regions.size()));
    SetText(labelCities, OutOf(VisitedCities(), CityController::listCities.size()));
    SetText(labelRounds, std::to_string(CityController::CountTotalCityTiers()));
    SetText(labelPercentage, RightPicksText(GameState::totalQuestionsAnswered, GameState::totalWrongAnswers));
    SetText(labelStreak, std::to_string(GameState::currentStreak) + "/" + std::to_string(GameState::highestStreak));
    SetText(labelClouds, std::to_string(GameState::totalCloudsPuffed));
    SetText(labelTotalPlayTime, Utils::SecondsToTimeString(GameState::secondsPlayed, true));
}

engine::Sequence Page_Statistics::Sequence_Open()
{
    state = State::OPENING;
    Analytics::AddEvent("open_logbook", Analytics::SendEvent::ALWAYS);
    if (SoundHooks* sounds = Hook<SoundHooks>::Get())
        sounds->TransitionTo("Panel", 0.5f);
    CloseOverlays(false);
    PlayAtOnce(anim, "panel_off");
    co_await engine::wait::Seconds {0.25f};
    // The labels are filled while the panel still holds its off pose, so old figures don't show as
    // it opens.
    RefreshValues();
    PlayAtOnce(anim, "panel_open");
    PlaySound("SND_PANEL_OPEN");
    co_await engine::wait::Seconds {0.5f};
    state = State::OPEN;
}

engine::Sequence Page_Statistics::Sequence_Close()
{
    state = State::CLOSING;
    PlayAtOnce(anim, "panel_close");
    PlaySound("SND_PANEL_CLOSE");
    // The wait holds its own copy of the handle, and ends at once if the animation is unset.
    const engine::Handle<engine::Animation> clips = anim;
    co_await engine::wait::While {[clips] { return clips && clips->IsPlaying(); }};
    state = State::CLOSED;
    Menu::SetState(Menu::State::FrontPage);
}

void Page_Statistics::OnUiMessage(std::string_view message)
{
    if (message == "OnResume")
        OnResume();
    else
        engine::Log::Warning("Page_Statistics has no handler '" + std::string(message) + "'");
}

void Page_Statistics::Tick()
{
    // Escape counts only once fully open; cutting the opening short is left to OnResume, which
    // stops the running sequence first.
    if (state == State::OPEN && engine::Input::GetKey(engine::Key::Escape))
        StartSequence(Sequence_Close());
}

void Page_Statistics::OnRemoved()
{
    // A newer page may already have taken over the pointer, and must keep it.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
