#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"

#include "TestRuntime.h"

#include "characters/CharacterComponents.h"
#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "core/CoreComponents.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ShopHooks.h"
#include "globe/GlobeComponents.h"
#include "quiz/Page_Postcard.h"
#include "quiz/Page_Question.h"
#include "quiz/QuizComponents.h"
#include "world/City.h"
#include "world/GeoManager.h"
#include "world/Question.h"
#include "world/QuestionSpotHooks.h"
#include "world/WorldComponents.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <array>
#include <string>
#include <vector>

using namespace game;
using Style = QuestionSpot::Style;
using State = QuestionSpot::State;

namespace {

// The subsystems built later, as far as the boxes reach them.
class Later final : public QuestionSpotHooks {
public:
    // Reports the same counter that AddStreakPoint raises, so the limit on standing markers can be
    // reached within a test.
    int CountStreakMarkers() override { return markers; }
    bool AddStreakPoint(engine::Vec3, City*) override
    {
        // Each request is accepted, so the counter equals the number of markers dropped since the
        // fixture was built.
        ++markers;
        return true;
    }
    bool CollectStreakByPivot(const engine::Node&) override { return false; }
    void SuspendConversation() override {}

    int markers = 0;
};

// Only token offers are counted; the coin menu and the daily gift are accepted silently because no
// test here reads them.
class Shop final : public ShopHooks {
public:
    void OpenCoinMenu() override {}
    void OpenTokenMenu() override { ++tokenOffers; }
    void MakeDailyGiftReady(bool) override {}
    int tokenOffers = 0;
};

// One more than the five boxes that can stand open, so a full board still leaves 6 - 5 = 1 box in
// the pool to check.
constexpr int PoolSize = 6;

// A city on the board with a pool of shipped boxes, a coin pool and the prizes of the shipped game.
class QuestionSpots : public TestRuntime {
protected:
    QuestionSpots()
    {
        // Registration precedes the first template and component, and both hooks are set before
        // the first frame can call them.
        RegisterCoreComponents();
        RegisterWorldComponents();
        RegisterGlobeComponents();
        RegisterCharacterComponents();
        RegisterQuizComponents();
        Hook<QuestionSpotHooks>::Set(&later);
        Hook<ShopHooks>::Set(&shop);

        auto& menuObject = engine::SceneObject::Create("Menu");
        // The object is switched off before Menu is added, and the instance is assigned by hand,
        // so SetState can be used without the menu running on an active object.
        menuObject.SetActive(false);
        Menu::instance = &menuObject.AddComponent<Menu>();
        Menu::SetState(Menu::State::Overview_Travel);

        settings = &engine::SceneObject::Create("Settings").AddComponent<GameSettings>();
        settings->SetInstance(settings);
        // Four stacks that add up to 65. The expected coin amounts below are sums of the tail of
        // this list, so changing a number here changes them too.
        settings->prizeCorrectAnswer = {30, 20, 10, 5};

        city = &engine::SceneObject::Create("Cairo").AddComponent<City>();
        city->geopos = GeoPos(30, 31);
        GameState::currentCity = city;
        // The token tests count down from this 5 unless they set their own number.
        GameState::SetNumTokens(5);

        auto& coins = engine::SceneObject::Create("Coins");
        // The coins are placed under the node before the controller is added, so it finds a filled
        // pool from its first moment on.
        for (int i = 0; i < 8; ++i)
            engine::Resources::Instantiate("templates/pickups/Coin", &coins.GetNode());
        coins.AddComponent<CoinController>();

        auto& eye = engine::SceneObject::Create("Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<engine::Camera>();

        auto& board = engine::SceneObject::Create("QuestionController");
        auto& pool = engine::SceneObject::Create("Boxes");
        pool.GetNode().SetParent(&board.GetNode());
        for (int i = 0; i < PoolSize; ++i)
            engine::Resources::Instantiate("templates/quiz/QuestionBox", &pool.GetNode());
        auto& controller = board.AddComponent<QuestionController>();
        // The handle takes the first child of the pool, so the loop above must have made at least
        // one box before this line runs.
        controller.origQuestionBox = engine::Handle<engine::SceneObject>(&pool.GetNode().Children().front()->Object());
        // One frame runs with the whole scene in place before any test body starts.
        Step();
    }

    ~QuestionSpots() override
    {
        // The runtime goes first, while the singletons and hooks its objects may use still exist.
        // The hooks must be cleared in this body because they point at members that are destroyed
        // right after it.
        runtime.reset();
        QuestionController::Reset();
        CoinController::Reset();
        Page_Question::Reset();
        Page_Postcard::Reset();
        GeoManager::Reset();
        GameState::Reset();
        GameSettings::Reset();
        NPCController::Reset();
        Hook<QuestionSpotHooks>::Reset();
        Hook<ShopHooks>::Reset();
    }

    // Returns the style each box has at the moment it opens. A refused box is left out, so a short
    // result shows that fewer than five were opened.
    std::vector<Style> OpenFive()
    {
        std::vector<Style> styles;
        for (int i = 0; i < 5; ++i)
            if (QuestionSpot* box = QuestionController::AddNewQuestionSpot(false))
                styles.push_back(box->style);
        return styles;
    }

    // Asks the settings for each of the four places, even when their list is shorter, so a short
    // list reaches the booking the same way as a full one. With the fixture's list the gifts carry
    // 30, 20, 10 and 5.
    static std::array<Gift, 4> CityPrizes(const GameSettings& s)
    {
        std::array<Gift, 4> gifts;
        for (int i = 0; i < 4; ++i)
            gifts[size_t(i)] = Gift {Gift::Type::GOLDCOINS, 1, s.PrizeCorrectAnswer(i), ""};
        return gifts;
    }

    // A box of the city that was tapped, holding a city question.
    QuestionSpot& TappedBox()
    {
        // Needs a box left in the pool. The single question member is reused and set back to a
        // city question on each call, so a test that wants another source must change it
        // afterwards.
        QuestionSpot* box = QuestionController::AddNewQuestionSpot(false);
        EXPECT_NE(box, nullptr);
        QuestionSpot::lastClickedSpot = box;
        question.city = city;
        question.source = Question::Source::CITY;
        box->question = &question;
        return *box;
    }

    // Hidden coins stay in the controller's list, so only those active in the hierarchy count as
    // lying on the ground.
    static std::vector<const Coin*> GroundCoins()
    {
        std::vector<const Coin*> out;
        for (const Coin* coin : CoinController::coins)
            if (coin->Object().ActiveInHierarchy())
                out.push_back(coin);
        return out;
    }

    Later later;
    Shop shop;
    GameSettings* settings = nullptr;
    City* city = nullptr;
    Question question;
};

} // namespace

// Answered boxes come first, one for each step of progress, and the tokens then cover the boxes
// after them. With 1 token and 3 answered that gives three ANSWERED, one NORMAL and one
// UNAVAILABLE. A round waiting for continue overrides both rules.
TEST_F(QuestionSpots, BoxStylesFollowTheRoundAndTheTokens)
{
    struct Case {
        const char* name;
        int tokens;
        int progressInRound;
        bool waitingForContinue;
        std::vector<Style> expected;
    };
    using enum QuestionSpot::Style;
    const Case cases[] = {
        {"two tokens at the round's start", 2, 0, false, {NORMAL, NORMAL, UNAVAILABLE, UNAVAILABLE, UNAVAILABLE}},
        {"back at a round with two answered", 5, 2, false, {ANSWERED, ANSWERED, NORMAL, NORMAL, NORMAL}},
        {"answered and few tokens", 1, 3, false, {ANSWERED, ANSWERED, ANSWERED, NORMAL, UNAVAILABLE}},
        {"no token left", 0, 0, false, {UNAVAILABLE, UNAVAILABLE, UNAVAILABLE, UNAVAILABLE, UNAVAILABLE}},
        {"round waits for continue", 5, 1, true, {WAITING, WAITING, WAITING, WAITING, WAITING}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuestionController::CloseAllQuestionSpots();
        // Closing takes some frames. Boxes still standing from the last case would take up places
        // among the five, so the list must be empty before the next case begins.
        for (int i = 0; i < 40; ++i)
            Step();
        ASSERT_TRUE(QuestionController::listActiveSpots.empty());
        // The state is set before the boxes open, since OpenFive reads each style straight after
        // its box is added.
        GameState::SetNumTokens(c.tokens);
        city->progressInRound = c.progressInRound;
        city->roundIsWaitingForContinue = c.waitingForContinue;
        EXPECT_EQ(OpenFive(), c.expected);
    }
}

TEST_F(QuestionSpots, UnavailableBoxesOfferTokensAndTurnNormalOnceTokensAreBought)
{
    // Two tokens leave the last three of the five boxes unavailable, so the back of the active
    // list is a locked one.
    GameState::SetNumTokens(2);
    ASSERT_EQ(OpenFive().size(), 5u);
    // The box has to finish opening first; the assertion on ON makes sure the click meets a box at
    // rest.
    for (int i = 0; i < 60; ++i)
        Step();
    QuestionSpot* locked = QuestionController::listActiveSpots.back();
    ASSERT_EQ(locked->state, State::ON);
    // A click on a locked box reports false and leads to the token menu instead of a question.
    EXPECT_FALSE(locked->Click());
    EXPECT_EQ(shop.tokenOffers, 1);

    GameState::SetNumTokens(10);
    // Ten tokens cover all five boxes, and a single frame is enough for the open ones to change
    // style without being closed and reopened.
    Step();
    for (const QuestionSpot* box : QuestionController::listActiveSpots)
        EXPECT_EQ(box->style, Style::NORMAL);
}

TEST_F(QuestionSpots, TheSpawnerOpensOneBoxATenthOfASecondUpToFive)
{
    // This flag starts the spawner. The first box comes in the very next frame; only the later
    // ones wait for the interval.
    GameState::showQuestionsOnGround = true;
    Step();
    EXPECT_EQ(QuestionController::listActiveSpots.size(), 1u);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(QuestionController::listActiveSpots.size(), 1u) << "the next box waits 0.1 s";
    for (int i = 0; i < 120; ++i)
        Step();
    EXPECT_EQ(QuestionController::listActiveSpots.size(), 5u);
    EXPECT_EQ(QuestionController::listInactiveSpots.size(), size_t(PoolSize - 5));

    // On the walk to the next city the boxes of the last one close and go back to the pool; none opens.
    Menu::SetState(Menu::State::Travel);
    // The ground flag stays on, so the empty board at the end is due to the travel state and the
    // change of city, not to a spawner that was switched off.
    GameState::currentCity = &engine::SceneObject::Create("Alexandria").AddComponent<City>();
    for (int i = 0; i < 120; ++i)
        Step();
    EXPECT_TRUE(QuestionController::listActiveSpots.empty());
    EXPECT_EQ(QuestionController::listInactiveSpots.size(), size_t(PoolSize));
}

// For one wrong try the first stack is gone and 20 + 10 + 5 = 35 is paid as a single coin. A first
// try raises the streak from 4 to 5, while any wrong try brings it to 1.
TEST_F(QuestionSpots, ACityAnswerSpendsOneTokenAndPaysTheStandingStacksAsOneGroundCoin)
{
    struct Case {
        int numWrong;
        int coin;
        int streak;
    };
    // Prizes 30, 20, 10 and 5: the stacks from numWrong on stand; the streak was 4 before.
    const Case cases[] = {{0, 65, 5}, {1, 35, 1}, {2, 15, 1}, {3, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numWrong);
        // Boxes and coins of the previous case must be gone before the next one, or GroundCoins
        // would find more than one coin. The counters are set back as well, because the cases
        // share one city and one static game state.
        QuestionController::CloseAllQuestionSpots();
        CoinController::HideAllCoins();
        for (int i = 0; i < 200; ++i)
            Step();
        GameState::SetNumTokens(5);
        GameState::currentStreak = 4;
        GameState::totalQuestionsAnswered = 0;
        city->progressInRound = 0;
        city->wrongAnswersInCurrentRound = 0;
        QuestionSpot& box = TappedBox();

        QuestionController::CloseQuestion(question, CityPrizes(*settings), c.numWrong);

        EXPECT_EQ(GameState::GetNumTokens(), 4);
        EXPECT_EQ(city->progressInRound, 1);
        EXPECT_EQ(city->wrongAnswersInCurrentRound, c.numWrong);
        EXPECT_EQ(GameState::totalQuestionsAnswered, 1);
        EXPECT_EQ(GameState::currentStreak, c.streak);
        EXPECT_EQ(box.state, State::ANSWERED);
        const auto coins = GroundCoins();
        ASSERT_EQ(coins.size(), 1u) << "maxStreak 0: a first try pays its coin too";
        EXPECT_EQ(coins.front()->amount, c.coin);
        // No marker is dropped even for the first try, so the reward is never given in both forms.
        EXPECT_EQ(later.markers, 0);
    }
}

TEST_F(QuestionSpots, AFirstTryDropsAStreakMarkerWhileFewerThanMaxStreakStand)
{
    // With room for one marker, the first answer sees 0 standing and drops one in place of a coin.
    // The second sees 1, which is no longer below the limit, and pays on the ground.
    settings->maxStreak = 1;
    TappedBox();
    QuestionController::CloseQuestion(question, CityPrizes(*settings), 0);
    EXPECT_EQ(later.markers, 1);
    EXPECT_TRUE(GroundCoins().empty());

    TappedBox();
    QuestionController::CloseQuestion(question, CityPrizes(*settings), 0);
    EXPECT_EQ(later.markers, 1);
    ASSERT_EQ(GroundCoins().size(), 1u);
    // Both answers cost a token whichever form the reward took: 5 - 2 = 3.
    EXPECT_EQ(GameState::GetNumTokens(), 3);
}

TEST_F(QuestionSpots, APostcardAnswerSpendsNoTokenAndItsCeremonyCreditsWhatTheFountainCannotCarry)
{
    TappedBox();
    // Set after TappedBox, which would otherwise turn the question back into one of the city.
    question.source = Question::Source::POSTCARD;
    GameState::SetMoney(0);
    GameState::SetGems(0);
    // With no wrong try all four gifts stand. The 52 gold splits into five coins of 10 and a rest
    // of 2, and the last gift of 0 adds nothing.
    const std::array<Gift, 4> prizes {Gift {Gift::Type::GEMS, 1, 3, ""}, Gift {Gift::Type::TOKENS, 1, 2, ""},
        Gift {Gift::Type::GOLDCOINS, 1, 52, ""}, Gift {Gift::Type::GOLDCOINS, 1, 0, ""}};

    auto& avatarObject = engine::SceneObject::Create("Avatar");
    // The avatar is inactive when its controller is added; the test needs it only to read which
    // reaction it was given.
    avatarObject.SetActive(false);
    auto& avatar = avatarObject.AddComponent<CharacterController>();
    NPCController::player = &avatar;
    using Reaction = CharacterController::State;
    auto& postcard = engine::SceneObject::Create("Postcard").AddComponent<Page_Postcard>();
    // Initialised by hand, because the stage has to be set before any frame runs.
    postcard.InitSelf();
    Page_Postcard::stage = Page_Postcard::Stage::QUESTION_ACTIVE;

    QuestionController::CloseQuestion(question, prizes, 0);
    // Still 5 right after closing: nothing was spent, and the two tokens among the prizes have not
    // been added yet.
    EXPECT_EQ(GameState::GetNumTokens(), 5);
    EXPECT_EQ(city->progressInRound, 0);
    // The loop ends at the first frame of the cheer, so the checks below see the middle of the
    // ceremony. If the cheer never starts, it gives up after 200 frames and the assertion fails.
    for (int i = 0; i < 200 && avatar.GetAnimationState() != Reaction::WIN; ++i)
        Step();
    ASSERT_EQ(avatar.GetAnimationState(), Reaction::WIN) << "everybody cheers";
    EXPECT_EQ(Page_Postcard::stage, Page_Postcard::Stage::QUESTION_ACTIVE);
    // Five coins of 10 are on their way; the 2 left over and the gems the one gem cannot carry (here
    // all three: the board has no gem pool) are booked at once.
    EXPECT_EQ(GameState::GetMoney(), 2);
    EXPECT_EQ(GameState::GetNumGems(), 3);
    // A lower bound, since the five coins need not all be out in the frame where the cheer begins.
    EXPECT_GE(GroundCoins().size(), 2u);

    for (int i = 0; i < 240; ++i)
        Step();
    EXPECT_EQ(avatar.GetAnimationState(), Reaction::IDLE);
    EXPECT_NE(Page_Postcard::stage, Page_Postcard::Stage::QUESTION_ACTIVE) << "the postcard comes back";
}

// Off the board the reward is booked at once; the postcard must still come back.
TEST_F(QuestionSpots, APostcardRewardBookedAtOnceStillEndsThePostcardQuestion)
{
    auto& postcard = engine::SceneObject::Create("Postcard").AddComponent<Page_Postcard>();
    postcard.InitSelf();
    Page_Postcard::stage = Page_Postcard::Stage::QUESTION_ACTIVE;
    // An inactive controller cannot play the ceremony over frames, so the booking has to be
    // complete when CloseQuestion returns. The checks below therefore follow without a step.
    QuestionController::instance->Object().SetActive(false);
    question.source = Question::Source::POSTCARD;
    GameState::SetMoney(0);
    GameState::SetGems(0);
    const std::array<Gift, 4> prizes {Gift {Gift::Type::GOLDCOINS, 1, 40, ""}, Gift {Gift::Type::GEMS, 1, 2, ""},
        Gift {Gift::Type::TOKENS, 1, 1, ""}, Gift {Gift::Type::GOLDCOINS, 1, 10, ""}};

    // One wrong try drops the first gift of 40 gold. What stands is 2 gems, 1 token on top of the
    // 5, and 10 gold.
    QuestionController::CloseQuestion(question, prizes, 1);
    EXPECT_EQ(GameState::GetMoney(), 10);
    EXPECT_EQ(GameState::GetNumGems(), 2);
    EXPECT_EQ(GameState::GetNumTokens(), 6);
    EXPECT_NE(Page_Postcard::stage, Page_Postcard::Stage::QUESTION_ACTIVE);
}

TEST_F(QuestionSpots, AShortPrizeListIsLoggedOnceAndAnswersStillSpendTheirToken)
{
    // Two wrong tries ask for the stacks from the third on, which this list does not have. The
    // token is still spent, so 5 becomes 3 after two answers, but the round does not advance.
    settings->prizeCorrectAnswer = {30, 20};
    engine::Log::Capture log;
    // Answering twice shows that each warning is given once and not once per answer.
    for (int i = 0; i < 2; ++i) {
        TappedBox();
        QuestionController::CloseQuestion(question, CityPrizes(*settings), 2);
    }
    EXPECT_EQ(GameState::GetNumTokens(), 3);
    EXPECT_EQ(city->progressInRound, 0);
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.level == engine::LogLevel::Warning && line.text.find("prizeCorrectAnswer") != std::string::npos;
    EXPECT_EQ(warnings, 2) << "once from the settings, once from the booking";
    // Play goes on: an answer with stacks standing books as usual.
    TappedBox();
    QuestionController::CloseQuestion(question, CityPrizes(*settings), 0);
    EXPECT_EQ(city->progressInRound, 1);
}
