/*
 * Works out how high a city must sit to clear the land mesh and puts that into the cities sheet.
 * The constructor copies the triangles out of the meshes, which are not needed afterwards.
 * LandHeight tests a line from the globe's centre against those triangles, AltitudeInThousandths
 * adds the margin and rounds up, and Rewrite does this row by row.
 */
#include "tools/globebuilder/CityAltitudes.h"

#include "core/SheetReader.h"
#include "globe/ContinentMesh.h"
#include "world/GeoPos.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstdio>

namespace game {

using engine::Vec3;

namespace {

// No baked triangle reaches further than this from its first corner (cos 10 degrees).
constexpr float NearCosine = 0.9848f;

std::string CsvCell(std::string_view cell)
{
    // Quotes are added just where the cell needs them, and a quote inside is doubled: a "b"
    // becomes "a ""b""".
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(cell);
    std::string quoted = "\"";
    for (const char c : cell) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

std::string Thousandths(int value)
{
    if (value <= 0)
        return "0";
    char text[32];
    // The remainder is padded to three digits: 12 gives 0.012 and 1250 gives 1.250.
    std::snprintf(text, sizeof text, "%d.%03d", value / 1000, value % 1000);
    return text;
}

} // namespace

CityAltitudes::CityAltitudes(const std::vector<const engine::Mesh*>& land)
{
    for (const engine::Mesh* mesh : land) {
        const auto& p = mesh->Positions();
        const auto& indices = mesh->AllTriangles();
        for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
            Triangle& t = triangles.emplace_back();
            t.a = p[indices[i]];
            t.b = p[indices[i + 1]];
            t.c = p[indices[i + 2]];
            t.towardsA = engine::math::Normalized(t.a);
            // Left at its own length, since LandHeight divides one product with it by another and
            // the length cancels out.
            t.normal = engine::math::Cross(t.b - t.a, t.c - t.a);
        }
    }
}

std::optional<float> CityAltitudes::LandHeight(const GeoPos& pos) const
{
    // Built again from the two angles, so nothing else that pos holds affects the direction.
    const Vec3 d = engine::math::Normalized(GeoPos(pos.lattitude, pos.longitude).GetEuclidianPos());
    std::optional<float> highest;
    for (const Triangle& t : triangles) {
        // Also drops triangles on the far side of the globe, which the side test below would
        // accept, as it takes a line and not a ray.
        if (engine::math::Dot(d, t.towardsA) < NearCosine)
            continue;
        // Inside when the line lies on one side of all three planes through the centre and an edge.
        const float s0 = engine::math::Dot(d, engine::math::Cross(t.a, t.b));
        const float s1 = engine::math::Dot(d, engine::math::Cross(t.b, t.c));
        const float s2 = engine::math::Dot(d, engine::math::Cross(t.c, t.a));
        // Either sign will do, so the winding of a triangle does not matter. Zero counts as
        // inside, so a position on a shared edge is not lost between two triangles.
        const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
        const float facing = engine::math::Dot(t.normal, d);
        if (!inside || facing == 0)
            continue;
        // The line meets the triangle's plane at this distance from the centre; at a radius of 6,
        // a hit at 6.02 gives 0.02.
        const float height = engine::math::Dot(t.normal, t.a) / facing - ContinentMesh::radius;
        if (!highest || height > *highest)
            highest = height;
    }
    return highest;
}

int CityAltitudes::AltitudeInThousandths(const GeoPos& pos) const
{
    const std::optional<float> height = LandHeight(pos);
    if (!height)
        return 0;
    // A hair below a whole thousandth is float noise, not a reason to go up one.
    const int value = int(std::ceil((*height + Margin) * 1000 - 1e-3f));
    // Land at 0.0124 plus the margin is 20.4 thousandths and gives 21; land at -0.02 gives -12 and
    // so 0.
    return std::max(value, 0);
}

std::optional<std::string> CityAltitudes::Rewrite(std::string_view sheet) const
{
    SheetReader reader {std::string(sheet)};
    std::string out;
    bool header = true;
    while (reader.ReadRow()) {
        std::vector<std::string> cells = reader.CopyRow();
        if (!header) {
            // The position column lies after the altitude column, so this test also proves that
            // the altitude cell exists. One bad row gives up the whole sheet, so no half-changed
            // text is returned.
            if (cells.size() <= GpsColumn || cells[GpsColumn].empty()) {
                engine::Log::Error("CityAltitudes: row " + std::to_string(reader.Line()) + " has no position");
                return std::nullopt;
            }
            cells[AltitudeColumn] = Thousandths(AltitudeInThousandths(GeoPos(cells[GpsColumn])));
        }
        header = false;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += ',';
            out += CsvCell(cells[i]);
        }
        out += '\n';
    }
    return out;
}

} // namespace game
