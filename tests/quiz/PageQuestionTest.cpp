/*
 * Drives one quiz card through opening, answering, continuing and closing, and checks what the
 * player would see and what the game is told. The Card fixture builds the page from its template,
 * with a fake quiz and a fake analytics service that record what reaches them. Tests open a
 * question, call the page's handlers directly or click its buttons, and step frames where a clip
 * or the closing needs time. Much of the page's state is static, so it outlives a fixture and has
 * to be reset between tests.
 */
#include "quiz/Page_Question.h"

#include "quiz/QuestionButtonAnimator.h"
#include "quiz/QuestionSheet.h"

#include "TestRuntime.h"

#include "core/Analytics.h"
#include "core/AnalyticsService.h"
#include "core/AppState.h"
#include "core/CoreComponents.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "globe/GlobeComponents.h"
#include "quiz/QuizComponents.h"
#include "world/City.h"
#include "world/QuestionCardHooks.h"
#include "world/WorldComponents.h"

#include "engine/animation/Animation.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using game::Gift;
using game::Page_Question;
using game::Question;

namespace {

// Holds its own copy of the question text and prizes, so a test can check them after the card has
// closed.
struct Booking {
    std::string question;
    std::array<Gift, 4> rewards;
    int numWrong;
};

// Takes the place of the game behind the card: closings are stored for the tests, and the
// difficulty is whatever a test sets.
class FakeQuiz : public game::QuestionCardHooks {
public:
    void CloseQuestion(Question& q, const std::array<Gift, 4>& rewards, int numWrong) override
    {
        bookings.push_back({q.question, rewards, numWrong});
    }
    // The spot is never looked at, which is why tests can pass any non-null pointer for it.
    int Difficulty(const game::QuestionSpot&) override { return difficulty; }

    std::vector<Booking> bookings;
    int difficulty = 0;
};

// Records events in a list owned by the fixture and holds back the startup callback until the
// fixture calls it.
class Events : public game::AnalyticsService {
public:
    void CheckDependenciesAsync(StartupDone done) override { finish = std::move(done); }
    // Passes on to the other overload, so events without parameters land in the same log with an
    // empty list.
    void LogEvent(std::string_view name) override { LogEvent(name, {}); }
    void LogEvent(std::string_view name, const Parameters& parameters) override
    {
        log->push_back({std::string(name), parameters});
    }
    StartupDone finish;
    // Points into the fixture and must be set before the first event, because LogEvent
    // dereferences it unchecked.
    std::vector<std::pair<std::string, Parameters>>* log = nullptr;
};

class Card : public TestRuntime {
protected:
    Card()
    {
        game::RegisterCoreComponents();
        game::RegisterWorldComponents();
        game::RegisterGlobeComponents();
        game::RegisterQuizComponents();
        game::Hook<game::QuestionCardHooks>::Set(&quiz);
        auto events = std::make_unique<Events>();
        events->log = &sent;
        // Ownership moves to Analytics on the next line, so the raw pointer is kept to reach the
        // callback afterwards.
        Events* service = events.get();
        game::Analytics::Init(std::move(events));
        // Reports startup from a second thread. Init must have handed over its callback by now,
        // and the join ensures the call has ended before the setup goes on.
        std::thread([service] { service->finish(game::AnalyticsService::Status::Available); }).join();

        auto& settings = engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
        settings.SetInstance(&settings);
        // Indexed by the number of wrong answers: 30 for a first try, down to 5 after three
        // misses.
        settings.prizeCorrectAnswer = {30, 20, 10, 5};
        settings.urlTranslationServer = "https://translate.example.org";
        settings.checksumAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
        // Prizes for postcard questions, by the same index; the types differ from gold coins so
        // that tests can tell the two tables apart.
        settings.prizeDailyChallenge = {{Gift::Type::GEMS, 1, 3, ""}, {Gift::Type::GEMS, 1, 2, ""},
            {Gift::Type::TOKENS, 1, 5, ""}, {Gift::Type::GOLDCOINS, 1, 50, ""}};
        // The name Cairo is expected again in the city label, the link and the analytics
        // parameters.
        city = &engine::SceneObject::Create("Cairo").AddComponent<game::City>();

        engine::SceneObject* root = engine::Resources::Instantiate("templates/QuestionCard");
        page = &root->AddComponent<Page_Question>();
        // Each path must exist in the template, since the node found is dereferenced at once.
        const auto find = [root](std::string_view path) { return engine::Handle<engine::SceneObject>(&root->GetNode().Find(path)->Object()); };
        for (int i = 0; i < 4; ++i)
            page->animCoins.emplace_back(find("LayoutB_1/AnimReward/Pivot/Stack" + std::to_string(i))->GetComponent<engine::Animation>());
        page->labelCityName = engine::Handle<engine::Label>(find("LayoutB_1/CityName")->GetComponent<engine::Label>());
        page->pivotRewardTemplateFolder = find("REWARD_TEMPLATES");
        page->pivotImageOverlay = find("LayoutB_1/SLIDE/PIVOT_PICTURE/PictureFrame/PIVOT_FLOAT/Picture/OVERLAY_PIVOT/Overlay");
        page->pivotMirovane = find("LayoutB_1/MIROVANE");
        page->cam3DUI = engine::Handle<engine::Camera>(find("CAM_3DUI")->GetComponent<engine::Camera>());
        page->onQuestionAnswered.Add([this] { ++answeredCallbacks; });
        // The handles above are set before the first frame and InitSelf, so both see a wired page.
        Step();
        page->InitSelf();

        question.question = "Which river flows through Cairo?";
        question.answer = "The Nile.";
        // The first entry is the right answer; the card decides which button shows it.
        question.options = {"Nile", "Congo", "Niger", "Zambezi"};
        question.source = Question::Source::CITY;
        question.city = city;
        // This row number is what the city's completed list and the csv_idx parameter should
        // contain.
        question.indexInCSV = 7;
        question.image = "images/Cairo/map";
    }

