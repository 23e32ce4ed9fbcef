/*
 * Matches the names in an atlas against the sprite widgets under this object and counts the uses.
 * The three public collects differ only in the filter they pass to Collect. The widget list is
 * rebuilt each time but usageList only grows, so call ClearSprites first for a fresh report.
 */
#include "tools/dev/CheckAtlasUsage.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Sprite.h"

#include <string>

namespace game {

void CheckAtlasUsage::ReadFields(engine::FieldReader& fields)
{
    fields.Read("m_includeInactive", m_includeInactive);
    std::string path;
    if (fields.Read("atlas", path) && !path.empty())
        atlas = engine::Atlas::Load(path);
}

void CheckAtlasUsage::CollectSprites() { Collect(Keep::All); }

void CheckAtlasUsage::CollectSpritesUsed() { Collect(Keep::Used); }

void CheckAtlasUsage::CollectUnusedSprites() { Collect(Keep::Unused); }

void CheckAtlasUsage::Collect(Keep keep)
{
    // Refilled before the atlas check, so the widget list is current even when there is no atlas.
    sprites.clear();
    for (engine::Sprite* sprite : Object().GetComponentsInChildren<engine::Sprite>(m_includeInactive))
        sprites.emplace_back(sprite);
    if (!atlas) {
        engine::Log::Warning("CheckAtlasUsage on '" + Object().Name() + "' has no atlas to check");
        return;
    }
    for (const engine::Atlas::Sprite& entry : atlas->Sprites()) {
        SpriteUsage usage {entry.name, 0, {}};
        for (const auto& handle : sprites)
            if (const engine::Sprite* sprite = handle.Get(); sprite && sprite->SpriteName() == entry.name) {
                ++usage.count;
                usage.sprites.push_back(handle);
            }
        if (keep == Keep::Unused) {
            if (usage.count == 0)
                usageList.push_back(std::move(usage));
        } else if (keep == Keep::All || usage.count > 0) {
            usageList.push_back(std::move(usage));
        }
    }
}

} // namespace game
