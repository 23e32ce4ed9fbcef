/*
 * Runs the achievement list and the star panel as loaded pages, driven by menu state changes and
 * counted frames. Tests write to the static achievement table and `GameState`, open a page, step
 * until its animation has passed the point of interest, then read the page's state, rows and the
 * player's money, tokens or stars. A menu change needs a following step before the page has
 * reacted. Because table and page instance are static, the list fixtures reset them around each
 * test, and the achievement states must be set before the list is opened, when its rows are built.
 */
#include "BarFixture.h"

#include "progression/Achievement.h"
#include "progression/AchievementEntry.h"
#include "progression/Page_AchievementList.h"
#include "progression/Page_Achievements.h"

#include "globe/InputController.h"

#include "world/CityController.h"

#include "engine/animation/Animation.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"

using namespace bar;
using C = Achievement::Category;
using S = Achievement::State;
using ListState = Page_AchievementList::State;

namespace {

constexpr int ListState_ = int(Menu::State::AchievementList);

// The shipped list over the shipped status bar, opened from the board.
class AchievementList : public BarFixture {
protected:
    AchievementList() : BarFixture({{"Page_GameState", -1}, {"Page_AchievementList", ListState_}})
    {
        // Static state from an earlier test has to be gone before `Load` builds the pages.
        Achievement::Reset();
        Page_AchievementList::Reset();
        CityController::Reset();
        Load();
        ShowOnBoard();
    }
    ~AchievementList() override
    {
        Achievement::Reset();
        Page_AchievementList::Reset();
    }

    // Usable only once the page has been loaded.
    static Page_AchievementList& List() { return *Page_AchievementList::instance; }

    // The 120 frames, two seconds, also cover the scroll to an unclaimed reward. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void Open()
    {
        Menu::SetState(Menu::State::AchievementList);
        Step(120);
        ASSERT_EQ(List().GetState(), ListState::OPEN);
    }

    // The reference leads into the shared table, so setting a state through it changes what the
    // page shows. Without a match the test is marked as failed, and the first entry merely keeps
    // the reference valid.
    static Achievement& Entry(C category, int count)
    {
        for (Achievement& a : Achievement::All())
            if (a.category == category && a.count == count)
                return a;
        ADD_FAILURE() << "no entry";
        return Achievement::All().front();
    }
    // The pointer difference is the index, so the argument must be the table's own element and not
    // a copy.
    static int RowOf(const Achievement& a) { return int(&a - Achievement::All().data()); }
    // Rows exist only while the list is open; before that the index would run past an empty
    // vector.
    static AchievementEntry& Row(const Achievement& a) { return *List().entries[size_t(RowOf(a))]; }
    // A missing component counts as hidden. Only the object's own flag is read, not those of its
    // parents.
    static bool Shown(const engine::Component* c) { return c && c->Object().ActiveSelf(); }
    static bool Shown(const engine::Handle<engine::SceneObject>& o) { return o && o->ActiveSelf(); }
    static std::string Percent(const AchievementEntry& row) { return row.labelPercentage->Text(); }

    // Taps the row's claim button, as the content binds it.
    static void Claim(const Achievement& a)
    {
        engine::Button* button = Row(a).btnClaim.Get();
        ASSERT_NE(button, nullptr);
        button->Click();
    }

    // Frames until the entry's claim is done, at most five seconds.
    void StepUntilClaimed(const Achievement& a)
    {
        // Ends as soon as the state leaves CLAIMING or when the frames run out, so callers check
        // the final state themselves.
        for (int i = 0; i < 300 && a.state == S::CLAIMING; ++i)
            Step();
    }
};

} // namespace

TEST(AchievementRow, PercentageRoundsAndMarksAnUnbegunBinaryEntry)
{
    // 0.125 is exact in binary, so 12.5 is a true tie and rounds up to 13. 0.996 shows as 100%
    // before the goal is reached, and the dash appears only for a binary entry at exactly zero.
    const struct {
        float progress;
        bool binary;
        const char* text;
    } cases[] = {{0, true, "-"}, {0, false, "0%"}, {0.996f, false, "100%"}, {0.5f, true, "50%"}, {0.004f, false, "0%"},
        {0.125f, false, "13%"}};
    for (const auto& c : cases)
        EXPECT_EQ(AchievementEntry::PercentageText(c.progress, c.binary), c.text) << c.progress << " " << c.binary;
}

