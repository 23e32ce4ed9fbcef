/*
 * Turns a mesh into one byte string and back. The layout is header, name, index count per submesh,
 * positions, the attributes present, bind poses, then indices; Write and Read must walk it in the
 * same order with the same widths. Output appends numbers low byte first, while Input wraps a
 * ByteReader and gathers one finite flag over the floats it reads. Read settles header, counts and
 * total size before it touches vertex data, and fills the mesh only once the values have passed.
 */
#include "engine/render/MeshFile.h"

#include "engine/base/Log.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Mesh.h"

#include <bit>
#include <cmath>

namespace engine {

namespace {

// Flags for the attributes present beside the positions.
constexpr uint32_t Normals = 1, Uvs = 2, Uv2s = 4, Colors = 8, BoneWeights = 16, AllAttributes = 31;

// Four magic bytes and six 32-bit numbers: 4 + 6 * 4 = 28.
constexpr size_t HeaderSize = 28;

// Bytes one vertex takes over all its arrays: positions with normals and uvs make 12 + 12 + 8 =
// 32. Read checks the file size with this, so a change to an attribute's width in Write has to be
// made here too.
size_t VertexSize(uint32_t attributes)
{
    size_t size = 12;
    size += (attributes & Normals) ? 12 : 0;
    size += (attributes & Uvs) ? 8 : 0;
    size += (attributes & Uv2s) ? 8 : 0;
    size += (attributes & Colors) ? 4 : 0;
    size += (attributes & BoneWeights) ? 32 : 0;
    return size;
}

class Output {
public:
    void U8(uint8_t v) { bytes.push_back(char(v)); }
    // Low byte first, so 0x1234 is stored as 34 12 whatever the host's byte order.
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Vec(Vec2 v)
    {
        F32(v.x);
        F32(v.y);
    }
    void Vec(Vec3 v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    std::string bytes;
};

// Reads floats and remembers whether every one was finite.
class Input {
public:
    explicit Input(std::string_view bytes) : reader(bytes) {}

    float F32()
    {
        const float v = reader.ReadFloat();
        finite = finite && std::isfinite(v);
        return v;
    }
    Vec2 V2()
    {
        const float x = F32();
        return {x, F32()};
    }
    Vec3 V3()
    {
        const float x = F32();
        const float y = F32();
        return {x, y, F32()};
    }
    // Vectors of floats in one copy where the host is little-endian like the file; readOne elsewhere.
    template <class T, class ReadOne>
    std::vector<T> FloatVectors(size_t count, ReadOne readOne)
    {
        // The bulk copy below needs vectors without padding, their floats lying back to back as in
        // the file.
        static_assert(sizeof(T) == T::length() * sizeof(float));
        if constexpr (std::endian::native != std::endian::little)
            return List<T>(count, readOne);
        std::vector<T> values(count);
        if (count > 0)
            reader.Take(values.data(), count * sizeof(T));
        // The bulk copy goes round F32(), so its values are tested for being finite here.
        for (const T& v : values)
            for (int i = 0; i < T::length(); ++i)
                finite = finite && std::isfinite(v[i]);
        return values;
    }
    template <class T, class ReadOne>
    std::vector<T> List(size_t count, ReadOne readOne)
    {
        std::vector<T> values;
        values.reserve(count);
        for (size_t i = 0; i < count; ++i)
            values.push_back(readOne());
        return values;
    }

