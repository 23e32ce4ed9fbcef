#include "RecordingPages.h"
#include "RecordingSounds.h"
#include "SpawnFixture.h"

#include "missions/CutScene_CompleteMission.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/Gem.h"
#include "characters/GemController.h"
#include "characters/Star.h"
#include "characters/StarController.h"

#include "world/CutSceneHooks.h"

#include "core/Analytics.h"
#include "core/AnalyticsService.h"
#include "core/Menu.h"
#include "core/ProgressionPageHooks.h"
#include "core/SoundHooks.h"

#include "engine/platform/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace game;

namespace {

using Strings = std::vector<std::string>;

// The cut-scene page and the status bar's banner as records.
class ScenePages final : public CutSceneHooks, public ProgressionPageHooks {
public:
    void ShowLetterbox(bool show) override { letterbox = show; }
    void StartMissionPickup(NPC& npc) override { pickups.push_back(npc.Object().Name()); }
    void ShowMessage(std::string_view title, std::string_view subtitle) override
    {
        banners.push_back(std::string(title) + " / " + std::string(subtitle));
    }

    void StartSpawnWonder(Wonder&) override {}
    void StartUnlockConnection(Connection&, City&) override {}
    bool AreBlindsDown() override { return letterbox; }
    void StartMissionComplete(NPC&) override {}
    engine::Sequence Sequence_SpawnWonder(Wonder&) override { return {}; }
    engine::Sequence Sequence_PopupItems(Mission&) override { return {}; }
    bool IsMessageShown() override { return false; }
    void ShutDownTutorial() override {}
    void StopTutorialPart1() override {}
    void StopTutorialPart2() override {}
    void ShowTutorialLetterbox(bool) override {}
    void StartRegionTransitionToCurrentState(bool, float) override {}

    bool letterbox = false;
    Strings pickups;
    Strings banners;
};

class Events final : public AnalyticsService {
public:
    void CheckDependenciesAsync(StartupDone done) override { finish = std::move(done); }
    void LogEvent(std::string_view name) override { names->emplace_back(name); }
    void LogEvent(std::string_view name, const Parameters& parameters) override
    {
        std::string line(name);
        for (const auto& [key, value] : parameters)
            line += " " + key + "=" + value;
        names->push_back(line);
    }
    StartupDone finish;
    Strings* names = nullptr;
};

// A character with its mission at the player's city, the pickups' pools, the page and the bar recorded,
// the menu in the cut-scene.
class CompletionScene : public SpawnFixture {
protected:
    CompletionScene()
    {
        Hook<CutSceneHooks>::Set(&scenes);
        Hook<ProgressionPageHooks>::Set(&scenes);
        Hook<SoundHooks>::Set(&sounds);
        Hook<MissionPageHooks>::Set(&pages);
        auto service = std::make_unique<Events>();
        service->names = &events;
        Events* started = service.get();
        Analytics::Init(std::move(service));
        std::thread([started] { started->finish(AnalyticsService::Status::Available); }).join();
        Pool<CoinController, Coin>("Coins", 6);
        Pool<GemController, Gem>("Gems", 3);
        Pool<StarController, Star>("Stars", 3);
        auto& menu = engine::SceneObject::Create("Menu");
        menu.SetActive(false);
        Menu::instance = &menu.AddComponent<Menu>();
        Menu::SetState(Menu::State::CutScene);
        scene = &engine::SceneObject::Create("CutScene").AddComponent<CutScene_CompleteMission>();
        engine::Localization::Load({{"key", "en"}, {"mission_complete", "Mission complete"}, {"you_found_a_piece", "A piece!"}});
        Step();
    }
    ~CompletionScene() override
    {
        runtime.reset();
        CutScene_CompleteMission::Reset();
        CoinController::Reset();
        GemController::Reset();
        StarController::Reset();
        Analytics::End();
        Menu::Reset();
        Hook<CutSceneHooks>::Reset();
        Hook<ProgressionPageHooks>::Reset();
        Hook<SoundHooks>::Reset();
        Hook<MissionPageHooks>::Reset();
    }

    template <class Controller, class Pickup>
    void Pool(const char* name, int count)
    {
        auto& root = engine::SceneObject::Create(name);
        root.AddComponent<Controller>();
        for (int i = 0; i < count; ++i) {
            auto& pickup = engine::SceneObject::Create(name + std::to_string(i), &root.GetNode());
            engine::SceneObject::Create("Pivot", &pickup.GetNode());
            engine::SceneObject::Create("Cylinder", &pickup.GetNode());
            pickup.AddComponent<Pickup>();
        }
    }

    // The mission's character standing at the player's city, carrying it.
    NPC& Giver(Mission& mission)
    {
        NPC& npc = *NPCController::FindNPCByInfo(*mission.npcInfo);
        mission.npc = &npc;
        npc.current_city = here;
        npc.currentMission = &mission;
        npc.GetNode().SetPosition(GeoPos(10, 20.5f).GetWorldPos());
        mission.available = true;
        mission.in_progress = true;
        GameState::activeMissions.Insert(&mission);
        return npc;
    }

    // The whole scene, long enough for any of its branches.
    void Play(NPC& npc)
    {
        scene->StartMissionComplete(npc);
        Step(60 * 40);
    }

    static std::vector<int> CoinAmounts()
    {
        std::vector<int> amounts;
        for (const Coin* coin : CoinController::coins)
            if (coin->IsActive())
                amounts.push_back(coin->amount);
        return amounts;
    }

    ScenePages scenes;
    RecordingSounds sounds;
    RecordingPages pages;
    Strings events;
    CutScene_CompleteMission* scene = nullptr;
};

} // namespace

TEST_F(CompletionScene, RewardsArePaidAndTheCharacterLeavesOnceAllIsPaid)
{
    struct Case {
        const char* name;
        int money, gems, stars;
        std::vector<int> coins;
    };
    const Case cases[] = {
        {"coins, gems and a star", 1000, 2, 1, {200, 200, 200, 200, 200}},
        {"a fifth rounded down", 12, 0, 0, {2, 2, 2, 2, 2}},
        {"nothing", 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Mission& mission = Offer(c.name, here);
        mission.moneyReward = c.money;
        mission.gemReward = c.gems;
        mission.starReward = c.stars;
        mission.tagReward = "TAG";
        NPC& npc = Giver(mission);
        const int gemsBefore = GameState::GetNumGems();
        const int starsBefore = GameState::numTotalStars;
        sounds.played.clear();
        GameState::acquiredTags.clear();
        scenes.letterbox = false;

        Play(npc);
        EXPECT_EQ(CoinAmounts(), c.coins) << c.name;
        EXPECT_EQ(GameState::GetNumGems() - gemsBefore, c.gems) << c.name << ": the gems collect themselves";
        EXPECT_EQ(GameState::numTotalStars - starsBefore, c.stars) << c.name << ": the stars collect themselves";
        EXPECT_EQ(sounds.Count("SND_REWARD_STAR"), c.gems + c.stars > 0 ? 1 : 0) << c.name;
        EXPECT_EQ(GameState::acquiredTags, Strings {"TAG"}) << c.name;
        EXPECT_TRUE(mission.completed && !mission.in_progress && !mission.IsActive()) << c.name;
        EXPECT_TRUE(mission.npcInfo->acquired) << c.name << ": the character is collected";
        EXPECT_FALSE(scenes.letterbox) << c.name;
        EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival)) << c.name << ": the arrival checks run next";
        CoinController::HideAllCoins();
        Menu::SetState(Menu::State::CutScene);
    }
}