// Every opening rebuilds one row per entry in table order; each row shows what its state allows.
TEST_F(AchievementList, RowsShowWhatEachStateAllows)
{
    // 996 of 1000 rounds to 100% but is not reached, so the row still shows a percentage and no
    // claim button. The streak of 5 does meet its goal and can be claimed without its state being
    // set here.
    GameState::numQuestionsAnswered = 996;
    GameState::currentStreak = 5;
    Entry(C::VISIT_EUROPE, 1).state = S::UNLOCKED;
    Entry(C::SPACE_VIEW, 1).state = S::ACCOMPLISHED;
    Entry(C::VISIT_NORTHAMERICA, 1).state = S::CLAIMED;
    Open();
    ASSERT_EQ(List().entries.size(), Achievement::All().size());
    EXPECT_FALSE(List().pivotOrig->ActiveSelf()) << "the template stays hidden";

    // The flags say which of percentage, claim button and check mark is visible. An accomplished
    // entry shows none of them, only a full bar, until a check unlocks it. A null text means that
    // the percentage is hidden and not compared.
    const struct {
        Achievement& entry;
        bool percent, claim, check;
        const char* text;
    } rows[] = {
        {Entry(C::NUM_VISITED_CITIES, 10), true, false, false, "0%"},
        {Entry(C::NUM_QUESTIONS_ANSWERED, 1000), true, false, false, "100%"},
        {Entry(C::TOP_OF_THE_WORLD, 1), true, false, false, "-"},
        {Entry(C::LENGTH_OF_STREAK, 5), false, true, false, nullptr},
        {Entry(C::VISIT_EUROPE, 1), false, true, false, nullptr},
        {Entry(C::SPACE_VIEW, 1), false, false, false, nullptr},
        {Entry(C::VISIT_NORTHAMERICA, 1), false, false, true, nullptr},
    };
    for (const auto& r : rows) {
        AchievementEntry& row = Row(r.entry);
        const std::string id = r.entry.GetIDString();
        EXPECT_EQ(row.achievement, &r.entry) << id;
        EXPECT_EQ(Shown(row.labelPercentage.Get()), r.percent) << id;
        EXPECT_EQ(Shown(row.btnClaim.Get()), r.claim) << id;
        EXPECT_EQ(Shown(row.sprCheck), r.check) << id;
        // The gift count gives way to the check mark, so exactly one of the two is visible.
        EXPECT_EQ(Shown(row.labelGiftCount.Get()), !r.check) << id;
        if (r.text) {
            EXPECT_EQ(Percent(row), r.text) << id;
        }
    }
    EXPECT_FLOAT_EQ(Row(Entry(C::SPACE_VIEW, 1)).progressBar->Value(), 1);
    EXPECT_EQ(Row(Entry(C::NUM_PERFECT_CITIES, 100)).labelGiftCount->Text(), "10000");
    EXPECT_EQ(Row(Achievement::All()[0]).GetNode().LocalPosition().y, List().y0);
    // Rows are placed by table index at a fixed step from the first.
    EXPECT_EQ(Row(Achievement::All()[1]).GetNode().LocalPosition().y, List().y0 + List().dy);

    Menu::SetState(Menu::State::CityArrival);
    Step();
    EXPECT_TRUE(List().entries.empty()) << "the rows go with the page";
}

