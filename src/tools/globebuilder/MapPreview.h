#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

class Shape;
class SimpleMesh;

// Development view of a map file: every ring decomposed, fanned and flipped by the polygon kit, drawn
// flat in the map frame (x = longitude, y = latitude, scaled) in its object's render mesh when it begins.
class MapPreview : public engine::Component {
public:
    // Relative to the tools' content folder (tools/content), without extension.
    std::string fileNameSHP;
    float scale = 0.03f;

    static void Triangulate(const Shape& shape, SimpleMesh& mesh);

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
};

} // namespace game
