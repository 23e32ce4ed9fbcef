/*
 * Makes a texture from a picture file whose resolved path lies below the data folder. Load strips
 * the scheme, checks the path, reads the bytes and decodes them, and each stage that fails returns
 * null with its own reason. The path check has to stay ahead of the read.
 */
#include "engine/render/FileTexture.h"

#include "engine/platform/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

constexpr std::string_view FileScheme = "file://";

// Whether path, once its links and dots are resolved, lies below folder.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    std::error_code error;
    const auto full = std::filesystem::weakly_canonical(path, error);
    const auto base = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    // Compares whole path components, so with the folder /data/app the path /data/app2/x.png does
    // not match, though its text begins the same. The folder itself is refused too, as nothing of
    // the path is left over.
    const auto [end, at] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return end == base.end() && at != full.end();
}

} // namespace

std::shared_ptr<Texture> FileTexture::Load(std::string_view address, std::string& error)
{
    std::string_view location = address;
    // A plain path passes through unchanged; any other scheme is refused.
    if (location.starts_with(FileScheme))
        location.remove_prefix(FileScheme.size());
    else if (location.find("://") != std::string_view::npos) {
        error = "not a file address: " + std::string(address);
        return nullptr;
    }
    const std::filesystem::path path(location);
    if (!IsInside(path, FileSystem::DataFolder())) {
        error = "outside the data folder: " + std::string(address);
        return nullptr;
    }
    const auto bytes = FileSystem::ReadAllBytes(path);
    if (!bytes) {
        error = "no such file: " + std::string(address);
        return nullptr;
    }
    auto picture = Image::Decode(*bytes, path.filename().string());
    if (!picture) {
        error = "not a picture: " + std::string(address);
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(*picture), path.filename().string());
}

} // namespace engine