// A claim books its reward once, when its stamp ends, and only for a reached entry; the list refuses to
// close meanwhile; leaving the page cuts the stamp short and books it at once.
TEST_F(AchievementList, ClaimsBookOnceAndHoldTheListOpen)
{
    GameState::SetMoney(0);
    GameState::currentStreak = 5;
    Entry(C::VISIT_EUROPE, 1).state = S::UNLOCKED;
    Entry(C::SPACE_VIEW, 1).state = S::ACCOMPLISHED;
    Open();

    Achievement& streak = Entry(C::LENGTH_OF_STREAK, 5);
    Claim(streak);
    // The second tap falls into the same frame, when the entry is already being claimed. Were it
    // accepted, the money below would exceed 500.
    Claim(streak);
    EXPECT_EQ(streak.state, S::CLAIMING);
    List().OnExit();
    Step();
    EXPECT_EQ(List().GetState(), ListState::OPEN) << "no exit during a claim";
    StepUntilClaimed(streak);
    EXPECT_EQ(streak.state, S::CLAIMED);
    EXPECT_EQ(GameState::GetMoney(), 500) << "an entry reached since the last check is claimed at once, once";

    Achievement& accomplished = Entry(C::SPACE_VIEW, 1);
    // Called directly, since the claim button of an accomplished row is hidden.
    Row(accomplished).OnClaim();
    Step();
    EXPECT_EQ(accomplished.state, S::ACCOMPLISHED) << "an event's entry waits for the next check";

    Achievement& europe = Entry(C::VISIT_EUROPE, 1);
    const int tokens = GameState::GetNumTokens();
    Claim(europe);
    // Five frames are enough to start the stamp but not to end it, so the page is left in the
    // middle of a claim.
    Step(5);
    ASSERT_EQ(europe.state, S::CLAIMING);
    Menu::SetState(Menu::State::CityArrival);
    Step();
    EXPECT_EQ(europe.state, S::CLAIMED) << "leaving books the claim it cut short";
    EXPECT_EQ(GameState::GetNumTokens(), tokens + 2);
    EXPECT_EQ(List().GetState(), ListState::CLOSED);

    // The list is opened again from another state, so the request to close can be tested with no
    // claim running. It leads to CityArrival, not back to the state the list was opened from.
    Menu::SetState(Menu::State::Overview_Travel);
    Step();
    Open();
    List().OnExit();
    Step(60);
    EXPECT_EQ(Menu::GetState(), Menu::State::CityArrival) << "once the claims are done the list closes";
}

// The list scrolls to the first unclaimed reward only when it lies below the fourth row.
TEST_F(AchievementList, OpensScrolledToTheFirstUnclaimedRewardPastTheFourthRow)
{
    // Rows count from 0: row 3 is the fourth and stays put, row 4 is the first that scrolls, and
    // row 40 is far down the list.
    const struct {
        int row;
        bool scrolls;
    } cases[] = {{3, false}, {4, true}, {40, true}};
    for (const auto& c : cases) {
        // Clears the entry unlocked by the previous case; otherwise that one would be the first
        // unclaimed reward.
        Achievement::Reset();
        Achievement::All()[size_t(c.row)].state = S::UNLOCKED;
        Open();
        engine::ScrollView& view = *List().scrollView;
        // Read after a first opening; the page is then left and opened again, and the second
        // opening is the one that is checked.
        const float start = view.ContentOffset().y;
        Menu::SetState(Menu::State::CityArrival);
        Step();
        Menu::SetState(Menu::State::Overview_Travel);
        Step();
        Menu::SetState(Menu::State::AchievementList);
        // After 50 frames a list that scrolls is still tracking, while one that does not is
        // already open. Another 70 frames complete the 120 used by `Open`.
        Step(50);
        EXPECT_EQ(List().GetState(), c.scrolls ? ListState::TRACKING : ListState::OPEN) << c.row;
        Step(70);
        EXPECT_EQ(List().GetState(), ListState::OPEN) << c.row;
        const engine::Node& row = List().entries[size_t(c.row)]->GetNode();
        // The row's place in the content plus the content's offset is its place in the view, where
        // 0 is the middle.
        const float rowInView = row.LocalPosition().y + view.ContentOffset().y;
        if (c.scrolls)
            EXPECT_NEAR(rowInView, 0, 1) << c.row << " is centred";
        else
            EXPECT_EQ(view.ContentOffset().y, start) << c.row;
        Menu::SetState(Menu::State::CityArrival);
        Step();
        Menu::SetState(Menu::State::Overview_Travel);
        Step();
    }
}

