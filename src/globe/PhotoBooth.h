#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Camera;
class Material;
class SceneObject;
class UiTexture;
}

namespace game {

class NPCInfo;

// An off-screen corner where a copy of the player's avatar stands before its own camera; the camera
// draws into a texture that an interface picture shows. On only while the travel board's centre
// button is.
class PhotoBooth : public engine::Component {
public:
    static constexpr const char* LayerName = "PhotoBooth";

    static inline PhotoBooth* instance = nullptr;

    engine::Handle<engine::SceneObject> character;
    engine::Handle<engine::Camera> photoCamera;
    // Shows what the camera drew.
    engine::Handle<engine::UiTexture> photo;
    NPCInfo* currentInfo = nullptr;
    engine::Rgba skinColor {1, 1, 1, 1};
    std::shared_ptr<engine::Material> material;

    // Null, or the record already shown, changes nothing.
    void SetAvatar(NPCInfo* info);
    void SetSkinColor(engine::Rgba color);
    void TakePhotoNow() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;
    static void Reset();

protected:
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;

private:
    void DressModel(engine::SceneObject& model) const;
};

} // namespace game
