/*
 * Tests the soak run's separate checks on game state and save files, then the run itself as it
 * watches the screen and the log. The checks return an empty string when all is well and otherwise
 * a text naming what broke; the run keeps such a text as its failure. Game state, the menu
 * instance and the device are static, so the fixture sets a consistent start and clears them
 * afterwards.
 */
#include "TestRuntime.h"

#include "tools/dev/SoakChecks.h"
#include "tools/dev/SoakRun.h"

#include "core/GameState.h"
#include "core/Menu.h"
#include "core/SaveFile.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

class SoakRunTest : public TestRuntime {
protected:
    // The star total is taken from the level, so level and stars agree before a test changes
    // anything.
    SoakRunTest()
    {
        GameState::level = 2;
        GameState::numTotalStars = GameState::GetNumTotalStarsBeforeThisLevel();
    }
    // Runs before the base destructor. The menu pointer would otherwise outlive the test's scene,
    // and a quit request would carry over into the next test.
    ~SoakRunTest() override
    {
        Menu::instance = nullptr;
        GameState::Init();
        engine::Device::Reset();
    }
};

} // namespace

TEST_F(SoakRunTest, TheCountersCheckNamesWhatBroke)
{
    struct Case {
        const char* name;
        int coins;
        int tokens;
        int gems;
        int levelShift; // the level set this far from the one the stars give
        const char* broken; // empty: holds
    };
    const Case cases[] = {
        {"all in order", 10, 1, 0, 0, ""},
        {"a negative coin count", -1, 1, 0, 0, "coins below 0: -1"},
        {"negative tokens", 10, -2, 0, 0, "tokens below 0: -2"},
        {"negative gems", 10, 1, -3, 0, "gems below 0: -3"},
        {"a level above the stars", 10, 1, 0, 1, "level 3 where"},
    };
    for (const Case& c : cases) {
        GameState::SetMoney(c.coins);
        GameState::SetNumTokens(c.tokens);
        GameState::SetGems(c.gems);
        // Every value is set again in each round, so one broken case does not leak into the next.
        // The stars give level 2, so a shift of 1 makes the level 3 named in the expected text.
        GameState::level = GameState::LevelFromStars(GameState::numTotalStars) + c.levelShift;
        const std::string broken = SoakChecks::Counters();
        if (*c.broken)
            EXPECT_NE(broken.find(c.broken), std::string::npos) << c.name << ": " << broken;
        else
            EXPECT_EQ(broken, "") << c.name;
    }
}

TEST_F(SoakRunTest, ASaveThatReadsBackDifferentIsNamed)
{
    SaveFile& live = *GameState::saveBoxCurrent;
    live.SetFileName("SoakProfile.txt");
    live.SetInt("money", 120);
    live.SetString("city", "Denver");
    live.Save();
    EXPECT_EQ(SoakChecks::SaveReadsBack("SoakProfile.txt"), "");
    // Changed in memory without saving: the file still holds 120 while the live save says 90.
    live.SetInt("money", 90);
    EXPECT_EQ(SoakChecks::SaveReadsBack("SoakProfile.txt"), "the save SoakProfile.txt reads back 'money' as '120', not '90'");
    // With money gone from memory, the difference expected in the message is gems, which the file
    // lacks.
    live.DeleteKey("money");
    live.SetInt("gems", 4);
    EXPECT_NE(SoakChecks::SaveReadsBack("SoakProfile.txt").find("'gems'"), std::string::npos);
}

TEST_F(SoakRunTest, AScreenWithoutARuleHeldForTwoGameMinutesFailsTheRun)
{
    auto& menu = engine::SceneObject::Create("Menu");
    menu.SetActive(false);
    // The instance is set by hand, as the menu's object is switched off.
    Menu::instance = &menu.AddComponent<Menu>();
    Menu::SetState(Menu::State::Statistics);
    auto& soak = engine::SceneObject::Create("Soak").AddComponent<SoakRun>();
    soak.running = true;
    const engine::Log::Capture log;
    // Steps of one second: 110 stay below the limit of 120, and the 20 after them pass it at 130.
    Step(110, 1.0f);
    EXPECT_EQ(soak.Failure(), "");
    Step(20, 1.0f);
    EXPECT_EQ(soak.Failure(), "the screen of state 13 held for 2 game minutes");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Soak failed: the screen of state 13"));
    EXPECT_TRUE(engine::Device::QuitRequested());
}

TEST_F(SoakRunTest, ALoggedErrorFailsTheRunAndAWarningIsCounted)
{
    auto& soak = engine::SceneObject::Create("Soak").AddComponent<SoakRun>();
    soak.running = true;
    Step();
    const engine::Log::Capture log;
    engine::Log::Warning("A harmless note");
    engine::Log::Warning("A harmless note");
    Step();
    EXPECT_EQ(soak.Failure(), "");
    // Warnings are counted by their text, so the same note logged twice is one entry with the
    // value 2.
    EXPECT_EQ(soak.Report().warnings.at("A harmless note"), 2);
    // Logged as a warning like the note above, yet this text fails the run.
    engine::Log::Warning("Error in action command SPAWN_MISSION");
    Step();
    EXPECT_EQ(soak.Failure(), "a warning: Error in action command SPAWN_MISSION");
}
