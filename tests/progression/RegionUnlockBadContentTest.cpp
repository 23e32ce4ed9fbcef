/*
 * Starts and plays the game once for each bad edit of a content file, checking that the fault is
 * logged once and play still reaches the board. The fixture first builds a temporary content
 * folder with one changed JSON file and makes it the content root, and only then is the game
 * constructed. The test enters from the title page and, where the case allows, buys Canada and
 * waits for the unlock to hand back. Last it counts the log lines, captured since before the
 * start.
 */
#include "LinkedContent.h"
#include "quiz/GuidedPlay.h"

#include "progression/Page_RegionUnlock.h"

#include "globe/CameraController.h"
#include "globe/PropsController.h"

#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/GameSettings.h"
#include "core/Page_FrontPage.h"

#include "engine/platform/FileSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using game::Page_RegionUnlock;
using game::Region;

// One content file changed from the shipped one, the game's reaction to it and the line it logs.
struct BadContent {
    // Also part of the folder name and the test's name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    const char* file; // relative to the content folder
    std::function<void(nlohmann::json&)> edit;
    engine::LogLevel level;
    // A part of the line, matched as a substring.
    const char* said;
    // False where no lock exists to buy through; it also decides whether the graph error is
    // expected.
    bool buyCanada;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes.
void PrintTo(const BadContent& bad, std::ostream* out) { *out << bad.name; }

// The component of the type anywhere in a scene or template document.
nlohmann::json* FindComponent(nlohmann::json& object, std::string_view type)
{
    if (!object.is_object())
        return nullptr;
    // An object's own components come before its descendants. The is_object check matters because
    // value() throws on anything else.
    if (object.contains("components"))
        for (auto& component : object["components"])
            if (component.is_object() && component.value("type", "") == type)
                return &component;
    for (const char* list : {"children", "objects"})
        if (object.contains(list))
            for (auto& child : object[list])
                if (nlohmann::json* found = FindComponent(child, type))
                    return found;
    // A template keeps its root under "object", unlike a scene's list.
    return object.contains("object") ? FindComponent(object["object"], type) : nullptr;
}

void EditPage(nlohmann::json& scene, const std::function<void(nlohmann::json&)>& edit)
{
    nlohmann::json* page = FindComponent(scene, "Page_RegionUnlock");
    // A failed ASSERT leaves only this function; the caller carries on with the document unedited.
    ASSERT_NE(page, nullptr);
    edit(*page);
}

const BadContent cases[] = {
    {"NoLockTemplate", "scenes/Main.json",
        [](nlohmann::json& scene) { EditPage(scene, [](nlohmann::json& page) { page.erase("lockTemplate"); }); },
        engine::LogLevel::Error, "no lock template", false},
    {"ARegionWithoutProps", "templates/props/Props.json",
        [](nlohmann::json& props) {
            auto& regions = props["object"]["children"];
            regions.erase(std::remove_if(regions.begin(), regions.end(), [](const nlohmann::json& r) { return r.value("name", "") == "Canada"; }),
                regions.end());
        },
        engine::LogLevel::Message, "Region Canada has no props", true},
    {"NoCameraSpeed", "scenes/Main.json",
        [](nlohmann::json& scene) { EditPage(scene, [](nlohmann::json& page) { page["cameraMoveSpeedFactor"] = 0; }); },
        engine::LogLevel::Warning, "cameraMoveSpeedFactor 0", true},
};

// The shipped content linked entry by entry into a folder of its own, but for the one file changed.
class ChangedContent {
protected:
    // The process id and case name keep runs side by side out of each other's folder.
    explicit ChangedContent(const BadContent& bad)
        : root(fs::temp_directory_path() / ("globetrail-content-" + std::to_string(::getpid()) + "-" + bad.name))
    {
        const fs::path shipped = GLOBETRAIL_CONTENT_DIR;
        const fs::path file = bad.file;
        fs::remove_all(root);
        LinkAllBut(shipped, root, *file.begin());
        fs::path folder;
        // Each level links all but the next part of the path. For templates/props/Props.json the
        // top level skips templates, then templates skips props, and templates/props skips
        // Props.json, leaving a gap for the edited copy.
        for (auto part = file.begin(); std::next(part) != file.end(); ++part) {
            folder /= *part;
            const auto next = std::next(part);
            LinkAllBut(shipped / folder, root / folder, *next);
        }
        // With exceptions off, a missing or malformed file parses to a discarded value, in which
        // FindComponent finds nothing.
        nlohmann::json document = nlohmann::json::parse(engine::FileSystem::ReadAllText(shipped / file).value_or(""), nullptr, false);
        bad.edit(document);
        EXPECT_TRUE(engine::FileSystem::WriteAllText(root / file, document.dump()));
        engine::Resources::SetContentRoot(root);
    }
    ~ChangedContent() { fs::remove_all(root); }

