#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

// A texture from a local file address ("file://" and an absolute path, or a plain path) inside the
// player's data folder: the cached pictures of an outside service. Anything else, a missing file or
// bytes ImageDecoder refuses give no texture and the reason.
class FileTexture {
public:
    static std::shared_ptr<Texture> Load(std::string_view address, std::string& error);
};

} // namespace engine
