#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <optional>

namespace engine {
class FieldReader;
class FieldWriter;
}

namespace game {

// A sign on the globe that keeps facing the globe camera, after every other step of the frame.
class AutoBillboard : public engine::Component {
public:
    enum class BillboardMode { NONE = 0, STANDING = 1, FLOATING = 2, ON_GROUND = 3 };

    BillboardMode mode = BillboardMode::NONE;
    bool limitSizeOnScreen = false;

    // The forward and up axes for a sign at position seen by a camera looking along view with up
    // cameraUp; none where the mode leaves the facing alone or the view runs along the vertical.
    struct Facing {
        engine::Vec3 forward;
        engine::Vec3 up;
    };
    static std::optional<Facing> FacingFor(
        BillboardMode mode, engine::Vec3 position, engine::Vec3 view, engine::Vec3 cameraUp);

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void LateTick() override;
};

} // namespace game