    ByteReader reader;
    bool finite = true;
};

// An attribute counts as present when its array is not empty, so a mesh without vertices gets no
// flags even if it once had normals.
uint32_t AttributesOf(const Mesh& mesh)
{
    return (mesh.Normals().empty() ? 0u : Normals) | (mesh.Uvs().empty() ? 0u : Uvs) | (mesh.Uv2s().empty() ? 0u : Uv2s) |
        (mesh.HasColors() ? Colors : 0u) | (mesh.BoneWeights().empty() ? 0u : BoneWeights);
}

} // namespace

// On input shorter than the magic, substr returns what there is and the comparison fails.
bool MeshFile::IsMeshFile(std::string_view bytes) { return bytes.substr(0, Magic.size()) == Magic; }

std::shared_ptr<Mesh> MeshFile::Read(std::string_view bytes, const std::string& file)
{
    const auto refuse = [&file](const std::string& problem) {
        Log::Error("Mesh file '" + file + "': " + problem);
        return std::shared_ptr<Mesh>();
    };
    if (!IsMeshFile(bytes))
        return refuse("not a binary mesh file");
    if (bytes.size() < HeaderSize)
        return refuse("the header is cut short");
    Input in(bytes);
    in.reader.Seek(Magic.size());
    const uint32_t version = in.reader.ReadUInt32();
    const uint32_t attributes = in.reader.ReadUInt32();
    const uint32_t vertexCount = in.reader.ReadUInt32();
    const uint32_t submeshCount = in.reader.ReadUInt32();
    const uint32_t bindPoseCount = in.reader.ReadUInt32();
    const uint32_t nameLength = in.reader.ReadUInt32();
    if (version != Version)
        return refuse("version " + std::to_string(version) + " is not supported (this build reads " +
            std::to_string(Version) + ")");
    // An unknown flag would mean bytes per vertex that VertexSize cannot count.
    if (attributes & ~AllAttributes)
        return refuse("unknown attribute flags " + std::to_string(attributes));
    if (vertexCount > Mesh::MaxVertices)
        return refuse(std::to_string(vertexCount) + " vertices; a mesh holds at most " + std::to_string(Mesh::MaxVertices));
    // Every count is checked against the bytes left before anything is allocated for it.
    const uint64_t size = bytes.size();
    // The first test must stay first: once the name is known to fit, the subtraction in the second
    // cannot wrap. The product is taken in 64 bits so that a huge submesh count cannot overflow.
    if (nameLength > size - HeaderSize || uint64_t(submeshCount) * 4 > size - HeaderSize - nameLength)
        return refuse("counts larger than the file");
    std::string name = in.reader.ReadBytes(nameLength);
    std::vector<size_t> counts;
    uint64_t indexCount = 0;
    for (uint32_t s = 0; s < submeshCount; ++s) {
        counts.push_back(in.reader.ReadUInt32());
        if (counts.back() % 3 != 0)
            return refuse("submesh " + std::to_string(s) + " has " + std::to_string(counts.back()) +
                " indices, not whole triangles");
        indexCount += counts.back();
    }
    // A bind pose is 16 floats, an index 2 bytes. One submesh of 3 indices, 3 vertices with
    // normals and a name of one letter give 28 + 1 + 4 = 33 bytes so far, then 3 * 24 + 6, so 111
    // in all. Equality here is what lets the reads below go on without checking for the end.
    const uint64_t expected = in.reader.Position() + uint64_t(vertexCount) * VertexSize(attributes) +
        uint64_t(bindPoseCount) * 64 + indexCount * 2;
    if (expected != size)
        return refuse(std::to_string(size) + " bytes where its counts give " + std::to_string(expected));

    // A nameless mesh is called after the last part of file: "a/b.bytes" gives "b.bytes". Without
    // a slash, rfind returns npos, adding 1 wraps to 0 and the whole string is taken.
    auto mesh = std::make_shared<Mesh>(name.empty() ? file.substr(file.rfind('/') + 1) : std::move(name));
    // From here each read starts where the one before ended, so these statements cannot change
    // places. An absent attribute reads zero elements and leaves its vector empty.
    std::vector<Vec3> positions = in.FloatVectors<Vec3>(vertexCount, [&] { return in.V3(); });
    auto normals = in.FloatVectors<Vec3>((attributes & Normals) ? vertexCount : 0, [&] { return in.V3(); });
    auto uvs = in.FloatVectors<Vec2>((attributes & Uvs) ? vertexCount : 0, [&] { return in.V2(); });
    auto uv2s = in.FloatVectors<Vec2>((attributes & Uv2s) ? vertexCount : 0, [&] { return in.V2(); });
    auto colors = in.List<Rgba8>((attributes & Colors) ? vertexCount : 0, [&] {
        Rgba8 c;
        c.r = in.reader.ReadByte();
        c.g = in.reader.ReadByte();
        c.b = in.reader.ReadByte();
        c.a = in.reader.ReadByte();
        return c;
    });
    auto weights = in.List<Mesh::BoneWeight>((attributes & BoneWeights) ? vertexCount : 0, [&] {
        Mesh::BoneWeight w;
        for (size_t i = 0; i < 4; ++i) {
            w.bone[i] = in.reader.ReadUInt32();
            w.weight[i] = in.F32();
        }
        return w;
    });
    auto poses = in.List<Mat4>(bindPoseCount, [&] {
        Mat4 m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] = in.F32();
        return m;
    });
    // One test covers positions, normals, both uv sets, weights and poses, so it has to follow the
    // last float read.
    if (!in.finite)
        return refuse("a number that is not finite");
    std::vector<std::vector<uint32_t>> submeshes;
    for (size_t s = 0; s < counts.size(); ++s) {
        auto& list = submeshes.emplace_back(in.List<uint32_t>(counts[s], [&] { return in.reader.ReadUInt16(); }));
        // Checked here because the result of SetTriangles is not looked at below; a bad index must
        // end in a refusal, not in a submesh left empty.
        for (const uint32_t index : list)
            if (index >= vertexCount)
                return refuse("submesh " + std::to_string(s) + ": index " + std::to_string(index) + " past the " +
                    std::to_string(vertexCount) + " vertices");
    }

