#pragma once

#include "engine/base/Math.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class Texture;
} // namespace engine

namespace game {

// What the polygonizer test needs of the quiz's question-picture triangulation. The quiz fills the
// maker when it registers; until then the test builds no triangle mesh.
class PictureTriangulation {
public:
    using Maker = std::function<std::unique_ptr<PictureTriangulation>(int width, int height)>;

    virtual ~PictureTriangulation() = default;
    // Pixel positions of the picture's edges, at most maxCount.
    virtual std::vector<engine::Vec2> FindEdgePoints(const engine::Texture& picture, float threshold, int maxCount) = 0;
    virtual void InsertPoints(const std::vector<engine::Vec2>& points) = 0;
    // The triangulation into mesh, coloured from colours (grey when greyscale is set).
    virtual void CreateMesh(engine::Mesh& mesh, const engine::Texture& colours, bool greyscale) = 0;

    static void SetMaker(Maker maker);
    // A triangulation of a width x height picture; null while no maker is set.
    static std::unique_ptr<PictureTriangulation> Make(int width, int height);
    static void Reset();
};

} // namespace game
