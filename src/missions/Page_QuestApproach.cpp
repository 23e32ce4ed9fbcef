/*
 * Starts a character's approach script and, once it has run out, turns its outcome into the next
 * screen. OnApproach remembers the character on the live page and switches the menu to
 * QuestApproach; Tick then idles until ActionController has finished and hands over to one of
 * three endings. The outcome comes from shared state: the last action executed and the character's
 * rejected flag.
 */
#include "missions/Page_QuestApproach.h"

#include "missions/Act.h"
#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/Page_CutScene.h"
#include "missions/SuperMission.h"

#include "quiz/Page_TravelOverview.h"

#include "characters/NPC.h"

#include "globe/SoundManager.h"

#include "core/Analytics.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionHooks.h"
#include "core/ProgressionPageHooks.h"
#include "core/StatusBarHooks.h"

#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"

namespace game {

void Page_QuestApproach::InitSelf()
{
    instance = this;
    Object().SetActive(false);
}

void Page_QuestApproach::OnRemoved()
{
    // A page that has since taken this one's place stays registered.
    if (instance == this)
        instance = nullptr;
}

ActionSequence* Page_QuestApproach::OnApproach(NPC& npc)
{
    Mission* mission = npc.currentMission;
    if (!mission)
        return nullptr;
    // Cleared before the script is made, so an acceptance left from an earlier approach does not
    // carry over.
    mission->accepted = false;
    ActionSequence* script = mission->OnApproach();
    if (!script)
        return nullptr;
    if (instance)
        instance->currentNPC = &npc;
    Menu::SetState(Menu::State::QuestApproach);
    return script;
}

void Page_QuestApproach::Tick()
{
    if (!Menu::IsState(Menu::State::QuestApproach))
        return;
    ProgressionHooks* progression = Hook<ProgressionHooks>::Get();
    if (engine::Input::GetKeyDown(engine::Key::Escape) && progression && progression->IsTutorialInProgress()) {
        if (ProgressionPageHooks* pages = Hook<ProgressionPageHooks>::Get())
            pages->ShutDownTutorial();
        Menu::SetState(Menu::State::FrontPage);
        return;
    }
    // While the script runs its last action is not final, so no outcome is read yet.
    if (ActionController::IsExecuting())
        return;
    NPC* npc = currentNPC.Get();
    if (!npc) {
        Menu::SetState(Menu::State::CityArrival);
        return;
    }
    // A FAIL as the last action outranks the rejected flag; without either, the offer counts as
    // accepted.
    const Act* last = ActionController::lastAction;
    if (last && last->type == Act::Type::FAIL)
        OnFailed(*npc);
    else if (!npc->rejected)
        OnAccepted(*npc);
    else
        OnDeclined(*npc);
}

void Page_QuestApproach::OnFailed(NPC& npc)
{
    const GameSettings* settings = GameSettings::Instance();
    // A cool-down of 5 minutes gives 60 * 5 = 300 seconds from now; without settings it is 0 and
    // ends at once.
    if (Mission* mission = npc.currentMission)
        mission->failedUntil = engine::WallClock::Now().AddSeconds(60.0 * (settings ? settings->GetQuestCooldownMinutes() : 0));
    if (npc.IsFollowing() && GameState::currentCity)
        npc.LeaveQueue(*GameState::currentCity);
    npc.Sleep();
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->ShowGemsUI();
    Menu::SetState(Menu::State::CityArrival);
}

void Page_QuestApproach::OnAccepted(NPC& npc)
{
    const Mission* mission = npc.currentMission;
    const bool start = mission && mission->IsStartMission();
    if (start)
        Analytics::AddEvent("quest_accept", Analytics::SendEvent::ALWAYS, "quest", mission->superMission->title,
            "play_time", GameState::secondsPlayed / 60);
    if (Page_TravelOverview::instance)
        Page_TravelOverview::instance->OnCancelTicket();
    Page_CutScene::StartMissionPickup(npc);
    if (start)
        SoundManager::StartFadeIn("SND_MUSIC_INGAME1", 2);
}

void Page_QuestApproach::OnDeclined(NPC& npc)
{
    // Only a generated mission's character leaves and has its flag cleared here; others keep
    // rejected set.
    if (npc.currentMission && npc.currentMission->IsGenerated()) {
        npc.DisappearInAPoof(true, true);
        npc.rejected = false;
    }
    Menu::SetState(Menu::State::CityArrival);
}

} // namespace game
