#include "ShippedWindow.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <filesystem>

namespace {

class DevSceneWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 90;
};

} // namespace

// The development scene's cast, gulls and plane over the sea, drawn.
TEST_F(DevSceneWindow, TheCastAndTheGullsShow)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_dev_scene.png";
    std::filesystem::remove(shot);
    engine::Log::Capture log;
    backend = std::make_unique<engine::SdlBackend>(shot, ShotFrame);
    ASSERT_TRUE(backend->Open());
    Runtime().Scenes().AddContentSceneToBuild("Dev", "scenes/Dev");
    ASSERT_NE(Runtime().Scenes().LoadScene("Dev"), nullptr);
    while (frames <= ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The skin is drawn white and shaded grey: the faces of the cast stand out against the blue sea and sky.
    int neutral = 0;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const engine::Rgba8 p = image->At(x, y);
            neutral += p.r > 110 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
        }
    EXPECT_GT(neutral, 500) << "the faces show";
}
