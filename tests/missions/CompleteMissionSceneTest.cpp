/*
 * Plays the whole cut-scene of a completed mission and checks who is paid, who stays and what
 * comes next. CompletionScene puts recorders behind the page, sound and analytics interfaces,
 * Giver brings a mission and its character into the state the scene expects, and Play lets enough
 * frames pass for it to end. The scene moves the menu on when it ends, so a test that plays it
 * again has to set the menu back to CutScene first.
 */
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
    // The blinds follow the letterbox at once, so code that waits for them has nothing to wait
    // for.
    bool AreBlindsDown() override { return letterbox; }
    void StartMissionComplete(NPC&) override {}
    engine::Sequence Sequence_SpawnWonder(Wonder&) override { return {}; }
    engine::Sequence Sequence_PopupItems(Mission&) override { return {}; }
    // No banner ever counts as showing; the recorded texts are the only trace of one.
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
    // The callback is kept, not called, so that the fixture can choose when and on which thread
    // the service reports itself ready.
    void CheckDependenciesAsync(StartupDone done) override { finish = std::move(done); }
    void LogEvent(std::string_view name) override { names->emplace_back(name); }
    // The parameters are appended to the name, so an event becomes one text that can be compared,
    // such as quest_complete quest=River Towns play_time=0.
    void LogEvent(std::string_view name, const Parameters& parameters) override
    {
        std::string line(name);
        for (const auto& [key, value] : parameters)
            line += " " + key + "=" + value;
        names->push_back(line);
    }
    StartupDone finish;
    // Points at the fixture's list, because the service itself is handed over to Analytics.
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
        // Taken before the move below, since the unique pointer is empty after it.
        Events* started = service.get();
        Analytics::Init(std::move(service));
        // The service reports from a second thread, and the join makes sure it has done so before
        // the set-up goes on.
        std::thread([started] { started->finish(AnalyticsService::Status::Available); }).join();
        // The pools are a little larger than the cases need: at most five coins, two gems and one
        // star appear in one scene.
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
        // The runtime goes first, while the hooks and controllers its objects may use are still
        // there. The hooks and the analytics service point at members of this fixture, so they are
        // cut off here, before those members are destroyed.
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
            // Both children are created before the component is added, so the pickup has its parts
            // from the start.
            engine::SceneObject::Create("Pivot", &pickup.GetNode());
            engine::SceneObject::Create("Cylinder", &pickup.GetNode());
            pickup.AddComponent<Pickup>();
        }
    }

    // The mission's character standing at the player's city, carrying it.
    NPC& Giver(Mission& mission)
    {
        // The result is used without a check, so the mission's character must already have a
        // walker, as the missions made by Offer do.
        NPC& npc = *NPCController::FindNPCByInfo(*mission.npcInfo);
        mission.npc = &npc;
        npc.current_city = here;
        npc.currentMission = &mission;
        npc.GetNode().SetPosition(GeoPos(10, 20.5f).GetWorldPos());
        // The flags and the list of active missions are set by hand and have to agree; together
        // they make the mission one that is under way.
        mission.available = true;
        mission.in_progress = true;
        GameState::activeMissions.Insert(&mission);
        return npc;
    }

    // The whole scene, long enough for any of its branches.
    void Play(NPC& npc)
    {
        scene->StartMissionComplete(npc);
        // 2400 frames are 40 seconds at 60 frames a second.
        Step(60 * 40);
    }

    static std::vector<int> CoinAmounts()
    {
        std::vector<int> amounts;
        // The pool keeps its unused coins, so only the active ones count as paid.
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
    // The money is split into five coins of a fifth each: 1000 gives 200 a coin, and 12 gives 2,
    // since 2.4 is cut to 2. Without money no coin appears.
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
        // Gems and stars add up over the cases, so each one is measured from its own start.
        const int gemsBefore = GameState::GetNumGems();
        const int starsBefore = GameState::numTotalStars;
        sounds.played.clear();
        GameState::acquiredTags.clear();
        scenes.letterbox = false;

        Play(npc);
        // The coins are still lying there when the scene is over, unlike the gems and stars, which
        // are in the player's totals by then.
        EXPECT_EQ(CoinAmounts(), c.coins) << c.name;
        EXPECT_EQ(GameState::GetNumGems() - gemsBefore, c.gems) << c.name << ": the gems collect themselves";
        EXPECT_EQ(GameState::numTotalStars - starsBefore, c.stars) << c.name << ": the stars collect themselves";
        // One sound for the whole reward: two gems and a star still play it once.
        EXPECT_EQ(sounds.Count("SND_REWARD_STAR"), c.gems + c.stars > 0 ? 1 : 0) << c.name;
        EXPECT_EQ(GameState::acquiredTags, Strings {"TAG"}) << c.name;
        EXPECT_TRUE(mission.completed && !mission.in_progress && !mission.IsActive()) << c.name;
        EXPECT_TRUE(mission.npcInfo->acquired) << c.name << ": the character is collected";
        EXPECT_FALSE(scenes.letterbox) << c.name;
        EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival)) << c.name << ": the arrival checks run next";
        // Coins left over would be counted in the next case.
        CoinController::HideAllCoins();
        Menu::SetState(Menu::State::CutScene);
    }
}

