#pragma once

#include "engine/base/Bounds.h"
#include "engine/base/Math.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Render geometry: per-vertex attributes and one index list cut into submeshes, each a run of
// whole triangles. Renderers share a mesh through std::shared_ptr; every change bumps Version() so a
// GPU backend knows to upload again. Triangles wind clockwise seen from their front, as the
// left-handed frame has it.
class Mesh {
public:
    // 16-bit indices on the GPU side leave room for this many vertices and a little headroom.
    static constexpr size_t MaxVertices = 65000;

    // Up to four bones moving one vertex, weights summing to 1.
    struct BoneWeight {
        std::array<uint32_t, 4> bone {0, 0, 0, 0};
        std::array<float, 4> weight {0, 0, 0, 0};
    };
    // A submesh: its start and count in AllTriangles().
    struct Submesh {
        size_t start = 0;
        size_t count = 0;
    };

    explicit Mesh(std::string name = {});
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;

    // A mesh file from content, JSON or binary (`MeshFile`; formats in docs/RENDERING.md), parsed once
    // and shared; null with a logged error when missing or malformed.
    static std::shared_ptr<Mesh> Load(std::string_view path);
    static std::shared_ptr<Mesh> Parse(std::string_view json, std::string name);
    static void Reset();
    // Writes the binary mesh file; false, with a logged warning naming the path, when it cannot.
    bool Save(const std::filesystem::path& path) const;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    uint64_t Version() const { return version; }

    // Drops every vertex, index and submesh.
    void Clear();

    size_t VertexCount() const { return positions.size(); }
    // Refused (logged, nothing changes) above MaxVertices or below the largest index in use. The other
    // attributes keep their values and grow or shrink with it. The bounds follow the new positions.
    bool SetPositions(std::vector<Vec3> values);
    // Each of these takes one value per vertex, or none to drop the attribute; any other count is
    // refused with a logged error.
    bool SetNormals(std::vector<Vec3> values);
    bool SetUvs(std::vector<Vec2> values);
    bool SetUv2s(std::vector<Vec2> values);
    bool SetColors32(std::vector<Rgba8> values);
    bool SetColors(const std::vector<Rgba>& values);
    bool SetBoneWeights(std::vector<BoneWeight> values);
    // One colour rewritten; a mesh without colours first gets white everywhere. False when out of range.
    bool SetColor(size_t vertex, Rgba colour);

    const std::vector<Vec3>& Positions() const { return positions; }
    const std::vector<Vec3>& Normals() const { return normals; }
    const std::vector<Vec2>& Uvs() const { return uvs; }
    const std::vector<Vec2>& Uv2s() const { return uv2s; }
    const std::vector<Rgba8>& Colors32() const { return colors32; }
    std::vector<Rgba> Colors() const;
    bool HasColors() const { return !colors32.empty(); }
    const std::vector<BoneWeight>& BoneWeights() const { return boneWeights; }
    // Per bone, the inverse of its transform relative to the renderer in the pose the vertices were
    // modelled in.
    const std::vector<Mat4>& BindPoses() const { return bindPoses; }
    void SetBindPoses(std::vector<Mat4> values);

    // Replaces one submesh's triangles; a submesh beyond the count adds empty ones up to it. Refused
    // (logged) when the count is not a multiple of 3 or an index reaches past the vertices. The bounds
    // are recomputed.
    bool SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    void SetSubmeshCount(int count);
    int SubmeshCount() const { return int(submeshes.size()); }
    Submesh GetSubmesh(int submesh) const;
    // A copy of one submesh's indices; empty for a submesh that does not exist.
    std::vector<uint32_t> Triangles(int submesh) const;
    // Every submesh's indices in submesh order.
    const std::vector<uint32_t>& AllTriangles() const { return indices; }

    // Smooth normals: each vertex takes the area-weighted sum of its triangles' normals.
    void RecalculateNormals();
    void RecalculateBounds();
    const engine::Bounds& Bounds() const { return bounds; }

private:
    bool CheckCount(size_t count, std::string_view attribute) const;
    uint32_t LargestIndex() const;
    void Changed() { ++version; }

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec2> uv2s;
    std::vector<Rgba8> colors32;
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindPoses;
    std::vector<uint32_t> indices;
    std::vector<Submesh> submeshes;
    engine::Bounds bounds;
    uint64_t version = 1;
};

} // namespace engine
