#include "core/Analytics.h"
#include "core/CharacterHooks.h"
#include "core/CoreHooks.h"
#include "core/DependencyHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/LocalAnalyticsService.h"
#include "core/QuizHooks.h"
#include "core/StatusBarHooks.h"
#include "core/WorldHooks.h"

#include "TestRuntime.h"

#include "engine/platform/FileSystem.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace game;
using Calls = std::vector<std::string>;

namespace {

// Every call up the layers, in order, as text.
struct CallLog {
    Calls calls;
    Calls Take() { return std::exchange(calls, {}); }
};

class RecordingStatusBar final : public StatusBarHooks {
public:
    explicit RecordingStatusBar(CallLog& log) : log(log) {}
    void UpdateMoney() override { log.calls.push_back("UpdateMoney"); }
    void PulseMoney() override { log.calls.push_back("PulseMoney"); }
    void UpdateGems() override { log.calls.push_back("UpdateGems"); }
    void PulseGems() override { log.calls.push_back("PulseGems"); }
    // The count at the call shows whether the bar is told before or after the state changes.
    void UpdateTokens() override { log.calls.push_back("UpdateTokens " + std::to_string(GameState::GetNumTokens())); }
    void PulseTokens(bool large) override { log.calls.push_back(large ? "PulseTokens large" : "PulseTokens small"); }
    void ChangeColorOfTokens(bool has) override { log.calls.push_back(has ? "TokenColor has" : "TokenColor none"); }
    void UpdateStars() override { log.calls.push_back("UpdateStars"); }
    void PulseStar(int idx, bool gold) override
    {
        log.calls.push_back("PulseStar " + std::to_string(idx) + (gold ? " gold" : ""));
    }
    void RefreshFromGameState() override { log.calls.push_back("Refresh"); }
    void UpdateLevel() override { log.calls.push_back("UpdateLevel"); }
    void EnterPhase(int) override {}
    void ShowGemsUI() override { log.calls.push_back("ShowGemsUI"); }
    engine::Node* GetUINode(UIElement) override { return nullptr; }

private:
    CallLog& log;
};

class RecordingWorld final : public WorldHooks, public QuizHooks, public DependencyHooks, public CharacterHooks {
public:
    explicit RecordingWorld(CallLog& log) : log(log) {}
    std::string CityName(const City& city) override { return &city == denver ? "Denver" : "?"; }
    void SetCurrentCountry(const City& city) override { log.calls.push_back("Country of " + CityName(city)); }
    void SetCurrentCity(City& city) override { log.calls.push_back("Quiz in " + CityName(city)); }
    void SetTagAcquired(std::string_view name) override { log.calls.push_back("Tag " + std::string(name)); }
    void SetRegionAcquired(std::string_view name) override { log.calls.push_back("Region " + std::string(name)); }
    void SetItemAcquired(std::string_view name) override { log.calls.push_back("Item " + std::string(name)); }
    void SetCharacterAcquired(std::string_view name) override { log.calls.push_back("Character " + std::string(name)); }
    void ResetAllAcquisitions() override { log.calls.push_back("ResetAcquisitions"); }
    City* FindCity(std::string_view) override { return nullptr; }
    City* FirstCity() override { return nullptr; }
    City* FirstNeighbour(const City&) override { return nullptr; }
    float Longitude(const City&) override { return 0; }
    void ReplacePlayerModel(NPCInfo&) override { log.calls.push_back("ReplaceModel"); }
    void SetPlayerSkinColor(engine::Rgba c) override { log.calls.push_back("Skin " + std::to_string(c.r)); }
    void VanishAllCharacters() override {}
    void CloseAllQuestionSpots() override {}
    bool IsQuestionOpen() override { return false; }
    bool IsBuyButtonEnabled() override { return false; }

    const City* denver = nullptr;

private:
    CallLog& log;
};

// The game state never reads a city or a character, so an address stands for one.
template <class T>
T& StandIn(std::byte* storage)
{
    return *reinterpret_cast<T*>(storage);
}

class GameStateTest : public TestRuntime {
protected:
    GameStateTest()
    {
        GameState::Reset();
        Analytics::Reset();
        Hook<StatusBarHooks>::Set(&bar);
    }
    ~GameStateTest() override
    {
        CoreHooks::Reset();
        Analytics::Reset();
        GameState::Reset();
    }

    void FillWorldFaces()
    {
        Hook<WorldHooks>::Set(&world);
        Hook<QuizHooks>::Set(&world);
        Hook<DependencyHooks>::Set(&world);
        Hook<CharacterHooks>::Set(&world);
    }

    CallLog log;
    RecordingStatusBar bar {log};
    RecordingWorld world {log};
};

} // namespace

TEST_F(GameStateTest, StarsNeededPerLevel)
{
    const std::vector<std::pair<int, int>> needs {{-1, 0}, {0, 0}, {1, 5}, {2, 10}, {3, 15}, {4, 20}, {5, 25}, {6, 25}, {40, 25}};
    for (const auto& [level, stars] : needs)
        EXPECT_EQ(GameState::GetNumStarsOnLevel(level), stars) << "level " << level;
}

