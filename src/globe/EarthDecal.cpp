/*
 * Cuts a strip of ground between two places out of the globe's land and gives it to the decal's
 * renderer. The land meshes are merged once in world space and bounded in chunks; a cut culls that
 * mesh against four planes, clips the rest by them in turn, then maps and lifts the result. Ticks
 * compare the fields with the values recorded last: new coordinates recut directly, while a moved,
 * turned or resized node first yields new coordinates. The land, its chunks and the work meshes
 * are shared by every decal, so one cut must finish before another starts.
 */
#include "globe/EarthDecal.h"

#include "globe/ContentEditing.h"
#include "globe/ContinentMesh.h"
#include "globe/Globe.h"

#include "mesh/SimpleMesh.h"
#include "world/GeoPos.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <array>
#include <vector>

namespace game {

using engine::Vec3;

std::unique_ptr<SimpleMesh> EarthDecal::meshEarth;

namespace {

// Compared with a squared distance, so ends less than 1e-5 apart count as one point.
constexpr float SamePoint = 1e-10f;
constexpr size_t ChunkTriangles = 256;

struct Cut {
    Vec3 point;
    Vec3 normal;

    // The plane keeps dot(p - point, normal) <= 0.
    bool Drops(Vec3 p) const { return engine::math::Dot(p - point, normal) > 0; }
    bool DropsBox(Vec3 lo, Vec3 hi) const
    {
        // The box corner that reaches least along the normal lies at the centre's distance minus
        // the extent projected on the normal. With a centre 3 beyond the plane and an extent of 2
        // along the normal, that corner is still 1 outside, so the whole box is.
        const Vec3 centre = (lo + hi) * 0.5f;
        const Vec3 extent = (hi - lo) * 0.5f;
        return engine::math::Dot(centre - point, normal) - engine::math::Dot(extent, glm::abs(normal)) > 0;
    }
};

// A run of the merged land's triangles with their bounds, so a cut skips most of the land at once.
struct Chunk {
    size_t first = 0;
    size_t end = 0;
    Vec3 lo {0};
    Vec3 hi {0};
};

std::vector<Chunk>& Chunks()
{
    static std::vector<Chunk> chunks;
    return chunks;
}

// The chunks hold triangle index ranges, so they must be rebuilt whenever the merged land is. 600
// triangles give the ranges 0 to 256, 256 to 512 and 512 to 600, each end exclusive.
void BoundChunks(const SimpleMesh& m)
{
    auto& chunks = Chunks();
    chunks.clear();
    for (size_t first = 0; first < m.triangles.size(); first += ChunkTriangles) {
        Chunk& chunk = chunks.emplace_back();
        chunk.first = first;
        chunk.end = std::min(first + ChunkTriangles, m.triangles.size());
        // Both corners start at a real vertex; starting at zero would stretch every box to the
        // origin.
        chunk.lo = chunk.hi = m.vertices[size_t(m.triangles[first].idx0)].pos;
        for (size_t t = first; t < chunk.end; ++t)
            for (const int32_t c : {m.triangles[t].idx0, m.triangles[t].idx1, m.triangles[t].idx2}) {
                chunk.lo = glm::min(chunk.lo, m.vertices[size_t(c)].pos);
                chunk.hi = glm::max(chunk.hi, m.vertices[size_t(c)].pos);
            }
    }
}

// The land triangles not wholly outside one of the cut's planes: the clips would drop the others, so
// the first clip need not walk the whole land.
void CullLand(const SimpleMesh& m, const std::array<Cut, 4>& cuts, SimpleMesh& culled)
{
    culled.Clear();
    for (const Chunk& chunk : Chunks()) {
        if (std::ranges::any_of(cuts, [&](const Cut& c) { return c.DropsBox(chunk.lo, chunk.hi); }))
            continue;
        for (size_t t = chunk.first; t < chunk.end; ++t) {
            const SimpleMesh::Triangle& tri = m.triangles[t];
            const SimpleMesh::Vertex& a = m.vertices[size_t(tri.idx0)];
            const SimpleMesh::Vertex& b = m.vertices[size_t(tri.idx1)];
            const SimpleMesh::Vertex& c = m.vertices[size_t(tri.idx2)];
            // One and the same plane must exclude all three corners. Corners that lie outside
            // different planes can still span the strip, so such a triangle stays for the clips.
            if (std::ranges::any_of(
                    cuts, [&](const Cut& cut) { return cut.Drops(a.pos) && cut.Drops(b.pos) && cut.Drops(c.pos); }))
                continue;
            SimpleMesh::Triangle kept;
            // Each kept triangle gets three vertices of its own, which saves an index remap. The
            // index is taken before the insert, while the vertex count still points at the first
            // new one.
            kept.idx0 = int32_t(culled.vertices.size());
            kept.idx1 = kept.idx0 + 1;
            kept.idx2 = kept.idx0 + 2;
            kept.submesh = tri.submesh;
            culled.vertices.insert(culled.vertices.end(), {a, b, c});
            culled.triangles.push_back(std::move(kept));
        }
    }
}

// The work meshes every cut reuses (the four clips, then the culled land), so that a cut allocates no
// new meshes.
std::array<SimpleMesh, 5>& Clipped()
{
    static std::array<SimpleMesh, 5> meshes;
    return meshes;
}

// Removes the part of v along the normal, which must have unit length for this to hold.
Vec3 OnPlane(Vec3 v, Vec3 unitNormal) { return v - unitNormal * engine::math::Dot(v, unitNormal); }

Globe* FindGlobe()
{
    if (Globe::instance)
        return Globe::instance;
    const auto found = engine::Runtime::Get().FindObjectsOfType<Globe>();
    return found.empty() ? nullptr : found.front();
}

void UseGlobeNode()
{
    if (engine::SceneObject* gfx = Globe::FindSceneObject("GlobeGfxRoot"))
        GeoPos::pivotGlobe = engine::Handle<engine::SceneObject>(*gfx);
}

} // namespace

void EarthDecal::CreateEarthSimpleMesh()
{
    // The land is kept once built, so later changes to the land objects show only after Reset.
    // Without a globe nothing is stored and the next cut tries again.
    if (meshEarth)
        return;
    const Globe* globe = FindGlobe();
    if (!globe)
        return;
    meshEarth = std::make_unique<SimpleMesh>();
    SimpleMesh part;
    for (const auto& land : globe->listEarthMesh) {
        const auto* renderer = land ? land->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!renderer || !renderer->SharedMesh())
            continue;
        part.CreateFromMesh(*renderer->SharedMesh(), nullptr, false, -1);
        const engine::Node& node = land->GetNode();
        for (SimpleMesh::Vertex& v : part.vertices) {
            // The cut planes come from world positions, so the land has to be in world space too.
            v.pos = node.TransformPoint(v.pos);
            v.normal = node.TransformVector(v.normal);
        }
        meshEarth->Append(part);
    }
    BoundChunks(*meshEarth);
}

