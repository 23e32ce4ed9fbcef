#include "engine/render/Mesh.h"

#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/render/MeshFile.h"
#include "engine/scene/Resources.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    return cache;
}

// The meshes by the path they were asked by (Resources::RequestKey), each also in Cache().
std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& Requests()
{
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> requests;
    return requests;
}

template <class T>
void Fit(std::vector<T>& attribute, size_t count, T fill)
{
    if (!attribute.empty())
        attribute.resize(count, fill);
}

std::string LastPart(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A flat list of numbers under key, a whole multiple of stride long; empty optional when absent.
// Sets ok to false (and logs) when present but malformed.
std::optional<std::vector<float>> Numbers(
    const json& doc, const char* key, size_t stride, const std::string& where, bool& ok)
{
    const auto it = doc.find(key);
    if (it == doc.end())
        return std::nullopt;
    if (!it->is_array() || it->size() % stride != 0 ||
        !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
        Log::Error(where + ": '" + key + "' must be a flat list of numbers, " + std::to_string(stride) + " per entry");
        ok = false;
        return std::nullopt;
    }
    std::vector<float> values;
    values.reserve(it->size());
    for (const auto& v : *it) {
        const double value = v.get<double>();
        // Beyond a float's range a value becomes infinite, and every sum, bound and normal with it.
        if (!(std::abs(value) <= double(std::numeric_limits<float>::max()))) {
            Log::Error(where + ": '" + key + "' holds " + v.dump() + ", beyond the range of a float");
            ok = false;
            return std::nullopt;
        }
        values.push_back(float(value));
    }
    return values;
}

template <class T, class Make>
std::vector<T> Group(const std::vector<float>& flat, size_t stride, Make make)
{
    std::vector<T> out;
    out.reserve(flat.size() / stride);
    for (size_t i = 0; i + stride <= flat.size(); i += stride)
        out.push_back(make(&flat[i]));
    return out;
}

// Bones are counted like vertices: no renderer drives more than a 16-bit index reaches.
constexpr float MaxBoneIndex = 65535;

bool BoneIndicesInRange(const std::vector<float>& weights, const std::string& where)
{
    for (size_t i = 0; i < weights.size(); i += 2)
        if (!(weights[i] >= 0 && weights[i] <= MaxBoneIndex) || weights[i] != std::floor(weights[i])) {
            Log::Error(where + ": bone index " + std::to_string(weights[i]) + " of vertex " + std::to_string(i / 8) +
                " out of range (whole numbers 0 to " + std::to_string(int(MaxBoneIndex)) + ")");
            return false;
        }
    return true;
}

bool ReadSubmeshes(const json& doc, Mesh& mesh, const std::string& where)
{
    const auto it = doc.find("submeshes");
    if (it == doc.end())
        return true;
    if (!it->is_array()) {
        Log::Error(where + ": 'submeshes' must be a list of index lists");
        return false;
    }
    for (size_t s = 0; s < it->size(); ++s) {
        const json& list = (*it)[s];
        const auto isIndex = [](const json& v) { return v.is_number_unsigned(); };
        if (!list.is_array() || !std::all_of(list.begin(), list.end(), isIndex)) {
            Log::Error(where + ": submesh " + std::to_string(s) + " must be a list of vertex indices");
            return false;
        }
        std::vector<uint32_t> indices;
        indices.reserve(list.size());
        for (const json& v : list) {
            const uint64_t index = v.get<uint64_t>();
            if (index >= mesh.VertexCount()) {
                Log::Error(where + ": submesh " + std::to_string(s) + ": index " + std::to_string(index) +
                    " out of range for " + std::to_string(mesh.VertexCount()) + " vertices");
                return false;
            }
            indices.push_back(uint32_t(index));
        }
        if (!mesh.SetTriangles(std::move(indices), int(s)))
            return false;
    }
    return true;
}

} // namespace

Mesh::Mesh(std::string meshName) : name(std::move(meshName)) {}

