/*
 * These tests run a polygonizer component frame by frame on small hand-made pictures and read its
 * result from the log and from the picture it paints. Start builds the scene objects, hands the
 * component its source, target and mesh, and leaves the stepping to the test. The log capture has
 * to exist before the first step, since the end of a run is recognised by a log line. Two further
 * tests cover the image filters at the border and the triangle mesh, the latter with a fake
 * triangulation put in through a static maker.
 */
#include "TestRuntime.h"

#include "tools/globebuilder/ImageFilter.h"
#include "tools/globebuilder/PictureTriangulation.h"
#include "tools/globebuilder/PolygonizerTest.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTexture.h"

using engine::Rgba;
using engine::Rgba8;
using engine::Vec2;
using engine::Vec3;

namespace {

class Polygonizer : public TestRuntime {
protected:
    // The maker is static, so it is dropped after each test; otherwise a later test would start
    // with the fake still in place.
    ~Polygonizer() override { game::PictureTriangulation::Reset(); }

    // Starts the test on a picture of one row per entry of rows.
    game::PolygonizerTest& Start(const std::vector<std::vector<Rgba8>>& rows)
    {
        std::vector<Rgba8> pixels;
        for (const auto& row : rows)
            pixels.insert(pixels.end(), row.begin(), row.end());
        // The first row gives the width, so there must be at least one row and the others must be
        // as long.
        auto picture = std::make_shared<engine::Texture>(int(rows[0].size()), int(rows.size()));
        picture->SetPixels32(pixels);
        auto& source = engine::SceneObject::Create("Source").AddComponent<engine::UiTexture>();
        source.SetTexture(picture);
        auto& target = engine::SceneObject::Create("Target").AddComponent<engine::UiTexture>();
        auto& mesh = engine::SceneObject::Create("Mesh").AddComponent<engine::MeshRenderer>();
        auto& test = engine::SceneObject::Create("Test").AddComponent<game::PolygonizerTest>();
        test.imgSource = engine::Handle<engine::UiTexture>(source);
        test.imgTarget = engine::Handle<engine::UiTexture>(target);
        test.meshTarget = engine::Handle<engine::MeshRenderer>(mesh);
        return test;
    }

    // Frames until the areas are painted.
    int RunToEnd(engine::Log::Capture& log)
    {
        int frames = 0;
        // The cap of 1000 frames turns a run that never finishes into failed expectations instead
        // of a hang.
        while (!log.Contains("AREAS = ") && frames < 1000) {
            Step();
            ++frames;
        }
        return frames;
    }