void EarthDecal::UpdateDecalMesh(bool world) { UpdateDecalMesh(GeoPos(GPS1), GeoPos(GPS2), world); }

void EarthDecal::UpdateDecalMesh(const GeoPos& a, const GeoPos& b, bool world)
{
    CreateEarthSimpleMesh();
    if (!meshEarth)
        return;
    const Vec3 p1 = a.GetWorldPos();
    const Vec3 p2 = b.GetWorldPos();
    const Vec3 pm = GeoPos::LerpDirect(a, b, 0.5f).GetWorldPos();
    const Vec3 m = engine::math::Normalized(pm);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    // Coinciding ends give no direction to normalize, so the renderer gets an empty mesh; meshCut
    // keeps the previous cut.
    if (glm::dot(p2 - p1, p2 - p1) < SamePoint) {
        meshDecal = std::make_shared<engine::Mesh>(Object().Name());
        if (renderer)
            renderer->SetSharedMesh(meshDecal);
        return;
    }
    // The directions along the ground at each end, pointing at the other end. Being upright to p1
    // and p2, the end planes also pass through the origin, so together they keep just the wedge
    // between the ends and drop the opposite side of the globe.
    const Vec3 d1 = engine::math::Normalized(OnPlane(p2 - p1, engine::math::Normalized(p1)));
    const Vec3 d2 = engine::math::Normalized(OnPlane(p1 - p2, engine::math::Normalized(p2)));
    // The sideways direction at the middle: with up on +z and the strip running toward +x, n is
    // +y.
    const Vec3 n = -glm::cross(m, engine::math::Normalized(OnPlane(p1 - pm, m)));

    // The normals point out of the strip. The side planes are parallel, so a width of 2 keeps
    // points up to 1 either side of the middle along the whole length.
    const std::array<Cut, 4> cuts {
        Cut {p1, -d1}, Cut {p2, -d2}, Cut {pm + n * width * 0.5f, n}, Cut {pm - n * width * 0.5f, -n}};
    auto& clipped = Clipped();
    CullLand(*meshEarth, cuts, clipped[4]);
    // The first clip reads the culled land in slot 4 and each later one the slot before its own,
    // so source and target differ and the result ends up in slot 3.
    clipped[4].ClipByPlane(cuts[0].point, cuts[0].normal, clipped[0]);
    for (size_t k = 1; k < cuts.size(); ++k)
        clipped[k - 1].ClipByPlane(cuts[k].point, cuts[k].normal, clipped[k]);

    SimpleMesh& cut = clipped[3];
    const Vec3 along = engine::math::Normalized(p2 - p1);
    const float chord = glm::length(p2 - p1);
    const engine::Node& node = GetNode();
    for (SimpleMesh::Vertex& v : cut.vertices) {
        // Must come before the position is rewritten below, as it needs world coordinates. With
        // width 2, a point 0.5 along n gets u 0.75. The other coordinate runs from 0 at p1 to 1 at
        // p2 along the straight chord, so high ground near an end can pass slightly beyond that
        // range.
        v.texuv = engine::Vec2(glm::dot(v.pos - pm, n) / width + 0.5f, glm::dot(v.pos - p1, along) / chord);
        if (world) {
            // The lift is applied in world space, away from the origin, so the node's own scale
            // does not change it.
            v.pos = node.InverseTransformPoint(v.pos + engine::math::Normalized(v.pos) * height);
            v.normal = node.InverseTransformVector(v.normal);
        }
        v.color = {1, 1, 1, 1};
    }
    WriteMesh(cut);
}