TEST_F(CompletionScene, FollowUpsDecideWhetherTheCharacterStaysAndWhatComesNext)
{
    // Whose follow-up it is matters as much as whether there is one, so the same character and
    // another one are separate choices.
    enum class Next { NONE, SAME_CHARACTER, SAME_CHARACTER_AUTOSTART, OTHER_CHARACTER };
    struct Case {
        const char* name;
        Next next;
        bool dontDisappear;
        bool stays;
        const char* pickup; // the pickup scene started for the follow-up, "" for none
        bool approached;
        Menu::State menuAfter;
    };
    // A character stays when it is told to or when the follow-up is its own; another character's
    // follow-up does not hold it. Its own follow-up is then offered by an approach, or, with
    // autostart, by a pickup scene, and in that case the menu stays in CutScene.
    const Case cases[] = {
        {"no follow-up", Next::NONE, false, false, "", false, Menu::State::CityArrival},
        {"kept without a follow-up", Next::NONE, true, true, "", false, Menu::State::CityArrival},
        {"the same character goes on", Next::SAME_CHARACTER, false, true, "", true, Menu::State::CityArrival},
        {"an autostart follow-up", Next::SAME_CHARACTER_AUTOSTART, false, true, "an autostart follow-up giver", false, Menu::State::CutScene},
        {"another character's follow-up", Next::OTHER_CHARACTER, false, false, "", false, Menu::State::CityArrival},
    };
    for (const Case& c : cases) {
        Mission& mission = Offer(c.name, here);
        mission.dont_disappear = c.dontDisappear;
        Mission* next = nullptr;
        // Offer makes a new character, while AddMission below reuses the one that gives the first
        // mission.
        if (c.next == Next::OTHER_CHARACTER)
            next = &Offer(std::string(c.name) + " next", here);
        else if (c.next != Next::NONE)
            next = &AddMission(std::string(c.name) + " next", mission.npcInfo, here);
        if (next) {
            // These missions are in no chain, so the links are set by hand in both directions.
            mission.nextMission = next;
            next->prevMission = &mission;
            next->autostart = c.next == Next::SAME_CHARACTER_AUTOSTART;
        }
        NPC& giver = Giver(mission);
        // A character that leaves may be gone after the scene. The handle then gives null instead
        // of a dead pointer, and the name is copied for the same reason.
        const engine::Handle<NPC> held = &giver;
        const std::string name = giver.Object().Name();
        // The character starts in the player's line, which makes it possible to see whether a kept
        // one is still there afterwards.
        Follow(giver);
        pages.calls.clear();
        scenes.pickups.clear();
        Menu::SetState(Menu::State::CutScene);

        Play(giver);
        NPC* npc = held.Get();
        EXPECT_EQ(mission.npcInfo->acquired, !c.stays) << c.name << ": a leaving character is collected";
        EXPECT_TRUE(mission.completed) << c.name;
        if (npc && c.stays && next) {
            EXPECT_EQ(npc->currentMission, next) << c.name << ": the character carries its next mission";
            EXPECT_TRUE(next->available && !mission.available) << c.name;
            EXPECT_EQ(next->npc.Get(), npc) << c.name;
        }
        if (npc && c.dontDisappear) {
            EXPECT_TRUE(npc->IsFollowing()) << c.name << ": a kept character stays in the line";
        }
        // An empty text in the table means that no pickup scene is expected, not one with an empty
        // name.
        EXPECT_EQ(scenes.pickups, *c.pickup ? Strings {c.pickup} : Strings {}) << c.name;
        EXPECT_EQ(pages.calls == Strings {"approach " + name}, c.approached) << c.name;
        EXPECT_TRUE(Menu::IsState(c.menuAfter)) << c.name;
        // The list of followers is static, and the next case needs an empty line.
        FollowController::listFollowers.clear();
    }
}

