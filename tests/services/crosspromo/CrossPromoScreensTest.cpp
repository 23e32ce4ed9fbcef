/*
 * Builds the library's four screens from their templates and drives them frame by frame, without a
 * server. A test fills the cache folder first, because Start sets the games up from it, then opens
 * a screen, runs a little past the transition time and checks positions, visibility, slots and
 * raised events. Start wires the screens into an inactive object and activates it last. The tests
 * reach the screens through the library's one instance; that instance, the UI root, its events,
 * input and buttons are shared state, which the fixture resets after each test.
 */
#include "services/crosspromo/ButtonHitZone.h"
#include "services/crosspromo/CanvasHelper.h"
#include "services/crosspromo/CrossPromoComponents.h"
#include "services/crosspromo/TolvoCrossPromo.h"
#include "services/crosspromo/TolvoCrossPromo_FullScreenPromo.h"
#include "services/crosspromo/TolvoCrossPromo_Main.h"
#include "services/crosspromo/TolvoCrossPromo_Main_Games.h"
#include "services/crosspromo/TolvoCrossPromo_MoreGames.h"
#include "services/crosspromo/TolvoCrossPromo_MoreGames_Template.h"
#include "services/crosspromo/TolvoCrossPromo_Single.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Worker.h"
#include "engine/render/Material.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasImage.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"
#include "engine/video/VideoPlayer.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace TXP;
using engine::LogLevel;
using engine::Vec2;

namespace {

const std::filesystem::path Server = std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server/xpromo";
// Nothing listens there: a download the library starts fails at once, without leaving this machine.
constexpr std::string_view Offline = "http://127.0.0.1:9/xpromo/";
// Run takes one Step for each of these, so the durations in the tests hold as long as Step
// advances the clock by the same amount.
constexpr float Frame = 1.0f / 60;

// The library with its screens from the shipped templates, over a cache holding the feed and the media
// of the named games; decoding runs in place, so every picture is there on the frame it is asked for.
class CrossPromoScreens : public TestRuntime {
protected:
    CrossPromoScreens()
    {
        engine::Worker::RefuseThreads(true);
        // A landscape screen, set before any canvas exists; the last test turns it to portrait.
        engine::Device::SetScreenSize({1280, 720});
        // The templates' objects carry these component types, so they are registered before Start
        // instantiates them.
        RegisterCrossPromoComponents();
        TolvoCrossPromo::Reset();
        std::filesystem::create_directories(dataFolder / "crosspromo");
    }
    ~CrossPromoScreens() override
    {
        TolvoCrossPromo::Reset();
        engine::UiRoot::Reset();
        engine::UiEvents::Reset();
        engine::Input::Reset();
        engine::Button::Reset();
        // The refusal holds for the whole process, so it is lifted for the tests that follow.
        engine::Worker::RefuseThreads(false);
    }

    // Copies the feed and, for each folder name given, its clip and three pictures: "mossgarden"
    // brings mossgarden/video/mossgarden_clip.webm and so on. A game of the feed that is not named
    // stays without media and so is not ready to be shown. Call it once and before Start, as
    // copy_file throws when the target exists.
    void Cache(const std::vector<std::string>& games)
    {
        std::filesystem::copy_file(Server / "globetrail/globetrail.json", dataFolder / "crosspromo/globetrail.json");
        for (const std::string& game : games) {
            std::filesystem::copy_file(Server / game / "video" / (game + "_clip.webm"),
                dataFolder / "crosspromo" / (game + "_clip.webm"));
            for (const char* picture : {"_preview.png", "_banner.png", "_icon.png"})
                std::filesystem::copy_file(Server / game / "image" / (game + picture),
                    dataFolder / "crosspromo" / (game + picture));
        }
    }

