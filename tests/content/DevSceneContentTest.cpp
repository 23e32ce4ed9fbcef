/*
 * Loads the development scene with the game's components registered and runs it for 1200 frames
 * under a log capture. The capture opens before the scene loads, so complaints from loading count
 * as much as those from running.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "characters/randomAudioStarter.h"

#include "engine/audio/SoundSource.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

class DevSceneContent : public TestRuntime {
protected:
    DevSceneContent() { RegisterGameComponents(); }
    ~DevSceneContent() override
    {
        runtime.reset();
        ResetGameStatics();
    }
};

// The decoration only runs where a scene places it: the development scene plays it all for a while.
TEST_F(DevSceneContent, TheDecorationRunsWithoutComplaint)
{
    Log::Capture log;
    Runtime().Scenes().AddContentSceneToBuild("Dev", "scenes/Dev");
    ASSERT_NE(Runtime().Scenes().LoadScene("Dev"), nullptr);
    const auto cries = Runtime().FindObjectsOfType<game::randomAudioStarter>(true);
    ASSERT_EQ(cries.size(), 1u);
    // Twenty seconds at sixty frames each, time enough for the one starter to have picked a clip.
    Step(60 * 20);
    ASSERT_NE(cries.front()->audioSource.Get(), nullptr);
    EXPECT_NE(cries.front()->audioSource->Clip(), nullptr) << "a cry within twenty seconds";
    // Anything above a plain message fails the test, warnings included.
    for (const auto& line : log.Lines())
        if (line.level != LogLevel::Message) {
            ADD_FAILURE() << line.text;
        }
}

} // namespace