TEST_F(GameStateTest, StarsWithinTheLevelAtItsBoundaries)
{
    struct Case {
        int level, total, thisLevel, required;
        bool complete;
    };
    const std::vector<Case> cases {
        {1, 0, 0, 5, false},
        {1, 4, 4, 5, false},
        {1, 5, 5, 5, true},
        {1, 9, 9, 5, true}, // the level is never raised here
        {2, 5, 0, 10, false},
        {5, 74, 24, 25, false},
        {5, 75, 25, 25, true},
        {6, 75, 0, 25, false},
        {7, 100, 0, 25, false},
        {7, 124, 24, 25, false},
    };
    for (const Case& c : cases) {
        GameState::level = c.level;
        GameState::numTotalStars = c.total;
        int required = -1;
        EXPECT_EQ(GameState::GetNumStarsThisLevel(required), c.thisLevel) << "level " << c.level << ", " << c.total;
        EXPECT_EQ(required, c.required) << "level " << c.level;
        EXPECT_EQ(GameState::IsLevelComplete(), c.complete) << "level " << c.level << ", " << c.total;
    }
    GameState::level = 1'000'000'000;
    EXPECT_EQ(GameState::GetNumTotalStarsBeforeThisLevel(), std::numeric_limits<int>::max())
        << "a damaged level neither loops long nor overflows";
}

TEST_F(GameStateTest, LevelFromStarsLeavesLessThanTheLevelNeeds)
{
    const std::vector<std::pair<int, int>> levels {{-3, 1}, {0, 1}, {4, 1}, {5, 2}, {14, 2}, {15, 3}, {74, 5}, {75, 6}, {99, 6}, {100, 7}, {125, 8}};
    for (const auto& [stars, level] : levels)
        EXPECT_EQ(GameState::LevelFromStars(stars), level) << stars << " stars";

    for (int stars = 0; stars <= 400; ++stars) {
        GameState::numTotalStars = stars;
        GameState::level = GameState::LevelFromStars(stars);
        int required = 0;
        const int earned = GameState::GetNumStarsThisLevel(required);
        ASSERT_TRUE(earned >= 0 && earned < required) << stars << " stars give level " << GameState::level;
    }
}

TEST_F(GameStateTest, MoneyAndGemsStoreThenTellTheStatusBar)
{
    GameState::SetMoney(100);
    EXPECT_EQ(log.Take(), (Calls {"UpdateMoney"}));
    GameState::AddMoney(-130);
    EXPECT_EQ(GameState::GetMoney(), -30) << "callers check prices, not the setter";
    EXPECT_EQ(log.Take(), (Calls {"UpdateMoney", "PulseMoney"}));

    GameState::SetGems(5);
    EXPECT_EQ(log.Take(), (Calls {"PulseGems", "UpdateGems"}));
    GameState::SetGems(3);
    EXPECT_EQ(log.Take(), (Calls {"UpdateGems"})) << "fewer gems: no pulse";
    GameState::AddGems(0);
    EXPECT_EQ(log.Take(), (Calls {"UpdateGems"}));
    GameState::AddGems(2);
    EXPECT_EQ(log.Take(), (Calls {"PulseGems", "UpdateGems"}));
    GameState::gemsEarnedButNotYetAdded = 4;
    EXPECT_EQ(GameState::GetNumGems(), 9);

    CoreHooks::Reset();
    GameState::AddMoney(10);
    EXPECT_EQ(GameState::GetMoney(), -20) << "without a status bar the value is still stored";
}

TEST_F(GameStateTest, TokenChangesColourPulseAndCount)
{
    struct Case {
        int from, to;
        Calls calls;
    };
    const std::vector<Case> cases {
        {0, 3, {"TokenColor has", "PulseTokens large", "UpdateTokens 3"}},
        {2, 3, {"PulseTokens small", "UpdateTokens 3"}},
        {2, 5, {"PulseTokens large", "UpdateTokens 5"}},
        {3, 0, {"TokenColor none", "UpdateTokens 0"}},
        {3, 1, {"UpdateTokens 1"}},
        {3, 3, {}},
    };
    for (const Case& c : cases) {
        CoreHooks::Reset();
        GameState::SetNumTokens(c.from);
        Hook<StatusBarHooks>::Set(&bar);
        GameState::SetNumTokens(c.to);
        EXPECT_EQ(log.Take(), c.calls) << c.from << " to " << c.to;
        EXPECT_EQ(GameState::GetNumTokens(), c.to);
    }
}

TEST_F(GameStateTest, StarsAndLevel)
{
    GameState::level = 1;
    GameState::SetStars(4);
    EXPECT_EQ(log.Take(), (Calls {"UpdateStars"}));

    GameState::AddStars(0, false);
    EXPECT_EQ(GameState::numTotalStars, 4);
    EXPECT_EQ(log.Take(), (Calls {"Refresh"}));
    GameState::AddStars(-2, false);
    EXPECT_EQ(GameState::numTotalStars, 2);
    EXPECT_EQ(log.Take(), (Calls {"Refresh"}));

    GameState::SetStars(4);
    log.Take();
    GameState::AddStars(3, false);
    EXPECT_EQ(GameState::numTotalStars, 7);
    EXPECT_EQ(log.Take(), (Calls {"PulseStar 4", "PulseStar 5", "PulseStar 6"}));
    GameState::AddStars(1, true);
    EXPECT_EQ(log.Take(), (Calls {"PulseStar 7 gold"}));

    GameState::SetLevel(2);
    EXPECT_EQ(GameState::level, 2);
    EXPECT_EQ(log.Take(), (Calls {"UpdateLevel"}));
}

