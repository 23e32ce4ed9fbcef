/*
 * Tests when the rating prompt may be shown, what each of its buttons does and how the store's
 * address is built. The fixture loads the shop's menu, records links instead of following them and
 * sets the session count to 3, the lowest in the table below at which asking is allowed. Open
 * brings the prompt to its fully open state, and the tests then send it a button's message and
 * read the menu state, the saved preferences, the events and the recorded links.
 */
#include "services/ShopFixture.h"

#include "core/AppState.h"

#include "engine/platform/LinkOpener.h"

using namespace shop;

namespace {

using RateState = Page_RateTheGame::State;

class RatePrompt : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        engine::LinkOpener::Record();
        AppState::SetInt(AppState::Keys::sessions, 3);
    }
    void TearDown() override { engine::LinkOpener::Reset(); }

    static Page_RateTheGame& Prompt() { return *Page_RateTheGame::instance; }

    void Open()
    {
        Page_RateTheGame::RateTheGame();
        ASSERT_TRUE(Menu::IsState(Menu::State::RateTheGame));
        // The menu changes state at once, but the prompt still has its opening clip to play; 120
        // frames are the most it gets.
        for (int frame = 0; frame < 120 && Page_RateTheGame::state != RateState::OPEN; ++frame)
            Step();
        ASSERT_EQ(Page_RateTheGame::state, RateState::OPEN);
    }
};

struct CanRateCase {
    int sessions;
    bool rated;
    bool declined;
    bool canRate;
};

// Two sessions are too few and three are enough, with no upper limit at nine. Either flag alone
// blocks the prompt at three sessions.
TEST_F(RatePrompt, AskedFromTheThirdAppStartUnlessRatedOrDeclined)
{
    const CanRateCase cases[] = {
        {1, false, false, false}, {2, false, false, false}, {3, false, false, true}, {9, false, false, true},
        {3, true, false, false}, {3, false, true, false},
    };
    for (const CanRateCase& c : cases) {
        AppState::SetInt(AppState::Keys::sessions, c.sessions);
        AppState::SetBool(AppState::Keys::gameRated, c.rated);
        AppState::SetBool(AppState::Keys::dontRate, c.declined);
        EXPECT_EQ(Page_RateTheGame::CanRate(), c.canRate) << c.sessions << c.rated << c.declined;
        // The hook has to give the same answer as the page itself.
        EXPECT_EQ(Hook<RatePromptHooks>::Get()->CanRate(), c.canRate);
    }
}

// A null opened means that the button must not follow a link.
struct ButtonCase {
    const char* message;
    const char* event;
    const char* opened;
    bool rated;
    bool declined;
    // The buttons that open a page leave no closing clip behind.
    bool closedAtOnce;
};

TEST_F(RatePrompt, EachButtonWritesItsPreferenceSendsItsEventAndReturnsToTheArrivalChecks)
{
    const ButtonCase cases[] = {
        {"OnOK", "rate_ok", "https://store.example.org/app?id=org.example.globetrail", true, false, true},
        {"OnSupport", "rate_report", "https://example.org/social", false, false, true},
        {"OnDontAskAgain", "rate_dontask", nullptr, false, true, false},
        {"OnExit", "rate_notnow", nullptr, false, false, false},
    };
    for (const ButtonCase& c : cases) {
        AppState::SetBool(AppState::Keys::gameRated, false);
        AppState::SetBool(AppState::Keys::dontRate, false);
        // The list of links is emptied for each row, so a size of 1 counts this button's link
        // alone. The events need no such step, as each row has its own event name.
        engine::LinkOpener::Reset();
        engine::LinkOpener::Record();
        Open();
        Prompt().OnUiMessage(c.message);
        // The menu moves on at once, even where the prompt still plays its closing clip.
        EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival)) << c.message;
        EXPECT_EQ(events.Count(c.event), 1) << c.message;
        EXPECT_EQ(AppState::GetBool(AppState::Keys::gameRated), c.rated) << c.message;
        EXPECT_EQ(AppState::GetBool(AppState::Keys::dontRate), c.declined) << c.message;
        const auto& opened = engine::LinkOpener::Recorded();
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u) << c.message;
            EXPECT_EQ(opened[0], c.opened);
        } else {
            EXPECT_TRUE(opened.empty()) << c.message;
        }
        EXPECT_EQ(Page_RateTheGame::state == RateState::CLOSED, c.closedAtOnce) << c.message;
        // After 60 frames the closing clip is over, and all four buttons end in the same state
        // with the prompt inactive.
        Step(60);
        EXPECT_EQ(Page_RateTheGame::state, RateState::CLOSED) << c.message;
        EXPECT_FALSE(Prompt().Object().ActiveSelf()) << c.message;
    }
}

TEST_F(RatePrompt, TheStoreAddressCarriesThePackageIdPercentEncodedAndNeedsBoth)
{
    GameSettings& settings = Settings();
    settings.appPackageId = "org.example/ä b";
    // The slash becomes %2F, the space %20 and the ä its two UTF-8 bytes, %C3%A4; the dot stays as
    // it is.
    EXPECT_EQ(Page_RateTheGame::StoreAddress(), "https://store.example.org/app?id=org.example%2F%C3%A4%20b");
    settings.urlAppStore = "https://store.example.org/details?hl=de";
    // This address already has a query, so the id is joined with an ampersand instead of a
    // question mark.
    EXPECT_EQ(Page_RateTheGame::StoreAddress(), "https://store.example.org/details?hl=de&id=org.example%2F%C3%A4%20b");
    settings.appPackageId.clear();
    EXPECT_EQ(Page_RateTheGame::StoreAddress(), "");
    settings.appPackageId = "org.example.globetrail";
    settings.urlAppStore.clear();
    Open();
    Prompt().OnOK();
    // Without a store address OnOK opens nothing, yet the game still counts as rated and the
    // player is not asked again.
    EXPECT_TRUE(engine::LinkOpener::Recorded().empty());
    EXPECT_TRUE(AppState::GetBool(AppState::Keys::gameRated));
}

TEST_F(RatePrompt, ActivatingThePromptWhileItOpensDoesNotRestartIt)
{
    Page_RateTheGame::RateTheGame();
    Step();
    ASSERT_EQ(Page_RateTheGame::state, RateState::OPENING);
    const float time = Prompt().anim->Time("popup_open");
    Prompt().ActivatePage(Menu::State::CityArrival);
    // A restarted clip would jump back, so the unchanged time shows that the second activation
    // left the running one alone.
    EXPECT_EQ(Prompt().anim->Time("popup_open"), time);
}

} // namespace
