/*
 * Reads the Natural Earth country map with the globe builder's own readers and checks the result
 * three ways: against known counts, against shapelib reading the same files, and by triangulating
 * the rings. The fixture loads the table and the geometry anew for each test. Record r of the
 * geometry and row r of the table describe the same country, and Name relies on that.
 * ClockwiseArea gives the sign that the winding and triangulation checks use.
 */
#include "MapFixture.h"

#include "polygon/DelauneyTriangulation.h"
#include "polygon/IndexedPolygon.h"

#include "mesh/PolygonMesh.h"
#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"

#include <shapefil.h>

#include <cmath>
#include <memory>
#include <set>

using engine::LogLevel;
using engine::Vec2;
using game::DB_Countries;
using game::Shape;

namespace {

// Has no extension: the shapelib test adds .shp and .dbf itself.
const std::string Base = std::string(GLOBETRAIL_TOOLS_CONTENT_DIR) + "/naturalearth/naturalearth_lowres";

// The 1:110m countries as the globe builder reads them.
class NaturalEarth : public MapFixture {
protected:
    NaturalEarth()
    {
        std::string geometry = Base;
        // The table's name is derived from the geometry's, and path below keeps that name as it
        // stands after both calls.
        const std::string table = Shape::CompanionTableName(geometry);
        countries = DB_Countries::CreateDataBase(table);
        shape = Shape::CreateShape(geometry);
        path = geometry;
    }

    std::string Name(size_t record) const
    {
        // Stored values are padded with spaces to the field's width. A value of spaces only gives
        // an empty name, since npos + 1 is 0.
        std::string name = countries->records[record].GetFieldValueByIndex(countries->FindFieldBySubstring("name"));
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }

    // Shoelace area in double, positive clockwise with y up.
    static double ClockwiseArea(const MapRing& ring)
    {
        // The sum is twice the area and positive counter-clockwise, hence the minus. The ring
        // (0,0), (0,1), (1,1), (1,0) sums to -2 and gives 1. The modulo adds the edge from the
        // last point back to the first, which the rings do not store.
        double sum = 0;
        for (size_t k = 0; k < ring.size(); ++k) {
            const Vec2 a = ring[k];
            const Vec2 b = ring[(k + 1) % ring.size()];
            sum += double(a.x) * double(b.y) - double(b.x) * double(a.y);
        }
        return -sum / 2;
    }