// Checks run only where notifications may show; reached and event-completed entries unlock once.
TEST_F(AchievementList, ChecksUnlockReachedEntriesWhereNotificationsMayShow)
{
    GameState::SetMoney(100);
    GameState::currentStreak = 10;
    Achievement::MarkAsAccomplished(C::OH_DEAR);
    Menu::SetState(Menu::State::Question);
    // A refused check must not use anything up: the same entries are still found once the state
    // allows it.
    EXPECT_EQ(Achievement::CheckAchievements(), 0);
    Menu::SetState(Menu::State::Overview_Travel);
    // The marked event plus the streak entries for 5 and 10, since a streak of 10 reaches both.
    EXPECT_EQ(Achievement::CheckAchievements(), 3);
    EXPECT_EQ(Entry(C::OH_DEAR, 1).state, S::UNLOCKED);
    EXPECT_EQ(Entry(C::LENGTH_OF_STREAK, 10).state, S::UNLOCKED);
    EXPECT_EQ(Achievement::CheckAchievements(), 0);
}

namespace {

// The star panel, bound here to a state of its own so the menu can switch to it.
class StarPanel : public BarFixture {
protected:
    StarPanel() : BarFixture({{"Page_GameState", -1}, {"Page_Achievements", int(Menu::State::Streaks)}})
    {
        Load();
        ShowOnBoard();
    }
};

} // namespace

// The card opens, then its three stars pop in one after the other, spread evenly, and wait for the tap.
TEST_F(StarPanel, ThreeStarsPopInSpreadEvenly)
{
    Menu::SetState(Menu::State::Streaks);
    // The panel is found by name beside the bar, under their common parent.
    engine::Node* node = Bar().GetNode().Parent()->Find("Page_Achievements");
    ASSERT_NE(node, nullptr);
    auto* page = node->Object().GetComponent<Page_Achievements>();
    ASSERT_NE(page, nullptr);
    Step();
    // The checks fall at 1, 21 and 81 frames: the card opening, the stars popping in, and the wait
    // for the tap.
    EXPECT_EQ(page->GetStep(), Page_Achievements::AwardStep::OPEN);
    Step(20);
    EXPECT_EQ(page->GetStep(), Page_Achievements::AwardStep::SHOW_STARS);
    Step(60);
    EXPECT_EQ(page->GetStep(), Page_Achievements::AwardStep::LET_USER_COLLECT_STARS);
    EXPECT_EQ(page->Shown(), 3);
    // One star in the centre and the others 280 to either side.
    const float xs[] = {-280, 0, 280};
    for (int i = 0; i < 3; ++i) {
        const engine::Node* star = page->GetNode().Find("STARS/STAR" + std::to_string(i + 1));
        ASSERT_NE(star, nullptr);
        EXPECT_TRUE(star->Object().ActiveSelf()) << i;
        EXPECT_FLOAT_EQ(star->LocalPosition().x, xs[i]) << i;
        EXPECT_NEAR(star->LocalScale().x, 1, 1e-3) << i;
    }
}

