/*
 * Starts the developer tools, opens the game window, builds and outputs the dependency graph once
 * its instance exists, then runs past the shot frame and counts near-black pixels in the saved
 * picture.
 */
#include "ShippedWindow.h"

#include "tools/dev/DeveloperTools.h"

#include "missions/DependencyGraph.h"
#include "missions/DependencyNode.h"

#include "engine/base/Log.h"

#include <filesystem>

namespace {

class GraphViewerWindow : public ShippedWindow {
protected:
    // Runs even when an assertion ends the test early, so the tools are reset either way.
    ~GraphViewerWindow() override { game::DeveloperTools::Reset(); }
    static constexpr int ShotFrame = 120;
};

} // namespace

// A developer run at the title page draws the shipped game's graph: boxes in columns by depth from the
// top left, black lines between them.
TEST_F(GraphViewerWindow, TheGraphsColumnsAndLinesShow)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_graph_viewer.png";
    game::DeveloperTools::Start(Runtime().Scenes(), {});
    StartInWindow(shot, ShotFrame);
    // Waits until frame 60 of 120 at the latest, which leaves the other half for the graph to be
    // drawn before the shot.
    while (!game::DependencyGraph::instance && frames < ShotFrame / 2)
        Frame();
    ASSERT_NE(game::DependencyGraph::instance, nullptr);
    // Capturing begins only here, so messages from start-up don't count against the graph.
    const engine::Log::Capture log;
    game::DependencyGraph::CreateDependencyGraph();
    game::DependencyGraph::OutputDependencyGraph();
    EXPECT_TRUE(game::DependencyGraph::IsWalked());
    while (frames <= ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    int black = 0;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const engine::Rgba8 p = image->At(x, y);
            black += p.r < 20 && p.g < 20 && p.b < 20;
        }
    EXPECT_GT(black, 1000) << "the lines show";
}
