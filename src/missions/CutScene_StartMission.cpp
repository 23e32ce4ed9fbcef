/*
 * Turns an offered mission into a running one. StartMissionPickup records the character and starts
 * the sequence, which sets the mission's flags, waits for its accept script to finish and only
 * then sends the character to the player. The menu changes to the city arrival state last.
 */
#include "missions/CutScene_StartMission.h"

#include "missions/ActionSequence.h"
#include "missions/DependencyNode.h"
#include "missions/Mission.h"
#include "missions/Page_CutScene.h"
#include "missions/SuperMission.h"

#include "characters/NPC.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/GeoPos.h"

#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionHooks.h"

#include "engine/scene/SceneObject.h"

namespace game {

namespace {

// Clearing completed and the found marks lets a mission that was played before start afresh. The
// dependency node marked is that of the whole chain, found by its title.
void Activate(Mission& m)
{
    GameState::activeMissions.Insert(&m);
    if (m.superMission)
        DependencyNode::SetAcquired(DependencyNode::Type::MISSION, m.superMission->title);
    m.completed = false;
    m.in_progress = true;
    m.available = true;
    m.accepted = true;
    for (const auto& task : m.tasks)
        task->found = false;
}

bool TutorialPartOneRuns()
{
    auto* progression = Hook<ProgressionHooks>::Get();
    return progression && progression->IsTutorialInProgress1();
}

// Distance counts only with a current city, a character based elsewhere and the first tutorial
// part not running. Exactly CameraReturnDistance is still near.
bool FarFromPlayer(const NPC& c)
{
    const City* here = GameState::currentCity;
    if (!here || c.current_city == here || TutorialPartOneRuns())
        return false;
    return here->geopos.GetDistTo(GeoPos(c.GetNode().Position())) > CutScene_StartMission::CameraReturnDistance;
}

} // namespace

void CutScene_StartMission::StartMissionPickup(NPC& npc)
{
    focusNPC = &npc;
    StartSequence(Sequence_StartMission(&npc));
}

engine::Sequence CutScene_StartMission::Sequence_StartMission(engine::Handle<NPC> npc)
{
    if (auto* talk = Hook<ConversationHooks>::Get())
        talk->CloseConversation();
    Page_CutScene::ShowLetterbox(true);
    Mission* m = npc ? npc->currentMission : nullptr;
    if (!m)
        co_return;
    Activate(*m);
    if (ActionSequence* accept = m->OnAccept())
        co_await engine::wait::While {[accept] { return accept->IsExecuting(); }};
    // The handle is read again because the character may have been removed while the accept script
    // ran.
    NPC* c = npc.Get();
    if (!c)
        co_return;
    if (!m->stationary) {
        c->WalkToPlayerQueue();
        m->in_progress = true;
    }
    c->Idle();
    if (FarFromPlayer(*c))
        CameraController::CenterCameraOnPlayer();
    Menu::SetState(Menu::State::CityArrival);
}

} // namespace game
