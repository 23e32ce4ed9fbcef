#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Button;
} // namespace engine

namespace game {

// The wall of made-up offers the local offer-wall stand-in shows in the window: each offer's button
// earns its amount once, the close button leaves the wall.
class OfferWallPanel final : public engine::Component {
public:
    std::vector<int> amounts;
    std::vector<engine::Handle<engine::Button>> offerButtons;
    engine::Handle<engine::Button> btnClose;
    std::function<void(int32_t amount)> onOffer;
    // Once, at the close.
    std::function<void()> onClose;

    void TakeOffer(size_t index);
    void Close();

    void ReadFields(engine::FieldReader& fields) override;
    void OnCreate() override;

private:
    std::vector<bool> taken;
    bool closed = false;
};

} // namespace game
