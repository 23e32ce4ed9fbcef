#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {
class FieldReader;
class Mesh;
class Node;
} // namespace engine

namespace game {

class BezierSpline;

// A smooth path along a coast through its ShorelinePoint children, kept in the BezierSpline on the same
// object: rebuilt every frame while the content is edited; in play the strip's texture scrolls.
class Shoreline : public engine::Component {
public:
    bool loop = false;
    float stepsize = 2;
    float uvScrollSpeed = 0.01f;
    float width = 2;
    float shoreNoiseScale = 0.1f;
    float uvNoiseScale = 0.1f;
    float splinePointiness = 0.2f;

    // Catmull-Rom handles through the active points below, in hierarchy order, then samples.
    void RefreshPoints();
    void UpdateUVScroll();
    float GetTotalLength() const;
    engine::Vec3 GetPoint(float t) const;
    // At the path's point t, looking lookAhead further along, up away from the globe's centre.
    void PlaceNode(engine::Node& node, float t, bool headsUp, float lookAhead) const;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    BezierSpline* Spline() const;

    // The strip this shoreline scrolls: its renderer's mesh, copied so a shared mesh stays as loaded.
    std::shared_ptr<engine::Mesh> myMesh;
    std::vector<engine::Vec2> curUv;
};

} // namespace game
