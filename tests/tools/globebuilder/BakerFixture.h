#pragma once

#include "MapFixture.h"

#include "mesh/SimpleMesh.h"
#include "polygon/Polygon.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <vector>

// Map files written into the test's folder, the land object the bakers copy, and their output read back.
class BakerFixture : public MapFixture {
protected:
    ~BakerFixture() override { game::SimpleMesh::Reset(); }

    // The geometry and its table ("name" field of width 8 holding the given values) under name; the
    // geometry's path, without extension.
    std::string WriteMap(const std::string& name, const std::vector<std::vector<Ring>>& records,
        const std::vector<std::string>& names = {})
    {
        std::vector<std::vector<std::string>> rows;
        for (size_t r = 0; r < records.size(); ++r) {
            std::string value = r < names.size() ? names[r] : "";
            value.resize(8, ' ');
            rows.push_back({value});
        }
        Write(name + ".dbf", DbfFile({{"name", 'C', 8}}, rows));
        auto closed = records; // rings in files repeat their first point at the end
        for (auto& parts : closed)
            for (Ring& ring : parts)
                if (ring.size() > 2)
                    ring.push_back(ring.front());
        Write(name + ".shp", Polygons(closed));
        return (dataFolder / name).string();
    }

    engine::SceneObject& LandTemplate()
    {
        engine::SceneObject& land = engine::SceneObject::Create("LandTemplate");
        land.AddComponent<engine::MeshRenderer>();
        land.SetActive(false);
        return land;
    }

    static std::vector<engine::SceneObject*> Output(const engine::SceneObject& baker)
    {
        std::vector<engine::SceneObject*> out;
        for (engine::Node* child : baker.GetNode().Children())
            if (!child->Object().PendingRemoval())
                out.push_back(&child->Object());
        return out;
    }

    static const engine::Mesh& MeshOf(const engine::SceneObject& land)
    {
        return *land.GetComponent<engine::MeshRenderer>()->SharedMesh();
    }

    // A clockwise square (y up) with corners (x0, y0) and (x1, y1).
    static Ring Square(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }
};
