/*
 * Plays the end of a character's mission as one long coroutine, then passes control to a follow-up
 * mission or back to the arrival checks. StartMissionComplete stores the character and starts the
 * sequence, which gathers the followers, hands over items, waits for the completion script, marks
 * the mission completed and shows the rewards one after another. Since it is suspended over many
 * frames, it keeps the character in a handle and fetches it again after waits. Local flags make
 * sure that the character departs once, whichever step comes to it first. Interface, sound and
 * chain services are reached through hooks and skipped when no hook is set.
 */
#include "missions/CutScene_CompleteMission.h"

#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/MissionPageHooks.h"
#include "missions/StoryChainHooks.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "quiz/QuestionController.h"

#include "characters/CoinController.h"
#include "characters/Entourage.h"
#include "characters/FollowController.h"
#include "characters/GemController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"
#include "characters/StarController.h"

#include "globe/CameraController.h"
#include "globe/InputController.h"
#include "globe/PoofController.h"

#include "world/City.h"
#include "world/CutSceneHooks.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/Analytics.h"
#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ProgressionHooks.h"
#include "core/ProgressionPageHooks.h"
#include "core/SoundHooks.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace game {

namespace {

using Mode = CameraController::Mode;
using State = CharacterController::State;

// Shared by the wait for the followers and the wait for the character, so a walker that never
// arrives cannot hold up the completion for longer than this.
constexpr float WaitBudgetSeconds = 5;
// The longest the reward ceremony is held; a click ends it sooner.
constexpr float CeremonySeconds = 2.25f;

// Missions whose completion sends an analytics event of its own. The match is on the exact title,
// so a renamed mission no longer sends it.
struct TitleEvent {
    std::string_view title;
    std::string_view event;
};
constexpr std::array<TitleEvent, 3> TitleEvents {{
    {"A Girl's Best Friend", "washington_part1"},
    {"The Gettysburg Address", "washington_part2"},
    {"-Washington Monument", "washington_monument"},
}};

CharacterController* Avatar() { return NPCController::player.Get(); }

void Letterbox(bool show)
{
    if (auto* scenes = Hook<CutSceneHooks>::Get())
        scenes->ShowLetterbox(show);
}

void Banner(std::string_view title, std::string_view subtitle)
{
    if (auto* pages = Hook<ProgressionPageHooks>::Get())
        pages->ShowMessage(title, subtitle);
}

void Sound(std::string_view name)
{
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound(name);
}

bool IsTutorialRunning()
{
    auto* progression = Hook<ProgressionHooks>::Get();
    return progression && progression->IsTutorialInProgress();
}

// The follower line's members of the mission lead it, in their former order.
void SummonFollowers(const Mission& m)
{
    auto& line = FollowController::listFollowers;
    CutScene_CompleteMission::summonedFollowers.clear();
    // The slot for the next member found; the slots before it already hold members of the mission.
    // The line A, M1, B, M2 becomes M1, A, B, M2 and then M1, M2, A, B.
    size_t k = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        Collectible* member = line[i].Get();
        if (!member || !member->IsPartOfMission(m))
            continue;
        // A member already in its slot is neither moved nor recorded, so the later wait watches
        // only those that changed place.
        if (i != k) {
            line.erase(line.begin() + std::ptrdiff_t(i));
            line.insert(line.begin() + std::ptrdiff_t(k), member);
            CutScene_CompleteMission::summonedFollowers.emplace_back(member);
        }
        ++k;
    }
}

bool AnySummonedWalking()
{
    // A follower that no longer exists counts as arrived.
    return std::ranges::any_of(CutScene_CompleteMission::summonedFollowers, [](const auto& follower) {
        const Collectible* walker = follower.Get();
        return walker && walker->isWalking;
    });
}

