/*
 * Builds a sphere as rings of vertices between two poles and hands it to the object's render mesh.
 * Build lays the vertices out in a fixed order: the north pole at index 0, then the rings from
 * north to south, then the south pole, and the triangle loops work out their indices from that
 * order alone. RingRadius can push a ring vertex in or out by a height picture. OnBegin asks
 * MeshTarget for a mesh only once Build has succeeded.
 */
#include "tools/globebuilder/CreateSphere.h"

#include "tools/globebuilder/MeshTarget.h"

#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float Pi = 3.1416f;
constexpr float TwoPi = 6.2832f;
constexpr float Degrees = 57.29578f;
// A height picture's blue channel at sea level.
constexpr float SeaLevel = 0.15f;

constexpr engine::Rgba White {1, 1, 1, 1};
constexpr engine::Rgba Blue {0, 0, 1, 1};

SimpleMesh::Vertex Pole(float y, float radius)
{
    SimpleMesh::Vertex v;
    v.pos = {0, y * radius, 0};
    v.normal = {0, y, 0};
    v.color = White;
    return v;
}

// The vertex before k around a ring of h.
int Before(int k, int h) { return k == 0 ? h - 1 : k - 1; }

} // namespace

float CreateSphere::RingRadius(engine::Vec3 direction) const
{
    if (!height_map || !texHeightMap)
        return radius;
    // The direction must have unit length. The clamp stops a y such as 1.0000001, left by
    // rounding, from turning asin into NaN.
    const float latitude = std::asin(std::clamp(direction.y, -1.0f, 1.0f)) * Degrees;
    const float longitude = std::atan2(direction.x, -direction.z) * Degrees;
    const engine::Rgba sample = texHeightMap->GetPixelBilinear((longitude + 180) / 360, (latitude + 90) / 180);
    // A blue of 0.15 leaves the radius as it is, and 0.25 raises the vertex by 0.1. The offset
    // does not scale with the radius.
    return radius + (sample.b - SeaLevel);
}

bool CreateSphere::Build(SimpleMesh& mesh) const
{
    const int h = segments_horizontally;
    const int v = segments_vertically;
    if (h < 1 || v < 2) {
        engine::Log::Warning("CreateSphere '" + Name() + "': no sphere of " + std::to_string(h) + " segments around and "
            + std::to_string(v) + " bands pole to pole");
        return false;
    }
    // With 4 segments and 3 bands this gives 4 * 2 + 2 = 10 vertices and 16 triangles: 4 at each
    // pole and 8 between the two rings.
    mesh.Init(h * (v - 1) + 2, 2 * h * (v - 1));
    mesh.vertices.push_back(Pole(1, radius));
    for (int i = 1; i < v; ++i)
        for (int j = 0; j < h; ++j) {
            const float t = Pi / float(v) * float(i);
            const float p = TwoPi / float(h) * float(j);
            SimpleMesh::Vertex vertex;
            vertex.normal = {std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
            vertex.pos = vertex.normal * RingRadius(vertex.normal);
            vertex.color = Blue;
            mesh.vertices.push_back(vertex);
        }
    const int south = h * (v - 1) + 1;
    mesh.vertices.push_back(Pole(-1, radius));
    auto add = [&mesh](int a, int b, int c) {
        SimpleMesh::Triangle& t = mesh.triangles.emplace_back();
        t.idx0 = a;
        t.idx1 = b;
        t.idx2 = c;
    };
    for (int i = 0; i < h; ++i)
        add(0, i + 1, Before(i, h) + 1);
    // There are v - 1 rings and so v - 2 strips between them. With 2 bands the loop does not run
    // and the two pole fans share the single ring.
    for (int r = 0; r + 3 <= v; ++r) {
        const int o = h * r + 1;
        for (int j = 0; j < h; ++j) {
            add(o + Before(j, h), o + j, o + h + j);
            add(o + Before(j, h), o + h + j, o + h + Before(j, h));
        }
    }
    const int o = h * (v - 2) + 1;
    for (int i = 0; i < h; ++i)
        add(south, o + Before(i, h), o + i);
    return true;
}

void CreateSphere::OnBegin()
{
    SimpleMesh sphere;
    if (!Build(sphere))
        return;
    if (engine::Mesh* mesh = MeshTarget::Fresh(*this, "Sphere"))
        sphere.CopyToMesh(*mesh);
}

void CreateSphere::ReadFields(engine::FieldReader& f)
{
    f.Read("radius", radius);
    f.Read("segments_horizontally", segments_horizontally);
    f.Read("segments_vertically", segments_vertically);
    f.Read("height_map", height_map);
    std::string picture;
    if (f.Read("texHeightMap", picture))
        texHeightMap = engine::Texture::Load(picture);
}

} // namespace game