    // Clears the static state that would otherwise leak into the next test, such as the answer
    // count that one test expects to be exactly 1. The hook and the analytics log point at
    // members, which still exist while this body runs.
    ~Card() override
    {
        // The scene goes first: its settings mark themselves as quitting, which the reset below undoes.
        runtime.reset();
        Page_Question::Reset();
        game::QuestionSheet::Reset();
        game::Analytics::Reset();
        game::GameSettings::Reset();
        game::GameState::numQuestionsAnswered = 0;
        game::Hook<game::QuestionCardHooks>::Reset();
    }

    // Opens the card and waits for its opening to end.
    void Open(Question& q, bool scrambled = false)
    {
        // Closing first lets a test open card after card, even when the last one is still showing.
        page->DeactivatePage();
        page->ActivatePage(game::Menu::State::Off);
        // The card only hands the box on to the face; the stand-in is never read.
        Page_Question::PrepareQuestion(q, scrambled ? reinterpret_cast<game::QuestionSpot*>(&quiz) : nullptr);
        // 60 frames of 1/60 s make one second, the think_time the analytics test expects.
        Step(60);
    }

    std::string Label(int b) const { return Page_Question::options[size_t(b)]->Text(); }
    engine::Animation& Stack(int i) const { return *page->animCoins[size_t(i)].Get(); }
    // The option handles point at labels; the button sits on the label's parent.
    engine::Button& ButtonOf(int b) const
    {
        return *Page_Question::options[size_t(b)]->GetNode().Parent()->Object().GetComponent<engine::Button>();
    }
    // Returns the wrong button left after passing over skip others. With the right one at 1 and
    // skip 1, button 0 uses up the skip, button 1 is passed without counting, and 2 is returned. A
    // skip of 3 or more gives -1.
    int WrongButton(int skip = 0) const
    {
        for (int b = 0; b < 4; ++b)
            if (b != Page_Question::correctOptionIndex && skip-- == 0)
                return b;
        return -1;
    }

    FakeQuiz quiz;
    std::vector<std::pair<std::string, game::AnalyticsService::Parameters>> sent;
    game::City* city = nullptr;
    Page_Question* page = nullptr;
    Question question;
    int answeredCallbacks = 0;
};

// Opens each case with many seeds and checks that the first option is always the one marked right,
// wherever it lands.
TEST_F(Card, AnswersLandInRandomOrderWithTheRightOneFirstDrawn)
{
    struct Case {
        std::vector<std::string> options;
        std::set<std::string> shown;
    };
    // With two options the card fills up with numbered placeholders. With six, the wrong ones
    // shown vary by draw, so the empty set skips that comparison and only distinctness is checked.
    const Case cases[] = {
        {{"Nile", "Congo", "Niger", "Zambezi"}, {"Nile", "Congo", "Niger", "Zambezi"}},
        {{"Nile", "Congo"}, {"Nile", "Congo", "Option 3", "Option 4"}},
        {{"Nile", "a", "b", "c", "d", "e"}, {}},
    };
    for (const Case& c : cases) {
        question.options = c.options;
        std::map<int, int> rightAt;
        // 120 draws over four buttons average 30 each; the floor of 15 below leaves room for
        // chance, while fixed seeds keep the run repeatable.
        for (uint32_t seed = 1; seed <= 120; ++seed) {
            SCOPED_TRACE(testing::Message() << c.options.size() << " options, seed " << seed);
            engine::Random::Seed(seed);
            Open(question);
            const int right = Page_Question::correctOptionIndex;
            ASSERT_GE(right, 0);
            ASSERT_EQ(Label(right), "Nile");
            // A multiset keeps duplicates, so a right answer shown twice would be noticed.
            std::multiset<std::string> shown;
            for (int b = 0; b < 4; ++b)
                shown.insert(Label(b));
            ASSERT_EQ(shown.count("Nile"), 1u);
            ASSERT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 4u);
            if (!c.shown.empty()) {
                ASSERT_EQ(std::set<std::string>(shown.begin(), shown.end()), c.shown);
            }
            ++rightAt[right];
        }
        for (int b = 0; b < 4; ++b)
            EXPECT_GE(rightAt[b], 15) << "the right answer reaches every button";
    }
}

