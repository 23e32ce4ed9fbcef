#include "PagesFixture.h"

#include "core/Page_Popup.h"

#include "engine/animation/Animation.h"
#include "engine/ui/Label.h"

using namespace pages;
using Event = Page_Popup::GameEvent;
using Mode = Page_Popup::Mode;
using Stage = Page_Popup::Stage;

namespace {

class Page_PopupTest : public PagesFixture {
protected:
    Page_PopupTest()
    {
        Load();
        popup = Page_Popup::instance;
    }

    bool Shown() const { return popup->pivotPopup->ActiveSelf() && Page_Popup::stage == Stage::OPEN; }

    Page_Popup* popup = nullptr;
};

} // namespace

TEST_F(Page_PopupTest, ADelayedTimerBubbleClosesThreeSecondsAfterItShows)
{
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->pivotPopup->ActiveSelf()) << "hidden from the start";
    Page_Popup::StartNewPopup({0, 0, 0}, "hint", 67, 1.5f, Event::TIMER, Mode::LEFT);
    EXPECT_EQ(Page_Popup::stage, Stage::OPEN_AFTER_DELAY);
    Step(85);
    EXPECT_FALSE(Shown()) << "still waiting out the delay";
    Step(10);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(popup->pivotOffset->GetNode().LocalPosition().x, -67) << "the left side mirrors the body";
    EXPECT_TRUE(popup->labelText_R->Object().ActiveSelf());
    EXPECT_FALSE(popup->labelText_L->Object().ActiveSelf());
    EXPECT_TRUE(popup->anim->IsPlaying("open_popup"));
    Step(175);
    EXPECT_TRUE(Shown()) << "2.9 s after showing";
    Step(10);
    EXPECT_EQ(Page_Popup::stage, Stage::CLOSED);
    EXPECT_TRUE(popup->anim->IsPlaying("close_popup"));
}

TEST_F(Page_PopupTest, ABubbleWhoseEventHappenedDuringTheDelayNeverShows)
{
    Page_Popup::StartNewPopup({0, 0, 0}, "hint", 67, 0.5f, Event::CLICK_CITY, Mode::RIGHT);
    Menu::SetState(Menu::State::Travel);
    Step(40);
    EXPECT_EQ(Page_Popup::stage, Stage::CLOSED);
    EXPECT_FALSE(popup->pivotPopup->ActiveSelf());
}

TEST_F(Page_PopupTest, SidesPickTheirLabelAndUndecidedAtTheCentreOpensRight)
{
    const struct {
        Mode side;
        Mode shown;
        const char* label;
        float bodyX;
    } cases[] = {
        {Mode::UNDECIDED, Mode::RIGHT, "L", 67}, // without a camera every point lies at x = 0
        {Mode::RIGHT, Mode::RIGHT, "L", 67},
        {Mode::LEFT, Mode::LEFT, "R", -67},
        {Mode::CENTER, Mode::CENTER, "TAP", 0},
    };
    engine::Localization::Load({{"key", "en"}, {"hint", "Tap here!"}});
    for (const auto& c : cases) {
        Page_Popup::StartNewPopup({0, 0, 0}, "hint", 67, 0, Event::NONE, c.side);
        EXPECT_EQ(popup->mode, c.shown) << c.label;
        const auto* label = Object(*popup, std::string("POPUP/OFFSET/") + c.label).GetComponent<engine::Label>();
        EXPECT_TRUE(label->Object().ActiveSelf()) << c.label;
        EXPECT_EQ(label->Text(), "Tap here!") << c.label;
        EXPECT_EQ(popup->pivotOffset->GetNode().LocalPosition().x, c.bodyX) << c.label;
    }
}

TEST_F(Page_PopupTest, ANewBubbleReplacesTheOpenOneWithoutItsClosingClip)
{
    Page_Popup::StartNewPopup({0, 0, 0}, "first", 67, 0, Event::CLICK_TRUNK, Mode::RIGHT);
    Step(300);
    EXPECT_TRUE(Shown()) << "a trunk bubble stays until something removes it";
    Page_Popup::StartNewPopup({0, 0, 0}, "second", 67, 0.5f, Event::NONE, Mode::RIGHT);
    EXPECT_EQ(popup->anim->CurrentClip(), "set_popup_off");
    EXPECT_EQ(Page_Popup::currentPopupText, "second");

    Page_Popup::RemovePopup(false);
    Page_Popup::RemovePopup(false);
    EXPECT_EQ(popup->anim->CurrentClip(), "close_popup");
    popup->anim->Stop();
    Page_Popup::RemovePopup(false);
    EXPECT_FALSE(popup->anim->IsPlaying()) << "a closed bubble plays nothing";
    Step(60);
    EXPECT_EQ(Page_Popup::stage, Stage::CLOSED) << "the removal stopped the delayed opening";
}

TEST_F(Page_PopupTest, RemovalFromInsideTheWatchStopsIt)
{
    Page_Popup::StartNewPopup({0, 0, 0}, "hint", 0, 0, Event::TAP_CITY, Mode::CENTER);
    ASSERT_TRUE(Shown());
    popup->OnUiMessage("OnCityClick");
    Step();
    EXPECT_EQ(Page_Popup::stage, Stage::CLOSED);
    // Armed again by hand, the stopped watch must not close the bubble a second time.
    Page_Popup::stage = Stage::OPEN;
    popup->anim->Stop();
    Step(5);
    EXPECT_EQ(Page_Popup::stage, Stage::OPEN);
    EXPECT_FALSE(popup->anim->IsPlaying());
}

TEST_F(Page_PopupTest, TheSouvenirSignShowsTheTranslatedNameInGreen)
{
    engine::Localization::Load({{"key", "en"}, {"Big Ben", "Big Ben Tower"}});
    Page_Popup::StartWonderStatus({0, 1, 0}, "Big Ben", 0);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(popup->mode, Mode::INFO_SIGN);
    EXPECT_TRUE(popup->pivotInfoSign->ActiveSelf());
    EXPECT_EQ(popup->labelWonderTitle->Text(), "[008000]Big Ben Tower[-]");
    EXPECT_EQ(sounds.played, std::vector<std::string> {"SND_WONDER_INFO"});
    Step(185);
    EXPECT_EQ(Page_Popup::stage, Stage::CLOSED) << "a sign is a timer bubble";
}