    static Rgba8 Shown(const game::PolygonizerTest& t, int x, int y) { return t.tex3->Pixels().At(x, y); }
};

constexpr Rgba8 Red {255, 0, 0, 255};
constexpr Rgba8 Blue {0, 0, 255, 255};
constexpr Rgba8 Magenta {255, 0, 255, 255};

// Only the red channel carries the value, so two of these colours differ by exactly the difference
// of their values.
Rgba8 Grey(uint8_t v) { return {v, 0, 0, 255}; }

int PixelLines(const engine::Log::Capture& log, const std::string& text)
{
    int n = 0;
    // The whole text must match, so "PIXELS = 4" does not count a line saying "PIXELS = 40".
    for (const auto& line : log.Lines())
        n += line.text == text ? 1 : 0;
    return n;
}

TEST_F(Polygonizer, TwoFlatColoursGrowTwoAreasOnePixelPerFrame)
{
    engine::Log::Capture log;
    auto& t = Start({{Red, Red, Blue, Blue}, {Red, Red, Blue, Blue}});
    const int frames = RunToEnd(log);
    EXPECT_GE(frames, 6); // six pixels join the two seeds, one a frame
    EXPECT_TRUE(log.Contains("AREAS = 2"));
    EXPECT_EQ(PixelLines(log, "PIXELS = 4"), 2);
    EXPECT_EQ(Shown(t, 1, 1), Red);
    EXPECT_EQ(Shown(t, 2, 0), Blue);
}

TEST_F(Polygonizer, AGradientStopsWhereItDriftsFromTheRunningMean)
{
    engine::Log::Capture log;
    // Steps of 20/255: the mean of 0..80 is 40, and 100 lies 60/255 (above 0.2) from it.
    Start({{Grey(0), Grey(20), Grey(40), Grey(60), Grey(80), Grey(100), Grey(120), Grey(140)}});
    // From the left, 80 still joins: the mean of 0..60 is 30, and 50/255 is just under 0.2. The
    // second area starts at 100 and keeps the rest, as 140 lies only 30/255 from the mean of 100
    // and 120.
    RunToEnd(log);
    EXPECT_TRUE(log.Contains("AREAS = 2"));
    EXPECT_EQ(PixelLines(log, "PIXELS = 5"), 1);
    EXPECT_EQ(PixelLines(log, "PIXELS = 3"), 1);
}

TEST_F(Polygonizer, MagentaInThePictureBelongsToNoArea)
{
    engine::Log::Capture log;
    // The magenta pixel parts the two reds, so equal colours that do not touch must give two areas
    // of one pixel each.
    auto& t = Start({{Red, Magenta, Red}});
    RunToEnd(log);
    EXPECT_TRUE(log.Contains("AREAS = 2"));
    EXPECT_EQ(PixelLines(log, "PIXELS = 1"), 2);
    EXPECT_EQ(Shown(t, 1, 0), Magenta);
}

TEST(ImageFilters, BorderPixelsMissTheirOutsideNeighbours)
{
    engine::Texture flat(3, 3, Rgba8 {90, 45, 18, 255});
    engine::Texture out(3, 3);
    const Rgba c = flat.GetPixel(0, 0);
    struct Case {
        game::ImageFilter filter;
        // In a corner only 4 of the 9 pixels under the kernel exist, so the blur gives 4/9 of the
        // colour. The edge filter cancels to 0 where all eight neighbours exist; with five missing
        // in a corner, 5 times the colour is left.
        float corner; // times c
        float centre;
    };
    for (const Case& k : {Case {game::ImageFilter::CreateBoxBlurFilter(1), 4.0f / 9, 1},
             Case {game::ImageFilter::CreateEdgeFilter(1), 5, 0}}) {
        k.filter.ApplyToImage(flat, out);
        for (const auto& [x, y, factor] : {std::tuple {0, 0, k.corner}, std::tuple {2, 2, k.corner},
                 std::tuple {1, 1, k.centre}}) {
            const Rgba got = out.GetPixel(x, y);
            // Only red can pass the top of the range: 90 * 5 = 450 is clamped to 1, while 45 * 5 =
            // 225 and 18 * 5 = 90 stay below 255.
            EXPECT_NEAR(got.r, std::min(1.0f, c.r * factor), 0.005f) << x << y;
            EXPECT_NEAR(got.g, c.g * factor, 0.005f);
            EXPECT_NEAR(got.b, c.b * factor, 0.005f);
            EXPECT_EQ(got.a, 1);
        }
    }
}

class FakeTriangulation : public game::PictureTriangulation {
public:
    std::vector<Vec2> FindEdgePoints(const engine::Texture&, float threshold, int maxCount) override
    {
        asked = {threshold, float(maxCount)};
        return {{1, 1}, {2, 1}, {1, 2}};
    }
    void InsertPoints(const std::vector<Vec2>& points) override { inserted = points.size(); }
    void CreateMesh(engine::Mesh& mesh, const engine::Texture&, bool greyscale) override
    {
        mesh.SetPositions({Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)});
        grey = greyscale;
    }

    // The fake is owned by the code that asked the maker for it, so what it was told is kept in
    // statics the test can still read.
    static inline Vec2 asked;
    static inline size_t inserted = 0;
    // It starts as true so that reading false later proves CreateMesh was called with false.
    static inline bool grey = true;
};

TEST_F(Polygonizer, TriangleMeshOfThePictureCentredOnItsTarget)
{
    engine::Log::Capture log;
    auto& withoutMaker = Start({{Red, Blue}});
    // With no maker set, a step must leave the mesh target empty rather than fail.
    Step();
    EXPECT_FALSE(withoutMaker.meshTarget->SharedMesh());

    game::PictureTriangulation::SetMaker([](int, int) { return std::make_unique<FakeTriangulation>(); });
    auto& t = Start({{Red, Blue, Red, Blue}, {Red, Blue, Red, Blue}});
    Step();
    EXPECT_EQ(FakeTriangulation::asked, Vec2(0.2f, 1000));
    EXPECT_EQ(FakeTriangulation::inserted, 3u);
    EXPECT_FALSE(FakeTriangulation::grey);
    EXPECT_TRUE(log.Contains("points 3"));
    ASSERT_TRUE(t.meshTarget->SharedMesh());
    EXPECT_EQ(t.meshTarget->SharedMesh()->VertexCount(), 3u);
    // The mesh is moved back by half the picture's size: 4 by 2 pixels give -2 and -1.
    EXPECT_EQ(t.meshTarget->GetNode().LocalPosition(), Vec3(-2, -1, 0));
}

} // namespace
