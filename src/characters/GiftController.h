#pragma once

#include "core/Gift.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
class Texture;
}

namespace game {

// One picture per gift type: a texture and an interface sprite that screens clone (the sprites are
// templates, hidden at start).
class GiftController : public engine::Component {
public:
    static constexpr size_t NumTypes = size_t(Gift::Type::NUM_TYPES);

    static inline GiftController* instance = nullptr;

    std::array<std::shared_ptr<engine::Texture>, NumTypes> texGifts {};
    // By type value; the content may list fewer.
    std::vector<engine::Handle<engine::Sprite>> sprGifts;

    // Null for a type outside 0 to 11 or a picture the content leaves out.
    engine::Sprite* GetGiftSprite(Gift::Type type) const;
    std::shared_ptr<engine::Texture> GetGiftTexture(Gift::Type type) const;

    static void Reset() { instance = nullptr; }

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void OnRemoved() override;
};

} // namespace game