TEST_F(Card, WrongAnswersDropTheStacksInOrderAndTheBookingGetsTheLastPrize)
{
    Open(question);
    for (int w = 0; w < 3; ++w) {
        // The right index stays put during a card, so w = 0, 1, 2 picks three different buttons.
        const int b = WrongButton(w);
        ButtonOf(b).Click();
        EXPECT_FALSE(ButtonOf(b).IsEnabled()) << "a wrong answer cannot be chosen again";
        EXPECT_EQ(Stack(w).CurrentClip(), "coins_drop");
        // Only one stack falls per miss; after the third, stack 3 is the prize still to be won.
        EXPECT_NE(Stack(w + 1).CurrentClip(), "coins_drop");
    }
    EXPECT_EQ(Page_Question::numWrongAnswers, 3);
    page->OnContinue();
    EXPECT_FALSE(Page_Question::exited) << "no continue before the right answer";

    EXPECT_TRUE(page->OnOption(Page_Question::correctOptionIndex));
    EXPECT_TRUE(city->completedQuestionsIndexInCSV.empty()) << "only a first-try answer is recorded";
    // Three misses select the fourth prize, 5.
    EXPECT_EQ(Page_Question::moneyWonInRound, 5);
    Step(60);
    EXPECT_EQ(Stack(3).CurrentClip(), "coins_win_idle");

    page->OnContinue();
    // One frame is enough to start the dissolve; the booking is checked only after the longer wait
    // below.
    Step();
    EXPECT_EQ(Stack(3).CurrentClip(), "coins_win_dissolve");
    EXPECT_NE(Stack(2).CurrentClip(), "coins_win_dissolve");
    Step(60);
    ASSERT_EQ(quiz.bookings.size(), 1u);
    EXPECT_EQ(quiz.bookings[0].numWrong, 3);
    // The hook gets all four prizes, not just the one won; numWrong tells which applies, here
    // rewards[3].
    EXPECT_EQ(quiz.bookings[0].rewards[3].amount_per_count, 5);
    EXPECT_EQ(quiz.bookings[0].rewards[0].type, Gift::Type::GOLDCOINS);
    EXPECT_EQ(answeredCallbacks, 1);
    EXPECT_EQ(Page_Question::currentQuestion, nullptr);
    EXPECT_FALSE(page->cam3DUI->Object().ActiveSelf());
}

TEST_F(Card, FirstTryIsRecordedOnceAndLaterTapsChangeNothing)
{
    Open(question);
    EXPECT_TRUE(page->OnOption(Page_Question::correctOptionIndex));
    // OnOption returns false once the right answer is in, and a late wrong tap does not raise the
    // miss count either.
    EXPECT_FALSE(page->OnOption(Page_Question::correctOptionIndex));
    EXPECT_FALSE(page->OnOption(WrongButton()));
    EXPECT_EQ(Page_Question::numWrongAnswers, 0);
    EXPECT_EQ(city->completedQuestionsIndexInCSV, std::vector<int> {7});
    EXPECT_EQ(game::GameState::numQuestionsAnswered, 1);

    // Answering the same question at the first try again must not add a second 7.
    Open(question);
    page->OnOption(Page_Question::correctOptionIndex);
    EXPECT_EQ(city->completedQuestionsIndexInCSV, std::vector<int> {7}) << "a row is recorded once";
}

