/*
 * These tests feed shapefile bytes, built in memory by the fixture's helpers, to the shape reader
 * and check the rings, rectangles, log lines and errors that come out. Some go through
 * LoadFromBytes directly, others write a file and load it through CreateShape, which also keeps a
 * cache by name. The last group skips the reading: it builds shapes with numbered points, so that
 * after the fix-up of special records the x values tell which points went where.
 */
#include "MapFixture.h"

#include "engine/base/Log.h"

using engine::LogLevel;
using engine::Vec2;
using game::Shape;

namespace {

class ShapeReader : public MapFixture {};

// One ring as the file stores it and as the reader should keep it.
struct RingCase {
    const char* what;
    MapRing stored;
    MapRing kept;
};

} // namespace

TEST_F(ShapeReader, KeepsEachRingWithoutItsClosingPointOrConsecutiveRepeats)
{
    // A point goes when it equals the one kept before it, within a small tolerance, and the end of
    // the ring goes when it equals the start. In the last case removing one closing point would
    // still leave (0, 0) at the end, so that one has to go too. Equal points with others between
    // them stay.
    const RingCase cases[] = {
        {"square closed by a repeat", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"repeat in the middle", {{0, 0}, {0, 1}, {0, 1}, {1, 1}, {0, 0}}, {{0, 0}, {0, 1}, {1, 1}}},
        {"repeat within the kit's tolerance", {{0, 0}, {0, 1}, {0.000005f, 1}, {1, 1}, {0, 0}}, {{0, 0}, {0, 1}, {1, 1}}},
        {"equal but not consecutive", {{0, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}, {0, 0}},
            {{0, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}}},
        {"last kept point equals the first", {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 0}}, {{0, 0}, {0, 1}, {1, 1}}},
    };
    for (const RingCase& c : cases) {
        Shape shape;
        // The return value is the number of records, here one for the single ring.
        ASSERT_EQ(shape.LoadFromBytes(Polygons({{c.stored}}), "rings.shp"), 1) << c.what;
        ASSERT_EQ(shape.records[0].parts.size(), 1u) << c.what;
        EXPECT_EQ(Points(shape.records[0].parts[0].poly), c.kept) << c.what;
    }
}

TEST_F(ShapeReader, ReadsPartsInOrderWithTheirBoundingRectangles)
{
    Shape shape;
    engine::Log::Capture log;
    const Ring first {{10, -5}, {10, 5}, {12, 5}, {10, -5}};
    const Ring second {{-3, 1}, {-3, 2}, {-1, 2}, {-3, 1}};
    // The second record has no parts. It still counts as a shape, so the log must name two shapes
    // and two parts, both parts from the first record.
    ASSERT_EQ(shape.LoadFromBytes(Polygons({{first, second}, {}}), "parts.shp"), 2);
    const auto& parts = shape.records[0].parts;
    ASSERT_EQ(parts.size(), 2u);
    // This ring runs clockwise, which in a shapefile marks an outer ring, so a second part is not
    // a hole merely for coming second.
    EXPECT_FALSE(parts[1].is_hole);
    // The rectangle is the lowest corner plus the size: x runs from 10 to 12 and y from -5 to 5,
    // giving a width of 2 and a height of 10.
    EXPECT_EQ(parts[0].rect.x, 10);
    EXPECT_EQ(parts[0].rect.y, -5);
    EXPECT_EQ(parts[0].rect.width, 2);
    EXPECT_EQ(parts[0].rect.height, 10);
    EXPECT_EQ(Points(parts[1].poly), (Ring {{-3, 1}, {-3, 2}, {-1, 2}}));
    EXPECT_TRUE(shape.records[1].parts.empty());
    EXPECT_TRUE(log.Contains("num shapes loaded: 2"));
    EXPECT_TRUE(log.Contains("num parts loaded: 2"));
}

TEST_F(ShapeReader, OtherShapeTypesAndAnEmptyFileGiveNoRecords)
{
    for (const int32_t type : {1, 15}) {
        engine::Log::Capture log;
        // Each type gets a file name of its own, because CreateShape caches by name and would
        // answer the second round with the first shape.
        const std::string name = Write("type" + std::to_string(type) + ".shp", ShpFile({PolygonContent({})}, type));
        const Shape* shape = Shape::CreateShape(name);
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->records.empty());
        ASSERT_EQ(log.Lines().size(), 1u) << type;
        EXPECT_EQ(log.Lines()[0].text, "ShapeFile '" + name + "' loaded, num_shapes = 0");
    }
    Shape empty;
    engine::Log::Capture log;
    // The length field counts 16-bit words, so 50 means 100 bytes, which is the file header alone.
    // The record that follows lies beyond the stated length and must be ignored without an error.
    EXPECT_EQ(empty.LoadFromBytes(ShpFile({PolygonContent({{{0, 0}, {0, 1}, {1, 0}, {0, 0}}})}, 5, 50), "x.shp"), 0);
    EXPECT_TRUE(log.Contains("num shapes loaded: 0"));
    EXPECT_TRUE(log.Contains("num parts loaded: 0"));
}

