#pragma once

#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Texture;
} // namespace engine

namespace game {

class SimpleMesh;

// A latitude-longitude sphere (blue rings between white poles) put into its object's render mesh when
// it begins. Under 2 bands or no segment around, nothing is built.
class CreateSphere : public engine::Component {
public:
    float radius = 6;
    int segments_horizontally = 32;
    int segments_vertically = 16;
    bool height_map = false;
    std::shared_ptr<engine::Texture> texHeightMap;

    // False, logged, when the counts make no sphere.
    bool Build(SimpleMesh& mesh) const;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;

private:
    float RingRadius(engine::Vec3 direction) const;
};

} // namespace game
