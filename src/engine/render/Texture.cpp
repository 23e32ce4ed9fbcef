#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {

// Keyed by the file found, so a test that points the content root elsewhere never sees stale pictures.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    return cache;
}

// The pictures found before by the path they were asked for, under the content root they were found in:
// a bubble asks for its icons each time it opens, and finding a file builds several paths and checks files.
struct FoundByPath {
    std::filesystem::path root;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
};

FoundByPath& Found()
{
    static FoundByPath found;
    if (found.root != Resources::ContentRoot()) {
        found.root = Resources::ContentRoot();
        found.textures.clear();
    }
    return found;
}

std::shared_ptr<Texture>& Placeholder()
{
    static std::shared_ptr<Texture> placeholder;
    return placeholder;
}

std::optional<std::filesystem::path> LocatePicture(std::string_view path)
{
    if (Resources::IsContentPath(path))
        for (const char* extension : {".png", ".jpg", ".jpeg"})
            if (auto file = Resources::Locate(std::string(path) + extension))
                return file;
    return Resources::Locate(path);
}

int WrapIndex(int i, int size, Texture::WrapMode mode)
{
    if (mode == Texture::WrapMode::Clamp)
        return std::clamp(i, 0, size - 1);
    const int m = i % size;
    return m < 0 ? m + size : m;
}

} // namespace

Texture::Texture(int width, int height, Rgba8 fill) : image(width, height, fill) {}

Texture::Texture(Image picture, std::string textureName) : image(std::move(picture)), name(std::move(textureName)) {}

std::shared_ptr<Texture> Texture::Find(std::string_view path)
{
    auto& found = Found().textures;
    if (const auto it = found.find(path); it != found.end())
        return it->second;
    auto texture = FindFile(path);
    if (texture)
        found.emplace(path, texture);
    return texture;
}

std::shared_ptr<Texture> Texture::FindFile(std::string_view path)
{
    const auto file = LocatePicture(path);
    if (!file)
        return nullptr;
    const std::string key = file->string();
    if (const auto it = Cache().find(key); it != Cache().end())
        return it->second;
    const auto bytes = FileSystem::ReadAllBytes(*file);
    if (!bytes)
        return nullptr;
    auto decoded = Image::Decode(*bytes, "texture '" + std::string(path) + "' (" + file->string() + ")");
    if (!decoded)
        return nullptr;
    auto texture = std::make_shared<Texture>(std::move(*decoded), std::string(path));
    Cache().emplace(key, texture);
    return texture;
}

std::shared_ptr<Texture> Texture::Load(std::string_view path)
{
    if (auto texture = Find(path))
        return texture;
    Log::Warning("Texture '" + std::string(path) + "' not found or unreadable; using the placeholder");
    return Missing();
}

std::shared_ptr<Texture> Texture::Missing()
{
    auto& placeholder = Placeholder();
    if (!placeholder) {
        Image checker(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                checker.Set(x, y, (x + y) % 2 == 0 ? Rgba8 {255, 0, 255, 255} : Rgba8 {0, 0, 0, 255});
        placeholder = std::make_shared<Texture>(std::move(checker), "images/missing");
        placeholder->SetFilter(FilterMode::Point);
    }
    return placeholder;
}

void Texture::Reset()
{
    Cache().clear();
    Found().textures.clear();
    Placeholder().reset();
}

Rgba Texture::GetPixel(int x, int y) const
{
    if (image.Empty())
        return {0, 0, 0, 0};
    return math::ToRgba(image.At(WrapIndex(x, Width(), wrap), WrapIndex(y, Height(), wrap)));
}

void Texture::SetPixel(int x, int y, Rgba colour) { image.Set(x, y, math::ToRgba8(colour)); }

std::vector<Rgba> Texture::GetPixels() const
{
    std::vector<Rgba> out;
    out.reserve(image.Pixels().size());
    for (const Rgba8 p : image.Pixels())
        out.push_back(math::ToRgba(p));
    return out;
}

bool Texture::SetPixels(const std::vector<Rgba>& values)
{
    std::vector<Rgba8> bytes;
    bytes.reserve(values.size());
    for (const Rgba& c : values)
        bytes.push_back(math::ToRgba8(c));
    return SetPixels32(std::move(bytes));
}

bool Texture::SetPixels32(std::vector<Rgba8> values)
{
    if (image.SetPixels(std::move(values)))
        return true;
    Log::Error("Texture '" + name + "': SetPixels needs " + std::to_string(image.Pixels().size()) + " pixels");
    return false;
}

Rgba Texture::GetPixelBilinear(float u, float v) const
{
    return image.SampleBilinear(u, v, wrap == WrapMode::Repeat);
}

bool Texture::Reinitialize(int width, int height)
{
    if (width < 1 || height < 1) {
        Log::Error("Texture '" + name + "': cannot take the size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    image = Image(width, height);
    return true;
}

bool Texture::LoadImage(std::string_view bytes)
{
    auto decoded = Image::Decode(bytes, "picture for texture '" + name + "'");
    if (!decoded)
        return false;
    image = std::move(*decoded);
    Apply();
    return true;
}

} // namespace engine
