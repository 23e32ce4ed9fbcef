#pragma once

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRoot.h"

#include <string>
#include <string_view>

namespace game {

// A local stand-in's own screen, made from its template over the main interface: its component of type
// Screen, or null with an error when the template or the interface is missing.
template <class Screen>
Screen* ShowStandInScreen(std::string_view templatePath)
{
    engine::UiRoot* root = engine::UiRoot::Main();
    engine::SceneObject* shown = root ? engine::Resources::Instantiate(templatePath, &root->GetNode()) : nullptr;
    Screen* screen = shown ? shown->GetComponent<Screen>() : nullptr;
    if (!screen) {
        engine::Log::Error("The stand-in's screen \"" + std::string(templatePath) + "\" could not be shown; its script answers");
        if (shown)
            engine::SceneObject::Destroy(*shown);
    }
    return screen;
}

} // namespace game