TEST_F(Card, ContinueRulesAndTheirAnalytics)
{
    // Set before opening, because the button's visibility is checked as soon as the card is up.
    game::AppState::SetBool("mirovane", true);
    Open(question);
    EXPECT_TRUE(page->pivotMirovane->ActiveSelf());
    page->OnOption(Page_Question::correctOptionIndex);
    page->OnContinueBG();
    EXPECT_FALSE(Page_Question::exited) << "with mirovane on a background tap does not continue";
    page->OnMirovane();
    ASSERT_EQ(engine::LinkOpener::Recorded().size(), 1u);
    EXPECT_NE(engine::LinkOpener::Recorded()[0].find("&city=Cairo&idx="), std::string::npos)
        << engine::LinkOpener::Recorded()[0];

    // Both taps fall in the same frame, before the closing has had any time to run, and must still
    // give one booking and one event.
    page->OnContinue();
    page->OnContinue();
    Step(90);
    EXPECT_EQ(quiz.bookings.size(), 1u) << "a second continue tap is ignored";
    // Also shows that opening the link sent no event of its own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "question_done");
    EXPECT_EQ(sent[0].second, (game::AnalyticsService::Parameters {
                                  {"city", "Cairo"}, {"csv_idx", "7"}, {"num_wrong", "0"}, {"think_time", "1"}}));

    game::AppState::SetBool("mirovane", false);
    question.source = Question::Source::POSTCARD;
    Open(question);
    EXPECT_FALSE(page->pivotMirovane->ActiveSelf());
    page->OnOption(Page_Question::correctOptionIndex);
    page->OnContinueBG();
    EXPECT_TRUE(Page_Question::exited);
    // No frame has passed since the tap, so the event must be out by the time OnContinueBG
    // returns.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, "postcard_done");
}

TEST_F(Card, PostcardShowsTheCityAndTakesTheDailyPrizes)
{
    Open(question);
    EXPECT_FALSE(page->labelCityName->Object().ActiveSelf());
    ASSERT_TRUE(Page_Question::giftItems[0]);
    EXPECT_EQ(Page_Question::giftItems[0]->type, Gift::Type::GOLDCOINS);
    EXPECT_EQ(Page_Question::giftItems[0]->amount, 30);
    // Kept only to compare addresses: the same pointer after reopening means the icon was reused,
    // not rebuilt.
    const game::GiftItem* firstCoin = Page_Question::giftItems[0].Get();
    Open(question);
    EXPECT_EQ(Page_Question::giftItems[0].Get(), firstCoin) << "an icon of the same type is kept";

    // Switching the source swaps the coin prizes for the daily ones, so icons of another type have
    // to replace the old ones.
    question.source = Question::Source::POSTCARD;
    Open(question);
    EXPECT_TRUE(page->labelCityName->Object().ActiveSelf());
    EXPECT_EQ(page->labelCityName->Text(), "Cairo");
    EXPECT_EQ(Page_Question::giftRewards[0].type, Gift::Type::GEMS);
    ASSERT_TRUE(Page_Question::giftItems[0] && Page_Question::giftItems[2]);
    EXPECT_EQ(Page_Question::giftItems[0]->type, Gift::Type::GEMS);
    EXPECT_EQ(Page_Question::giftItems[2]->type, Gift::Type::TOKENS);
    EXPECT_EQ(Page_Question::giftItems[2]->amount, 5);
    EXPECT_EQ(Stack(2).Object().GetComponentInChildren<engine::Label>()->Text(), "5");
}

TEST_F(Card, PolyAndGreyQuestionsShowTheOverlayUntilContinued)
{
    for (auto mode : {Question::BlurMode::POLY, Question::BlurMode::GREYSCALE, Question::BlurMode::NONE}) {
        question.blurMode = mode;
        Open(question);
        engine::SceneObject& overlay = *page->pivotImageOverlay.Get();
        if (mode == Question::BlurMode::NONE) {
            EXPECT_FALSE(overlay.ActiveSelf());
            continue;
        }
        ASSERT_TRUE(overlay.ActiveSelf());
        const auto& mesh = overlay.GetComponent<engine::MeshRenderer>()->SharedMesh();
        ASSERT_TRUE(mesh);
        // Six vertices make two separate triangles, a plain rectangle; more means the picture was
        // really broken up.
        EXPECT_GT(mesh->VertexCount(), 6u);
        const auto& colours = mesh->Colors32();
        // Grey means equal red, green and blue at every vertex, so a single coloured vertex is
        // enough for the POLY case.
        const bool grey = std::all_of(colours.begin(), colours.end(), [](auto c) { return c.r == c.g && c.g == c.b; });
        EXPECT_EQ(grey, mode == Question::BlurMode::GREYSCALE);
        page->OnOption(Page_Question::correctOptionIndex);
        page->OnContinue();
        // Checked without a frame in between: the overlay has to go within the OnContinue call.
        EXPECT_FALSE(overlay.ActiveSelf());
    }
}

