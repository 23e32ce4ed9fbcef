/*
 * Builds a Delaunay triangulation by inserting points one at a time (the Bowyer-Watson method) and
 * writes it out as a mesh of flat-coloured triangles. The constructor lays down the rectangle,
 * InsertPoint removes the triangles whose circumcircle holds the new point and fills the hole with
 * a fan around it, and the mesh writers sample one texture colour per triangle. FindEdgePoints can
 * supply the points to insert. Triangles refer to points by index in shared static lists, so
 * constructing another picture or calling Reset discards the current triangulation.
 */
#include "quiz/DelaunayPicture.h"

#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

// The overlay takes the triangle's centre with this factor rather than exactly a third.
constexpr float CentreFactor = 0.3333f;

// The in-circle determinant of whole pixels needs up to four coordinate widths.
__extension__ typedef __int128 Wide;

struct Pixel {
    int64_t x;
    int64_t y;
};

// The cast drops fractions, so the exact tests below are exact only for whole coordinates;
// InsertPoint rounds before it stores a point.
Pixel ToPixel(engine::Vec2 p) { return {int64_t(p.x), int64_t(p.y)}; }

// The weights are the usual luma weights and sum to 1, so equal channels keep their value: 0.5 in
// all three gives 0.5.
float Grey(const engine::Rgba& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

engine::Rgba CentreColour(const engine::Texture& tex, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c)
{
    // For corners (0, 0), (9, 0), (9, 9) the sum (18, 9) becomes (5.9994, 2.9997), so pixel (5, 2)
    // is read and not (6, 3). Changing the factor would shift such triangles to another pixel.
    const engine::Vec2 centre = (a + b + c) * CentreFactor;
    return tex.GetPixel(int(centre.x), int(centre.y));
}

// A uniformly drawn subset of keep points, in their order: the same as dropping random points one by
// one, without moving the list's tail at every drop.
std::vector<engine::Vec2> KeepRandomSubset(std::vector<engine::Vec2> all, int keep)
{
    const auto n = int(all.size());
    if (n <= keep)
        return all;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // A partial Fisher-Yates shuffle: position i takes a random entry from i onward, so after keep
    // steps the front holds distinct, evenly drawn indices.
    for (int i = 0; i < keep; ++i)
        std::swap(order[size_t(i)], order[size_t(engine::Random::Range(i, n))]);
    order.resize(size_t(keep));
    // The shuffle scrambled the indices; sorting brings the kept points back to their original
    // order.
    std::sort(order.begin(), order.end());
    std::vector<engine::Vec2> kept;
    kept.reserve(size_t(keep));
    for (int i : order)
        kept.push_back(all[size_t(i)]);
    return kept;
}

} // namespace

bool DelaunayPicture::Edge::equal_to::operator()(const Edge& a, const Edge& b) const
{
    // Neighbouring triangles with the same winding run along their shared edge in opposite
    // directions, so both orders must match.
    return (a.idx0 == b.idx0 && a.idx1 == b.idx1) || (a.idx0 == b.idx1 && a.idx1 == b.idx0);
}