void EarthDecal::WriteMesh(const SimpleMesh& cut)
{
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!meshCut)
        meshCut = std::make_shared<engine::Mesh>(Object().Name());
    cut.CopyToMesh(*meshCut);
    // Set on every cut, because a strip with coinciding ends may have put the empty mesh there.
    if (renderer)
        renderer->SetSharedMesh(meshCut);
}

void EarthDecal::Tick()
{
    // Nothing is recorded during editing, so a change made then is noticed by the first tick
    // afterwards.
    if (!ContentEditing::Active())
        Check();
}

void EarthDecal::Check()
{
    const engine::Node& node = GetNode();
    // The first tick just records the starting values, so that they do not count as a change.
    if (firstFrame) {
        firstFrame = false;
        RecordLastValues();
        return;
    }
    // Coordinates win over a placement change in the same tick: recording every value here makes
    // the next test find no difference.
    if ((GPS1 != lastGPS1 || GPS2 != lastGPS2) && !GPS1.empty() && !GPS2.empty()) {
        UseGlobeNode();
        UpdateDecalMesh(true);
        RecordLastValues();
    }
    if (node.Position() != lastPos || node.Rotation() != lastRot || height != lastHeight || width != lastWidth ||
        length != lastLength)
        PlaceByNode();
    // RecordLastValues leaves the texture out, so one loaded with the fields still differs from
    // the null lastTex and is set on the second tick.
    if (tex != lastTex) {
        auto* renderer = GetComponent<engine::MeshRenderer>();
        if (tex && renderer)
            if (const auto material = renderer->GetMaterial())
                material->SetTexture("_DecalTexture", tex);
        lastTex = tex;
    }
}

void EarthDecal::PlaceByNode()
{
    engine::Node& node = GetNode();
    const Vec3 up = engine::math::Normalized(node.Position());
    // Turns the node the shortest way until its forward axis points at the ground, which keeps its
    // heading as far as possible.
    node.SetRotation(engine::math::FromToRotation(node.Forward(), -up) * node.Rotation());
    node.SetPosition(up * (height + Globe::Radius));
    UseGlobeNode();
    GeoPos a;
    GeoPos b;
    // The ends lie on the node's local y axis, at -2 and 2 for a length of 4. The node must
    // already be turned and moved, since its transform places them.
    a.SetEuclidianPos(node.TransformPoint(Vec3(0, -length * 0.5f, 0)));
    b.SetEuclidianPos(node.TransformPoint(Vec3(0, length * 0.5f, 0)));
    UpdateDecalMesh(a, b, true);
    GPS1 = a.ToString();
    GPS2 = b.ToString();
    // Comes last, so that the snapped node and the new texts do not look like fresh changes on the
    // next tick.
    RecordLastValues();
}

void EarthDecal::RecordLastValues()
{
    lastGPS1 = GPS1;
    lastGPS2 = GPS2;
    lastPos = GetNode().Position();
    lastRot = GetNode().Rotation();
    lastWidth = width;
    lastLength = length;
    lastHeight = height;
}

void EarthDecal::Reset()
{
    meshEarth.reset();
    // The chunk ranges refer to the land just dropped, so both must go together; the next cut
    // rebuilds them.
    Chunks().clear();
    for (SimpleMesh& m : Clipped())
        m.Clear();
}

void EarthDecal::ReadFields(engine::FieldReader& fields)
{
    fields.Read("GPS1", GPS1);
    fields.Read("GPS2", GPS2);
    fields.Read("width", width);
    fields.Read("length", length);
    fields.Read("height", height);
    std::string path;
    if (fields.Read("tex", path))
        tex = engine::Texture::Load(path);
}

} // namespace game
