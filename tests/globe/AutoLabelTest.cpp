/*
 * Checks the text a label component writes for its kind from the game state, the settings, the
 * current city and the clock. The fixture supplies settings, a city and a one-language text table;
 * Make builds a label on an inactive object, and Shown activates it and reads the text at once, so
 * the state a case needs has to be set before Shown. Later changes reach a label through Step,
 * which runs frames, or through RefreshNow. Game state and settings are static, so the fixture
 * resets them between tests.
 */
#include "globe/AutoLabel.h"

#include "TestRuntime.h"

#include "world/City.h"

#include "core/GameSettings.h"
#include "core/GameState.h"

#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <string>

using game::AutoLabel;
using game::GameState;
using Type = AutoLabel::LabelType;

namespace {

// The clock of every test reads 2026-03-14 09:30:00.
class AutoLabels : public TestRuntime {
protected:
    AutoLabels()
    {
        game::GameSettings::Reset(); // the previous test's runtime marked the singleton as gone
        settings = &engine::SceneObject::Create("GameSettings").AddComponent<game::GameSettings>();
        // The gaps between neighbours differ (40, 30, 20), so a reward kind that read the wrong
        // pair would show a wrong number.
        settings->prizeCorrectAnswer = {100, 60, 30, 10};
        city = &engine::SceneObject::Create("Paris").AddComponent<game::City>();
        engine::Localization::Load({{"key", "en"}, {"lbl_price", "Ticket: {0} coins"}});
        engine::Localization::SetCurrentLanguage("en");
    }
    ~AutoLabels() override
    {
        // GameState::currentCity may point at this test's city, so it is cleared here, before the
        // base fixture is torn down.
        GameState::Reset();
        game::GameSettings::Reset();
    }

    // A label of that kind shown below a panel, with a Label beside it.
    AutoLabel& Make(Type type, engine::Node* parent = nullptr)
    {
        auto& object = engine::SceneObject::Create("LBL", parent);
        // Inactive until Shown, so the kind, the alternative and whatever a test sets on the
        // returned label are in place before the first text is made.
        object.SetActive(false);
        object.AddComponent<engine::Label>();
        auto& label = object.AddComponent<AutoLabel>();
        label.type = type;
        label.alternativeText = "-";
        return label;
    }
    static std::string Shown(AutoLabel& label)
    {
        // Activation alone writes the text; no frame has to pass before it is read.
        label.Object().SetActive(true);
        return label.Object().GetComponent<engine::Label>()->Text();
    }

