#pragma once

#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <string_view>

// One root object of the shipped developer scene, made on its own into the active scene, so a test sees
// the tool as the scene script writes it.
inline engine::SceneObject* DeveloperSceneObject(std::string_view name)
{
    std::ifstream file(std::string(GLOBETRAIL_CONTENT_DIR) + "/scenes/dev/Developer.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const auto& object : scene["objects"])
        if (object["name"] == name)
            return engine::Template("scenes/dev/Developer", object).Instantiate();
    return nullptr;
}
