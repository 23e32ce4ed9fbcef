/*
 * Builds small land meshes and a globe to hang them on, so tests need no model files. Patch and
 * PolarCap place their vertices through GeoPos and return a finished mesh. AddLand then wraps such
 * a mesh in an object under the one MakeGlobe returned, so MakeGlobe has to run first. The
 * returned references are to objects of the given runtime and must not be used after it is gone.
 */
#pragma once

#include "globe/ContinentMesh.h"
#include "globe/Globe.h"

#include "mesh/SimpleMesh.h"
#include "world/GeoPos.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

// Small land made in code: latitude-longitude patches at a chosen radius over the pick sphere of 6.
namespace land {

// steps x steps quads between the two latitudes and longitudes (longitudes may run past 180), wound
// clockwise seen from outside.
inline std::shared_ptr<engine::Mesh> Patch(
    float lat0, float lat1, float lon0, float lon1, float radius, int steps = 4, std::string name = "land")
{
    // Vertices go row by row, one row per latitude. With 4 steps that makes 5 x 5 = 25 vertices
    // and 32 triangles. steps must be above zero, since it divides below.
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            const float lat = lat0 + (lat1 - lat0) * float(i) / float(steps);
            const float lon = lon0 + (lon1 - lon0) * float(j) / float(steps);
            // GeoPos takes a height over the globe rather than a distance from its centre, hence
            // the subtraction.
            const engine::Vec3 p = game::GeoPos(lat, lon, radius - game::GeoPos::earthRadius).GetEuclidianPos();
            positions.push_back(p);
            normals.push_back(glm::normalize(p));
        }
    std::vector<uint32_t> indices;
    // A row is steps + 1 vertices long: with 4 steps, at(1, 0) is 5, the first vertex of the
    // second row.
    const auto at = [steps](int i, int j) { return uint32_t(i * (steps + 1) + j); };
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j) {
            indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            indices.insert(indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// A fan of triangles around a pole (lat +-90) down to the given latitude.
inline std::shared_ptr<engine::Mesh> PolarCap(float edgeLat, float radius, int segments = 12)
{
    // An edge latitude of exactly 0 takes the south pole.
    const float pole = edgeLat > 0 ? 90.0f : -90.0f;
    std::vector<engine::Vec3> positions {game::GeoPos(pole, 0, radius - 6).GetEuclidianPos()};
    for (int k = 0; k < segments; ++k)
        positions.push_back(game::GeoPos(edgeLat, -180.0f + 360.0f * float(k) / float(segments), radius - 6)
                                .GetEuclidianPos());
    std::vector<uint32_t> indices;
    // Vertex 0 is the pole and the rim runs from 1 to segments. The modulo closes the fan: with 12
    // segments the last triangle is 0, 12, 1.
    for (int k = 0; k < segments; ++k)
        indices.insert(indices.end(), {0u, uint32_t(1 + k), uint32_t(1 + (k + 1) % segments)});
    auto mesh = std::make_shared<engine::Mesh>("cap");
    mesh->SetPositions(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// The "Globe" scene's globe object; the "Main" scene exists, so the globe loads nothing at start.
inline engine::SceneObject& MakeGlobe(engine::Runtime& runtime)
{
    auto& scenes = runtime.Scenes();
    if (!scenes.GetSceneByName("Main"))
        scenes.CreateScene("Main");
    engine::Scene& scene = scenes.CreateScene("Globe");
    auto& root = engine::SceneObject::Create("GlobeRoot", nullptr, &scene);
    root.AddComponent<game::Globe>();
    return root;
}

inline engine::SceneObject& AddLand(engine::SceneObject& globe, std::string name, std::shared_ptr<engine::Mesh> mesh,
    std::shared_ptr<engine::Material> material = nullptr)
{
    auto& object = engine::SceneObject::Create(std::move(name), &globe.GetNode());
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    // The mesh is set before ContinentMesh is added, so that component finds it there from its
    // first call on.
    renderer.SetSharedMesh(std::move(mesh));
    if (material)
        renderer.SetSharedMaterial(std::move(material));
    object.AddComponent<game::ContinentMesh>();
    return object;
}

} // namespace land
