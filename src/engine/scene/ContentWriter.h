#pragma once

#include <string_view>

namespace engine {

// Writing into the content folder, which is read-only unless the host allows it (developer runs, for
// the tools that make content) or a test does for a content folder of its own.
class ContentWriter {
public:
    static void Allow(bool allowed);
    static bool Allowed();
    // Writes the file at a resource path (with its extension) atomically, its folders made; false,
    // logged, when writes are not allowed, the path leaves the content folder or the write fails.
    static bool Write(std::string_view path, std::string_view bytes);
    static void Reset() { Allow(false); }
};

} // namespace engine
