#include "tools/globebuilder/CityAltitudes.h"

#include "world/GeoPos.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using game::CityAltitudes;
using game::GeoPos;

namespace {

// A square of land around (lat, lon), half a degree each way, its corners at radius r.
engine::Mesh Patch(float lat, float lon, float r)
{
    engine::Mesh mesh;
    const auto at = [r](float a, float b) { return GeoPos(a, b, r - 6).GetEuclidianPos(); };
    mesh.SetPositions(
        {at(lat - 0.5f, lon - 0.5f), at(lat + 0.5f, lon - 0.5f), at(lat + 0.5f, lon + 0.5f), at(lat - 0.5f, lon + 0.5f)});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

TEST(CityAltitudes, TheHighestLandUnderACityAndTheMarginRoundedUp)
{
    const engine::Mesh high = Patch(0, 0, 6.02f);
    const engine::Mesh low = Patch(0, 20, 5.99f);
    const engine::Mesh under = Patch(0, 40, 6.01f);
    const engine::Mesh over = Patch(0.2f, 40.2f, 6.015f);
    const CityAltitudes altitudes({&high, &low, &under, &over});
    const struct {
        float lat, lon;
        int thousandths;
    } cases[] = {
        {0, 0, 28},         // 0.02 less the square's sag of 0.0005, and 0.008
        {0.45f, 0.45f, 28}, // near a corner
        {0, 20, 0},         // land below the sea radius by more than the margin
        {0.1f, 40.1f, 23},  // two lands overlap: the higher one counts
        {0, 90, 0},         // sea
        {0, 180, 0},        // the far side of the line through the first square
    };
    for (const auto& c : cases)
        EXPECT_EQ(altitudes.AltitudeInThousandths(GeoPos(c.lat, c.lon)), c.thousandths) << c.lat << ", " << c.lon;
    EXPECT_FALSE(altitudes.LandHeight(GeoPos(0, 90)));
    EXPECT_NEAR(*altitudes.LandHeight(GeoPos(0, 20)), -0.0105f, 1e-4f); // its sag too
}

TEST(CityAltitudes, RewritesOnlyTheAltitudeColumn)
{
    const engine::Mesh land = Patch(0, 0, 6.02f);
    const CityAltitudes altitudes({&land});
    const std::string sheet = "name,region,code,altitude,rounds,,,country,gps\n"
                              "\"Port, Bay\",West Africa,XX,0.5,2,,,\"The \"\"Land\"\"\",0.0000 0.0000\n"
                              "Sea Town,West Africa,XX,0.027,2,,,Sea,0.0000 30.0000\n";
    EXPECT_EQ(altitudes.Rewrite(sheet),
        "name,region,code,altitude,rounds,,,country,gps\n"
        "\"Port, Bay\",West Africa,XX,0.028,2,,,\"The \"\"Land\"\"\",0.0000 0.0000\n"
        "Sea Town,West Africa,XX,0,2,,,Sea,0.0000 30.0000\n");

    engine::Log::Capture log;
    EXPECT_FALSE(altitudes.Rewrite("name,region,code,altitude\nNowhere,Europe,XX,0\n"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "row 2 has no position"));
}

} // namespace
