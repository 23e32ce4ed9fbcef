/*
 * Checks the sliding line of entries in the trunk, its width and announcement speed, and which new
 * acquisitions stay pending there. The line is a plain object: tests set position and speed, call
 * Step() with a fixed frame time and an optional finger movement, and read the fields back. The
 * acquisition hooks instead share static pointers to the last thing acquired in each collection.
 * Those pointers refer to variables inside the tests, so the fixture has to clear them after each
 * one.
 */
#include "progression/Carousel.h"
#include "progression/Page_Inventory.h"
#include "progression/SubPage_Characters.h"
#include "progression/SubPage_Hats.h"
#include "progression/SubPage_Items.h"
#include "progression/SubPage_Souvenirs.h"

#include "characters/ItemType.h"
#include "characters/NPCInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace game;

namespace {

// A fixed frame of a sixtieth of a second. Expected speeds and frame counts below are worked out
// from it.
constexpr float Dt = 1.0f / 60;

// Released lines settle on their entry; the ends hold; a fast line only loses speed to friction.
TEST(Carousel, ReleasedLinesSettleOnTheNearestEntryWithinTheEnds)
{
    // Entries rest 500 apart, so entry 2 is at 1000. Ties round to the even entry: 250 / 500 = 0.5
    // goes to 0, while 750 / 500 = 1.5 goes to 2. The position is held between -250 and 500 *
    // (count - 0.5), which is 2250 for five entries. With no entries both ends are -250, so the
    // line stops there.
    const struct {
        const char* what;
        int count;
        float x;
        float speed;
        float settlesAt;
    } cases[] = {
        {"halfway to entry 1 goes to the even entry 0", 5, 250, 0, 0},
        {"halfway to entry 2 from 1 goes to the even entry 2", 5, 750, 0, 1000},
        {"before the first entry", 5, -250, 0, 0},
        {"beyond the last entry", 5, 2250, 0, 2000},
        {"a flick against the start", 5, -200, -3000, 0},
        {"a flick against the end", 5, 1900, 3000, 2000},
        {"one entry, dragged to the left", 1, -250, 0, 0},
        {"one entry, dragged to the right", 1, 250, 0, 0},
        {"no entries", 0, 700, 400, -250},
    };
    for (const auto& c : cases) {
        Carousel line;
        line.currentX = c.x;
        line.dragSpeed = c.speed;
        float lowest = c.x;
        float highest = c.x;
        // Ten seconds of game time, ample for the line to come to rest.
        for (int frame = 0; frame < 600; ++frame) {
            line.Step(c.count, Dt, std::nullopt, {});
            lowest = std::min(lowest, line.currentX);
            highest = std::max(highest, line.currentX);
        }
        EXPECT_NEAR(line.currentX, c.settlesAt, 0.5f) << c.what;
        // Skipped for the empty line, which starts at 700, outside its own limits, so the recorded
        // extremes would include that start.
        if (c.count > 0) {
            EXPECT_GE(lowest, -Carousel::Spacing / 2) << c.what;
            EXPECT_LE(highest, Carousel::Spacing * (float(c.count) - 0.5f)) << c.what;
        }
    }
}

TEST(Carousel, AFastLineGlidesUnderFrictionAloneUntilItIsSlowEnough)
{
    Carousel line;
    line.currentX = 1000;
    // Above the speed of 1000 under which the pull towards an entry sets in.
    line.dragSpeed = 1500;
    line.Step(20, Dt, std::nullopt, {});
    // About 8 % lost in a frame, and no pull back onto entry 2.
    EXPECT_NEAR(line.dragSpeed, 1500 * (1 - 5 * Dt), 0.01f);
    // Starts at 1 for the step already taken. Each frame keeps 11/12 of the speed: 1500, 1375,
    // 1260, 1155, 1059, 971, so the fifth step is the first to end below 1000.
    int frames = 1;
    while (line.dragSpeed >= 1000) {
        line.Step(20, Dt, std::nullopt, {});
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    const float before = line.dragSpeed;
    // By now the line is near 1100, past entry 2 at 1000, which is still the nearest. The pull
    // therefore points backwards and takes off more than friction alone.
    line.Step(20, Dt, std::nullopt, {});
    EXPECT_LT(line.dragSpeed, before * (1 - 5 * Dt) - 1) << "below the threshold the pull brakes it too";
}

TEST(Carousel, ADragMovesTheLineAgainstTheFinger)
{
    Carousel line;
    // A finger movement of 12 in one frame becomes a speed of -12 * 60 = -720, and over the same
    // frame that moves the line by exactly -12. No friction is taken off while dragging.
    line.Step(5, Dt, 12.0f, {});
    EXPECT_FLOAT_EQ(line.dragSpeed, -12 / Dt);
    EXPECT_NEAR(line.currentX, -12, 1e-3f);
    // A frame of no game time keeps the speed rather than dividing by zero.
    line.Step(5, 0, 6.0f, {});
    // The movement of 6 is dropped: the old speed is kept, and over zero time it moves nothing.
    EXPECT_FLOAT_EQ(line.dragSpeed, -12 / Dt);
    EXPECT_NEAR(line.currentX, -12, 1e-3f);
}

TEST(Carousel, TheCentredEntryShowsItsInfoAtRestAndHidesItMoving)
{
    const Carousel::Thresholds items;
    // Two sets of limits keep the info from flickering. It appears only inside the rest limits and
    // disappears only beyond the moving limits; in between it stays as it was. A hat at 40 is
    // outside 10 but inside 50, so an info already showing remains.
    const Carousel::Thresholds hats {.restSpeed = 10, .restDistance = 10, .restNeedsNoDrag = true, .movingSpeed = 500,
        .movingDistance = 50};
    // A drag of 0 is still a finger on the screen, unlike no value at all, and for hats that alone
    // prevents showing. A drag of 10 in one frame is a speed of 600, beyond the hats' 500, so the
    // info goes even at distance 0.
    const struct {
        const char* what;
        const Carousel::Thresholds& thresholds;
        float x;
        bool wasShowing;
        std::optional<float> drag;
        bool shows;
    } cases[] = {
        {"item at rest", items, 1, false, std::nullopt, true},
        {"item pulled on faster than rest", items, 10, false, std::nullopt, false},
        {"hat not close enough", hats, 15, false, std::nullopt, false},
        {"hat at rest", hats, 1, false, std::nullopt, true},
        {"hat held still under the finger", hats, 1, false, 0.0f, false},
        {"item between the tests keeps it", items, 10, true, std::nullopt, true},
        {"item far from its entry", items, 150, true, std::nullopt, false},
        {"hat between the tests keeps it", hats, 40, true, std::nullopt, true},
        {"hat dragged fast", hats, 0, true, 10.0f, false},
    };
    for (const auto& c : cases) {
        Carousel line;
        line.currentX = c.x;
        line.showInfo = c.wasShowing;
        const Carousel::Result step = line.Step(5, Dt, c.drag, c.thresholds);
        // The result carries the state from before the step, so a caller can compare it with
        // showInfo and act only on a change.
        EXPECT_EQ(step.wasShowing, c.wasShowing) << c.what;
        EXPECT_EQ(line.showInfo, c.shows) << c.what;
    }
}

TEST(Trunk, TheStripIsTheSettingsWidthCentredAndNeverWiderThanTheScreen)
{
    // The result is a share of the screen width, with the screen scaled to a height of 1536. At
    // 16:9 the width becomes 1536 * 1920 / 1080 = 2730.667, so 1200 units take about 0.44 of it.
    // The narrow screen is only 921.6 wide, less than 1200, so the share is capped at 1.
    const struct {
        const char* what;
        float width, height;
        float share;
    } cases[] = {
        {"4:3", 2048, 1536, 1200.0f / 2048},
        {"16:9", 1920, 1080, 1200.0f / 2730.667f},
        {"21:9", 2520, 1080, 1200.0f / 3584},
        {"narrow", 600, 1000, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Page_Inventory::StripWidth(1200, c.width, c.height), c.share, 1e-4f) << c.what;
}

TEST(Trunk, ALongListOfCharactersIsAnnouncedFasterInItsMiddle)
{
    // The expected values follow 1 + 0.2 * (min(j, n - j) - 1), but never below 1. Entry 4 of 8
    // gives 1 + 0.2 * 3 = 1.6, and entry 13 of 20 gives 1 + 0.2 * 6 = 2.2.
    const float eight[] = {1, 1, 1.2f, 1.4f, 1.6f, 1.4f, 1.2f, 1};
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR(SubPage_Characters::AnnounceFactor(j, 8), eight[j], 1e-5f) << j;
    const struct {
        int n, j;
        float factor;
    } cases[] = {{20, 6, 2}, {20, 7, 2.2f}, {20, 10, 2.8f}, {20, 13, 2.2f}, {20, 14, 2}, {50, 20, 4.8f}, {50, 21, 5},
        {50, 29, 5}, {50, 30, 4.8f}, {50, 49, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(SubPage_Characters::AnnounceFactor(c.j, c.n), c.factor, 1e-5f) << c.n << " at " << c.j;
}

class TrunkHooks : public ::testing::Test {
protected:
    // The static pointers still hold addresses of the finished test's variables; left in place,
    // the next acquisition would mark an object that no longer exists.
    ~TrunkHooks() override { Page_Inventory::Reset(); }

    // Wearable makes a hat, piece makes a souvenir, and neither makes a plain item. The hooks
    // remember addresses, so the result must be kept in a variable that outlives the calls.
    static ItemType Type(const char* name, bool wearable, bool piece)
    {
        ItemType type;
        type.name = name;
        type.wearable = wearable;
        type.isWonderPiece = piece;
        return type;
    }
};

// Only the newest acquisition of each collection stays pending; an entry acquired again, or heard twice
// as a piece collected on the globe is, keeps its own mark.
TEST_F(TrunkHooks, OnlyTheNewestOfEachCollectionStaysPending)
{
    ItemType hats[] = {Type("Beret", true, false), Type("Top Hat", true, false), Type("Straw Hat", true, false)};
    for (ItemType& hat : hats)
        SubPage_Hats::AcquireHat(hat);
    // True means nothing is left to announce. Each new hat sets this on the one before it, so only
    // the last stays false.
    EXPECT_TRUE(hats[0].announcedInInventory);
    EXPECT_TRUE(hats[1].announcedInInventory);
    EXPECT_FALSE(hats[2].announcedInInventory);

    ItemType compass = Type("Compass", false, false);
    SubPage_Items::AcquireItem(compass);
    // The previous acquisition is now the compass itself, and marking it would silence the very
    // thing just acquired.
    SubPage_Items::AcquireItem(compass);
    EXPECT_FALSE(compass.announcedInInventory) << "the same type twice";

    ItemType first = Type("Big Ben 1", false, true);
    ItemType second = Type("Big Ben 2", false, true);
    SubPage_Souvenirs::AcquirePiece(first);
    SubPage_Souvenirs::AcquirePiece(second);
    SubPage_Souvenirs::AcquirePiece(second);
    EXPECT_TRUE(first.announcedInInventory);
    EXPECT_FALSE(second.announcedInInventory) << "a piece heard twice";

    NPCInfo guide;
    NPCInfo baker;
    SubPage_Characters::AcquireCharacter(guide);
    SubPage_Characters::AcquireCharacter(baker);
    EXPECT_TRUE(guide.announcedInInventory);
    EXPECT_FALSE(baker.announcedInInventory);

    // Each hook hears only its own kind.
    ItemType hat = Type("Beret", true, false);
    // A hat is offered to the two hooks that do not handle hats. Both must ignore it and keep
    // their own last acquisition.
    SubPage_Items::AcquireItem(hat);
    SubPage_Souvenirs::AcquirePiece(hat);
    EXPECT_EQ(SubPage_Items::lastAcquiredItem, &compass);
    EXPECT_EQ(SubPage_Souvenirs::lastAcquiredPiece, &second);

    // A new game forgets them all, so nothing is marked by an acquisition of the last game.
    Page_Inventory::ClearContent();
    // The first item after the clear has no predecessor. Taking the compass afterwards marks the
    // kite, which shows that tracking has started afresh.
    ItemType next = Type("Kite", false, false);
    SubPage_Items::AcquireItem(next);
    compass.announcedInInventory = false;
    SubPage_Items::AcquireItem(compass);
    EXPECT_TRUE(next.announcedInInventory);
    EXPECT_EQ(SubPage_Hats::lastAcquiredHat, nullptr);
    EXPECT_EQ(SubPage_Characters::lastAcquiredCharacter, nullptr);
}

TEST_F(TrunkHooks, WithEveryAcquisitionAnnouncedNothingIsMarked)
{
    // With the switch off, a newer acquisition leaves the older one pending, where the kite would
    // otherwise be marked by the kettle. The switch is static and is not set back here; cleaning
    // up is left to the fixture.
    Page_Inventory::onlyAnnounceMostRecentAcquisition = false;
    ItemType a = Type("Kite", false, false);
    ItemType b = Type("Kettle", false, false);
    SubPage_Items::AcquireItem(a);
    SubPage_Items::AcquireItem(b);
    EXPECT_FALSE(a.announcedInInventory);
}

} // namespace