    game::GameSettings* settings = nullptr;
    game::City* city = nullptr;
};

TEST_F(AutoLabels, KindsShowTheirValueOfTheGameStateOrTheAlternative)
{
    struct Case {
        Type type;
        bool hasCity;
        int visits;
        const char* text;
    };
    GameState::moneyEarnedButNotYetAdded = 12345;
    GameState::distTravelled = 40075;
    settings->gemsToUnlockRegion = 40;
    settings->coinWatchVideoReward = 400;
    // The first three coin rewards are the steps between neighbouring prizes: 100 - 60 = 40, 60 -
    // 30 = 30, 30 - 10 = 20; the last is the prize of 10 itself. Kinds whose data is absent, and a
    // number outside the enum, show the alternative "-".
    const Case cases[] = {
        {Type::CurrentCity, true, 0, "Paris"},
        {Type::CurrentCity, false, 0, "-"},
        {Type::CurrentCityIfKnown, true, 0, "-"},
        {Type::CurrentCityIfKnown, true, 2, "Paris"},
        {Type::MoneyEarned, false, 0, " 12345"}, // plain digits, no group separator
        {Type::TotalTravelledKM, false, 0, "40075"},
        {Type::CoinReward1, false, 0, "40"},
        {Type::CoinReward2, false, 0, "30"},
        {Type::CoinReward3, false, 0, "20"},
        {Type::CoinReward4, false, 0, "10"},
        {Type::GemsToUnlockRegion, false, 0, "40"},
        {Type::CoinVideoReward, false, 0, "400"},
        {Type::DestinationCity, true, 0, "-"}, // no travel board yet
        {Type::TravelPrice, true, 0, "-"},
        {Type::CityPercentage, false, 0, "-"},
        {Type::WonderTimer, false, 0, "-"},
        {Type::RuntimeStats, false, 0, "-"},
        {Type::EnableChildrenIfCityUnknown, true, 0, "-"},
        {static_cast<Type>(99), true, 0, "-"},
    };
    for (const Case& c : cases) {
        // City and visits are set anew for each case before its label is activated, so nothing
        // carries over from the case before.
        GameState::currentCity = c.hasCity ? city : nullptr;
        city->numVisits = c.visits;
        EXPECT_EQ(Shown(Make(c.type)), c.text) << "kind " << int(c.type);
    }
}

TEST_F(AutoLabels, TextTakesPrefixAndSuffixOrTheTranslationKeysPlaceholder)
{
    GameState::currentCity = city;
    AutoLabel& plain = Make(Type::CurrentCity);
    plain.prefix = "to ";
    plain.suffix = "!";
    // Capitals apply to the value alone; the prefix keeps its small letters.
    plain.capitalise = true;
    EXPECT_EQ(Shown(plain), "to PARIS!");

    AutoLabel& keyed = Make(Type::CoinReward4);
    // With a key, the value fills {0} of the translated text and the prefix is left out.
    keyed.translation_key = "lbl_price";
    keyed.prefix = "ignored";
    EXPECT_EQ(Shown(keyed), "Ticket: 10 coins");
}

TEST_F(AutoLabels, TheDailyGiftIsDueWhenTakenBeforeTodayElseTheTimeToMidnightShows)
{
    const engine::DateTime now = engine::WallClock::Now();
    AutoLabel& label = Make(Type::TimeToDailyGift);
    GameState::lastDailyGift = now.AddDays(-1);
    EXPECT_EQ(Shown(label), "");
    GameState::lastDailyGift = now.Date(); // taken at midnight: not due until the next one
    Step(1);
    // From 09:30 to midnight 14 h 30 min remain. The label was already active with an empty text,
    // so the new one comes from the frame just run.
    EXPECT_EQ(label.Object().GetComponent<engine::Label>()->Text(), "14:30:00");
    engine::WallClock::SetFixed(now.AddDays(0.5)); // 21:30
    Step(1);
    // 24:00 - 21:30 = 2:30, and the hour gets no leading zero.
    EXPECT_EQ(label.Object().GetComponent<engine::Label>()->Text(), "2:30:00") << "refreshes every frame";
}

TEST_F(AutoLabels, AShortPrizeListReadsAsZeroAndIsReportedOnce)
{
    // The two missing prizes count as 0, so the second reward is 60 - 0 = 60 and the later ones
    // are 0. Three labels read the short list, yet a single warning is logged.
    settings->prizeCorrectAnswer = {100, 60};
    engine::Log::Capture log;
    EXPECT_EQ(Shown(Make(Type::CoinReward2)), "60");
    EXPECT_EQ(Shown(Make(Type::CoinReward3)), "0");
    EXPECT_EQ(Shown(Make(Type::CoinReward4)), "0");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(settings->PrizeDailyChallenge(0), nullptr);
}

TEST_F(AutoLabels, AnUnknownCityShowsTheChildrenOfItsLabel)
{
    AutoLabel& label = Make(Type::EnableChildrenIfCityUnknown);
    auto& child = engine::SceneObject::Create("NEW", &label.Object().GetNode());
    GameState::currentCity = city;
    city->numVisits = 0;
    Shown(label);
    EXPECT_TRUE(child.ActiveSelf());
    city->numVisits = 1;
    // Applies the new visit count without running a frame.
    label.RefreshNow();
    EXPECT_FALSE(child.ActiveSelf());
}

TEST_F(AutoLabels, AClockShowsItsIconBesideTheLabelAndHidesTheOthers)
{
    auto& panel = engine::SceneObject::Create("Panel");
    for (const char* name : {"SPR_COIN", "SPR_GEM", "SPR_CLOCK"})
        engine::SceneObject::Create(name, &panel.GetNode());
    GameState::currentCity = city;
    // The icons are looked up beside the label, so it has to be created under the same panel as
    // they are.
    Shown(Make(Type::CityClock, &panel.GetNode()));
    const auto active = [&panel](const char* name) { return panel.GetNode().Find(name)->Object().ActiveSelf(); };
    EXPECT_FALSE(active("SPR_COIN"));
    EXPECT_FALSE(active("SPR_GEM"));
    EXPECT_TRUE(active("SPR_CLOCK"));
}

} // namespace