TEST_F(ShapeReader, CachesEachFileByItsNameAsPassed)
{
    const std::string name = Write("cached.shp", Polygons({{{{0, 0}, {0, 1}, {1, 0}, {0, 0}}}}));
    Shape* first = Shape::CreateShape(name);
    ASSERT_NE(first, nullptr);
    // With the file gone, the second call can only succeed from the cache, and it must return the
    // same object.
    std::filesystem::remove(name);
    EXPECT_EQ(Shape::CreateShape(name), first);
}

// A file that lies about its sizes or ends early is refused with the file and record named; nothing
// is cached and nothing is read beyond the bytes.
TEST_F(ShapeReader, RefusesTruncatedAndLyingFiles)
{
    // The patches below rely on the layout of polygon content: a type of 4 bytes, a box of 32, the
    // part count at byte 36, the point count at 40, and the part starts from 44 on.
    const std::string good = PolygonContent({{{0, 0}, {0, 1}, {1, 0}, {0, 0}}});
    std::string manyPoints = good;
    const int32_t lie = 1000;
    std::memcpy(manyPoints.data() + 40, &lie, 4);
    std::string fallingStart = PolygonContent({{{0, 0}, {0, 1}, {1, 0}, {0, 0}}, {{5, 5}, {5, 6}, {6, 5}, {5, 5}}});
    const int32_t back = 0;
    // Byte 48 holds the start of the second part. Set to 0 it equals the first start, and starts
    // must strictly rise.
    std::memcpy(fallingStart.data() + 48, &back, 4);
    std::string startPastPoints = fallingStart;
    // The two rings have 8 points together, numbered 0 to 7, so a start of 8 is the first value
    // out of range.
    const int32_t past = 8;
    std::memcpy(startPastPoints.data() + 48, &past, 4);
    std::string negativeParts = good;
    const int32_t negative = -1;
    std::memcpy(negativeParts.data() + 36, &negative, 4);
    const std::string twoRecords = ShpFile({good, good});

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Record numbers in the messages count from 0. A length field of 500 claims 1000 bytes; record
    // 0 is read in full, and the failure comes when record 1 is sought past the real end. Cutting
    // 10 bytes off two records likewise spares record 0.
    const Case cases[] = {
        {"header cut short", twoRecords.substr(0, 60), "header"},
        {"length field beyond the file", ShpFile({good}, 5, 500), "record 1: runs past"},
        {"record cut short", twoRecords.substr(0, twoRecords.size() - 10), "record 1: runs past"},
        {"point count beyond the content", ShpFile({manyPoints}), "record 0: 1 parts and 1000 points do not fit"},
        {"negative part count", ShpFile({negativeParts}), "record 0: -1 parts"},
        {"part starts falling", ShpFile({fallingStart}), "record 0: its part starts do not rise"},
        {"part start past the points", ShpFile({startPastPoints}), "record 0: its part starts do not rise"},
    };
    for (const Case& c : cases) {
        engine::Log::Capture log;
        // All cases share one file name, so an entry cached for one would also answer for the
        // next.
        const std::string name = Write("bad.shp", c.bytes);
        EXPECT_EQ(Shape::CreateShape(name), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "ShapeFile '" + name + "': ")) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.what << ": " << log.Lines().back().text;
        // A second call must fail as well, which shows that the refused file left no shape in the
        // cache.
        EXPECT_EQ(Shape::CreateShape(name), nullptr) << c.what << ": cached";
    }
}

TEST_F(ShapeReader, CompanionTableNameFollowsTheGeometryName)
{
    struct Case {
        std::string entered;
        std::string geometry;
        std::string table;
    };
    const Case cases[] = {
        {"maps/world.shp", "maps/world.shp", "maps/world.dbf"},
        {"maps/World.SHP", "maps/World.SHP", "maps/World.dbf"},
        {"maps/world", "maps/world.shp", "maps/world.dbf"},
        {"maps/world.shp.bak", "maps/world.shp.bak", "maps/world.shp.dbf"},
    };
    // The case is copied because the call may change the name it is given: "maps/world" comes back
    // as "maps/world.shp". A name that already has an extension stays as entered, and only its
    // last extension is exchanged for the table's, with ".SHP" treated like ".shp".
    for (Case c : cases) {
        EXPECT_EQ(Shape::CompanionTableName(c.entered), c.table);
        EXPECT_EQ(c.entered, c.geometry);
    }
}

