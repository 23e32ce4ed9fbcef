/*
 * Saves the render target as one PNG per UploadPNG call, walking the models of a
 * RenderStaticObjects list in order. The index is the only progress kept: it starts at -1 and
 * moves on before each write.
 */
#include "tools/dev/DumpTexture.h"

#include "globe/RenderStaticObjects.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

void DumpTexture::OnCreate()
{
    // The camera is looked up only when no texture is set, so a texture given beforehand wins.
    if (const auto* camera = rt ? nullptr : Object().GetComponent<engine::Camera>())
        rt = camera->TargetTexture();
}

const RenderStaticObjects* DumpTexture::FindModels() const
{
    const engine::Scene* scene = Object().GetScene();
    if (!scene)
        return nullptr;
    // Searches inactive objects too, and takes the first root that has a list.
    for (const engine::SceneObject* root : scene->Roots())
        if (const auto* models = root->GetComponentInChildren<RenderStaticObjects>(true))
            return models;
    return nullptr;
}

bool DumpTexture::HasNext() const
{
    const RenderStaticObjects* models = FindModels();
    // With three models, index -1 tests 0 < 3 and index 2 tests 3 < 3, which ends the walk.
    return models && size_t(index + 1) < models->staticObjectsInScene.size();
}

bool DumpTexture::UploadPNG()
{
    if (!rt) {
        engine::Log::Warning("DumpTexture on '" + Object().Name() + "' has no render texture to read");
        return false;
    }
    const RenderStaticObjects* models = FindModels();
    // A true HasNext also means the list was found, so models is not null below.
    if (!HasNext())
        return false;
    engine::Texture picture(rt->Width(), rt->Height());
    rt->ReadPixels(picture, {0, 0, rt->Width(), rt->Height()});
    picture.Apply();
    const std::string png = picture.EncodeToPng();
    // Advanced before the model is checked, so a vanished model or a failed write uses up its
    // place and the next call goes on.
    ++index;
    const engine::SceneObject* model = models->staticObjectsInScene[size_t(index)].Get();
    if (!model) {
        engine::Log::Warning("The capture list's model " + std::to_string(index) + " is gone; no icon written");
        return true;
    }
    const std::string path = std::string(IconFolder) + model->Name() + ".png";
    if (engine::ContentWriter::Write(path, png))
        engine::Log::Message("Wrote " + (engine::Resources::ContentRoot() / path).string());
    return true;
}

} // namespace game