    // Returns a library whose four screens are set and which has already started. With the default
    // address it is enabled but cannot download; with an empty one it stays off.
    TolvoCrossPromo& Start(std::string url = std::string(Offline))
    {
        TolvoCrossPromo::serverUrl = std::move(url);
        auto& object = engine::SceneObject::Create("TolvoCrossPromo");
        // Inactive while it is put together, so that the library starts only once its screen
        // members are set.
        object.SetActive(false);
        object.AddComponent<engine::UiRoot>().SetOverlay(true);
        TolvoCrossPromo& library = object.AddComponent<TolvoCrossPromo>();
        // Hangs the template's object below the library's node, and with that under the UiRoot
        // added above.
        const auto screen = [&](const char* name) {
            engine::SceneObject* made = engine::Resources::Instantiate(std::string("crosspromo/") + name, &object.GetNode());
            EXPECT_NE(made, nullptr) << name;
            return made;
        };
        library.mainScreen = screen("Drawer")->GetComponent<TolvoCrossPromo_Main>();
        library.moreGamesScreen = screen("MoreGames")->GetComponent<TolvoCrossPromo_MoreGames>();
        library.singleScreen = screen("Single")->GetComponent<TolvoCrossPromo_Single>();
        library.fullscreenPromo = screen("Interstitial")->GetComponent<TolvoCrossPromo_FullScreenPromo>();
        object.SetActive(true);
        return library;
    }

    // Real seconds of frames, every picture being decoded taken at once.
    void Run(float seconds)
    {
        // The tolerance keeps rounding in the sum from adding a frame: Run(0.1f) takes 6 steps,
        // not 7. A time between two frames is rounded up, so Run(0.22f) takes 14.
        for (float gone = 0; gone < seconds - 1e-4f; gone += Frame)
            Step();
    }

    static TolvoCrossPromo_Main& Drawer() { return *TolvoCrossPromo::Instance()->mainScreen; }
    static TolvoCrossPromo_MoreGames& List() { return *TolvoCrossPromo::Instance()->moreGamesScreen; }

    // The drawer has a window for each position. This finds the one for the position it has now,
    // so set drawer.position before asking.
    static engine::CanvasRect& Window(TolvoCrossPromo_Main& drawer)
    {
        for (const auto& window : drawer.mainWindows)
            if (window.position == drawer.position)
                return *window.rect;
        throw std::logic_error("no window");
    }
};

TEST_F(CrossPromoScreens, AllFourScreensStartClosedAndTheirContentLoadsCleanly)
{
    engine::Log::Capture log;
    // Only the first game gets its media; the others are asked of the dead address, which gives
    // the download errors allowed below.
    Cache({"harbourlights"});
    TolvoCrossPromo& library = Start();
    Step();
    for (const engine::Component* screen : std::initializer_list<const engine::Component*> {library.mainScreen.Get(),
             library.moreGamesScreen.Get(), library.singleScreen.Get(), library.fullscreenPromo.Get()}) {
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->Object().ActiveSelf()) << screen->Object().Name();
    }
    for (const auto& line : log.Lines()) {
        // Decoding runs in place here, which the worker says.
        if (line.level == LogLevel::Warning) {
            EXPECT_EQ(line.text.rfind("No worker thread", 0), 0u) << line.text;
        }
    }
    // The feed's second game has no media here; the download's failure is the only error.
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error) {
            EXPECT_NE(line.text.find("download error"), std::string::npos) << line.text;
        }
    }
}

