#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

class SimpleMesh;

// Reads an OBJ text with per-vertex colour lines ("vc r g b a", 0..255) into its object's render mesh
// when it begins. Vertex numbers index the vt and vc lists too; a vertex without its vt or vc line gets
// (0, 0) and white. flatness above 0 blends each triangle's colours toward one face colour.
class ObjLoader : public engine::Component {
public:
    struct Contents {
        std::vector<engine::Vec3> positions;
        std::vector<engine::Vec2> uvs;
        std::vector<engine::Rgba> colors;
        std::vector<uint32_t> indices;
    };

    std::string fileNameOBJ; // a content path, extension included
    float flatness = 0;

    // Every list as long as the positions; faces whose corners are not all readable vertices are
    // dropped with a warning naming the line.
    static Contents Parse(std::string_view text, const std::string& file_name);
    // Three vertices of its own per triangle, colours blended by flatness.
    static void Flatten(const Contents& contents, float flatness, SimpleMesh& mesh);

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
};

} // namespace game