TEST_F(GameStateTest, SetCurrentCityTurnsCountryAndQuizAndReportsTheArrival)
{
    Analytics::Init(std::make_unique<LocalAnalyticsService>([](std::function<void()> job) { job(); }));
    std::byte storage[8];
    City& denver = StandIn<City>(storage);
    world.denver = &denver;
    GameState::SetMoney(1200);
    log.Take();

    GameState::SetCurrentCity(denver);
    EXPECT_EQ(GameState::currentCity, &denver);
    EXPECT_TRUE(log.calls.empty()) << "no faces filled: the calls are skipped";

    FillWorldFaces();
    GameState::SetCurrentCity(denver);
    EXPECT_EQ(log.Take(), (Calls {"Country of Denver", "Quiz in Denver"}));
    EXPECT_EQ(engine::FileSystem::ReadAllText(dataFolder / "analytics.log").value_or(""),
        "{\"event\":\"city_arrival\",\"params\":{\"city\":\"\",\"coins\":\"1200\"}}\n"
        "{\"event\":\"city_arrival\",\"params\":{\"city\":\"Denver\",\"coins\":\"1200\"}}\n");
}

TEST_F(GameStateTest, AcquireTagKeepsEveryAcquisition)
{
    FillWorldFaces();
    GameState::AcquireTag("tutorial_done");
    GameState::AcquireTag("met_pilot");
    GameState::AcquireTag("tutorial_done");
    EXPECT_EQ(GameState::acquiredTags, (std::vector<std::string> {"tutorial_done", "met_pilot", "tutorial_done"}));
    EXPECT_EQ(log.Take(), (Calls {"Tag tutorial_done", "Tag met_pilot", "Tag tutorial_done"}));
}

TEST_F(GameStateTest, AvatarIsRebuiltOnlyWhenItChanges)
{
    FillWorldFaces();
    std::byte storage[2][8];
    NPCInfo* first = &StandIn<NPCInfo>(storage[0]);
    NPCInfo* second = &StandIn<NPCInfo>(storage[1]);

    GameState::SetAvatar(first);
    GameState::SetAvatar(first);
    GameState::SetAvatar(second);
    EXPECT_EQ(GameState::avatar, second);
    EXPECT_EQ(log.Take(), (Calls {"ReplaceModel", "ReplaceModel"}));
    GameState::SetAvatar(nullptr);
    EXPECT_EQ(GameState::avatar, nullptr);
    EXPECT_TRUE(log.Take().empty()) << "no character to build";

    GameState::SetSkinColor({1, 0.5f, 0.25f, 1});
    EXPECT_EQ(GameState::skinColor, (engine::Rgba {1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(log.Take(), (Calls {"Skin 1.000000"}));
}

TEST_F(GameStateTest, InitMakesThreeFreshSlotsWithSlotZeroCurrent)
{
    GameState::saveBoxProfiles[2].SetInt("money", 7);
    GameState::currentProfileID = 2;
    GameState::saveBoxCurrent = &GameState::saveBoxProfiles[2];

    GameState::Init();
    EXPECT_EQ(GameState::currentProfileID, 0);
    EXPECT_EQ(GameState::saveBoxCurrent, &GameState::saveBoxProfiles[0]);
    for (int i = 0; i < GameState::NumProfiles; ++i) {
        const SaveFile& slot = GameState::saveBoxProfiles[i];
        EXPECT_EQ(slot.FileName(), dataFolder / ("GameProfile" + std::to_string(i + 1) + ".txt"));
        EXPECT_TRUE(slot.performChecksum);
        EXPECT_FALSE(slot.HasKey("money")) << "slot " << i << " is made afresh";
    }
}

TEST_F(GameStateTest, QuickSaveAndLoadLeaveTheSlotsOwnFile)
{
    GameState::Init();
    SaveFile& slot = *GameState::saveBoxCurrent;
    slot.SetInt("money", 50);
    GameState::SaveToFile("QuickSave.txt");
    slot.SetInt("money", 80);
    slot.SetInt("gems", 3);
    GameState::SaveToFile();
    EXPECT_TRUE(engine::FileSystem::Exists(dataFolder / "GameProfile1.txt"));

    GameState::LoadFromFile("QuickSave.txt");
    EXPECT_EQ(slot.GetInt("money"), 50);
    EXPECT_FALSE(slot.HasKey("gems")) << "the slot is emptied before the quick save is read";
    EXPECT_EQ(slot.FileName(), dataFolder / "GameProfile1.txt");

    GameState::LoadFromFile("Missing.txt");
    EXPECT_FALSE(slot.HasKey("money"));
}