TEST_F(CrossPromoScreens, TheDrawerSlidesFromEachEdgeByItsSizeAndTheSafeAreaAndPushesTheHostMenu)
{
    Cache({"harbourlights", "mossgarden"});
    TolvoCrossPromo& library = Start();
    // A host menu stretched over the screen, whose offsets the drawer moves.
    auto& menuObject = engine::SceneObject::Create("Menu", &library.mainScreen->GetNode());
    auto& menu = menuObject.AddComponent<engine::CanvasRect>();
    menu.SetAnchors({0, 0}, {1, 1});
    menu.SetOffsetMin({0, 0});
    menu.SetOffsetMax({0, 0});
    library.SetDrawerOverrideRect(&menu);

    using P = TolvoCrossPromo_Main::Position;
    // Each case insets only the edge its window comes from. The start column is a direction,
    // scaled by the window's size below; lowerLeft tells which pair of the menu's offsets the
    // drawer moves.
    const struct {
        P position;
        Vec2 safeMin, safeMax;
        Vec2 start; // from the window's size w × h
        bool lowerLeft;
    } cases[] = {
        {P::landscapeLeft, {44, 0}, {0, 0}, {-1, 0}, true},
        {P::landscapeRight, {0, 0}, {-44, 0}, {1, 0}, false},
        {P::portraitTop, {0, 0}, {0, -30}, {0, 1}, false},
        {P::portraitBottom, {0, 20}, {0, 0}, {0, -1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.position));
        TolvoCrossPromo_Main& drawer = Drawer();
        drawer.position = c.position;
        ASSERT_TRUE(library.ShowDrawer(0.2f));
        // A phone's notch or rounded corners, as its canvas helper would set them.
        drawer.safeZoneRect->SetOffsetMin(c.safeMin);
        drawer.safeZoneRect->SetOffsetMax(c.safeMax);
        engine::CanvasRect& window = Window(drawer);
        EXPECT_TRUE(window.Object().ActiveInHierarchy());
        const Vec2 size = window.Size();
        // The sum is negative for the left and bottom edges, whose inset is the lower-left one;
        // the right and top edges use the upper-right one.
        const Vec2 inset = c.start.x + c.start.y < 0 ? c.safeMin : c.safeMax;
        // The closed window lies its own size plus the inset outside. From the left, with width w,
        // that is -w - 44; from the right it is w - (-44) = w + 44.
        const Vec2 start = c.start * size - glm::abs(c.start) * inset;
        EXPECT_NEAR(drawer.StartPosition().x, start.x, 0.01f);
        EXPECT_NEAR(drawer.StartPosition().y, start.y, 0.01f);
        // 14 frames are about 0.233 s, just past the 0.2 s of the slide.
        Run(0.22f);
        EXPECT_FALSE(drawer.IsIntransition());
        EXPECT_NEAR(window.AnchoredPosition().x, 0, 0.01f);
        EXPECT_NEAR(window.AnchoredPosition().y, 0, 0.01f);
        // An open drawer pushes the menu by the distance it has travelled itself, the negative of
        // its start. From the left the menu's left edge moves by w + 44; from the right its right
        // edge moves by -(w + 44).
        const Vec2 pushed = c.lowerLeft ? menu.OffsetMin() : menu.OffsetMax();
        EXPECT_NEAR(pushed.x, -start.x, 0.01f);
        EXPECT_NEAR(pushed.y, -start.y, 0.01f);

        ASSERT_TRUE(library.HideDrawer(0.2f));
        // 6 frames are half of the slide, so it is still moving; the 8 frames after them bring it
        // to 14 and past the end.
        Run(0.1f);
        EXPECT_TRUE(drawer.IsIntransition());
        Run(0.12f);
        EXPECT_FALSE(drawer.Object().ActiveSelf());
        EXPECT_NEAR(window.AnchoredPosition().x, start.x, 0.01f);
        EXPECT_NEAR(window.AnchoredPosition().y, start.y, 0.01f);
        // Both corners are back at zero, which the next case also relies on, since all the cases
        // push the same menu.
        EXPECT_EQ(menu.OffsetMin(), Vec2(0, 0));
        EXPECT_EQ(menu.OffsetMax(), Vec2(0, 0));
    }
}

