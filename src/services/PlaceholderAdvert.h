#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <functional>

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// The full-screen advert the local ad-mediation stand-in shows in the window: a countdown of real
// seconds (game time stands still while an ad shows) and a close button that works at any time.
class PlaceholderAdvert final : public engine::Component {
public:
    static constexpr float Seconds = 5;

    engine::Handle<engine::Label> labelCountdown;
    engine::Handle<engine::Button> btnClose;
    // Once, at the close: whether the countdown had run out.
    std::function<void(bool watched)> onClose;

    float Remaining() const { return remaining; }
    void Close();

    void ReadFields(engine::FieldReader& fields) override;
    void OnCreate() override;
    void Tick() override;

private:
    void ShowRemaining();

    float remaining = Seconds;
    bool closed = false;
};

} // namespace game
