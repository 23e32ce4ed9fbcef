#include "CoreFixture.h"
#include "RecordingSounds.h"

#include "core/GiftHooks.h"
#include "core/Hook.h"
#include "core/Page_Migrate.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <string>
#include <vector>

using namespace game;
using PageState = Page_Migrate::State;

namespace {

class RecordingGifts final : public GiftHooks {
public:
    struct Call {
        std::string product;
        bool fromShop, skipPresent;
        int factor;
        bool canDouble, levelUp;
    };
    std::vector<Call> calls;
    void ShowGift(std::string_view product, bool fromShop, bool skipPresent, int factor, bool canDouble,
        bool levelUp) override
    {
        calls.push_back({std::string(product), fromShop, skipPresent, factor, canDouble, levelUp});
    }
};

// The menu with the migration page in its slot; the fixture's closing clip lasts 0.75 s, longer than the
// opening's fixed wait, so a close that only waited a fixed time would be caught.
class Page_MigrateTest : public CoreFixture {
protected:
    Page_MigrateTest()
    {
        engine::Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/core");
        Runtime().Scenes().AddContentSceneToBuild("Main", "scenes/Migrate");
        engine::Localization::Load({{"key", "en"}, {"migrate_title", "Welcome back!"}});
        Hook<SoundHooks>::Set(&sounds);
        Hook<GiftHooks>::Set(&gifts);
    }

    Page_Migrate& Load()
    {
        EXPECT_NE(Runtime().Scenes().LoadScene("Main"), nullptr);
        Step(); // the start step, to the title page
        EXPECT_NE(Page_Migrate::instance, nullptr);
        return *Page_Migrate::instance;
    }

    static engine::Animation& Anim(Page_Migrate& page) { return *page.anim; }

    // Enters the page and runs the opening to its end.
    void Open(Page_Migrate& page)
    {
        Menu::SetState(Menu::State::Migrate);
        Step(40);
        ASSERT_EQ(page.GetState(), PageState::OPEN);
    }

    RecordingSounds sounds;
    RecordingGifts gifts;
};

} // namespace

TEST_F(Page_MigrateTest, OpensWithItsClipAndSoundAndIgnoresOKUntilHalfASecondHasPassed)
{
    Page_Migrate& page = Load();
    EXPECT_FALSE(page.Object().ActiveInHierarchy()) << "hidden from the start";
    EXPECT_EQ(page.GetState(), PageState::CLOSED);

    Menu::SetState(Menu::State::Migrate);
    EXPECT_TRUE(page.Object().ActiveInHierarchy());
    EXPECT_EQ(page.GetState(), PageState::OPENING);
    EXPECT_TRUE(Anim(page).Object().ActiveInHierarchy()) << "the animation object is made visible";
    EXPECT_TRUE(Anim(page).IsPlaying("panel_open"));
    EXPECT_EQ(Anim(page).Object().GetNode().LocalScale().x, 0) << "sampled at its start";
    EXPECT_EQ(sounds.played, std::vector<std::string> {"SND_PANEL_OPEN"});
    EXPECT_EQ(page.labelTitle->Text(), "Welcome back!");

    Step(25); // 0.42 s: the clip has ended, the wait has not
    EXPECT_FALSE(Anim(page).IsPlaying());
    page.OnOK();
    EXPECT_EQ(page.GetState(), PageState::OPENING) << "OK while opening does nothing";
    EXPECT_EQ(sounds.played.size(), 1u);

    Step(10);
    EXPECT_EQ(page.GetState(), PageState::OPEN);
}

TEST_F(Page_MigrateTest, OKClosesOnceWaitsForTheClipThenHandsTheBonusGiftToTheGiftScreen)
{
    Page_Migrate& page = Load();
    Open(page);
    sounds.played.clear();

    page.OnUiMessage("OnOK"); // as the content's button sends it
    EXPECT_EQ(page.GetState(), PageState::CLOSING);
    EXPECT_TRUE(Anim(page).IsPlaying("panel_close"));
    EXPECT_EQ(sounds.played, std::vector<std::string> {"SND_PANEL_CLOSE"});
    page.OnOK();
    EXPECT_EQ(sounds.played.size(), 1u) << "a second OK while closing starts nothing";

    Step(40); // 0.67 s of the 0.75 s clip
    EXPECT_EQ(page.GetState(), PageState::CLOSING);
    EXPECT_TRUE(gifts.calls.empty());

    Step(10);
    EXPECT_EQ(page.GetState(), PageState::CLOSED);
    ASSERT_EQ(gifts.calls.size(), 1u);
    const RecordingGifts::Call& call = gifts.calls[0];
    EXPECT_EQ(call.product, "bonus_gift");
    EXPECT_FALSE(call.fromShop);
    EXPECT_FALSE(call.skipPresent) << "with the present";
    EXPECT_EQ(call.factor, 1);
    EXPECT_FALSE(call.canDouble);
    EXPECT_FALSE(call.levelUp);

    page.OnOK();
    Step(60);
    EXPECT_EQ(gifts.calls.size(), 1u) << "OK on the closed page gives nothing more";
}

TEST_F(Page_MigrateTest, LeavingTheStateHidesThePageAndAReturnOpensItAgain)
{
    Page_Migrate& page = Load();
    Menu::SetState(Menu::State::Migrate);
    Step(5);
    Menu::SetState(Menu::State::FrontPage);
    EXPECT_FALSE(page.Object().ActiveInHierarchy());
    EXPECT_EQ(page.GetState(), PageState::CLOSED);
    page.OnOK();
    Step(60);
    EXPECT_EQ(page.GetState(), PageState::CLOSED) << "no OK on a hidden page";

    Open(page);
    EXPECT_TRUE(gifts.calls.empty());
}