TEST_F(CrossPromoScreens, TwoReadyGamesFillTwoSlotsWhoseVideosPlayAndStopWhenTheDrawerHasClosed)
{
    Cache({"harbourlights", "mossgarden"});
    TolvoCrossPromo& library = Start();
    // No count of games can be -1, so an event that was not raised can be told from one that
    // reports no games.
    int shown = -1;
    library.drawerShown.Subscribe([&](int games) { shown = games; });
    // A duration of 0 takes 0.01 s: one frame opens it.
    ASSERT_TRUE(library.ShowDrawer(0));
    Step();
    EXPECT_FALSE(Drawer().IsIntransition());
    EXPECT_EQ(shown, 2);

    const auto groups = Drawer().Groups();
    ASSERT_FALSE(groups.empty());
    TolvoCrossPromo_Main_Games& group = *groups.front();
    // A group has three slots, and the one without a ready game is switched off. Paper Kites is
    // second in the feed but has no clip in the cache, so it is passed over and Moss Garden moves
    // up into slot 1.
    ASSERT_EQ(group.games.size(), 3u);
    EXPECT_TRUE(group.games[0].button->Object().ActiveSelf());
    EXPECT_TRUE(group.games[1].button->Object().ActiveSelf());
    EXPECT_FALSE(group.games[2].button->Object().ActiveSelf());
    EXPECT_EQ(group.games[0].gameData.appName, "Harbour Lights");
    EXPECT_EQ(group.games[1].gameData.appName, "Moss Garden");

    // Long enough for the videos to start and for the fade from the still to end.
    Run(0.5f);
    for (int slot = 0; slot < 2; ++slot) {
        const auto& game = group.games[size_t(slot)];
        EXPECT_TRUE(game.videoPlayer->IsPlaying()) << slot;
        // The material shows the texture the player draws into, while the still stays bound beside
        // it as the preview.
        EXPECT_EQ(game.videoMaterial->GetTexture(), game.videoPlayer->Texture()) << slot;
        const engine::Material& material = *game.videoMaterial->GetMaterial();
        EXPECT_NE(material.GetTexture("_Preview"), nullptr) << slot;
        // The still has faded into the video within 0.2 s.
        EXPECT_FLOAT_EQ(material.GetFloat("_Blend"), 1) << slot;
    }

    library.HideDrawer(0.2f);
    // 15 frames, or 0.25 s, are past the 0.2 s of closing; the videos have stopped by the time the
    // drawer is inactive.
    Run(0.25f);
    EXPECT_FALSE(Drawer().Object().ActiveSelf());
    EXPECT_FALSE(group.games[0].videoPlayer->IsPlaying());
    EXPECT_FALSE(group.games[1].videoPlayer->IsPlaying());
}