// The camera turns away from looking straight along the avatar and the character standing close.
void TurnBearingAway(const GeoPos& at, const NPC& c, float flight_seconds)
{
    const CharacterController* avatar = Avatar();
    if (!avatar)
        return;
    const engine::Vec3 from = avatar->GetNode().Position();
    const engine::Vec3 to = c.GetNode().Position();
    // Only a character closer than 0.2 to the avatar matters; at a greater distance the bearing is
    // left alone.
    if (glm::distance(from, to) >= 0.2f)
        return;
    // Each adjusted bearing ends 30 degrees off the line through the two: 10 becomes -20, -10
    // becomes 20, and 170, near the line's other end, becomes 20. Bearings between 30 and 150 on
    // either side are already far enough off and start no turn.
    const float b = at.GetBearingFromDir(to - from);
    float bearing = b;
    if (b < -150)
        bearing = b + 150;
    else if (b > -30 && b < 0)
        bearing = b + 30;
    else if (b > 0 && b < 30)
        bearing = b - 30;
    else if (b > 150)
        bearing = b - 150;
    else
        return;
    // The turn keeps pace with the flight but takes at least a second, so a very short flight does
    // not make the camera jerk round.
    CameraController::StartBearingLerp(bearing, std::max(flight_seconds, 1.0f), Mode::EASE_INOUT2);
}

// Marks every mission of the chain completed, whatever state it was in, so none of them stays
// available or in progress after the chain has ended.
void CloseChain(SuperMission& chain)
{
    Analytics::AddEvent("quest_complete", Analytics::SendEvent::ALWAYS, "quest", chain.title, "play_time",
        GameState::secondsPlayed / 60);
    if (auto* chains = Hook<StoryChainHooks>::Get())
        chains->RemoveReservations(chain);
    for (Mission* member : chain.missions) {
        member->in_progress = false;
        member->available = false;
        member->completed = true;
    }
}

// Leaves the available flag alone; the hand-over to a follow-up clears it in step 23.
void MarkCompleted(Mission& m)
{
    if (auto* conversation = Hook<ConversationHooks>::Get())
        conversation->CloseConversation();
    m.completed = true;
    m.in_progress = false;
    GameState::activeMissions.Erase(&m);
    for (const TitleEvent& entry : TitleEvents)
        if (m.title == entry.title)
            Analytics::AddEvent(entry.event, Analytics::SendEvent::ALWAYS);
}

void ClearPickedUp(Mission& m)
{
    for (const auto& task : m.tasks)
        task->pickedup = false;
}

// Everyone of the company: the followers, the avatar and the character.
template <typename Fn>
void ForCompany(NPC* c, Fn&& fn)
{
    for (const auto& follower : FollowController::listFollowers)
        if (Collectible* walker = follower.Get())
            fn(*walker);
    if (CharacterController* avatar = Avatar())
        fn(*avatar);
    if (c)
        fn(*c);
}

void IdleCompany(NPC* c)
{
    ForCompany(c, [](Collectible& walker) { walker.Idle(); });
}

void CheerToward(NPC* c, engine::Vec3 target)
{
    for (const auto& follower : FollowController::listFollowers)
        if (Collectible* walker = follower.Get()) {
            walker->Win();
            walker->TurnTowards(target);
        }
    // The cast gives both entries one type, which the braced list needs; either of them may be
    // null and is then skipped.
    for (CharacterController* who : {Avatar(), static_cast<CharacterController*>(c)})
        if (who) {
            who->LookAt(target);
            who->SetAnimationState(State::WIN);
        }
}

// The character is collected and vanishes for good.
void Depart(CharacterController& walker)
{
    if (walker.info)
        walker.info->Acquire();
    walker.DisappearInAPoof(true, false);
}

// The name of a souvenir piece ("<souvenir> <n>") is shown as its souvenir's.
std::string PieceTitle(const ItemType& type)
{
    // "Lamp 3" loses its last two characters, and the remaining "Lamp" is what gets looked up for
    // translation. A name without such a number is looked up whole.
    std::string name = type.name;
    for (const char* number : {" 1", " 2", " 3", " 4", " 5"})
        if (name.find(number) != std::string::npos) {
            name.resize(name.size() >= 2 ? name.size() - 2 : 0);
            break;
        }
    return std::string(engine::Localization::Get(name));
}

