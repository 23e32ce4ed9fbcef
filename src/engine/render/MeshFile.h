#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Mesh;

// The compact binary mesh file (".bytes", format in docs/RENDERING.md): what a JSON mesh file holds,
// as little-endian numbers with 16-bit indices, for meshes too large to read quickly as text.
class MeshFile {
public:
    static constexpr std::string_view Magic = "GTMB";
    static constexpr uint32_t Version = 1;

    // Whether the bytes begin as a binary mesh file does.
    static bool IsMeshFile(std::string_view bytes);
    // The mesh in the bytes; null, with an error naming file, when the bytes are damaged: another
    // magic or version, counts the file's size cannot hold, a size that does not match the counts, a
    // number that is not finite, or an index past the vertices.
    static std::shared_ptr<Mesh> Read(std::string_view bytes, const std::string& file);
    static std::string Write(const Mesh& mesh);
    // False, with a logged warning naming the path, when the file could not be written.
    static bool Save(const Mesh& mesh, const std::filesystem::path& path);
};

} // namespace engine
