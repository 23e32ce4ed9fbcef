/*
 * Makes the latest manager to begin the shared instance and switches the objects of the decals it
 * gathered at that moment on or off together.
 */
#include "globe/DecalManager.h"

#include "globe/EarthDecal.h"

#include "engine/scene/SceneObject.h"

namespace game {

DecalManager* DecalManager::instance = nullptr;

void DecalManager::OnBegin()
{
    instance = this;
    decals.clear();
    for (EarthDecal* decal : Object().GetComponentsInChildren<EarthDecal>())
        decals.emplace_back(decal);
}

void DecalManager::OnRemoved()
{
    // A newer manager may already hold the slot, so only the current holder clears it.
    if (instance == this)
        instance = nullptr;
}

void DecalManager::EnableDecals(bool show)
{
    if (!instance)
        return;
    for (const auto& decal : instance->decals)
        if (decal)
            decal->Object().SetActive(show);
}

void DecalManager::Reset() { instance = nullptr; }

} // namespace game