void ClearUndeliveredTaskObjects(Mission& m)
{
    // Applies only to a stationary mission without a follow-up; otherwise the spawned objects
    // stay. Delivered ones are kept in either case.
    if (!m.stationary || m.nextMission)
        return;
    for (const auto& task : m.tasks)
        if (Collectible* spawned = task->spawnedCollectible.Get(); spawned && !task->delivered)
            spawned->DisappearInAPoof(true, false);
}

// Every member of the mission's party is done with it and leaves; true when anybody left.
bool DepartParty(Mission& m)
{
    bool anybody = false;
    for (const auto& member : m.party) {
        Collectible* walker = member.Get();
        if (!walker)
            continue;
        // A party member can carry a mission of its own. It is closed here, or it would stay open
        // after its character has left.
        if (Mission* own = walker->currentMission) {
            own->in_progress = false;
            own->available = false;
            own->completed = true;
        }
        // Only a character has an info to acquire; for other collectibles the cast gives null and
        // they just vanish.
        if (auto* character = dynamic_cast<CharacterController*>(walker); character && character->info)
            character->info->Acquire();
        walker->DisappearInAPoof(true, false);
        anybody = true;
    }
    return anybody;
}

} // namespace

void CutScene_CompleteMission::StartMissionComplete(NPC& npc)
{
    // Must be set before the sequence starts, which reads the character and its mission from here
    // first.
    focusNPC = &npc;
    StartSequence(Sequence_CompleteMission());
}

void CutScene_CompleteMission::Reset()
{
    focusNPC = nullptr;
    summonedFollowers.clear();
}

// Each item goes to one receiver at most, tested in this order: the player, the queue, the
// character. An item for the player that was equipped when found is not given again, and one
// marked poof is not given to the character. The pickedup flag is cleared for every task, with or
// without an item.
void CutScene_CompleteMission::HandOverItems(Mission& m, NPC& c)
{
    CharacterController* avatar = Avatar();
    for (const auto& task : m.tasks) {
        Item* item = task->GetItem();
        if (item && task->toPlayer) {
            if (!task->equipWhenFound && avatar)
                item->GiveTo(avatar->GetNode(), Item::Receiver::PLAYER);
        } else if (item && task->keepInQueue) {
            if (avatar)
                item->GiveTo(avatar->GetNode(), Item::Receiver::QUEUE);
        } else if (item && !task->poof) {
            item->npcOwner = &c;
            item->GiveTo(c.GetNode(), Item::Receiver::NPC);
            // Not awaited, so the loop goes on to the next task while the character's reaction
            // runs alongside.
            StartSequence(Sequence_ReceiveItem(&c));
        }
        task->pickedup = false;
    }
}

// Takes a handle because the character may vanish during the half second; the animation is then
// skipped, but the sound still plays.
engine::Sequence CutScene_CompleteMission::Sequence_ReceiveItem(engine::Handle<NPC> npc)
{
    co_await engine::wait::Seconds {0.5f};
    if (NPC* c = npc.Get())
        if (engine::Animator* animator = c->anim.Get()) {
            animator->SetSpeed(1);
            animator->Play("recieve_item");
        }
    Sound("SND_ITEM_RECEIVE");
}

