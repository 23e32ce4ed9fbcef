/*
 * Splits a picture into areas of similar colour by flood fill, showing the growth pixel by pixel,
 * and separately builds a triangle mesh from its edge points. texOrig stays unchanged for the
 * colour comparisons, while tex3 is both the displayed picture and the record of visited pixels,
 * marked in magenta. Once all areas are found, the marks are painted over with the area colours.
 */
#include "tools/globebuilder/PolygonizerTest.h"

#include "tools/globebuilder/ImageFilter.h"
#include "tools/globebuilder/MeshTarget.h"
#include "tools/globebuilder/PictureTriangulation.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTexture.h"

#include <array>
#include <cmath>
#include <string>

namespace game {

namespace {

constexpr engine::Rgba Magenta {1, 0, 1, 1};
constexpr std::array<std::array<int, 2>, 4> Directions {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};

bool IsMagenta(engine::Rgba c) { return c.r == 1 && c.g == 0 && c.b == 1 && c.a == 1; }

// Alpha is left out; with channels in 0..1, black to white is about 1.73.
float Distance(engine::Rgba a, engine::Rgba b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

} // namespace

// Running sums give the new average without going over the pixels again: reds 0.2 and 0.4 give
// 0.3. A single pixel keeps its exact colour, alpha included.
void PolygonizerTest::Area::Add(const Pixel& p)
{
    pixels.push_back(p);
    rsum += p.c.r;
    gsum += p.c.g;
    bsum += p.c.b;
    const auto n = float(pixels.size());
    color = pixels.size() == 1 ? p.c : engine::Rgba {rsum / n, gsum / n, bsum / n, 1};
}

void PolygonizerTest::OnBegin()
{
    const engine::UiTexture* source = imgSource.Get();
    if (!source || !source->GetTexture() || !imgTarget) {
        engine::Log::Error("PolygonizerTest '" + Name() + "': needs imgSource with a picture and imgTarget");
        return;
    }
    texOrig = source->GetTexture();
    texBlur = std::make_shared<engine::Texture>(*texOrig);
    // A copy, because the search paints over it while still comparing original colours.
    tex3 = std::make_shared<engine::Texture>(*texOrig);
    imgTarget->SetTexture(tex3);
    ImageFilter::CreateBoxBlurFilter(1).ApplyToImage(*texOrig, *texBlur);
    StartSequence(Async_SplitAreas());
    BuildTriangleMesh();
}

void PolygonizerTest::BuildTriangleMesh()
{
    const int w = tex3->Width();
    const int h = tex3->Height();
    auto triangulation = PictureTriangulation::Make(w, h);
    if (!triangulation || !meshTarget) {
        engine::Log::Message("PolygonizerTest: no picture triangulation or mesh target; no triangle mesh");
        return;
    }
    const auto points = triangulation->FindEdgePoints(*tex3, Threshold, MaxEdgePoints);
    engine::Log::Message("points " + std::to_string(points.size()));
    triangulation->InsertPoints(points);
    if (engine::Mesh* mesh = MeshTarget::Fresh(*meshTarget.Get(), "Polygonized"))
        triangulation->CreateMesh(*mesh, *texOrig, false);
    // Moves the mesh back by half the picture to centre it: 200 x 100 pixels give (-100, -50).
    meshTarget->GetNode().SetLocalPosition({-float(w) / 2, -float(h) / 2, 0});
}

bool PolygonizerTest::Joins(const Area& area, int x, int y) const
{
    // The bounds are tested first so that GetPixel is reached only with valid coordinates.
    if (x < 0 || y < 0 || x >= texOrig->Width() || y >= texOrig->Height() || IsMagenta(tex3->GetPixel(x, y)))
        return false;
    // Compares with the area's current average, not its first pixel, so the result depends on the
    // order of growth.
    return Distance(texOrig->GetPixel(x, y), area.color) < Threshold;
}

engine::Sequence PolygonizerTest::Async_SplitAreas()
{
    std::vector<Area> areas;
    for (int x = 0; x < texOrig->Width(); ++x) {
        for (int y = 0; y < texOrig->Height(); ++y) {
            if (IsMagenta(tex3->GetPixel(x, y)))
                continue;
            tex3->SetPixel(x, y, Magenta);
            Area area;
            area.Add({x, y, texOrig->GetPixel(x, y)});
            // The pixel list doubles as the queue. It grows inside the loop and may move in
            // memory, so it is read by index and its size checked anew each time.
            for (size_t i = 0; i < area.pixels.size(); ++i) {
                for (const auto& [dx, dy] : Directions) {
                    const int nx = area.pixels[i].x + dx;
                    const int ny = area.pixels[i].y + dy;
                    if (!Joins(area, nx, ny))
                        continue;
                    // Marked at once, or another neighbour could add the same pixel again.
                    tex3->SetPixel(nx, ny, Magenta);
                    area.Add({nx, ny, texOrig->GetPixel(nx, ny)});
                    tex3->Apply();
                    // One frame per added pixel: an area of 100 pixels takes 99 frames, a
                    // single-pixel one none.
                    co_await engine::wait::EndOfFrame {};
                }
            }
            areas.push_back(std::move(area));
        }
    }
    engine::Log::Message("AREAS = " + std::to_string(areas.size()));
    // Painted only after the search, which needs the magenta marks until its last pixel.
    for (const Area& area : areas) {
        engine::Log::Message("PIXELS = " + std::to_string(area.pixels.size()));
        for (const Pixel& p : area.pixels)
            tex3->SetPixel(p.x, p.y, area.color);
    }
    tex3->Apply();
}

void PolygonizerTest::ReadFields(engine::FieldReader& f)
{
    f.Ref("imgSource", imgSource);
    f.Ref("imgTarget", imgTarget);
    f.Ref("meshTarget", meshTarget);
}

} // namespace game
