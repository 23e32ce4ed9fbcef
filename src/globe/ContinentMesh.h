#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {
class FieldReader;
class FieldWriter;
class Mesh;
class Texture;
} // namespace engine

namespace game {

class SimpleMesh;

// A land object of the globe: one per region, named after it, with its mesh and renderer on the same
// object. In play it only marks the object (the globe collects these marks below its node); the bake
// runs ProcessMesh to turn the region's part meshes into its final land mesh.
class ContinentMesh : public engine::Component {
public:
    struct Source {
        std::shared_ptr<engine::Mesh> mesh;
        // Negative takes every submesh.
        int submesh = -1;
    };

    static constexpr int latt_segments = 25;
    static constexpr int long_segments = 50;
    static constexpr float radius = 6;

    std::shared_ptr<engine::Mesh> targetMesh;
    std::vector<Source> sources;
    // Red above 0 over the map UV lets a coast vertex snap to the sea.
    std::shared_ptr<engine::Texture> texCoast;
    bool snap_coast = true;
    bool find_outline = true;
    bool sharp_edges = true;
    float mergeDist = 0.0001f;
    bool all_vertices = false;
    float onlySnapVerticesBelowThreshold = 0.01f;

    // Merges and welds the sources, snaps the coast to the sea facets, stores the distance to the shore
    // in u and writes the result into targetMesh. False, with a logged error and targetMesh untouched,
    // when a source's submesh is missing or the coast mask is needed but absent. Nothing happens (true)
    // without sources.
    bool ProcessMesh();
    // Moves coast vertices (code 0, or all with all_vertices) under red mask texels onto the plane of the
    // sea facet below them, 0.0001 beyond it; coast vertices too high above the sea become inland.
    void SnapMesh(SimpleMesh& meshSrc) const;
    // Each vertex's distance to the border along edges, at most 20 edges deep; 1000 where not reached.
    static std::vector<float> FindDistToShore(SimpleMesh& mesh);
    // The sea mesh's frame: longitude 0 on +z (the land builders put it on -z).
    static engine::Vec3 GetSurfacePoint(float lattitude, float longitude, float r);

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    bool MergeSources(SimpleMesh& merged) const;
    bool NeedsCoastMask(const SimpleMesh& mesh) const;
};

} // namespace game
