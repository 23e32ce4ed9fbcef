/*
 * This test plays one rewarded video in the real window with a placeholder advert, from its
 * appearance through an early close to the failure panel. The fixture starts the game, opens the
 * board and waits until a video is ready; the test then runs frames until each state is reached.
 * Each stage is checked twice, by the state of the page and by the share of matching colours in a
 * saved picture.
 */
#include "ShippedWindow.h"

#include "services/AdController.h"
#include "services/PlaceholderAdvert.h"
#include "services/Page_VideoAd.h"

#include "engine/platform/Device.h"
#include "engine/render/Image.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <filesystem>
#include <string>

using namespace game;

namespace {

// A rewarded video over the board in Denver, as the window's stand-in shows it; each test saves its
// pictures into the build folder.
class AdWindow : public ShippedWindow {
protected:
    // A frame number the test never reaches, so the window takes no picture by itself and Save
    // decides when one is taken.
    static constexpr int NoShot = 1 << 30;
    static constexpr int Patience = 600;

    void StartOnTheBoard()
    {
        StartInWindow(Shot("unused"), NoShot);
        GameState::isPlaying = true;
        OpenBoardAt("Denver");
        RunUntil([] { return AdController::IsVideoReady(); });
        ASSERT_TRUE(AdController::IsVideoReady());
    }

    template <class Done>
    void RunUntil(Done done)
    {
        // Running out of patience is not reported here, so the caller has to check its condition
        // again afterwards.
        const int last = frames + Patience;
        while (!done() && frames < last)
            Frame();
    }

    static PlaceholderAdvert* Advert()
    {
        const auto adverts = engine::Runtime::Get().FindObjectsOfType<PlaceholderAdvert>();
        return adverts.empty() ? nullptr : adverts.front();
    }

    static std::filesystem::path Shot(const std::string& name)
    {
        return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / ("window_" + name + ".png");
    }

    std::optional<engine::Image> Save(const std::string& name) const
    {
        const auto file = Shot(name);
        // An older picture is removed first, so that one from an earlier run cannot be mistaken
        // for this one.
        std::filesystem::remove(file);
        return backend->SaveScreenshot(file) ? Screenshot(file) : std::nullopt;
    }

    // The share of a picture's pixels that pass a test.
    template <class Test>
    static double Share(const engine::Image& image, Test test)
    {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += test(image.At(x, y));
        return double(n) / (image.Width() * image.Height());
    }

    // Narrow colour ranges for the advert's dark blue background and, below, the panel's
    // near-white paper.
    static bool Night(engine::Rgba8 p) { return p.r < 30 && p.g < 35 && p.b > 20 && p.b < 60; }
    static bool Paper(engine::Rgba8 p) { return p.r > 225 && p.g > 225 && p.b > 235; }
};

} // namespace

// The placeholder advert fills the screen with its countdown; closed early, it is no reward, and
// offline the failure panel says the connection is missing until the player accepts it.
TEST_F(AdWindow, ThePlaceholderAdvertAndTheFailurePanelOffline)
{
    StartOnTheBoard();
    Page_VideoAd::ShowVideo();
    RunUntil([] { return Advert() != nullptr; });
    // The 90 frames make up the 1.5 seconds that the countdown is checked against.
    for (int i = 0; i < 90; ++i)
        Frame();
    PlaceholderAdvert* advert = Advert();
    ASSERT_NE(advert, nullptr);
    const auto shown = Save("ad_placeholder");
    ASSERT_TRUE(shown);
    EXPECT_GT(Share(*shown, Night), 0.7) << "full screen";
    ASSERT_TRUE(advert->labelCountdown);
    EXPECT_EQ(advert->labelCountdown->Text(), "4") << "1.5 s of real time went by while game time stood";
    EXPECT_EQ(engine::Time::timeScale, 0);

    // The connection is taken away before the advert is closed, so that the page already finds it
    // missing when it picks the reason for the failure.
    engine::Device::SetReachabilityOverride(engine::Device::Reachability::None);
    ASSERT_TRUE(advert->btnClose);
    advert->btnClose->onClick.Invoke();
    RunUntil([] { return Page_VideoAd::state == Page_VideoAd::State::ERROR; });
    ASSERT_EQ(Page_VideoAd::state, Page_VideoAd::State::ERROR);
    // One more frame draws the panel, as the state alone does not put it into the picture.
    Frame();
    const auto failed = Save("ad_failure_offline");
    ASSERT_TRUE(failed);
    EXPECT_EQ(Advert(), nullptr);
    EXPECT_EQ(Page_VideoAd::instance->labelAdFailureReason->Text(), "No Internet Connection");
    EXPECT_GT(Share(*failed, Paper), 0.05) << "the panel stands over the board";
    // Game time runs again while the panel is still open, before the failure is accepted.
    EXPECT_EQ(engine::Time::timeScale, 1);
    // Accepting finishes the page, and the result it leaves is a failure, not a reward.
    Page_VideoAd::instance->OnAcceptFailure();
    EXPECT_TRUE(Page_VideoAd::IsDone());
    EXPECT_EQ(Page_VideoAd::GetResult(), AdController::Result::FAILED);
}