TEST_F(Card, LettersShuffleOnlyAtDifficultyAndTheRightAnswerShowsPlain)
{
    for (const std::string word : {"Zürich", "abcdefgh", "", "x"}) {
        // Sorting both strings shows that shuffling neither loses nor adds a byte, also for empty
        // and one-letter words.
        std::string a = Page_Question::ScrambleWord(word), b = word;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
    // The sorted comparison cannot notice a split letter, since the bytes stay the same. Repeating
    // makes it unlikely that a split goes unseen by luck.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(Page_Question::ScrambleWord("Zürich").find("ü"), std::string::npos) << "a two-byte letter stays whole";
    // Words of one repeated letter look the same however they are shuffled, so only the blanks are
    // tested.
    EXPECT_EQ(Page_Question::ScrambleSentence("  aa"), "aa") << "leading blanks are dropped";
    EXPECT_EQ(Page_Question::ScrambleSentence("aa  bb"), "aa  bb") << "inner blanks stay";

    // Longer answers make it very unlikely that a shuffle happens to give back the plain text,
    // which the count at the end relies on.
    question.options = {"Mediterranean Sea", "Arabian Desert", "Sinai Peninsula", "Nile Delta"};
    Open(question);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(std::count(question.options.begin(), question.options.end(), Label(b)), 1) << "difficulty 0: plain";

    quiz.difficulty = 1;
    engine::Random::Seed(3);
    // Repeats the steps of Open without its 60-frame wait, so the changes are watched from the
    // first frame.
    page->DeactivatePage();
    page->ActivatePage(game::Menu::State::Off);
    Page_Question::PrepareQuestion(question, reinterpret_cast<game::QuestionSpot*>(&quiz));
    std::array<int, 4> lastChange {};
    std::array<std::string, 4> before;
    // 58 steps of two frames take 116, which leaves 84 frames for the card to open.
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        for (int b = 0; b < 4; ++b) {
            if (!Page_Question::options[size_t(b)])
                continue;
            // Overwritten at each change, so what remains is the frame in which the label settled.
            if (Label(b) != before[size_t(b)])
                lastChange[size_t(b)] = frame;
            before[size_t(b)] = Label(b);
        }
    }
    // The first button settles after 40 steps, the last after 58; a 0.025 s wait spans two 1/60 s frames.
    const int framesPerStep = int(std::ceil(Page_Question::ScrambleStepSeconds / FrameStep));
    // 18 steps of two frames give 36, with one step of two frames allowed either way.
    EXPECT_NEAR(lastChange[3] - lastChange[0], 18 * framesPerStep, framesPerStep);
    int plain = 0;
    for (int b = 0; b < 4; ++b)
        plain += int(std::count(question.options.begin(), question.options.end(), Label(b)));
    EXPECT_EQ(plain, 0) << "the answers stay shuffled";
    // No frame follows, so the plain text must be back as soon as OnOption returns.
    page->OnOption(Page_Question::correctOptionIndex);
    EXPECT_EQ(Label(Page_Question::correctOptionIndex), "Mediterranean Sea");
}

} // namespace

// The explanation gives the answer away: on every card of a run it waits for the right answer, also
// after a card that showed it.
TEST_F(Card, TheExplanationShowsOnlyOnceTheRightAnswerIsChosen)
{
    // An unset handle counts as not shown. The whole hierarchy is asked, because a hidden parent
    // hides the label too.
    const auto explanationShown = [] {
        const engine::SceneObject* label = Page_Question::pivotLongAnswer.Get();
        return label && label->ActiveInHierarchy();
    };
    // The second and third cards check that an explanation shown earlier does not stay visible.
    for (int card = 0; card < 3; ++card) {
        SCOPED_TRACE("card " + std::to_string(card + 1));
        // A different text per card lets the comparison below catch one left over from the card
        // before.
        question.answer = "The Nile, card " + std::to_string(card + 1) + ".";
        Open(question);
        EXPECT_FALSE(explanationShown()) << "before any answer";
        page->OnOption(WrongButton());
        // Gives a delayed reveal time to appear, so its absence is not just a matter of checking
        // too early.
        Step(30);
        EXPECT_FALSE(explanationShown()) << "after a wrong answer";
        page->OnOption(Page_Question::correctOptionIndex);
        Step(30);
        ASSERT_TRUE(explanationShown());
        EXPECT_EQ(Page_Question::pivotLongAnswer->GetComponent<engine::Label>()->Text(), question.answer);
        page->OnContinue();
        Step(90);
    }
}
