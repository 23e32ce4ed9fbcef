/*
 * Looks up the picture of a gift type, as a sprite or as a texture, with the type's value as
 * index. Textures load by path while the fields are read, and sprites are references into the
 * scene that OnBegin hides as templates.
 */
#include "characters/GiftController.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <vector>

namespace game {

namespace {

bool InRange(Gift::Type type)
{
    // The sign is tested first, since a negative value would turn into a huge size_t.
    if (int(type) >= 0 && size_t(type) < GiftController::NumTypes)
        return true;
    engine::Log::Warning("No gift picture for type " + std::to_string(int(type)));
    return false;
}

} // namespace

engine::Sprite* GiftController::GetGiftSprite(Gift::Type type) const
{
    // The sprite list can be shorter than the number of types, so its own size is tested too. The
    // texture array has a fixed size and needs no second test.
    return InRange(type) && size_t(type) < sprGifts.size() ? sprGifts[size_t(type)].Get() : nullptr;
}

std::shared_ptr<engine::Texture> GiftController::GetGiftTexture(Gift::Type type) const
{
    return InRange(type) ? texGifts[size_t(type)] : nullptr;
}

void GiftController::ReadFields(engine::FieldReader& fields)
{
    std::vector<std::string> paths;
    if (fields.Read("texGifts", paths)) {
        // Surplus paths are reported and skipped, and an empty path leaves its type without a
        // texture.
        if (paths.size() > NumTypes)
            fields.Report("texGifts", "holds more than one picture per gift type");
        for (size_t i = 0; i < paths.size() && i < NumTypes; ++i)
            texGifts[i] = paths[i].empty() ? nullptr : engine::Texture::Load(paths[i]);
    }
    fields.Ref("sprGifts", sprGifts);
}

void GiftController::OnBegin()
{
    instance = this;
    for (const auto& sprite : sprGifts)
        if (const engine::Sprite* s = sprite.Get())
            s->Object().SetActive(false);
}

void GiftController::OnRemoved()
{
    // Only the registered instance clears the pointer, so a later controller stays registered.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