    // Noted now, since the vector is moved away before the answer is needed.
    const bool hasNormals = !normals.empty();
    // Positions go first: they set the vertex count that the other attributes and the triangle
    // indices are checked against.
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetUv2s(std::move(uv2s));
    mesh->SetColors32(std::move(colors));
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindPoses(std::move(poses));
    for (size_t s = 0; s < submeshes.size(); ++s)
        mesh->SetTriangles(std::move(submeshes[s]), int(s));
    // Normals are derived from the triangles, so this waits until every submesh is in place.
    if (!hasNormals)
        mesh->RecalculateNormals();
    return mesh;
}

std::string MeshFile::Write(const Mesh& mesh)
{
    const uint32_t attributes = AttributesOf(mesh);
    Output out;
    // Only a reservation: submesh counts and bind poses are left out, and the string grows for
    // them.
    out.bytes.reserve(HeaderSize + mesh.Name().size() + mesh.VertexCount() * VertexSize(attributes) +
        mesh.AllTriangles().size() * 2);
    out.bytes.append(Magic);
    out.U32(Version);
    out.U32(attributes);
    out.U32(uint32_t(mesh.VertexCount()));
    out.U32(uint32_t(mesh.SubmeshCount()));
    out.U32(uint32_t(mesh.BindPoses().size()));
    out.U32(uint32_t(mesh.Name().size()));
    out.bytes.append(mesh.Name());
    // Counts alone are enough, without starts, because the indices follow in submesh order at the
    // end.
    for (int s = 0; s < mesh.SubmeshCount(); ++s)
        out.U32(uint32_t(mesh.GetSubmesh(s).count));
    for (const Vec3 p : mesh.Positions())
        out.Vec(p);
    for (const Vec3 n : mesh.Normals())
        out.Vec(n);
    for (const Vec2 uv : mesh.Uvs())
        out.Vec(uv);
    for (const Vec2 uv : mesh.Uv2s())
        out.Vec(uv);
    for (const Rgba8 c : mesh.Colors32()) {
        out.U8(c.r);
        out.U8(c.g);
        out.U8(c.b);
        out.U8(c.a);
    }
    // Bone and weight alternate, 8 bytes a pair, which makes the 32 bytes per vertex in
    // VertexSize.
    for (const Mesh::BoneWeight& w : mesh.BoneWeights())
        for (size_t i = 0; i < 4; ++i) {
            out.U32(w.bone[i]);
            out.F32(w.weight[i]);
        }
    for (const Mat4& m : mesh.BindPoses())
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                out.F32(m[c][r]);
    // A mesh never holds more than 65000 vertices, so every index fits 16 bits.
    for (const uint32_t index : mesh.AllTriangles())
        out.U16(uint16_t(index));
    // A member of a local object is not moved on return by itself; without std::move the whole
    // string would be copied.
    return std::move(out.bytes);
}

bool MeshFile::Save(const Mesh& mesh, const std::filesystem::path& path)
{
    return FileSystem::WriteAllText(path, Write(mesh));
}

} // namespace engine