DelaunayPicture::Triangle::Triangle(int32_t a, int32_t b, int32_t c)
    : idx0(a), idx1(b), idx2(c), e0 {a, b}, e1 {b, c}, e2 {c, a}
{
    const double x1 = points[size_t(a)].x, y1 = points[size_t(a)].y;
    const double x2 = points[size_t(b)].x, y2 = points[size_t(b)].y;
    const double x3 = points[size_t(c)].x, y3 = points[size_t(c)].y;
    // Solves for the centre equally far from all three corners. For (0, 0), (4, 0), (4, 4), m is
    // 1/32, o is 16 and r is 32, which gives centre (2, 2) and squared radius 8. Corners on one
    // line would make the divisor zero, so callers must pass a triangle with area, whose points
    // are already in the list.
    const double m = 1.0 / (2.0 * ((x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1)));
    const double o = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1;
    const double r = x3 * x3 - x1 * x1 + y3 * y3 - y1 * y1;
    const double cx = m * (o * (y3 - y1) + (y1 - y2) * r);
    const double cy = m * (o * (x1 - x3) + (x2 - x1) * r);
    circle_center = {float(cx), float(cy)};
    circle_sqr_radius = float((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
}

DelaunayPicture::DelaunayPicture(int width_, int height_)
    : width(width_), height(height_)
{
    points.clear();
    triangles.clear();
    const float right = float(width - 1);
    const float top = float(height - 1);
    // The far corners sit on the last pixel, not one past it: a 4 x 3 picture spans (0, 0) to (3,
    // 2).
    points = {{0, 0}, {right, 0}, {right, top}, {0, top}};
    if (width < 2 || height < 2) {
        engine::Log::Warning("DelaunayPicture: a " + std::to_string(width) + " x " + std::to_string(height)
            + " picture has no area to triangulate");
        return;
    }
    // Both triangles run counter-clockwise, as InCircle requires; InsertPoint keeps that winding.
    triangles.emplace_back(0, 1, 2);
    triangles.emplace_back(0, 2, 3);
}

int64_t DelaunayPicture::Orientation(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c)
{
    const Pixel pa = ToPixel(a), pb = ToPixel(b), pc = ToPixel(c);
    // For (0, 0), (4, 0), (4, 4) this is 4 * 4 - 0 * 4 = 16, twice the area of 8. Zero means the
    // three points lie on one line.
    return (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
}

int DelaunayPicture::InCircle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d)
{
    const Pixel pa = ToPixel(a), pb = ToPixel(b), pc = ToPixel(c), pd = ToPixel(d);
    // Taking d as the origin reduces the test to a 3 x 3 determinant. With a, b, c at (0, 0), (4,
    // 0), (4, 4), d at (1, 1) gives 96, inside, and d at (0, 4), the square's fourth corner, gives
    // 0. Clockwise corners would flip the sign.
    const Wide adx = pa.x - pd.x, ady = pa.y - pd.y;
    const Wide bdx = pb.x - pd.x, bdy = pb.y - pd.y;
    const Wide cdx = pc.x - pd.x, cdy = pc.y - pd.y;
    const Wide det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy)
        + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) + (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

bool DelaunayPicture::HoldsStrictly(const Triangle& t, engine::Vec2 p)
{
    // The stored circle settles the clear cases; the band where rounding could decide goes to the
    // exact test, on which a point on the circle keeps the triangle.
    const engine::Vec2 d = p - t.circle_center;
    const float distance = d.x * d.x + d.y * d.y;
    // The band grows with the numbers compared, as float error does, plus 1 for small circles.
    // With squared radius 8, a squared distance of 2 gives a band of 1.001 and is accepted at
    // once, while a distance of 8 goes to the exact test.
    const float band = 1e-4f * (distance + t.circle_sqr_radius) + 1;
    if (distance > t.circle_sqr_radius + band)
        return false;
    if (distance < t.circle_sqr_radius - band)
        return true;
    return InCircle(points[size_t(t.idx0)], points[size_t(t.idx1)], points[size_t(t.idx2)], p) > 0;
}

void DelaunayPicture::InsertPoint(engine::Vec2 point)
{
    const engine::Vec2 p {std::round(point.x), std::round(point.y)};
    // The bounds are checked after rounding: in a picture 10 wide, x = 9.4 becomes 9 and is
    // accepted, 9.5 becomes 10 and is refused. Written as a negated conjunction, the test also
    // refuses NaN, for which every comparison is false.
    if (!(p.x >= 0 && p.y >= 0 && p.x <= float(width - 1) && p.y <= float(height - 1))) {
        engine::Log::Warning("DelaunayPicture: point (" + std::to_string(point.x) + ", " + std::to_string(point.y)
            + ") lies outside the " + std::to_string(width) + " x " + std::to_string(height) + " picture");
        return;
    }
    // The point must be in the list before the new triangles are built, since their constructor
    // reads it by index. A duplicate of an existing point lies strictly inside no circle, so it
    // stays in the list but changes no triangle.
    points.push_back(p);
    const auto n = int32_t(points.size() - 1);

    std::vector<Triangle> kept;
    // Removing k triangles around an interior point leaves k + 2 boundary edges, hence two
    // triangles more than before.
    kept.reserve(triangles.size() + 2);
    std::vector<Edge> hole;
    for (const Triangle& t : triangles) {
        if (HoldsStrictly(t, p)) {
            hole.push_back(t.e0);
            hole.push_back(t.e1);
            hole.push_back(t.e2);
        } else {
            kept.push_back(t);
        }
    }

    std::vector<Edge> boundary;
    const Edge::equal_to same;
    // An edge met twice lies between two removed triangles and is dropped; what remains outlines
    // the hole. A point at the centre of the starting square removes both triangles: of six edges
    // the diagonal occurs twice, leaving four sides and so four new triangles.
    for (const Edge& e : hole) {
        auto twin = std::find_if(boundary.begin(), boundary.end(), [&](const Edge& b) { return same(b, e); });
        if (twin != boundary.end())
            boundary.erase(twin);
        else
            boundary.push_back(e);
    }

    // Each boundary edge keeps the direction it had in its counter-clockwise triangle, with the
    // new point on its left, so appending n last gives a counter-clockwise triangle again.
    for (const Edge& e : boundary) {
        // A point on the picture's border lies on the border edge it splits: that edge gets no triangle.
        if (Orientation(points[size_t(e.idx0)], points[size_t(e.idx1)], p) != 0)
            kept.emplace_back(e.idx0, e.idx1, n);
    }
    triangles = std::move(kept);
}

void DelaunayPicture::InsertPoints(const std::vector<engine::Vec2>& new_points)
{
    for (const engine::Vec2& p : new_points)
        InsertPoint(p);
}

void DelaunayPicture::CreateMesh(engine::Mesh& mesh, const engine::Texture& tex, bool greyscale) const
{
    const size_t count = triangles.size();
    std::vector<engine::Vec3> positions;
    std::vector<engine::Rgba> colours;
    std::vector<engine::Vec2> uvs;
    std::vector<uint32_t> indices;
    positions.reserve(3 * count);
    colours.reserve(3 * count);
    uvs.reserve(3 * count);
    indices.reserve(3 * count);
    for (size_t k = 0; k < count; ++k) {
        const Triangle& t = triangles[k];
        const engine::Vec2 corners[3] = {points[size_t(t.idx0)], points[size_t(t.idx1)], points[size_t(t.idx2)]};
        engine::Rgba colour = CentreColour(tex, corners[0], corners[1], corners[2]);
        if (greyscale) {
            const float grey = Grey(colour);
            colour.r = colour.g = colour.b = grey;
        }
        // Among four triangles the alphas are 0, 0.25, 0.5 and 0.75; 1 is never reached. With no
        // triangles the loop does not run, so nothing is divided by zero.
        colour.a = float(k) / float(count);
        for (const engine::Vec2& c : corners) {
            positions.push_back({c.x, c.y, 0});
            colours.push_back(colour);
            uvs.push_back({c.x / float(width), c.y / float(height)});
        }
        const auto first = uint32_t(3 * k);
        // The last two corners are swapped, so the mesh winds clockwise although the stored
        // triangles are counter-clockwise.
        indices.insert(indices.end(), {first, first + 2, first + 1});
    }
    mesh.Clear();
    mesh.SetPositions(std::move(positions));
    mesh.SetColors(colours);
    mesh.SetUvs(std::move(uvs));
    mesh.SetTriangles(std::move(indices));
    mesh.RecalculateBounds();
}

void DelaunayPicture::CreateSimpleMesh(SimpleMesh& mesh, const engine::Texture& tex) const
{
    const auto count = int(triangles.size());
    // The indices below start at 3 * k, which counts on the vertex list being empty after Init.
    // Here the corners keep their stored order and the colour keeps the texture's alpha, unlike in
    // CreateMesh.
    mesh.Init(3 * count, count);
    for (int k = 0; k < count; ++k) {
        const Triangle& t = triangles[size_t(k)];
        const engine::Vec2 corners[3] = {points[size_t(t.idx0)], points[size_t(t.idx1)], points[size_t(t.idx2)]};
        const engine::Rgba colour = CentreColour(tex, corners[0], corners[1], corners[2]);
        for (const engine::Vec2& c : corners) {
            SimpleMesh::Vertex v;
            v.pos = {c.x, c.y, 0};
            v.color = colour;
            mesh.vertices.push_back(v);
        }
        SimpleMesh::Triangle tri;
        tri.idx0 = 3 * k;
        tri.idx1 = 3 * k + 1;
        tri.idx2 = 3 * k + 2;
        mesh.triangles.push_back(tri);
    }
}

std::vector<engine::Vec2> DelaunayPicture::FindEdgePoints(const engine::Texture& tex, float threshold, int max_points)
{
    std::vector<engine::Vec2> found;
    const int w = tex.Width(), h = tex.Height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Rgba sum {0, 0, 0, 1};
            // Only neighbours inside the picture are summed, and n counts them: nine in the
            // interior, four at a corner of a picture at least two pixels each way. Dividing by n
            // keeps the border from looking darker than it is.
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= w || py >= h)
                        continue;
                    const engine::Rgba c = tex.GetPixel(px, py);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    ++n;
                }
            const engine::Rgba average {sum.r / float(n), sum.g / float(n), sum.b / float(n), 1};
            if (Grey(average) > threshold)
                found.push_back({float(x), float(y)});
        }
    }
    // A negative limit is treated as zero and gives an empty list; unclamped, it would turn into a
    // huge size in the resize.
    return KeepRandomSubset(std::move(found), std::max(max_points, 0));
}

bool DelaunayPicture::are_points_equal(int a, int b)
{
    const engine::Vec2 d = points[size_t(a)] - points[size_t(b)];
    // The limit applies to the squared distance, so points less than 0.01 apart count as equal.
    // The arguments are indices into the list and are not range-checked.
    return d.x * d.x + d.y * d.y < 0.0001f;
}

void DelaunayPicture::Reset()
{
    points.clear();
    triangles.clear();
}

} // namespace game