// A tap sends the stars to the bar's counter one by one, each booked 0.15 s after its flight starts; a second tap adds nothing, and the card closes back to the board.
TEST_F(StarPanel, ATapSendsTheStarsToTheBarOneByOne)
{
    // Created before the panel opens, so that it is there for the taps and for the capture checked
    // at the end.
    engine::SceneObject::Create("Input").AddComponent<InputController>();
    Menu::SetState(Menu::State::Streaks);
    auto* page = Bar().GetNode().Parent()->Find("Page_Achievements")->Object().GetComponent<Page_Achievements>();
    ASSERT_NE(page, nullptr);
    Step(90);
    ASSERT_EQ(page->GetStep(), Page_Achievements::AwardStep::LET_USER_COLLECT_STARS);
    const int stars = GameState::numTotalStars;
    engine::InputScript script;
    const auto tap = [&] {
        script.Click(engine::Time::frameCount + 1, {400, 300});
        // The script is applied for the coming frame just before stepping into it. The frame
        // number is read anew each time because the step advances it.
        for (int i = 0; i < 2; ++i) {
            script.Apply(engine::Time::frameCount + 1);
            Step();
        }
    };
    tap();
    std::vector<int> booked;
    for (int frame = 0; frame < 60; ++frame) {
        // This tap comes before the first booking. It plays two frames that `frame` does not
        // count, which shifts `booked[0]` but not the gaps between bookings.
        if (frame == 3)
            tap();
        Step();
        // Compares with the stars recorded so far, so each entry stands for one more star and
        // holds the frame in which it was noticed.
        if (GameState::numTotalStars != stars + int(booked.size()))
            booked.push_back(frame);
    }
    ASSERT_EQ(booked.size(), 3u) << "three stars in all";
    // At 60 frames a second 0.15 s is 9 frames, and a wait ends in the frame after it runs out.
    EXPECT_NEAR(booked[0], 8, 1.5) << "booked 0.15 s after the first flight starts, not at its start";
    EXPECT_NEAR(booked[1] - booked[0], 9.5, 1) << "0.15 s apart";
    EXPECT_NEAR(booked[2] - booked[1], 9.5, 1);
    // Waits for the card to close, up to one second; the check afterwards tells the two ways out
    // of the loop apart.
    for (int i = 0; i < 60 && !Menu::IsState(Menu::State::Overview_Travel); ++i)
        Step();
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
    EXPECT_TRUE(InputController::GetCapture().empty()) << "the capture goes with the card";
}

namespace {

// The shipped list with its row template taken out.
void DropRowTemplate(nlohmann::json& page)
{
    // Leaves the other pages as they are.
    if (page["name"] != "Page_AchievementList")
        return;
    // Goes down one named level at a time and then empties the children of the last node. A name
    // that is not found leaves the pointer where it was, so the path has to match the page's
    // layout, or a higher level would be emptied.
    auto* node = &page;
    for (const char* name : {"ANIM", "FRAME", "LIST", "CONTENT"})
        for (auto& child : (*node)["children"])
            if (child["name"] == name) {
                node = &child;
                // The inner loop runs over the children of the node just left; the next name
                // starts from the new one.
                break;
            }
    (*node)["children"] = nlohmann::json::array();
}

class ListWithoutRows : public BarFixture {
protected:
    // The function is handed to the base so that the template is removed from the page's data.
    ListWithoutRows() :
        BarFixture({{"Page_GameState", -1}, {"Page_AchievementList", int(Menu::State::AchievementList)}}, &DropRowTemplate)
    {
        Achievement::Reset();
        Page_AchievementList::Reset();
    }
    ~ListWithoutRows() override { Page_AchievementList::Reset(); }
};

} // namespace

// Without its row template the list says so once, opens empty and still closes.
TEST_F(ListWithoutRows, OpensEmptyAndCloses)
{
    // Capturing starts before `Load`, because the message is expected from loading.
    engine::Log::Capture log;
    Load();
    ShowOnBoard();
    int said = 0;
    // Each matching line adds 1, so a repeated message would fail the check below.
    for (const auto& line : log.Lines())
        said += line.text.find("no row template") != std::string::npos;
    EXPECT_EQ(said, 1);
    // The label of the row's claim button, named among the page's texts, is gone too.
    const int errors = log.Count(engine::LogLevel::Error);
    // Errors were counted after loading, so those caused by the missing label do not weigh on the
    // opening and closing that follow.
    Menu::SetState(Menu::State::AchievementList);
    Step(120);
    Page_AchievementList& list = *Page_AchievementList::instance;
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.GetState(), ListState::OPEN);
    list.OnExit();
    Step(60);
    EXPECT_EQ(Menu::GetState(), Menu::State::CityArrival);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), errors) << "opening and closing add nothing";
}
