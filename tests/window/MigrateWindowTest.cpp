#include "ShippedWindow.h"

#include "core/GameState_Load.h"
#include "core/Page_Migrate.h"
#include "core/SaveFile.h"

#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <filesystem>

using namespace game;

namespace {

// The shipped scenes in the window with the migration page up, as a player with an upgraded save sees it.
class MigrateWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 120;
};

// A player two sessions in, in New York, from the format before this one.
void WriteVersion24Save()
{
    SaveFile save;
    save.SetInt("version", 24);
    save.SetInt("stat.sessions", 2);
    save.SetInt("money", 1234);
    save.SetString("city", "New York");
    save.SetInt("tag.count", 1);
    save.SetString("tag0", "USA1");
    save.SetString("region.USA", "Arrived");
    save.SetInt("quest.count", 1);
    save.SetString("quest1", "Tutorial 1,Active");
    save.SaveToFile(engine::FileSystem::DataPath(GameState::ProfileFileName(0)));
}

bool IsPanelWhite(engine::Rgba8 p) { return p.r > 220 && p.g > 220 && p.b > 230; }

} // namespace

TEST_F(MigrateWindow, TheOpenPageExplainsTheUpgradeOverTheDimmedGlobe)
{
    const std::filesystem::path shot = GLOBETRAIL_MIGRATE_SCREENSHOT;
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    ASSERT_TRUE(Loader::isReady);
    WriteVersion24Save();
    GameState::Init();
    ASSERT_TRUE(GameState::LoadGameState(0));
    ASSERT_TRUE(GameState_Load::migration);
    EXPECT_EQ(GameState::GetMoney(), 1234);
    // What the arrival checks do first once they land.
    GameState_Load::migration = false;
    Menu::SetState(Menu::State::Migrate);
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);

    Page_Migrate* page = Page_Migrate::instance;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetState(), Page_Migrate::State::OPEN);
    ASSERT_TRUE(page->labelTitle && page->labelText && page->labelOK);
    EXPECT_EQ(page->labelTitle->Text(), "Welcome back!");
    EXPECT_NE(page->labelText->Text().find("bonus gift"), std::string::npos);
    EXPECT_EQ(page->labelOK->Text(), "OK");

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 1280);
    ASSERT_EQ(image->Height(), 720);
    // The panel, 1040 by 700 interface units, stands in the middle: light inside its left edge, the
    // dark title band across its top, and the globe beside it dimmed (about 200 blue without the page).
    EXPECT_TRUE(IsPanelWhite(image->At(420, 330)));
    const engine::Rgba8 band = image->At(420, 489);
    EXPECT_TRUE(band.b > band.r + 40 && band.r < 80) << int(band.r) << " " << int(band.g) << " " << int(band.b);
    const engine::Rgba8 globe = image->At(300, 360);
    EXPECT_TRUE(globe.b > 60 && globe.b < 150) << int(globe.b);

    // The content's OK button reaches the page.
    engine::Node* ok = page->GetNode().Find("ANIM/FRAME/BTN_OK");
    ASSERT_NE(ok, nullptr);
    engine::Button* button = ok->Object().GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(page->GetState(), Page_Migrate::State::CLOSING);
}