std::shared_ptr<Mesh> Mesh::Load(std::string_view path)
{
    std::string request = Resources::RequestKey(path);
    if (const auto it = Requests().find(request); it != Requests().end())
        return it->second;
    const auto file = Resources::Locate(path);
    if (!file) {
        Log::Error("Mesh '" + std::string(path) + "' not found");
        return nullptr;
    }
    const std::string key = file->string();
    std::shared_ptr<Mesh> mesh;
    if (const auto it = Cache().find(key); it != Cache().end())
        mesh = it->second;
    else if (const auto text = Resources::LoadText(path))
        mesh = MeshFile::IsMeshFile(*text) ? MeshFile::Read(*text, std::string(path)) : Parse(*text, LastPart(path));
    if (mesh) {
        Cache().emplace(key, mesh);
        Requests().emplace(std::move(request), mesh);
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Parse(std::string_view text, std::string meshName)
{
    const std::string where = "Mesh '" + meshName + "'";
    return NoThrow(where, [&]() -> std::shared_ptr<Mesh> {
        const json doc = json::parse(text, nullptr, false);
        if (!doc.is_object()) {
            Log::Error(where + ": not a JSON object");
            return nullptr;
        }
        bool ok = true;
        const auto nameIt = doc.find("name");
        if (nameIt != doc.end() && !nameIt->is_string()) {
            Log::Error(where + ": 'name' must be a text");
            return nullptr;
        }
        auto mesh = std::make_shared<Mesh>(nameIt != doc.end() ? nameIt->get<std::string>() : meshName);
        const auto positions = Numbers(doc, "positions", 3, where, ok);
        const auto normals = Numbers(doc, "normals", 3, where, ok);
        const auto uvs = Numbers(doc, "uvs", 2, where, ok);
        const auto uv2s = Numbers(doc, "uv2s", 2, where, ok);
        const auto colors = Numbers(doc, "colors", 4, where, ok);
        const auto weights = Numbers(doc, "boneWeights", 8, where, ok);
        const auto poses = Numbers(doc, "bindPoses", 16, where, ok);
        const auto vec3 = [](const float* f) { return Vec3(f[0], f[1], f[2]); };
        const auto vec2 = [](const float* f) { return Vec2(f[0], f[1]); };
        if (positions)
            ok = ok && mesh->SetPositions(Group<Vec3>(*positions, 3, vec3));
        if (normals)
            ok = ok && mesh->SetNormals(Group<Vec3>(*normals, 3, vec3));
        if (uvs)
            ok = ok && mesh->SetUvs(Group<Vec2>(*uvs, 2, vec2));
        if (uv2s)
            ok = ok && mesh->SetUv2s(Group<Vec2>(*uv2s, 2, vec2));
        if (colors)
            ok = ok && mesh->SetColors(Group<Rgba>(*colors, 4, [](const float* f) { return Rgba {f[0], f[1], f[2], f[3]}; }));
        if (weights)
            ok = ok && BoneIndicesInRange(*weights, where) && mesh->SetBoneWeights(Group<BoneWeight>(*weights, 8, [](const float* f) {
                BoneWeight w;
                for (size_t i = 0; i < 4; ++i) {
                    w.bone[i] = uint32_t(f[2 * i]);
                    w.weight[i] = f[2 * i + 1];
                }
                return w;
            }));
        if (poses)
            mesh->SetBindPoses(Group<Mat4>(*poses, 16, [](const float* f) {
                Mat4 m;
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        m[c][r] = f[c * 4 + r];
                return m;
            }));
        ok = ok && ReadSubmeshes(doc, *mesh, where);
        static const std::set<std::string, std::less<>> known {
            "name", "positions", "normals", "uvs", "uv2s", "colors", "boneWeights", "bindPoses", "submeshes"};
        for (const auto& [key, value] : doc.items())
            if (!known.count(key)) {
                Log::Error(where + ": unknown key '" + key + "'");
                ok = false;
            }
        if (!ok)
            return nullptr;
        if (!normals)
            mesh->RecalculateNormals();
        return mesh;
    });
}

void Mesh::Reset()
{
    Cache().clear();
    Requests().clear();
}

bool Mesh::Save(const std::filesystem::path& path) const { return MeshFile::Save(*this, path); }

void Mesh::Clear()
{
    const uint64_t previous = version;
    *this = Mesh(std::move(name));
    version = previous + 1;
}

bool Mesh::CheckCount(size_t count, std::string_view attribute) const
{
    if (count == 0 || count == positions.size())
        return true;
    Log::Error("Mesh '" + name + "': " + std::string(attribute) + " has " + std::to_string(count) + " entries for " +
        std::to_string(positions.size()) + " vertices");
    return false;
}

uint32_t Mesh::LargestIndex() const
{
    return indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
}

bool Mesh::SetPositions(std::vector<Vec3> values)
{
    if (values.size() > MaxVertices) {
        Log::Error("Mesh '" + name + "': " + std::to_string(values.size()) + " vertices refused; a mesh holds at most " +
            std::to_string(MaxVertices));
        return false;
    }
    if (!indices.empty() && LargestIndex() >= values.size()) {
        Log::Error("Mesh '" + name + "': " + std::to_string(values.size()) +
            " vertices refused; the triangles use vertex " + std::to_string(LargestIndex()));
        return false;
    }
    const size_t count = values.size();
    positions = std::move(values);
    Fit(normals, count, Vec3(0));
    Fit(uvs, count, Vec2(0));
    Fit(uv2s, count, Vec2(0));
    Fit(colors32, count, Rgba8 {255, 255, 255, 255});
    Fit(boneWeights, count, BoneWeight {});
    RecalculateBounds();
    return true;
}

bool Mesh::SetNormals(std::vector<Vec3> values)
{
    if (!CheckCount(values.size(), "normals"))
        return false;
    normals = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetUvs(std::vector<Vec2> values)
{
    if (!CheckCount(values.size(), "uvs"))
        return false;
    uvs = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetUv2s(std::vector<Vec2> values)
{
    if (!CheckCount(values.size(), "uv2s"))
        return false;
    uv2s = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetColors32(std::vector<Rgba8> values)
{
    if (!CheckCount(values.size(), "colors"))
        return false;
    colors32 = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetColors(const std::vector<Rgba>& values)
{
    std::vector<Rgba8> bytes;
    bytes.reserve(values.size());
    for (const Rgba& c : values)
        bytes.push_back(math::ToRgba8(c));
    return SetColors32(std::move(bytes));
}

bool Mesh::SetBoneWeights(std::vector<BoneWeight> values)
{
    if (!CheckCount(values.size(), "bone weights"))
        return false;
    boneWeights = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetColor(size_t vertex, Rgba colour)
{
    if (vertex >= positions.size())
        return false;
    if (colors32.empty())
        colors32.assign(positions.size(), Rgba8 {255, 255, 255, 255});
    colors32[vertex] = math::ToRgba8(colour);
    Changed();
    return true;
}

std::vector<Rgba> Mesh::Colors() const
{
    std::vector<Rgba> out;
    out.reserve(colors32.size());
    for (const Rgba8 c : colors32)
        out.push_back(math::ToRgba(c));
    return out;
}

void Mesh::SetBindPoses(std::vector<Mat4> values)
{
    bindPoses = std::move(values);
    Changed();
}

bool Mesh::SetTriangles(std::vector<uint32_t> values, int submesh)
{
    if (submesh < 0 || values.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': submesh " + std::to_string(submesh) + " refused: " +
            (submesh < 0 ? "no such submesh" : "the index count is not a multiple of 3"));
        return false;
    }
    if (const auto top = std::max_element(values.begin(), values.end()); top != values.end() && *top >= positions.size()) {
        Log::Error("Mesh '" + name + "': submesh " + std::to_string(submesh) + " refused: index " + std::to_string(*top) +
            " past the " + std::to_string(positions.size()) + " vertices");
        return false;
    }
    if (submesh >= SubmeshCount())
        SetSubmeshCount(submesh + 1);
    Submesh& target = submeshes[size_t(submesh)];
    const auto first = indices.begin() + std::ptrdiff_t(target.start);
    indices.erase(first, first + std::ptrdiff_t(target.count));
    indices.insert(indices.begin() + std::ptrdiff_t(target.start), values.begin(), values.end());
    const std::ptrdiff_t shift = std::ptrdiff_t(values.size()) - std::ptrdiff_t(target.count);
    target.count = values.size();
    for (size_t s = size_t(submesh) + 1; s < submeshes.size(); ++s)
        submeshes[s].start = size_t(std::ptrdiff_t(submeshes[s].start) + shift);
    RecalculateBounds();
    return true;
}

void Mesh::SetSubmeshCount(int count)
{
    const size_t n = size_t(std::max(count, 0));
    if (n < submeshes.size())
        indices.resize(n == 0 ? 0 : submeshes[n - 1].start + submeshes[n - 1].count);
    submeshes.resize(n, Submesh {indices.size(), 0});
    Changed();
}

Mesh::Submesh Mesh::GetSubmesh(int submesh) const
{
    return submesh >= 0 && submesh < SubmeshCount() ? submeshes[size_t(submesh)] : Submesh {};
}

std::vector<uint32_t> Mesh::Triangles(int submesh) const
{
    const Submesh s = GetSubmesh(submesh);
    const auto first = indices.begin() + std::ptrdiff_t(s.start);
    return {first, first + std::ptrdiff_t(s.count)};
}

void Mesh::RecalculateNormals()
{
    std::vector<Vec3> sums(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Unnormalised, so larger triangles weigh more.
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    for (Vec3& n : sums)
        n = math::Normalized(n);
    normals = std::move(sums);
    Changed();
}

void Mesh::RecalculateBounds()
{
    if (positions.empty())
        bounds = engine::Bounds();
    else {
        Vec3 lo = positions.front(), hi = positions.front();
        for (const Vec3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bounds = engine::Bounds::FromMinMax(lo, hi);
    }
    Changed();
}

} // namespace engine
