/*
 * Loads an OBJ text at start, parses it into plain lists and fills a new mesh on the object's
 * renderer. Parse runs in two passes, vertices first and faces after, and leaves uvs and colours
 * as long as the positions, so that one index serves all three. OnBegin then either passes the
 * lists on as they are, with shared vertices, or sends them through Flatten, which gives each
 * triangle its own. Normals are computed last in both cases.
 */
#include "tools/globebuilder/ObjLoader.h"

#include "tools/globebuilder/MeshTarget.h"

#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Resources.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace game {

namespace {

// Just fits "v 1 2 3". Skipping shorter lines also guarantees that line[0] and line[1] exist.
constexpr size_t ShortestLine = 7;
constexpr float ColourScale = 255;
constexpr engine::Rgba White {1, 1, 1, 1};

// Keeps empty fields, so two separators in a row shift the later ones by one, and an empty line
// gives one empty field. The views point into the given text, which must outlive them.
std::vector<std::string_view> Split(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// The whole field must be a number: "1.5" reads, while "1.5x", "+1.5" and an empty field do not.
std::optional<float> Number(std::string_view text)
{
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Numbers of fields 1..count; an unreadable one reads as 0, logged.
template <size_t Count>
std::array<float, Count> Numbers(const std::vector<std::string_view>& fields, const std::string& where)
{
    std::array<float, Count> values {};
    for (size_t i = 0; i < Count; ++i) {
        // Field 0 is the keyword, so callers must make sure there are more than Count fields.
        const auto value = Number(fields[i + 1]);
        if (!value)
            engine::Log::Warning(where + ": '" + std::string(fields[i + 1]) + "' is no number");
        values[i] = value.value_or(0.0f);
    }
    return values;
}

// The 0-based vertex of a corner field "v/..."; none for a field without a slash or number.
std::optional<int64_t> Corner(std::string_view field)
{
    const size_t slash = field.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    int64_t number = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + slash, number);
    if (error != std::errc() || end != field.data() + slash)
        return std::nullopt;
    // "12/5/7" gives 11. A 0 or a negative number gives a negative index, which the range check in
    // Parse rejects.
    return number - 1;
}

// A face waits here until all positions are known, with its line number kept for the warning.
struct Face {
    std::array<std::optional<int64_t>, 3> corners;
    size_t line = 0;
};

} // namespace

ObjLoader::Contents ObjLoader::Parse(std::string_view text, const std::string& file_name)
{
    Contents contents;
    std::vector<Face> faces;
    size_t number = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++number;
        // Text with Windows line ends leaves a carriage return that would spoil the last number.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() < ShortestLine)
            continue;
        const auto fields = Split(line, ' ');
        const std::string where = file_name + ":" + std::to_string(number);
        if (line[0] == 'v' && line[1] == ' ' && fields.size() > 3) {
            const auto p = Numbers<3>(fields, where);
            contents.positions.emplace_back(p[0], p[1], p[2]);
        } else if (line[0] == 'v' && line[1] == 't' && fields.size() > 2) {
            const auto uv = Numbers<2>(fields, where);
            contents.uvs.emplace_back(uv[0], uv[1]);
        } else if (line[0] == 'v' && line[1] == 'c' && fields.size() > 4) {
            const auto c = Numbers<4>(fields, where);
            // Bytes to 0..1: 255 becomes 1 and 51 becomes 0.2.
            contents.colors.push_back({c[0] / ColourScale, c[1] / ColourScale, c[2] / ColourScale, c[3] / ColourScale});
        } else if (line[0] == 'f' && fields.size() >= 4) {
            // Only the first three corners are read; further ones are ignored.
            faces.push_back({{Corner(fields[1]), Corner(fields[2]), Corner(fields[3])}, number});
        }
    }
    // Counted after the whole text is read, so a face may stand before the vertices it uses.
    const auto count = int64_t(contents.positions.size());
    for (const Face& face : faces) {
        const bool whole = std::ranges::all_of(face.corners, [count](auto c) { return c && *c >= 0 && *c < count; });
        if (!whole) {
            engine::Log::Warning(file_name + ":" + std::to_string(face.line) + ": a face without three vertices");
            continue;
        }
        for (const auto& corner : face.corners)
            contents.indices.push_back(uint32_t(*corner));
    }
    // Fills up or cuts off: 8 positions with 5 uvs get three (0, 0) entries, with 10 uvs the last
    // two go.
    contents.uvs.resize(contents.positions.size(), engine::Vec2(0));
    contents.colors.resize(contents.positions.size(), White);
    return contents;
}

void ObjLoader::Flatten(const Contents& contents, float flatness, SimpleMesh& mesh)
{
    mesh.Init(int(contents.indices.size()), int(contents.indices.size() / 3));
    for (size_t t = 0; t + 2 < contents.indices.size(); t += 3) {
        // Start at the opposite extremes, so the first corner replaces both for channels within
        // 0..1.
        engine::Rgba low {1, 1, 1, 1};
        engine::Rgba high {0, 0, 0, 1};
        for (size_t k = 0; k < 3; ++k) {
            const engine::Rgba c = contents.colors[contents.indices[t + k]];
            low = {std::min(low.r, c.r), std::min(low.g, c.g), std::min(low.b, c.b), 1};
            high = {std::max(high.r, c.r), std::max(high.g, c.g), std::max(high.b, c.b), 1};
        }
        // Midway between the lowest and highest value per channel, not the average: reds 0, 0 and
        // 1 give 0.5.
        const engine::Rgba face {(low.r + high.r) / 2, (low.g + high.g) / 2, (low.b + high.b) / 2, 1};
        const auto first = int32_t(mesh.vertices.size());
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t source = contents.indices[t + k];
            SimpleMesh::Vertex& v = mesh.vertices.emplace_back();
            v.pos = contents.positions[source];
            // Left at zero here; OnBegin recalculates normals once the mesh is filled.
            v.normal = engine::Vec3(0);
            v.texuv = contents.uvs[source];
            // flatness 0 would keep the corner's colour, 1 gives all three corners the face
            // colour, and 0.5 lands halfway.
            v.color = engine::math::Lerp(contents.colors[source], face, flatness);
        }
        SimpleMesh::Triangle& triangle = mesh.triangles.emplace_back();
        triangle.idx0 = first;
        triangle.idx1 = first + 1;
        triangle.idx2 = first + 2;
    }
}

void ObjLoader::OnBegin()
{
    const auto text = engine::Resources::LoadText(fileNameOBJ);
    if (!text) {
        engine::Log::Error("ObjLoader '" + Name() + "': cannot read '" + fileNameOBJ + "'");
        // Leaves before Fresh is called, so the renderer keeps the mesh it had.
        return;
    }
    const Contents contents = Parse(*text, fileNameOBJ);
    engine::Mesh* mesh = MeshTarget::Fresh(*this, "ObjLoader");
    if (!mesh)
        return;
    if (flatness > 0) {
        SimpleMesh flat;
        Flatten(contents, flatness, flat);
        flat.CopyToMesh(*mesh);
    } else {
        mesh->SetPositions(contents.positions);
        mesh->SetUvs(contents.uvs);
        mesh->SetColors(contents.colors);
        mesh->SetTriangles(contents.indices);
    }
    // Neither branch has supplied normals. With flattened triangles no vertex is shared, so each
    // facet is shaded on its own.
    mesh->RecalculateNormals();
}

void ObjLoader::ReadFields(engine::FieldReader& f)
{
    f.Read("fileNameOBJ", fileNameOBJ);
    f.Read("flatness", flatness);
}

} // namespace game
