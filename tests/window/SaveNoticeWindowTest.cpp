#include "ShippedWindow.h"

#include "core/GameState.h"
#include "core/SaveNotice.h"

#include "engine/render/Image.h"

#include <filesystem>

using namespace game;

namespace {

// The title page over a data folder that is a file, as a player whose save cannot be written sees it.
class SaveNoticeWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 90;
};

} // namespace

TEST_F(SaveNoticeWindow, AFailedSaveShowsItsNoticeAtTheTopInThePlayersLanguage)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_MIGRATE_SCREENSHOT).parent_path() / "window_save_notice.png";
    StartInWindow(shot, ShotFrame);
    const auto blocked = dataFolder / "blocked";
    ASSERT_TRUE(engine::FileSystem::WriteAllText(blocked, "a file where the folder should be"));
    engine::FileSystem::SetDataFolder(blocked);
    GameState::Init();
    GameState::stage = GameState::Stage::LEVEL1;
    engine::Localization::SetCurrentLanguage("de");
    GameState::SaveGameState();
    EXPECT_EQ(SaveNotice::Text(),
        "Dein Spiel konnte nicht gespeichert werden: der Ordner des Spiels ist kein Ordner. Es bleibt erhalten und wird "
        "bei der nächsten Gelegenheit erneut gespeichert.");
    while (frames < ShotFrame)
        Frame();

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // Yellow letters in two lines along the top, reaching far to both sides of the middle.
    const auto yellowIn = [&image](int left, int right, int bottom, int top) {
        int count = 0;
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x) {
                const engine::Rgba8 p = image->At(x, y);
                count += p.r > 200 && p.g > 160 && p.b < 120;
            }
        return count;
    };
    const int top = image->Height();
    EXPECT_GT(yellowIn(300, 500, top - 90, top), 100) << "left of the middle";
    EXPECT_GT(yellowIn(780, 980, top - 90, top), 100) << "right of the middle";
    EXPECT_EQ(yellowIn(600, 680, 0, top / 3), 0) << "no column of words down the screen";
}
