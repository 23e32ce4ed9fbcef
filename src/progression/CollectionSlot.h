#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Animation;
class Label;
class Material;
class Node;
class SceneObject;
} // namespace engine

namespace game {

// One entry of a trunk tab: a model on a turntable above its name. It shows its entry ghosted until
// the player has it, hides a new model until its announcement, and plays that announcement.
class CollectionSlot : public engine::Component, public engine::UiMessageReceiver {
public:
    // The layer only the trunk's camera draws.
    static constexpr const char* Layer3D = "UI3D";
    static constexpr engine::Rgba colorGhosted {0.5f, 0, 22.0f / 255, 1};

    engine::Handle<engine::SceneObject> pivotDiorama;
    engine::Handle<engine::SceneObject> pivotClaimButton;
    engine::Handle<engine::Label> labelName;
    engine::Handle<engine::Animation> animSlot;
    // The pop-up of a new piece, for models without clips of their own.
    std::string animPopup;

    // Refreshes the looks from the catalogue; true when there is something to announce.
    virtual bool UpdateStatus() = 0;
    // The looks of a new game.
    virtual void ClearLooks() { UpdateStatus(); }
    virtual engine::Sequence Sequence_AnnounceNewItems(float speed_factor) = 0;
    virtual bool IsAcquired() const = 0;
    // Whether the centred entry turns although not acquired: a landmark with a piece of it owned.
    virtual bool HasAcquiredPart() const { return false; }
    virtual int Depth() const = 0;
    virtual engine::SceneObject* Model() const = 0;
    virtual void OnClaim() {}

    // The turntable's rest pose about the vertical axis, in degrees.
    float restAngle = 150;
    void TurnToRest() const;
    engine::Node* Turntable() const;
    engine::Node* Stand() const;
    // Hangs a model under the turntable at the trunk's scale.
    void Hang(engine::SceneObject& model) const;

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

    // A trunk model is a display copy: its world components (income, taps, puffs, walking) stay off.
    static void Disarm(engine::SceneObject& model);
    // The model's own mesh renderer, else the first below it, gets the material.
    static void SetFirstMeshMaterial(engine::SceneObject& model, const std::shared_ptr<engine::Material>& material);
    static const std::shared_ptr<engine::Material>& MaterialOn();
    static const std::shared_ptr<engine::Material>& MaterialOff();

protected:
    void ShowName(bool acquired) const;
};

} // namespace game