    // Left null if loading fails, so tests check these before use. The fixture does not delete
    // them; the base fixture's destructor resets the readers.
    DB_Countries* countries = nullptr;
    Shape* shape = nullptr;
    std::string path;
};

// Counts the points the reader kept, so closing points and dropped repeats are not in it.
size_t PointCount(const Shape& shape)
{
    size_t points = 0;
    for (const auto& record : shape.records)
        for (const auto& part : record.parts)
            points += size_t(part.poly.GetNumVertices());
    return points;
}

// Turns Latin-1 into UTF-8, the form our reader returns. The letter ô, byte 0xF4, becomes 0xC0 | 3
// = 0xC3 and 0x80 | 0x34 = 0xB4.
std::string Latin1(const char* bytes)
{
    std::string text;
    for (const char* c = bytes; *c; ++c) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and pass as
        // ASCII.
        const auto code = static_cast<unsigned char>(*c);
        if (code < 0x80)
            text += *c;
        else
            text += {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
    }
    return text;
}

// Numbers are padded on the left and text on the right, so both ends are cut. Shapelib returns its
// values without this padding.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

TEST_F(NaturalEarth, ReadsEveryRecordPartAndField)
{
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(countries, nullptr);
    EXPECT_EQ(shape->records.size(), 177u);
    size_t parts = 0;
    for (const auto& record : shape->records)
        parts += record.parts.size();
    EXPECT_EQ(parts, 288u);
    // 10,643 stored, less 288 closing points, 36 consecutive repeats and 3 last points equal to the first.
    EXPECT_EQ(PointCount(*shape), 10316u);

    ASSERT_EQ(countries->records.size(), 177u);
    const std::vector<std::tuple<std::string, int, int>> fields {
        {"pop_est", 'N', 24}, {"continent", 'C', 80}, {"name", 'C', 80}, {"iso_a3", 'C', 80}, {"gdp_md_est", 'N', 18}};
    ASSERT_EQ(countries->field_info_list.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(countries->field_info_list[i].name, std::get<0>(fields[i]));
        EXPECT_EQ(countries->field_info_list[i].type, std::get<1>(fields[i]));
        EXPECT_EQ(countries->field_info_list[i].length, std::get<2>(fields[i]));
    }
    EXPECT_EQ(countries->FindFieldBySubstring("name"), 2);
    EXPECT_EQ(countries->records[0].GetFieldValueByIndex(2), "Fiji" + std::string(76, ' '));
    EXPECT_EQ(shape->records[0].parts.size(), 3u);
    // The padding is counted in stored bytes: the name takes 13 in Latin-1, and 13 + 67 = 80. In
    // UTF-8 the value is one byte longer.
    EXPECT_GE(countries->FindRecordFieldIdxByName(2, "C\xC3\xB4te d'Ivoire" + std::string(67, ' ')), 0);
}

TEST_F(NaturalEarth, FixUpLeavesThisFileAlone)
{
    ASSERT_NE(shape, nullptr);
    // A copy by value, so the comparison is not with the records being changed.
    const std::vector<Shape::Record> before = shape->records;
    // The fix-up is given the file's name, so it is tried with the real path and with another name
    // for this map.
    for (const std::string& name : {path, std::string("countries_110m.shp")}) {
        shape->ModifySpecialShapes(name);
        ASSERT_EQ(shape->records.size(), before.size());
        for (size_t r = 0; r < before.size(); ++r) {
            ASSERT_EQ(shape->records[r].parts.size(), before[r].parts.size()) << name << " record " << r;
            for (size_t p = 0; p < before[r].parts.size(); ++p)
                EXPECT_EQ(Points(shape->records[r].parts[p].poly), Points(before[r].parts[p].poly)) << name;
        }
    }
}

TEST_F(NaturalEarth, OnlySouthAfricasHoleRunsCounterClockwise)
{
    ASSERT_NE(shape, nullptr);
    std::set<std::pair<std::string, size_t>> counterClockwise;
    for (size_t r = 0; r < shape->records.size(); ++r)
        for (size_t p = 0; p < shape->records[r].parts.size(); ++p)
            if (ClockwiseArea(Points(shape->records[r].parts[p].poly)) < 0)
                counterClockwise.insert({Name(r), p});
    // The set holds country and part index, so a second reversed ring anywhere would fail the test
    // too.
    EXPECT_EQ(counterClockwise, (std::set<std::pair<std::string, size_t>> {{"South Africa", 1}}));
    const size_t southAfrica = size_t(countries->FindRecordFieldIdxByName(2, "South Africa" + std::string(68, ' ')));
    EXPECT_EQ(shape->records[southAfrica].parts[1].poly.GetNumVertices(), 11);
}

// An independent reader of the same files: every record's parts, points (less the drops of the kit's
// equality rule) and values agree.
TEST_F(NaturalEarth, MatchesShapelib)
{
    ASSERT_NE(shape, nullptr);
    SHPHandle shp = SHPOpen((Base + ".shp").c_str(), "rb");
    DBFHandle dbf = DBFOpen((Base + ".dbf").c_str(), "rb");
    ASSERT_TRUE(shp && dbf);
    int entities = 0;
    int type = 0;
    SHPGetInfo(shp, &entities, &type, nullptr, nullptr);
    ASSERT_EQ(size_t(entities), shape->records.size());
    ASSERT_EQ(DBFGetRecordCount(dbf), entities);
    ASSERT_EQ(size_t(DBFGetFieldCount(dbf)), countries->field_info_list.size());
    size_t stored = 0;
    for (int r = 0; r < entities; ++r) {
        SHPObject* object = SHPReadObject(shp, r);
        ASSERT_NE(object, nullptr);
        // Adds up the points before any are dropped, to confirm at the end that the whole file was
        // covered.
        stored += size_t(object->nVertices);
        ASSERT_EQ(size_t(object->nParts), shape->records[size_t(r)].parts.size()) << r;
        for (int p = 0; p < object->nParts; ++p) {
            // Only starts are stored, so a part ends where the next begins and the last one ends
            // with the record.
            const int end = p + 1 < object->nParts ? object->panPartStart[p + 1] : object->nVertices;
            MapRing expected;
            // Stops one short because the last stored point repeats the first to close the ring.
            for (int i = object->panPartStart[p]; i < end - 1; ++i) {
                // Narrowed to float as in our reader, since the rings are compared for exact
                // equality.
                const Vec2 point(float(object->padfX[i]), float(object->padfY[i]));
                // The max keeps the index from going below 0. For a part's first point this value
                // is not used, as that point is always kept.
                const Vec2 previous(float(object->padfX[std::max(i - 1, 0)]), float(object->padfY[std::max(i - 1, 0)]));
                const Vec2 d = point - previous;
                // Points closer than 1e-5 degrees, squared 1e-10, count as equal. The distance is
                // taken to the previous stored point, even if that one was dropped.
                if (i == object->panPartStart[p] || d.x * d.x + d.y * d.y >= 1e-10f)
                    expected.push_back(point);
            }
            // The ring wraps around, so points at its end that equal its first are dropped as
            // well.
            for (Vec2 d = expected.back() - expected.front(); d.x * d.x + d.y * d.y < 1e-10f; d = expected.back() - expected.front())
                expected.pop_back();
            EXPECT_EQ(Points(shape->records[size_t(r)].parts[size_t(p)].poly), expected) << r << "/" << p;
        }
        SHPDestroyObject(object);
        for (int f = 0; f < DBFGetFieldCount(dbf); ++f)
            EXPECT_EQ(Latin1(DBFReadStringAttribute(dbf, r, f)),
                Trimmed(countries->records[size_t(r)].GetFieldValueByIndex(f)))
                << r << "/" << f;
    }
    EXPECT_EQ(stored, 10643u);
    SHPClose(shp);
    DBFClose(dbf);
}

// Every ring decomposed into convex pieces, fanned, flipped and copied into one mesh. Only South
// Africa's hole (a counter-clockwise ring used as land) and a sliver in a notch of Sudan's border find
// no split; every other fan triangle runs clockwise, and each ring's triangles cover its area.
TEST_F(NaturalEarth, EveryRingTriangulates)
{
    ASSERT_NE(shape, nullptr);
    game::SimpleMesh mesh;
    std::set<std::string> unsplit;
    std::set<std::string> turnedOver;
    size_t triangles = 0;
    for (size_t r = 0; r < shape->records.size(); ++r)
        for (size_t p = 0; p < shape->records[r].parts.size(); ++p) {
            const std::string where = Name(r) + " " + std::to_string(p);
            const game::Polygon& ring = shape->records[r].parts[p].poly;
            // The pieces hold indices into this shared copy, which also resolves the triangles'
            // corners below.
            auto pool = std::make_shared<game::Polygon>(ring);
            std::vector<game::IndexedPolygon> pieces;
            // One capture per ring, so a warning is charged to the ring that caused it.
            engine::Log::Capture log;
            game::IndexedPolygon(pool).ConvexDecomposition(pieces);
            if (log.Contains(LogLevel::Warning, "No split found!"))
                unsplit.insert(Name(r) + " " + std::to_string(p));
            game::DelauneyTriangulation triangulation;
            ASSERT_TRUE(triangulation.SetFrom(pieces)) << where;
            auto area = [&](const game::DelauneyTriangulation::Triangle& t) {
                return ClockwiseArea({pool->GetVertex(t.idx0), pool->GetVertex(t.idx1), pool->GetVertex(t.idx2)});
            };
            // Has to come before the flipping, which replaces the fan triangles being checked
            // here.
            for (const auto& t : triangulation.triangles)
                if (area(t) < 0)
                    turnedOver.insert(where);
            triangulation.DelauneyTriangulateByFlipping();
            double sum = 0;
            // Signed areas are added, so a turned-over triangle subtracts what its neighbours
            // cover twice and the sum still matches the ring.
            for (const auto& t : triangulation.triangles)
                sum += area(t);
            const double expected = ClockwiseArea(ring.vertices);
            // The tolerance is relative because countries differ greatly in size, and absolute
            // because the hole's area is negative.
            EXPECT_NEAR(sum, expected, std::abs(expected) * 1e-4) << where;
            triangles += triangulation.triangles.size();
            // Adds to the one mesh. Points are not welded between rings, so the final vertex count
            // equals that of the map.
            game::PolygonMesh::CopyToSimpleMesh(triangulation, mesh);
        }
    EXPECT_EQ(unsplit, (std::set<std::string> {"South Africa 1", "Sudan 0"}));
    EXPECT_EQ(turnedOver, (std::set<std::string> {"South Africa 1", "Sudan 0"}));
    EXPECT_EQ(mesh.vertices.size(), PointCount(*shape));
    EXPECT_EQ(mesh.triangles.size(), triangles);
}
