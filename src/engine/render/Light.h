#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

class FieldWriter;

// A light the shaders read: a directional light shines along its node's +z, a point light from its
// node's position out to its range.
class Light : public Component {
public:
    enum class Type { Directional, Point };

    Type GetType() const { return type; }
    void SetType(Type value) { type = value; }
    Rgba Color() const { return color; }
    void SetColor(Rgba value) { color = value; }
    float Intensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    float Range() const { return range; }
    void SetRange(float value) { range = value; }

    // Every shown light, in the order they were shown.
    static std::vector<Light*> AllLights();
    static void Reset();

    // "lightType": "Directional" or "Point" ("type" names the component), "color", "intensity", "range".
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void OnShown() override;
    void OnHidden() override;

private:
    Type type = Type::Directional;
    Rgba color {1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
};

} // namespace engine