    // From before the game starts, so the start's lines count too.
    engine::Log::Capture log;

    fs::path root;
};

// Bases are constructed in this order, so the log capture and the content root are in place before
// GuidedPlay, and the folder is removed only after GuidedPlay is destroyed.
class RegionUnlockBadContent : public ::testing::WithParamInterface<BadContent>, protected ChangedContent, public play::GuidedPlay {
protected:
    RegionUnlockBadContent() : ChangedContent(GetParam()) {}

    static Region& Canada() { return *game::RegionController::FindRegion("Canada"); }

    static int Said(const engine::Log::Capture& log, engine::LogLevel level, std::string_view text)
    {
        return int(std::count_if(log.Lines().begin(), log.Lines().end(),
            [&](const auto& line) { return line.level == level && line.text.find(text) != std::string::npos; }));
    }
};

// Each bad piece of the unlock's content is said once, in a line that names it, and the game goes on: it
// reaches the board, and a region bought opens and hands back to the board with the camera in a real place.
TEST_P(RegionUnlockBadContent, IsSaidOnceAndPlayGoesOn)
{
    const BadContent& bad = GetParam();
    ASSERT_TRUE(loaded);
    game::Page_FrontPage& title = *game::Page_FrontPage::instance;
    ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }));
    TapUi(*title.GetNode().Find("ANIM/BTN_START"));
    ASSERT_TRUE(RunUntil(OnBoard, 900)) << Where();
    PlayFor(60);

    if (bad.buyCanada) {
        ASSERT_TRUE(Canada().regionLock);
        // Adds the full price to whatever the save holds, so the gems suffice.
        GameState::SetGems(GameState::GetNumGems() + game::GameSettings::Instance()->gemsToUnlockRegion);
        Canada().regionLock->OnCheat();
        // The unlock must be seen to begin first; otherwise the next wait could end at once on the
        // board still showing.
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::RegionUnlock); }, 600)) << Where();
        ASSERT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::RegionUnlock) && OnBoard(); }, 3600)) << Where();
        EXPECT_TRUE(Canada().unlocked);
        const game::GeoPos camera = game::CameraController::instance->cameraGeoPos;
        // Rejects both NaN and infinity, which a division by a zero speed can produce.
        EXPECT_TRUE(std::isfinite(camera.lattitude) && std::isfinite(camera.longitude) && std::isfinite(camera.altitude));
    } else {
        // Without the template no lock is made, so Canada has none and stays locked.
        EXPECT_TRUE(Page_RegionUnlock::listRegionLocks.empty());
        EXPECT_FALSE(Canada().regionLock) << "no panel";
        EXPECT_FALSE(Canada().unlocked);
    }
    EXPECT_EQ(Said(log, bad.level, bad.said), 1) << bad.said;
    const int graphErrors = Said(log, engine::LogLevel::Error, "Game can not be completed");
    EXPECT_EQ(graphErrors, bad.buyCanada ? 0 : 1) << "the graph misses the regions' locks";
    // No other errors are allowed: NoLockTemplate expects 1 + 1 = 2, and the other two cases
    // expect 0, as their lines are a message and a warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), graphErrors + (bad.level == engine::LogLevel::Error ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Each, RegionUnlockBadContent, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<BadContent>& bad) { return std::string(bad.param.name); });

} // namespace
