/*
 * Plays the game unattended: each tick reads the menu state and, once a shared timer has run long
 * enough, answers the card, conversation or travel board on show. On the travel board it heads for
 * the nearest mission goal, falls back on the least visited open neighbour, and tries to earn
 * coins first when the balance is short. A second path skips play: a sequence completes missions
 * one by one, filling region objectives and opening regions in between, until the wanted mission
 * is on offer. Both paths change the same global game state.
 */
#include "tools/autoplay/AutoPlay.h"

#include "progression/Page_Gift.h"
#include "progression/Page_RegionUnlock.h"

#include "missions/DependencyNode.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Page_CutScene.h"
#include "missions/Page_NPC.h"
#include "missions/Page_NPCQuestion.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "quiz/Page_Question.h"
#include "quiz/Page_Round.h"
#include "quiz/Page_Travel.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSheet.h"
#include "quiz/QuestionSpot.h"

#include "characters/CharacterController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"
#include "world/Route.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/StatusBarHooks.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

namespace game {

namespace {

// The avatar arrives at the city as if it had walked there, without the arrival's side effects.
void MoveAvatarTo(City& city)
{
    if (CharacterController* avatar = NPCController::player.Get())
        avatar->PlaceAt(city.geopos);
    // The distance is measured from the old city, so this must run before currentCity is replaced.
    // The product is cut to a whole number: 0.0125 adds 12.
    if (const City* from = GameState::currentCity)
        GameState::distTravelled += int(from->geopos.GetDistTo(city.geopos) * 1000);
    GameState::currentCity = &city;
    ++city.numVisits;
    CameraController::StartDefaultGeoPosLerp(city.geopos);
}

// A lock with no objectives counts as met, since all_of holds for an empty list, while a single
// dead handle makes the answer false.
bool AllObjectivesHold(const RegionLock& lock)
{
    return std::ranges::all_of(lock.objectives, [](const auto& objective) {
        const Objective* o = objective.Get();
        return o && o->IsObjectiveMet();
    });
}

// The whole text must be one number: "12" and "-3" are read, while "12km", " 12", "+12" and values
// too large for an int give nullopt.
std::optional<int> WholeNumber(const std::string& text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Completes city rounds in list order until the rounds over all cities reach the target.
void CompleteRoundsUpTo(int target)
{
    int total = CityController::CountTotalCityTiers();
    for (City* city : CityController::listCities) {
        if (total >= target)
            return;
        if (!city || city->IsRegionLocked())
            continue;
        // A city may have no sheet until the question controller is pointed at it, hence the
        // second check below. SolvePossibleObjectives points the controller back at the player's
        // city when it is done.
        if (!city->sheet)
            QuestionController::SetCurrentCity(*city);
        if (!city->sheet)
            continue;
        // The total is kept up by hand while rounds are added. With a target of 10, a total of 7
        // and a city at 2 of 6 rounds, the city ends at 5 and the total at 10, so later cities are
        // left alone.
        for (int round = city->numCompletedRounds; round < city->sheet->numRounds && total < target; ++round) {
            ++city->numCompletedRounds;
            ++city->currentRound;
            city->progressInRound = 0;
            ++total;
        }
    }
}

void FillObjective(const Objective& objective)
{
    switch (objective.category) {
    case Objective::Category::NUM_CITY_ROUNDS:
        // Text that is not a number becomes a target of 0, which asks for no rounds.
        CompleteRoundsUpTo(WholeNumber(objective.param1).value_or(0));
        break;
    case Objective::Category::DISTANCE_TRAVELLED:
        // The counter is set to the objective's number, not raised by it; unreadable text falls
        // back to the player's current figure.
        GameState::distTravelled = WholeNumber(objective.param1).value_or(GameState::currentPlayerKM);
        break;
    default:
        break;
    }
}

bool IsRegionOpen(const Mission& mission)
{
    // The mission's own region comes first and the pickup city's region stands in for it; with
    // neither, the mission counts as closed.
    const Region* region = mission.region ? mission.region : (mission.pickupCity ? mission.pickupCity->region : nullptr);
    return region && region->unlocked;
}

// Missions in locked regions are kept out, so opening regions between steps is what brings further
// candidates in.
bool IsFastPlayCandidate(const Mission& mission)
{
    return !mission.completed && !mission.prevMission && mission.level != 99 && !mission.IsTutorial()
        && IsRegionOpen(mission) && (mission.IsActive() || mission.available);
}

// Where the mission's character stands once its chain is on offer in an open region; null otherwise.
City* OfferedAt(const Mission& mission)
{
    if (!mission.IsAvailable() || !mission.pickupCity || mission.pickupCity->IsRegionLocked())
        return nullptr;
    const NPC* npc = mission.npc.Get();
    return npc ? npc->current_city : nullptr;
}

// Whether the gems pay every locked connection along the route, which the bot buys as it comes to them.
bool CanOpen(const Route& route)
{
    // Prices add up along the route: locked lines of 3 and 4 gems need 7 gems in hand, while a
    // route with nothing locked costs 0 and passes with an empty purse.
    int price = 0;
    for (const Connection* connection : route.connections)
        if (connection && connection->locked)
            price += connection->unlockPrice;
    return price <= GameState::GetNumGems();
}

// Gives the city a task leads to, and a handicap counted in route steps. An item 6 steps away
// scores 6 and beats a city task one step away, which scores 101. Task kinds not handled here give
// null.
City* TaskGoal(Task& task, int& penalty)
{
    penalty = 0;
    switch (task.type) {
    case Task::Type::CITY:
        penalty = 100;
        return task.destinationCity;
    case Task::Type::ITEM:
        return task.FindCityToSatisfy();
    case Task::Type::NPC: {
        // A set spawn city settles the goal at once; the character is searched for by name only
        // without one, and must then be active.
        if (task.spawnCity || !task.npcInfo)
            return task.spawnCity;
        const NPC* npc = NPCController::FindNPCByName(task.npcInfo->name);
        return npc && npc->IsActive() ? npc->current_city : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

void AutoPlay::OnRemoved()
{
    // Another component may have become the instance since, and its pointer must survive this
    // one's removal.
    if (instance == this)
        instance = nullptr;
}

void AutoPlay::ReadFields(engine::FieldReader& fields)
{
    // Only the tuning values are stored. The timer, the option index and the chosen cities are
    // running state.
    fields.Read("preferredMoney", preferredMoney);
    fields.Read("pauseInCity", pauseInCity);
    fields.Read("maxWrongGuesses", maxWrongGuesses);
    fields.Read("unlockCityAsLastResort", unlockCityAsLastResort);
    fields.Read("watchCoinVideoAsLastResort", watchCoinVideoAsLastResort);
}

void AutoPlay::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("preferredMoney", preferredMoney);
    fields.Write("pauseInCity", pauseInCity);
    fields.Write("maxWrongGuesses", maxWrongGuesses);
    fields.Write("unlockCityAsLastResort", unlockCityAsLastResort);
    fields.Write("watchCoinVideoAsLastResort", watchCoinVideoAsLastResort);
}

bool AutoPlay::Elapsed(float wait)
{
    // Time beyond the wait is dropped: a wait of 2 reached at 2.3 restarts from 0, not 0.3. As the
    // timer is shared, time gathered on one screen counts toward the next screen's wait.
    timer += engine::Time::deltaTime;
    if (timer < wait)
        return false;
    timer = 0;
    return true;
}

void AutoPlay::Tick()
{
    if (!GameSettings::autoPlay)
        return;
    switch (Menu::GetState()) {
    case Menu::State::LevelUp:
        // The wait is tested before the pointer so that time runs on even while the page is
        // missing.
        if (Page_Gift* gift = Page_Gift::instance; Elapsed(2) && gift) {
            if (gift->mode == Page_Gift::Mode::SHOWING_PRESENT)
                gift->OnUnwrap();
            else if (gift->mode == Page_Gift::Mode::SHOWING_PRODUCT)
                Page_Gift::OnClaim();
        }
        break;
    case Menu::State::RoundComplete:
        if (Page_Round* round = Page_Round::instance; Elapsed(2) && round && round->state == Page_Round::State::OPEN)
            round->OnOK();
        break;
    case Menu::State::Question:
        if (Elapsed(2))
            TickQuestion();
        break;
    case Menu::State::QuestApproach:
    case Menu::State::NPCQuestion:
    case Menu::State::CutScene:
        TickConversation();
        break;
    case Menu::State::Overview_Travel:
        if (Elapsed(pauseInCity))
            DecideTravel();
        break;
    default:
        break;
    }
}

// Options are tried from the first on, so a try that happens to be right ends the card early.
void AutoPlay::TickQuestion()
{
    Page_Question* card = Page_Question::instance;
    if (!card || Page_Question::exited)
        return;
    if (Page_Question::answered) {
        card->OnContinue();
        // Set after Elapsed has zeroed the timer, this makes the next two-second wait last five,
        // from -3 up to 2.
        timer = -3;
        lastOptionIdx = 0;
    } else if (Page_Question::numWrongAnswers < maxWrongGuesses) {
        // With maxWrongGuesses at 1 and the right option at index 2, index 0 is tried first and,
        // once the card has counted it as wrong, index 2 follows.
        card->OnOption(lastOptionIdx++);
    } else {
        card->OnOption(Page_Question::correctOptionIndex);
    }
}

// A mission question's answer leaves the timer running, so the next one comes at once.
void AutoPlay::TickConversation()
{
    // Elapsed does not fit here, because it would reset the timer at the first threshold and the
    // question branch needs it to run on to twice that. With pauseInCity at 1, speech is answered
    // at 2 seconds and a question at 4.
    timer += engine::Time::deltaTime;
    if (timer < 2 * pauseInCity)
        return;
    if (Page_NPC::IsConversationActive()) {
        // The timer restarts before the bubble is examined, so one that is not yet waiting for an
        // answer is looked at again after a full wait.
        timer = 0;
        Page_NPC* page = Page_NPC::instance;
        const SpeechBubble* bubble = page ? page->speechBubble.Get() : nullptr;
        if (!bubble)
            return;
        if (bubble->IsWaitingForOK())
            page->OnOk();
        else if (bubble->IsWaitingForConfirm())
            page->OnYes();
    } else if (Page_NPCQuestion* question = Page_NPCQuestion::instance;
               question && Page_NPCQuestion::IsWaitingForAnswer() && timer >= 4 * pauseInCity) {
        question->OnOption(question->correctOptionIndex);
    }
}

void AutoPlay::DecideTravel()
{
    City* current = GameState::currentCity;
    if (!current)
        return;
    City* destination = nullptr;
    // With no neighbour to travel to, the fare stays at a million, so any smaller balance counts
    // as short and the bot turns to earning.
    int fare = 1000000;
    int fewestVisits = INT_MAX;
    for (const Connection* connection : current->connections) {
        City* other = connection && !connection->locked ? connection->GetOtherCity(current) : nullptr;
        // Ties keep the earlier connection: neighbours visited 3, 1 and 1 times give the second
        // one.
        if (!other || other->IsRegionLocked() || other->numVisits >= fewestVisits)
            continue;
        destination = other;
        fewestVisits = other->numVisits;
        fare = connection->cost;
    }
    // A mission hop over an open line replaces the least visited neighbour. A locked line is
    // bought if the gems suffice, which ends this turn and leaves the journey to a later one;
    // otherwise the neighbour stands.
    if (City* next = GetNextTargetCity()) {
        if (Connection* connection = current->GetConnectionTo(*next); connection && !connection->locked) {
            destination = next;
            fare = connection->cost;
        } else if (connection && GameState::GetNumGems() >= connection->unlockPrice) {
            GameState::AddGems(-connection->unlockPrice);
            Page_CutScene::StartUnlockConnection(*connection, *current);
            return;
        }
    }
    targetCity = destination;
    const int coins = GameState::GetMoney();
    // A balance under preferredMoney does not forbid travel. With 300 coins, a fare of 50 and a
    // preference of 500, earning is tried first, and the trip goes ahead if Earn returns false.
    if ((coins < preferredMoney || coins < fare) && Earn(fare))
        return;
    if (destination)
        Page_Travel::InitiateTravelSequence(*destination);
}

bool AutoPlay::Earn(int fare)
{
    for (QuestionSpot* spot : QuestionController::listActiveSpots) {
        if (!spot || spot->style != QuestionSpot::Style::NORMAL)
            continue;
        // A spot that is still turning on ends the turn with nothing done, leaving the click to a
        // later decision.
        if (spot->state == QuestionSpot::State::TURNING_ON)
            return true;
        if (spot->state == QuestionSpot::State::ON) {
            spot->Click();
            return true;
        }
    }
    const GameSettings* settings = GameSettings::Instance();
    // Reached when no normal spot is on or turning on. Empty tokens are refilled by the video's
    // reward directly, and that alone uses up the turn.
    if (GameState::GetNumTokens() <= 0) {
        GameState::SetNumTokens(GameState::GetNumTokens() + (settings ? settings->tokenWatchVideoReward : 0));
        return true;
    }
    // The caller must have made sure there is a current city, as DecideTravel does at its start.
    City& current = *GameState::currentCity;
    const int roundGems = settings ? settings->gemsToUnlockNewRound : 0;
    // Buying a round does not end the decision: the coin reward or the fare check below still
    // follows in the same call.
    if (unlockCityAsLastResort && !current.IsReady() && GameState::GetNumGems() >= roundGems) {
        GameState::AddGems(-roundGems);
        GameState::SetNumTokens(GameState::GetNumTokens() + 5);
        current.UnlockRoundNow();
    }
    if (watchCoinVideoAsLastResort) {
        GameState::AddMoney(settings ? settings->coinWatchVideoReward : 0);
        return true;
    }
    if (GameState::GetMoney() < fare) {
        // Nothing is left to earn and the fare is out of reach, so the next decision is put off by
        // ten seconds on top of pauseInCity.
        timer = -10;
        return true;
    }
    // The coins cover the fare though they may be under preferredMoney, so the caller may travel.
    return false;
}

// Equal values never replace an earlier choice, so a city task wins only when nothing else is near.
City* AutoPlay::GetNextTargetCity()
{
    City* current = GameState::currentCity;
    if (!current)
        return nullptr;
    // The score is route steps plus penalty, and a goal must score below 1000 to be taken at all.
    int best = 1000;
    City* result = nullptr;
    const auto consider = [&](City* goal, int penalty) {
        if (!goal || goal == current || goal->IsRegionLocked())
            return;
        const Route* route = current->GetShortestRouteTo(*goal);
        // A goal behind a line the gems cannot open would hold the bot at the line's near end, going
        // to a neighbour and back for as long as it holds: other goals come first.
        if (!route || route->connections.empty() || route->GetNumSteps() + penalty >= best || !CanOpen(*route))
            return;
        // Only the neighbour at the start of the route is returned; the goal itself is kept in
        // desiredCity, so asking for the next city also changes the component.
        City* hop = route->connections.front()->GetOtherCity(current);
        if (!hop || hop->IsRegionLocked())
            return;
        desiredCity = goal;
        best = route->GetNumSteps() + penalty;
        result = hop;
    };
    for (const auto& mission : MissionController::missions) {
        if (!mission->IsActive() || mission->dont_complete)
            continue;
        for (const auto& task : mission->tasks) {
            int penalty = 0;
            if (!task->IsSatisfied())
                if (City* goal = TaskGoal(*task, penalty))
                    consider(goal, penalty);
        }
    }
    // Chains not yet started are looked at only when no active task gave a hop, so a new offer
    // next door does not draw the bot off a running mission. Since nothing was chosen, best still
    // has its starting value for them.
    if (result)
        return result;
    for (const auto& chain : SuperMission::superMissions)
        if (chain->IsAvailableOrActive() && !chain->IsActive() && chain->startMission)
            consider(chain->startMission->pickupCity, 0);
    return result;
}

void AutoPlay::SolvePossibleObjectives()
{
    for (const auto& handle : Page_RegionUnlock::listRegionLocks) {
        const RegionLock* lock = handle.Get();
        Region* region = lock ? lock->region.Get() : nullptr;
        if (!region || region->unlocked || lock->objectives.size() < 3)
            continue;
        if (const Objective* first = lock->objectives.front().Get(); !first || !first->check)
            continue;
        bool allMet = true;
        for (const auto& objective : lock->objectives) {
            Objective* o = objective.Get();
            if (!o || o->IsObjectiveMet())
                continue;
            // Only round and distance objectives are filled. One of another kind that stays unmet
            // keeps the region shut, while progress already made for the others remains.
            FillObjective(*o);
            o->Refresh();
            allMet = allMet && o->IsObjectiveMet();
        }
        if (allMet)
            OpenRegion(*region);
    }
    // CompleteRoundsUpTo may have pointed the question controller at other cities, so it is
    // returned to the one the player is in.
    if (GameState::currentCity)
        QuestionController::SetCurrentCity(*GameState::currentCity);
}

// A mission without a chain passes null here and counts as completable.
bool AutoPlay::CanMissionBeCompleted(const SuperMission* sm) { return !sm || sm->CanBeCompleted(); }

void AutoPlay::FastPlayTo(Mission& stop_at_this_mission, bool random_steps, MyDelegateType func_refresh)
{
    if (!instance) {
        engine::Log::Warning("Fast play to '" + stop_at_this_mission.title + "' needs the auto-play component");
        return;
    }
    // The sequence runs on the instance over many frames and holds the mission by pointer, so the
    // mission has to outlive it. The callback is moved along and kept by the sequence.
    instance->StartSequence(instance->JumpToMission(&stop_at_this_mission, random_steps, std::move(func_refresh)));
}

// Only first missions of chains and single missions are candidates: completing one completes its chain.
engine::Sequence AutoPlay::JumpToMission(Mission* stop_at_this_mission, bool random_steps, MyDelegateType func_refresh)
{
    while (true) {
        // Tested at the top of each pass, so a mission already on offer ends the sequence with
        // nothing completed.
        if (const City* at = OfferedAt(*stop_at_this_mission)) {
            CameraController::StartDefaultGeoPosLerp(at->geopos);
            co_return;
        }
        // Completion waits for the travel board so that it does not change the state under a card,
        // conversation or cutscene.
        while (!Menu::IsState(Menu::State::Overview_Travel))
            co_await engine::wait::EndOfFrame {};
        // Regions opened here can add missions to the candidates, so this comes before they are
        // gathered.
        SolvePossibleObjectives();
        std::vector<Mission*> candidates;
        for (const auto& mission : MissionController::missions)
            if (IsFastPlayCandidate(*mission))
                candidates.push_back(mission.get());
        if (candidates.empty()) {
            engine::Log::Error("Failed to reach mission '" + stop_at_this_mission->title + "'");
            co_return;
        }
        // The index relies on Range leaving out its upper bound: four candidates give 0 to 3.
        // Without random steps the first in mission order is taken, which makes runs repeatable
        // from the same state.
        Mission* next = random_steps ? candidates[size_t(engine::Random::Range(0, int(candidates.size())))] : candidates.front();
        // The silent mode settles region unlocks and a level-up at once, and the avatar stays
        // where it is.
        CompleteMissionInstantly(*next, true, true, false);
        SolvePossibleObjectives();
        if (func_refresh)
            func_refresh();
        co_await engine::wait::Seconds {1};
    }
}

void AutoPlay::CompleteMissionInstantly(Mission& mission, bool silent, bool spawn_new_missions, bool move_avatar)
{
    if (mission.superMission)
        engine::Log::Message("COMPLETING MISSION " + mission.superMission->title);
    mission.CompleteInstantly();
    if (move_avatar && mission.pickupCity)
        MoveAvatarTo(*mission.pickupCity);
    if (spawn_new_missions)
        MissionController::SpawnNewMissionMaybe(false);
    // This comes last so that it sees what the completion has brought in.
    if (silent) {
        PerformPendingUnlocksInstantly();
        CompletePendingLevelUp();
    }
}

void AutoPlay::OpenRegion(Region& region)
{
    // The flag is set before the steps below, which bring routes, styles and chains into line with
    // it.
    region.unlocked = true;
    DependencyNode::SetAcquired(DependencyNode::Type::REGION, region.Object().Name());
    // Routes worked out while the region was locked may no longer be the shortest, so they have to
    // be found anew.
    CityController::InvalidateAllPrecalculatedRoutes();
    Page_RegionUnlock::RefreshRegionStyles(false);
    RemoveUncompletableMissionsFromRegion(0, false);
}

// Refreshing a lock's objectives marks them seen, so the same lock is not found again for them.
void AutoPlay::PerformPendingUnlocksInstantly()
{
    while (RegionLock* lock = RegionController::FindNewUnlocks()) {
        for (const auto& objective : lock->objectives)
            if (Objective* o = objective.Get())
                o->Refresh();
        Region* region = lock->region.Get();
        // A lock can be reported when only some of its objectives are met; refreshing is enough
        // for those, and the region waits until all hold.
        if (region && AllObjectivesHold(*lock))
            OpenRegion(*region);
    }
}

void AutoPlay::CompletePendingLevelUp()
{
    if (!GameState::IsLevelComplete())
        return;
    // One level is added per call, so progress enough for a second level waits for the next call.
    GameState::SetLevel(GameState::level + 1);
    if (auto* bar = Hook<StatusBarHooks>::Get())
        bar->RefreshFromGameState();
}

void AutoPlay::RemoveUncompletableMissionsFromRegion(int /*region_index*/, bool /*force*/)
{
    // Every chain is evaluated again, whichever region was opened.
    SuperMission::CheckAllCompletabilities();
}

} // namespace game