engine::Sequence CutScene_CompleteMission::Sequence_CompleteMission()
{
    NPC* c = focusNPC.Get();
    Mission* m = c ? c->currentMission : nullptr;
    if (!m) {
        engine::Log::Warning("The mission completion has no character with a mission");
        co_return;
    }
    // From here on the sequence relies on its own handle, so a Reset that clears focusNPC does not
    // take the character away from it. A pointer from Get is good only until the next wait.
    engine::Handle<NPC> focus = c;

    // 1, 2: the letterbox, and room in the line for the guests.
    Letterbox(true);
    GameState::showQuestionsOnGround = false;
    SpeechBubble::CloseAllThoughtBubbles();
    // Widens the avatar's radius gradually from 0.1 towards 0.2; halfway, at 0.1 seconds, it is
    // 0.15.
    for (float t = 0; t < 0.2f; t += engine::Time::deltaTime) {
        if (CharacterController* avatar = Avatar())
            avatar->radius = 0.1f + t * 0.5f;
        co_await engine::wait::NextFrame {};
    }
    // The loop ends before its formula reaches the full value, so the final radius is set
    // outright.
    if (CharacterController* avatar = Avatar())
        avatar->radius = 0.2f;

    // 3: the camera flies to the scene's city.
    if (!(c = focus.Get()))
        co_return;
    // The character's own city comes first, then the current city, and without either the
    // character's position. P stays the camera's base for the whole scene, even after the
    // character has gone.
    const City* city = c->current_city ? c->current_city : GameState::currentCity;
    const GeoPos P = city ? city->geopos : GeoPos(c->GetNode().Position());
    const float flight = CameraController::StartDefaultGeoPosLerp(P);
    TurnBearingAway(P, *c, flight);
    // The lerp returns its duration, so the next step starts when the camera has arrived.
    co_await engine::wait::Seconds {flight};

    // 4, 5, 6: the follow-up, and the mission's followers gathered at the front.
    Mission* next = m->nextMission;
    // The character stays when the follow-up belongs to the same info; in every other case
    // dont_disappear decides.
    const bool let_npc_stay = next && (c = focus.Get()) && next->npcInfo == c->info ? true : m->dont_disappear;
    SummonFollowers(*m);
    co_await engine::wait::NextFrame {};
    float budget = WaitBudgetSeconds;
    while (AnySummonedWalking() && budget > 0) {
        budget -= engine::Time::deltaTime;
        co_await engine::wait::NextFrame {};
    }
    // Spends only what the followers left of the budget: if they took 3 seconds, about 2 remain
    // for the character.
    while ((c = focus.Get()) && c->isWalking && budget > 0) {
        budget -= engine::Time::deltaTime;
        co_await engine::wait::NextFrame {};
    }
    // When everyone arrived in time the list has served its purpose; after a timeout it stays
    // filled until step 23.
    if (budget > 0)
        summonedFollowers.clear();

    // 7, 8: the hand-over and the completion script.
    if (!m->stationary && (c = focus.Get()))
        HandOverItems(*m, *c);
    else
        ClearPickedUp(*m);
    // The mission is marked completed only after its script has ended, so it is still in progress
    // while the script runs. A null script means there is nothing to wait for.
    if (ActionSequence* script = m->OnComplete())
        while (script->IsExecuting())
            co_await engine::wait::NextFrame {};

    // 9 to 12: the chain's end and the mission's.
    if (!next && m->IsMainMission())
        CloseChain(*m->superMission);
    MarkCompleted(*m);
    if ((c = focus.Get()))
        if (SpeechBubble* thought = c->thought.Get()) {
            thought->Close();
            c->thought = nullptr;
        }
    ClearPickedUp(*m);

    // 13: a souvenir rises while everyone cheers toward it.
    if (WonderInfo* s = m->souvenir) {
        const Wonder* w = WonderController::AcquireWonder(*s, true, true);
        s->ResetIncomeTimer();
        // If no wonder object comes back, the souvenir's own map position gives the point to cheer
        // at.
        const engine::Vec3 W = w ? w->GetNode().Position() : s->geopos.GetWorldPos();
        CheerToward(focus.Get(), W);
        // The cheer lasts 8.5 seconds in all, and the star display appears after the first 4.5.
        co_await engine::wait::Seconds {2.5f};
        co_await engine::wait::Seconds {2};
        if (auto* bar = Hook<StatusBarHooks>::Get())
            bar->ShowStarUI();
        co_await engine::wait::Seconds {2};
        co_await engine::wait::Seconds {2};
        IdleCompany(focus.Get());
        s->SetMinutesToNextIncome(2);
    }

    // 14: coins, the tag, and the character leaves at once when nothing else is due.
    const GeoPos G = (c = focus.Get()) ? GeoPos(c->GetNode().Position()) : P;
    // Set when the character departs early, either right below or after the item's ceremony, so
    // that step 22 does not make it leave a second time.
    bool has_npc_disappeared = false;
    const bool has_gems = m->gemReward > 0;
    const bool has_stars = m->starReward > 0;
    const bool has_item = m->rewardItem != nullptr;
    if (m->moneyReward > 0)
        CoinController::SpawnCoinFountain(G, 5, m->moneyReward / 5, false, false);
    if (!m->tagReward.empty())
        GameState::acquiredTags.push_back(m->tagReward);
    // With a reward still to come the character has to stay, because it joins in the reaction and
    // hands over the item.
    if (!let_npc_stay && !has_gems && !has_stars && !has_item && (c = focus.Get())) {
        Depart(*c);
        has_npc_disappeared = true;
    }
    if (has_gems || has_stars || has_item) {
        if (has_gems || has_stars)
            Sound("SND_REWARD_STAR");
        CharacterController* avatar = Avatar();
        Entourage::SetReactions(focus.Get(), State::WIN, avatar ? &avatar->GetNode() : nullptr, false);
        co_await engine::wait::Seconds {0.5f};
    }

    // 15: the reward item's ceremony into the trunk.
    bool undelivered_cleared = false;
    if (ItemType* type = m->rewardItem) {
        CameraController::StartTiltOffsetLerp(-10, 1, Mode::EASE_INOUT);
        Item* created = ItemController::CreateItem(*type, P, 0.1f);
        // Kept as a handle, because the item may cease to exist while the ceremony is being waited
        // for.
        engine::Handle<Item> i = created;
        if (created) {
            c = focus.Get();
            // If the character is gone, the avatar serves as the starting point of the hand-over.
            CharacterController* giver = c ? static_cast<CharacterController*>(c) : Avatar();
            if (giver)
                created->StartRewardSequence(giver->GetNode(), Item::Receiver::TRUNK);
        } else {
            // Without a model there is nothing to hand over: the type is the player's at once.
            engine::Log::Warning("The reward item '" + type->name + "' has no model; it goes to the trunk unseen");
            type->Acquire();
        }
        Letterbox(false);
        Sound("SND_REWARD_WONDER");
        co_await engine::wait::Seconds {1};
        Banner(PieceTitle(*type), engine::Localization::Get("you_found_a_piece"));
        if (i.Get()) {
            // Waits for the item's own reward sequence to reach the ceremony, and gives up if the
            // item disappears before that.
            while (i.Get() && i.Get()->state != Item::State::REWARD_CEREMONY)
                co_await engine::wait::NextFrame {};
            // Counts down frame by frame and already subtracts the first frame: at 0.25 seconds a
            // frame it starts at 2.0 and lasts eight frames. A click puts out the nimbus and ends
            // it early.
            for (float timer = CeremonySeconds - engine::Time::deltaTime; timer > 0; timer -= engine::Time::deltaTime) {
                if (InputController::IsClicked()) {
                    PoofController::StopNimbusLong();
                    break;
                }
                co_await engine::wait::NextFrame {};
            }
            if (Item* item = i.Get())
                item->EndReward();
            if (auto* bar = Hook<StatusBarHooks>::Get())
                bar->ShowInventoryUI();
            co_await engine::wait::Seconds {0.2f};
            PoofController::StopNimbusLong();
            co_await engine::wait::Seconds {0.8f};
        }
        IdleCompany(focus.Get());
        if (!let_npc_stay && !has_npc_disappeared && (c = focus.Get())) {
            Depart(*c);
            has_npc_disappeared = true;
        }
        ClearUndeliveredTaskObjects(*m);
        // Keeps the later call, meant for missions without a reward item, from running again.
        undelivered_cleared = true;
        // Undoes the tilt of -10 set at the start of this step.
        CameraController::StartTiltOffsetLerp(0, 1, Mode::EASE_INOUT);
        co_await engine::wait::Seconds {1};
    }

    // 16: gems and stars pop up above the avatar one by one.
    if (has_gems || has_stars) {
        CameraController::StartGeoPosLerp(P.GetElevated(1.5f), 2, Mode::EASE_INOUT2);
        // If the character has already left, the rewards appear at P with its latitude lowered by
        // 2, so 40 becomes 38; otherwise they appear where the character stands.
        const GeoPos S = has_npc_disappeared ? GeoPos(P.lattitude - 2, P.longitude) : G;
        // One reward a second: three gems and two stars take five seconds.
        for (int n = 0; n < m->gemReward; ++n) {
            GemController::SpawnGemAbovePlayer(S);
            co_await engine::wait::Seconds {1};
        }
        for (int n = 0; n < m->starReward; ++n) {
            StarController::SpawnStarAbovePlayer(S, nullptr);
            co_await engine::wait::Seconds {1};
        }
    }

    // 17 to 20.
    if (!undelivered_cleared)
        ClearUndeliveredTaskObjects(*m);
    // The letterbox stays up only when the character remains and has a follow-up, since the scene
    // then leads straight into that mission.
    if (!let_npc_stay || !next)
        Letterbox(false);
    if (has_gems || has_stars) {
        co_await engine::wait::Seconds {0.5f};
        IdleCompany(focus.Get());
        co_await engine::wait::Seconds {1};
        CameraController::StartGeoPosLerp(P.GetElevated(2), 1.5f, Mode::EASE_INOUT2);
        CameraController::StartBearingLerp(0, 1.5f, Mode::EASE_INOUT2);
        co_await engine::wait::Seconds {0.5f};
    }
    // Takes back the hiding from the start of the scene, but only while questions are switched on.
    if (QuestionController::showQuestions)
        GameState::showQuestionsOnGround = true;

    // 21: the chain's banner.
    if (!IsTutorialRunning() && !m->rewardItem && !m->souvenir && !next && m->superMission) {
        // Reached only at the end of a chain. A reward item, a souvenir or a follow-up suppresses
        // this banner, and so does a running tutorial.
        Banner(Utils::ToUpper(engine::Localization::Get(m->superMission->title)),
            engine::Localization::Get("mission_complete"));
        co_await engine::wait::Seconds {1};
    }

    // 22: the character and the party leave.
    bool anybody_left = false;
    if (!let_npc_stay && !has_npc_disappeared && (c = focus.Get())) {
        Depart(*c);
        anybody_left = true;
    }
    // DepartParty stands first on purpose: with the operands swapped, a departed character would
    // short-circuit the expression and the party would never leave.
    anybody_left = DepartParty(*m) || anybody_left;
    if (anybody_left)
        co_await engine::wait::Seconds {1};

    // 23: the follow-up. A character that left in step 22 has already left the line and its city; parking
    // it again would bring a vanished character's finished mission back to the arrival checks.
    if ((c = focus.Get()) && let_npc_stay && next && next->stationary)
        if (City* at = c->current_city ? c->current_city : GameState::currentCity)
            c->LeaveQueue(*at);
    summonedFollowers.clear();
    if (let_npc_stay && next && (c = focus.Get())) {
        // The follow-up takes over the same character, and the finished mission stops being
        // available before the new one becomes so.
        next->npc = m->npc;
        m->available = false;
        c->currentMission = next;
        next->available = true;
        // The character may have no city at this point; the current one then stands in, so that
        // the camera has a place to fly to.
        if (!c->current_city)
            c->current_city = GameState::currentCity;
        if (c->current_city)
            CameraController::StartDefaultGeoPosLerp(c->current_city->geopos);
        // The pickup scene takes over from here, so the sequence ends without recentring the
        // camera, running the arrival checks or saving.
        if (next->autostart) {
            if (auto* scenes = Hook<CutSceneHooks>::Get())
                scenes->StartMissionPickup(*c);
            co_return;
        }
        // A follow-up with actions on approach is not continued here; the approach page below is
        // notified in both cases.
        if (!next->actionsOnApproach)
            MissionController::ContinueMission(*next);
        if (auto* pages = Hook<MissionPageHooks>::Get())
            pages->OnApproach(*c);
    }

    // 24: back to the arrival checks, which save.
    CameraController::CenterCameraOnPlayer();
    if (!IsTutorialRunning())
        MissionController::SpawnNewMissionMaybe(true);
    // Changing to CityArrival leads to the checks that save. In any other menu state that change
    // is not made, so the game is saved directly.
    if (Menu::GetState() == Menu::State::CutScene)
        Menu::SetState(Menu::State::CityArrival);
    else
        GameState::SaveGameState();
}

} // namespace game
