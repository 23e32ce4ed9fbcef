/*
 * Connects a camera's target texture to an interface picture and prepares the model that stands
 * before that camera. OnBegin makes this booth the shared instance and hands the texture over,
 * while Tick switches the object off once the centre button is gone. SetAvatar and SetSkinColor
 * change the model through the character hooks, and TakePhotoNow draws it on demand.
 */
#include "globe/PhotoBooth.h"

#include "world/BoothCharacterHooks.h"
#include "world/TravelBoardHooks.h"

#include "core/Hook.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTexture.h"

namespace game {

void PhotoBooth::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("character", character);
    fields.Ref("photoCamera", photoCamera);
    fields.Ref("photo", photo);
    fields.Read("skinColor", skinColor);
    // Utils::ReadMaterial is the fallback for when no shared material could be read under this
    // name.
    if (!fields.ReadShared("material", material))
        material = Utils::ReadMaterial(fields, "material");
}

void PhotoBooth::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("character", character);
    fields.Ref("photoCamera", photoCamera);
    fields.Ref("photo", photo);
    fields.Write("skinColor", skinColor);
    if (material)
        fields.WriteShared("material", material);
}

void PhotoBooth::Reset() { instance = nullptr; }

void PhotoBooth::OnBegin()
{
    instance = this;
    engine::Camera* camera = photoCamera.Get();
    engine::UiTexture* picture = photo.Get();
    if (!camera || !picture)
        return;
    if (!camera->TargetTexture()) {
        engine::Log::Warning("PhotoBooth '" + GetNode().Path() + "': its camera has no target texture; no photo is shown.");
        return;
    }
    picture->SetTexture(camera->TargetTexture());
}

// No board means no centre button, and nobody to look at the photo.
void PhotoBooth::Tick()
{
    TravelBoardHooks* board = Hook<TravelBoardHooks>::Get();
    if (!board || !board->IsCenterButtonShown())
        Object().SetActive(false);
}

void PhotoBooth::OnRemoved()
{
    // Another booth may have become the instance since, and its pointer must stay.
    if (instance == this)
        instance = nullptr;
}

void PhotoBooth::SetAvatar(NPCInfo* info)
{
    if (!info || info == currentInfo)
        return;
    currentInfo = info;
    engine::SceneObject* model = character.Get();
    if (!model)
        return;
    BoothCharacterHooks* characters = Hook<BoothCharacterHooks>::Get();
    if (characters)
        characters->ReplaceModel(*model, *info);
    // Dressing follows ReplaceModel, so that layer and material land on the model as it is after
    // the swap.
    DressModel(*model);
    if (characters)
        characters->StandAtEase(*model);
}

void PhotoBooth::SetSkinColor(engine::Rgba color)
{
    // Kept even when there is no model to colour, so WriteFields still stores the latest choice.
    skinColor = color;
    engine::SceneObject* model = character.Get();
    BoothCharacterHooks* characters = Hook<BoothCharacterHooks>::Get();
    if (model && characters)
        characters->SetSkinColor(*model, color);
}

void PhotoBooth::TakePhotoNow() const
{
    if (engine::Camera* camera = photoCamera.Get())
        camera->Render();
}

// Only the booth's camera sees the model, in the booth's own material.
void PhotoBooth::DressModel(engine::SceneObject& model) const
{
    model.SetLayerRecursively(engine::Layers::NameToLayer(LayerName));
    if (!material)
        return;
    // Only the one skinned renderer that the search returns gets the material, while the layer
    // above goes to the whole tree.
    if (auto* skin = model.GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
        skin->SetSharedMaterial(material);
}

} // namespace game