TEST_F(CompletionScene, TheLastMissionOfAChainClosesItWithItsBanner)
{
    Mission& first = Offer("Bridge Building", here);
    Mission& last = Offer("Bridge Opening", here);
    SuperMission& chain = StoryChain("River Towns", {&first, &last});
    // With the first mission done beforehand, completing the second one completes the chain.
    first.completed = true;
    NPC& npc = Giver(last);
    Play(npc);

    EXPECT_EQ(scenes.banners, Strings {"RIVER TOWNS / Mission complete"});
    EXPECT_TRUE(std::ranges::all_of(chain.missions, [](const Mission* m) { return m->completed && !m->available; }));
    EXPECT_NE(std::ranges::find(chains.calls, "release River Towns"), chains.calls.end());
    ASSERT_FALSE(events.empty());
    // Looked up among the events, since others may be logged along the way.
    EXPECT_NE(std::ranges::find(events, "quest_complete quest=River Towns play_time=0"), events.end());
}

// The banner capitalises the translated title, letters beyond ASCII included.
TEST_F(CompletionScene, TheChainsBannerShowsItsTranslatedTitleInCapitals)
{
    // The chain's title is itself the key of its translation.
    engine::Localization::Load({{"key", "en", "de"}, {"River Towns", "River Towns", "Städte an der Straße"},
        {"mission_complete", "Mission complete", "Auftrag erfüllt"}});
    ASSERT_TRUE(engine::Localization::SetCurrentLanguage("de"));
    Mission& last = Offer("Bridge Opening", here);
    StoryChain("River Towns", {&last});
    Play(Giver(last));

    // The capital form can be longer than the title: ß becomes SS, so changing letter by letter in
    // place would not do.
    EXPECT_EQ(scenes.banners, Strings {"STÄDTE AN DER STRASSE / Auftrag erfüllt"});
}

TEST_F(CompletionScene, AReceivedItemIsBannedUnderItsSouvenirsNameAndOneWithoutAModelStillPays)
{
    struct Case {
        const char* item;
        const char* banner;
    };
    // The number at the end of Old Mill 1 is not shown, because the banner carries the souvenir's
    // name. Ghost has no number and appears as it is.
    const Case cases[] = {
        {"Old Mill 1", "Old Mill / A piece!"},
        {"Ghost", "Ghost / A piece!"},
    };
    for (const Case& c : cases) {
        Mission& mission = Offer(std::string("Reward ") + c.item, here);
        mission.rewardItem = &Type(c.item);
        // A chain of one mission is complete with it, so a chain banner would be due here if the
        // item's did not take its place.
        StoryChain(std::string("Chain of ") + c.item, {&mission});
        NPC& npc = Giver(mission);
        scenes.banners.clear();
        Menu::SetState(Menu::State::CutScene);

        Play(npc);
        EXPECT_EQ(scenes.banners, Strings {c.banner}) << c.item << ": no chain banner after an item";
        // The item is paid even when there is nothing to show for it, and the checks after it make
        // sure the scene does not get stuck there.
        EXPECT_GT(Type(c.item).num_acquired, 0) << c.item << ": the type is the player's";
        EXPECT_TRUE(mission.npcInfo->acquired) << c.item;
        EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival)) << c.item << ": the scene ends";
    }
}
