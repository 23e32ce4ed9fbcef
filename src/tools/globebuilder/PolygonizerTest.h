#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {
class MeshRenderer;
class Texture;
class UiTexture;
} // namespace engine

namespace game {

// Tries out turning a picture into flat-coloured areas: regions of similar colour grow over a working
// copy one pixel per frame and are then painted in their mean colour; beside that a low-poly triangle
// mesh of the picture is built.
class PolygonizerTest : public engine::Component {
public:
    struct Pixel {
        int x = 0;
        int y = 0;
        engine::Rgba c;
    };

    struct Area {
        std::vector<Pixel> pixels;
        float rsum = 0;
        float gsum = 0;
        float bsum = 0;
        engine::Rgba color;

        void Add(const Pixel& p);
    };

    static constexpr float Threshold = 0.2f;
    static constexpr int MaxEdgePoints = 1000;

    engine::Handle<engine::UiTexture> imgSource;
    engine::Handle<engine::UiTexture> imgTarget;
    engine::Handle<engine::MeshRenderer> meshTarget;
    std::shared_ptr<engine::Texture> texOrig;
    std::shared_ptr<engine::Texture> texBlur;
    std::shared_ptr<engine::Texture> tex3;

    engine::Sequence Async_SplitAreas();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;

private:
    void BuildTriangleMesh();
    bool Joins(const Area& area, int x, int y) const;
};

} // namespace game
