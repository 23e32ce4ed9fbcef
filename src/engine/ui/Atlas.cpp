#include "engine/ui/Atlas.h"

#include "engine/base/JsonNumbers.h"
#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/base/NoThrow.h"
#include "engine/scene/Resources.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// In file order, so the sprites keep the order the atlas lists them in.
using json = nlohmann::ordered_json;

std::map<std::string, std::shared_ptr<const Atlas>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const Atlas>, std::less<>> atlases;
    return atlases;
}

std::optional<Vec2> ImageSize(const std::string& texture)
{
    auto file = Resources::Locate(texture);
    if (!file)
        file = Resources::Locate(texture + ".png");
    const auto bytes = file ? FileSystem::ReadAllBytes(*file) : std::nullopt;
    const auto bounds = bytes ? Image::ReadBounds(*bytes) : std::nullopt;
    if (!bounds)
        return std::nullopt;
    return Vec2(float(bounds->width), float(bounds->height));
}

} // namespace

std::shared_ptr<const Atlas> Atlas::Load(std::string_view path)
{
    auto& cache = Cache();
    if (const auto it = cache.find(path); it != cache.end())
        return it->second;
    const auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Atlas not found: '" + std::string(path) + "'");
        return nullptr;
    }
    auto atlas = Parse(*text, std::string(path));
    if (atlas)
        cache.emplace(std::string(path), atlas);
    return atlas;
}

std::shared_ptr<const Atlas> Atlas::Parse(std::string_view text, std::string atlasName)
{
    return NoThrow("Atlas '" + atlasName + "'", [&]() -> std::shared_ptr<const Atlas> {
        const auto fail = [&atlasName](const std::string& problem) {
            Log::Error("Atlas '" + atlasName + "': " + problem);
            return nullptr;
        };
        const json file = json::parse(text, nullptr, false);
        if (!file.is_object())
            return fail("not a JSON object");
        auto atlas = std::make_shared<Atlas>();
        atlas->name = atlasName;
        if (!file.contains("texture") || !file["texture"].is_string())
            return fail("'texture' must name the texture");
        atlas->texturePath = file["texture"].get<std::string>();
        if (file.contains("pixelSize")) {
            if (!file["pixelSize"].is_number() || file["pixelSize"].get<float>() <= 0)
                return fail("'pixelSize' must be a positive number");
            atlas->pixelSize = file["pixelSize"].get<float>();
        }
        if (file.contains("size")) {
            if (!IsNumberList(file["size"], 2) || file["size"][0].get<float>() <= 0 || file["size"][1].get<float>() <= 0)
                return fail("'size' must be [width, height] in pixels");
            atlas->textureSize = Vec2(file["size"][0].get<float>(), file["size"][1].get<float>());
        } else if (const auto size = ImageSize(atlas->texturePath)) {
            atlas->textureSize = *size;
        } else {
            return fail("texture '" + atlas->texturePath + "' cannot be read and no 'size' is given");
        }
        if (!file.contains("sprites") || !file["sprites"].is_object())
            return fail("'sprites' must be an object of named sprites");
        const Vec2 texture = atlas->textureSize;
        for (const auto& [spriteName, entry] : file["sprites"].items()) {
            if (!entry.is_object() || !entry.contains("rect") || !IsNumberList(entry["rect"], 4)) {
                Log::Error("Atlas '" + atlasName + "': sprite '" + spriteName + "' needs \"rect\": [x, y, w, h]; skipped");
                continue;
            }
            Sprite sprite;
            sprite.name = spriteName;
            const auto& r = entry["rect"];
            sprite.pixels = UiRect::FromPositionSize(Vec2(r[0].get<float>(), r[1].get<float>()), Vec2(r[2].get<float>(), r[3].get<float>()));
            if (entry.contains("border")) {
                if (IsNumberList(entry["border"], 4)) {
                    const auto& b = entry["border"];
                    sprite.border = Vec4(b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>());
                } else {
                    Log::Error("Atlas '" + atlasName + "': sprite '" + spriteName + "': \"border\" must be [left, bottom, right, top]");
                }
            }
            // Rows count down from the top of the image; v counts up from its bottom.
            sprite.uv = {Vec2(sprite.pixels.min.x / texture.x, 1.0f - sprite.pixels.max.y / texture.y),
                Vec2(sprite.pixels.max.x / texture.x, 1.0f - sprite.pixels.min.y / texture.y)};
            atlas->byName.emplace(spriteName, atlas->sprites.size());
            atlas->sprites.push_back(std::move(sprite));
        }
        return atlas;
    });
}

void Atlas::Reset() { Cache().clear(); }

const Atlas::Sprite* Atlas::Find(std::string_view spriteName) const
{
    const auto it = byName.find(spriteName);
    return it == byName.end() ? nullptr : &sprites[it->second];
}

} // namespace engine
