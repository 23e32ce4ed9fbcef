#pragma once

#include "tools/dev/SpriteUsage.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {
class Atlas;
class Sprite;
}

namespace game {

// A developer's check of an atlas against the widgets under this object: which of its sprites they
// show, how often, and which none shows. Each collect appends to the list, in the atlas's order.
class CheckAtlasUsage : public engine::Component {
public:
    bool m_includeInactive = true;
    std::shared_ptr<const engine::Atlas> atlas;
    // The widgets the last collect found.
    std::vector<engine::Handle<engine::Sprite>> sprites;
    std::vector<SpriteUsage> usageList;

    void ClearSprites() { usageList.clear(); }
    void CollectSprites();
    void CollectSpritesUsed();
    void CollectUnusedSprites();

    void ReadFields(engine::FieldReader& fields) override;

private:
    enum class Keep { All, Used, Unused };
    void Collect(Keep keep);
};

} // namespace game
