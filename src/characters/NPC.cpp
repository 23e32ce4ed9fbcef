/*
 * Moves a character between its places: parked at a city, in the follower line, or gone. The
 * methods here set the walk target, the lists and the mission's flags; NPCController then reads
 * walkTargetPos and isWalking and does the actual moving. The city's parkedNPCs and collectible
 * have to agree with the character's current_city, so leaving goes through LeaveCity, and the line
 * is left through LeaveFollowerLine. Conversation and mission code is reached through hooks that
 * may be unset, and each use tests for that.
 */
#include "characters/NPC.h"

#include "characters/FollowController.h"
#include "characters/MissionStateHooks.h"
#include "characters/SpeechBubble.h"

#include "world/City.h"

#include "globe/PoofController.h"
#include "globe/SoundManager.h"

#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

constexpr float LandSoundDelay = 0.9f;
constexpr float FirstStepSpeed = 0.01f;

// False without a mission or without the hook, so a sleeper lacking either wakes on its next tick.
bool IsCoolingDown(const Mission* mission)
{
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    return mission && missions && missions->IsFailed(*mission);
}

} // namespace

engine::Vec3 NPC::GetWorldPos() const { return GetNode().Position(); }

bool NPC::IsActive() const { return Object().ActiveInHierarchy(); }

void NPC::AppearAt(engine::Vec3 pos, engine::Vec3 lookat_pos)
{
    GetNode().SetPosition(pos);
    // The standing movement in NPCController pulls a character to walkTargetPos, so an old target
    // would drag it away from here.
    walkTargetPos = pos;
    TurnTowards(lookat_pos);
    Appear();
    SoundManager::PlaySound("SND_CHARACTER_SPAWN");
    SoundManager::PlaySoundDelayed("SND_CHARACTER_LAND", LandSoundDelay);
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    if (currentMission && missions && missions->HasRegion(*currentMission))
        missions->SetAvailable(*currentMission, true);
}

void NPC::WalkToPlayerQueue()
{
    auto& line = FollowController::listFollowers;
    engine::Vec3 facing {0, 0, 1};
    // The slot comes from the line's length before this character joins: with two followers it is
    // index 2.
    walkTargetPos = FollowController::GetPositionInFollowerLine(int(line.size()), facing);
    walkSpeed = 1;
    isWalking = true;
    SetAnimSpeed(1);
    LeaveCity();
    if (!IsFollowing())
        line.emplace_back(this);
}

void NPC::LeaveQueue(City& city)
{
    // With isWalking off and the line left, NPCController eases the character to this target.
    walkTargetPos = city.GetNode().Position();
    isWalking = false;
    current_city = &city;
    if (MissionStateHooks* missions = Hook<MissionStateHooks>::Get(); missions && currentMission)
        missions->SetTaxiPickupCity(*currentMission, city);
    if (std::find(city.parkedNPCs.begin(), city.parkedNPCs.end(), this) == city.parkedNPCs.end())
        city.parkedNPCs.push_back(this);
    LeaveFollowerLine();
}

bool NPC::IsThinking() const { return thought.Get() != nullptr; }

void NPC::CloseThought()
{
    if (SpeechBubble* bubble = thought.Get())
        bubble->Close();
    thought = nullptr;
}

bool NPC::IsTalking() const
{
    ConversationHooks* conversations = Hook<ConversationHooks>::Get();
    return conversations && conversations->CurrentNPC() == this;
}

void NPC::StopThinkingAndTalking()
{
    ConversationHooks* conversations = Hook<ConversationHooks>::Get();
    if (!conversations)
        return;
    // Each test compares with this character's own bubble or talk, so another character's stays
    // open.
    if (thought && conversations->ActiveThoughtBubble() == thought.Get())
        conversations->CloseActiveThoughtBubble();
    if (conversations->CurrentNPC() == this)
        conversations->CloseConversation();
}

void NPC::Idle() { SetAnimationState(IsFollowing() ? State::STAND_IN_LINE : State::IDLE); }

void NPC::Hide()
{
    DisappearInAPoof(true, true);
    SoundManager::PlaySound("SND_CHARACTER_DISAPPEAR");
}

void NPC::WalkTo(engine::Vec3 pos)
{
    Collectible::WalkTo(pos);
    SetAnimSpeed(1);
    TurnTowards(pos);
    // A walking character is turned along currentSpeed, so it needs a small forward value at once;
    // it is taken after the turn so that it points toward pos.
    currentSpeed = GetNode().Forward() * FirstStepSpeed;
    walkSpeed = FirstStepSpeed;
}

// The bubble is forgotten as well as closed: a pooled bubble goes to another character next.
void NPC::DisappearInAPoof(bool and_remove, bool fast)
{
    CloseThought();
    CharacterController::DisappearInAPoof(and_remove, fast);
    // Without removal the steps below are skipped, which leaves the mission, the city and the
    // place in the line alone.
    if (!and_remove)
        return;
    if (currentMission) {
        if (MissionStateHooks* missions = Hook<MissionStateHooks>::Get()) {
            missions->SetInProgress(*currentMission, false);
            missions->SetAvailable(*currentMission, false);
        }
        GameState::activeMissions.Erase(currentMission);
        SoundManager::PlaySound("SND_CHARACTER_DISAPPEAR");
    }
    LeaveCity();
    LeaveFollowerLine();
}

// A character gone from its city no longer holds the city's spot either.
void NPC::LeaveCity()
{
    City* city = current_city;
    if (!city)
        return;
    auto& parked = city->parkedNPCs;
    parked.erase(std::remove(parked.begin(), parked.end(), this), parked.end());
    // Cleared just when this character holds it; another occupant must stay.
    if (city->collectible == this)
        city->collectible = nullptr;
    current_city = nullptr;
}

void NPC::LeaveFollowerLine()
{
    auto& line = FollowController::listFollowers;
    line.erase(std::remove_if(line.begin(), line.end(), [this](const auto& follower) { return follower.Get() == this; }),
        line.end());
}

void NPC::Tick()
{
    CharacterController::Tick();
    if (IsSleeping())
        TickSleep();
}

void NPC::TickSleep()
{
    if (IsCoolingDown(currentMission)) {
        // sleepTimer starts at 0, so the first particle comes almost at once and the following
        // ones about 0.9 to 1.1 seconds apart.
        sleepTimer -= engine::Time::deltaTime;
        if (sleepTimer < 0) {
            sleepTimer = engine::Random::Range(SleepParticleEveryMin, SleepParticleEveryMax);
            const engine::Node* head = FindHeadBone();
            PoofController::AddSleepParticle(head ? head->Position() : GetNode().Position());
        }
        return;
    }
    SetAnimationState(State::IDLE);
    if (Menu::IsState(Menu::State::Overview_Travel))
        Menu::SetState(Menu::State::CityArrival);
}

} // namespace game