namespace {

// A shape whose record `index` has a numbered first ring of n points (x = point number) and maybe a second.
Shape NumberedShape(size_t index, int n, bool secondPart)
{
    Shape shape;
    // The records before the index exist but stay empty; the record asked for is the last one.
    shape.records.resize(index + 1);
    Shape::Record& record = shape.records[index];
    record.parts.resize(secondPart ? 2 : 1);
    for (int i = 0; i < n; ++i)
        record.parts[0].poly.AddVertex({float(i), 0});
    if (secondPart)
        record.parts[1].poly.AddVertex({-1, -1});
    return shape;
}

std::vector<float> Xs(const game::Polygon& poly)
{
    std::vector<float> xs;
    for (const Vec2 p : poly.vertices)
        xs.push_back(p.x);
    return xs;
}

// Both ends are included, so Span(498, 836) has 339 values.
std::vector<float> Span(int first, int last)
{
    std::vector<float> xs;
    for (int i = first; i <= last; ++i)
        xs.push_back(float(i));
    return xs;
}

std::vector<float> Join(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(ShapeReader, FixUpCutsTheKnownRingsAndSkipsRowsThatDoNotFit)
{
    Shape second = NumberedShape(112, 900, true);
    second.ModifySpecialShapes("maps/countries_110m.shp");
    ASSERT_EQ(second.records[112].parts.size(), 2u);
    // The cut takes points 498 to 836 out as the first part. The rest of the ring replaces the old
    // second part, and both parts keep the two cut points, so they share an edge without a gap.
    EXPECT_EQ(Xs(second.records[112].parts[0].poly), Span(498, 836));
    EXPECT_EQ(Xs(second.records[112].parts[1].poly), Join(Span(0, 498), Span(836, 899)));
    // The rectangle has to be computed anew: the old second part was a single point, while the new
    // one runs from 0 to 899.
    EXPECT_EQ(second.records[112].parts[1].rect.width, 899);
    // Applied again, the first part is below the threshold: nothing changes.
    second.ModifySpecialShapes("maps/countries_110m.shp");
    EXPECT_EQ(Xs(second.records[112].parts[0].poly), Span(498, 836));

    // This record has no second part, and here the rest of the ring is appended as one. The name
    // "110" alone is enough to select the fix-up.
    Shape appended = NumberedShape(95, 600, false);
    appended.ModifySpecialShapes("110");
    ASSERT_EQ(appended.records[95].parts.size(), 2u);
    EXPECT_EQ(Xs(appended.records[95].parts[0].poly), Span(315, 573));
    EXPECT_EQ(Xs(appended.records[95].parts[1].poly), Join(Span(0, 315), Span(573, 599)));

    Shape large = NumberedShape(1380, 10001, true);
    large.ModifySpecialShapes("world50m");
    // In this row the cut points are not shared: the first part starts at 6124 and the rest stops
    // at 6123, then goes on at 7837 after 7836.
    EXPECT_EQ(Xs(large.records[1380].parts[0].poly), Span(6124, 7836));
    EXPECT_EQ(Xs(large.records[1380].parts[1].poly), Join(Span(0, 6123), Span(7837, 10000)));

    struct Skipped {
        const char* what;
        Shape shape;
        size_t record;
        const char* warning;
    };
    // 600 points end at number 599, before the cut's end at 836, and 550 end at 549, before 573.
    // The middle case is long enough, but its row replaces a second part and finds none.
    Skipped skipped[] = {
        {"first part ends inside the cut", NumberedShape(112, 600, true), 112, "end before the cut"},
        {"no second part to replace", NumberedShape(112, 900, false), 112, "no second part"},
        {"cut of the appended row beyond the ring", NumberedShape(95, 550, false), 95, "end before the cut"},
    };
    for (Skipped& s : skipped) {
        // The state is taken before the call, since a skipped row must come out with its points
        // and part count untouched, not half cut.
        const auto before = Xs(s.shape.records[s.record].parts[0].poly);
        const size_t parts = s.shape.records[s.record].parts.size();
        engine::Log::Capture log;
        s.shape.ModifySpecialShapes("countries_110m.shp");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, s.warning)) << s.what;
        EXPECT_EQ(Xs(s.shape.records[s.record].parts[0].poly), before) << s.what;
        EXPECT_EQ(s.shape.records[s.record].parts.size(), parts) << s.what;
    }

    // The ring would fit the cut, but this name selects no fix-up, so all 900 points must remain.
    Shape other = NumberedShape(112, 900, true);
    other.ModifySpecialShapes("countries.shp");
    EXPECT_EQ(other.records[112].parts[0].poly.GetNumVertices(), 900);
}