TEST_F(CrossPromoScreens, ATapOnADrawerGameOpensItsStorePageAndReportsItsId)
{
    Cache({"harbourlights", "mossgarden"});
    TolvoCrossPromo& library = Start();
    std::vector<std::string> clicked;
    library.drawerClicked.Subscribe([&](const std::string& id) { clicked.push_back(id); });
    ASSERT_TRUE(library.ShowDrawer(0.2f));
    Run(0.3f);
    TolvoCrossPromo_Main_Games& group = *Drawer().Groups().front();
    // Slot 1 holds Moss Garden. The event carries its bundle id, while the link opener gets its
    // store address and records it for the test to read.
    group.games[1].button->Click();
    EXPECT_EQ(clicked, (std::vector<std::string> {"com.example.mossgarden"}));
    EXPECT_EQ(engine::LinkOpener::Recorded(), (std::vector<std::string> {"https://apps.example.com/android/mossgarden"}));
    // A button of no slot does nothing.
    group.OnClickGame(nullptr);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(CrossPromoScreens, TheListGrowsItsRowsKeepsThemAndFadesOutBeforeItGoes)
{
    Cache({"harbourlights", "mossgarden"});
    TolvoCrossPromo& library = Start();
    // Kept so that the feed can be set up again later in the test, when the list has to grow.
    const auto feed = engine::FileSystem::ReadAllText(Server / "globetrail/globetrail.json").value_or("");
    // Two of the feed's games first.
    library.promoGames.resize(2);
    library.ShowMoreGames(0.2f);
    Run(0.22f);
    TolvoCrossPromo_MoreGames& list = List();
    // The fade in is complete after 14 frames, the same margin as for the drawer.
    EXPECT_FLOAT_EQ(list.Alpha(), 1);
    ASSERT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(list.Rows()[1]->label->Text(), "Paper Kites");
    // Pictures arrive a frame after they are asked for; the first row's banner is its own by now.
    EXPECT_NE(list.Rows()[0]->banner->GetTexture(), engine::Texture::Find(TolvoCrossPromo_MoreGames::DefaultBanner));
    EXPECT_NE(list.Rows()[0]->banner->GetTexture(), nullptr);
    // Rows stand one below the other.
    EXPECT_LT(list.Rows()[1]->GetNode().LocalPosition().y, list.Rows()[0]->GetNode().LocalPosition().y - 150);

    list.OnClickClose();
    // 6 of 12 frames, so the fade is at its half. In a linear fade one frame is worth 1/12, about
    // 0.083, so the tolerance of 0.05 allows no frame more or less.
    Run(0.1f);
    EXPECT_TRUE(list.IsIntransition());
    // The object stays active while it fades and is switched off only once the fade is over.
    EXPECT_TRUE(list.Object().ActiveSelf());
    EXPECT_NEAR(list.Alpha(), 0.5f, 0.05f);
    Run(0.12f);
    EXPECT_FALSE(list.Object().ActiveSelf());

    // Setting up from the text replaces the shortened list with three games again. The missing row
    // is made within ShowMoreGames itself, as no frame runs before the check.
    ASSERT_TRUE(library.SetupPromoGames(feed, "globetrail.json"));
    library.ShowMoreGames(0.2f);
    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(list.Rows()[2]->label->Text(), "Moss Garden");
    list.OnClickClose();
    Run(0.3f);
    library.promoGames.resize(2);
    library.ShowMoreGames(0.2f);
    // The third row stays as it was.
    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(list.Rows()[2]->label->Text(), "Moss Garden");
}

TEST_F(CrossPromoScreens, WithoutAFeedTheListShowsOnlyItsNoConnectionPanel)
{
    // An empty address keeps the library off, and with no cache there are no games either; the
    // list opens all the same and shows its panel.
    TolvoCrossPromo& library = Start("");
    library.ShowMoreGames(0.2f);
    Run(0.2f);
    const engine::Node& frame = *List().GetNode().Find("SafeArea/Frame");
    EXPECT_TRUE(frame.Find("NoInternet")->Object().ActiveInHierarchy());
    EXPECT_FALSE(frame.Find("Games")->Object().ActiveInHierarchy());
    EXPECT_TRUE(List().Rows().empty());
}

TEST_F(CrossPromoScreens, SwitchingTheLibraryOffClosesItsScreensAtTheNextFrame)
{
    Cache({"harbourlights", "mossgarden"});
    TolvoCrossPromo& library = Start();
    ASSERT_TRUE(library.ShowDrawer(0.2f));
    ASSERT_TRUE(library.ShowSingleGame(0.2f, {100, 50}, 10));
    // Filled in by hand, because the cache holds no global feed and none can be downloaded here.
    library.globalPromoGame = GlobalGameData {};
    library.globalPromoGame->appName = "Star Ferry";
    library.fullscreenPromo->ShowFullscreenPromo(0.2f, *library.globalPromoGame);
    // Made active directly, so that the check below has an open screen to see closed.
    library.fullscreenPromo->Object().SetActive(true);
    Run(0.3f);
    EXPECT_TRUE(library.singleScreen->Object().ActiveSelf());
    // The single-game window has grown to its full size within the 0.3 s.
    EXPECT_FLOAT_EQ(library.singleScreen->GetNode().Find("SafeArea/Root")->LocalScale().x, 1);

    library.disablePlugin(true);
    // Two frames are a sixth of the 0.2 s transition, so the screens are gone without playing it
    // to its end. The single game's video stops with them.
    Step(2);
    EXPECT_FALSE(library.mainScreen->Object().ActiveSelf());
    EXPECT_FALSE(library.singleScreen->Object().ActiveSelf());
    EXPECT_FALSE(library.fullscreenPromo->Object().ActiveSelf());
    EXPECT_FALSE(library.singleScreen->Slot().videoPlayer->IsPlaying());
}

TEST_F(CrossPromoScreens, TheHelpersPaintInTheSchemeWidenTapsAndFollowTheWindowsSize)
{
    Cache({"harbourlights", "mossgarden"});
    TolvoCrossPromo& library = Start();
    int requested = 0;
    library.moreGamesRequested.Subscribe([&] { ++requested; });
    ASSERT_TRUE(library.ShowDrawer(0));
    Step(2);

    // The window is painted in the scheme's primary colour, again when the scheme changes.
    const auto* panel = Window(Drawer()).GetComponent<engine::Widget>();
    EXPECT_EQ(panel->Color(), library.primary);
    const engine::Rgba orange {1, 0.5f, 0, 1};
    // No frame runs between this call and the check, so the repaint happens within the call.
    library.SetColorConfiguration(orange, library.secondary, library.logo, library.text);
    EXPECT_EQ(panel->Color(), orange);

    // The more-games button's hit zone reaches past the button and taps it.
    const engine::Node& more = *Window(Drawer()).GetNode().Find("Games/More");
    const engine::Node* zone = more.Find(ButtonHitZone::ZoneName);
    ASSERT_NE(zone, nullptr);
    EXPECT_NE(zone->Object().GetComponent<engine::PointerRelay>(), nullptr);
    const auto* button = more.Object().GetComponent<engine::Widget>();
    const engine::UiRoot& root = *button->GetRoot();
    // A point 10 canvas units beyond the button's upper edge, in screen pixels. The difference in
    // brackets is how far one local unit upwards moves on the screen, which gives both the scale
    // and the direction of the screen's y axis. A button 100 high at half a pixel per unit would
    // give (50 + 10) * 0.5 = 30 pixels from its centre.
    const Vec2 beside = root.WorldToScreen(more.Position()) + Vec2(0, button->Height() / 2 + 10) *
        (root.WorldToScreen(more.TransformPoint({0, 1, 0})).y - root.WorldToScreen(more.Position()).y);
    // Press and release fall on separate frames, which together make one tap at the same point.
    for (const bool down : {true, false}) {
        engine::Input::FeedMouseMove(beside);
        engine::Input::FeedMouseButton(0, down);
        Step();
    }
    EXPECT_EQ(requested, 1);
    EXPECT_TRUE(List().Object().ActiveSelf());

    // A portrait window: the helpers say so once, and the canvas keeps its reference height.
    int changes = 0;
    CanvasHelper::onResolutionChange().Subscribe([&] { ++changes; });
    engine::Device::SetScreenSize({720, 1280});
    // The second frame would show a notice that is repeated although the size has not changed
    // again.
    Step(2);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(CanvasHelper::isLandscape);
    // The canvas is 1536 units high on a screen of 1280 pixels, a scale of 1.2, so the width of
    // 720 pixels becomes 864 units.
    EXPECT_NEAR(CanvasHelper::CanvasSize().y, 1536, 0.01f);
    EXPECT_NEAR(CanvasHelper::CanvasSize().x, 720 * 1536.0f / 1280, 0.01f);
    // No insets are set for this screen, so the safe area is the whole canvas.
    EXPECT_EQ(CanvasHelper::SafeAreaSize(), CanvasHelper::CanvasSize());
}

} // namespace
