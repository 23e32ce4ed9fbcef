/*
 * Provides what the slots of the collection tabs have in common: the turntable a model hangs on,
 * the name's tint, the two display materials and the switching off of world behaviour. Derived
 * slots call these helpers from their own UpdateStatus, and the materials come from the inventory
 * page, so they are null while no such page exists.
 */
#include "progression/CollectionSlot.h"

#include "progression/Page_Inventory.h"

#include "characters/Collectible.h"
#include "world/Wonder.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

constexpr float ModelScale = 500;

} // namespace

void CollectionSlot::ReadFields(engine::FieldReader& fields)
{
    // These keys must match the ones in WriteFields, or a copied slot loses the reference. The
    // rest angle is not among them and keeps its default unless code sets it.
    fields.Ref("pivotDiorama", pivotDiorama);
    fields.Ref("pivotClaimButton", pivotClaimButton);
    fields.Ref("labelName", labelName);
    fields.Ref("animSlot", animSlot);
    fields.Read("animPopup", animPopup);
}

void CollectionSlot::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("pivotDiorama", pivotDiorama);
    fields.Ref("pivotClaimButton", pivotClaimButton);
    fields.Ref("labelName", labelName);
    fields.Ref("animSlot", animSlot);
    fields.Write("animPopup", animPopup);
}

engine::Node* CollectionSlot::Turntable() const { return pivotDiorama ? &pivotDiorama->GetNode() : nullptr; }

engine::Node* CollectionSlot::Stand() const
{
    engine::Node* turntable = Turntable();
    // The stand is simply the turntable's parent node, so it stays still when the turntable
    // rotates.
    return turntable ? turntable->Parent() : nullptr;
}

void CollectionSlot::TurnToRest() const
{
    engine::Node* turntable = Turntable();
    const engine::Quat rest = engine::math::AngleAxis(restAngle, engine::Vec3(0, 1, 0));
    // Every off-screen slot is turned back each frame: one already at rest keeps its models' matrices.
    if (turntable && turntable->LocalRotation() != rest)
        turntable->SetLocalRotation(rest);
}

void CollectionSlot::Hang(engine::SceneObject& model) const
{
    engine::Node& node = model.GetNode();
    // Parenting comes first so that the position, rotation and scale set below are relative to the
    // turntable. Without a pivotDiorama the parent passed is null.
    node.SetParent(Turntable(), false);
    node.SetLocalPosition(engine::Vec3(0));
    node.SetLocalRotation(engine::math::Identity());
    node.SetLocalScale(engine::Vec3(ModelScale));
}

void CollectionSlot::ShowName(bool acquired) const
{
    if (labelName)
        labelName->SetColor(acquired ? engine::Rgba {1, 1, 1, 1} : colorGhosted);
}

void CollectionSlot::Disarm(engine::SceneObject& model)
{
    for (engine::Component* component : model.GetComponentsInChildren<engine::Component>(true)) {
        // The casts also match derived classes, so every kind of collider is covered. Components
        // of other types, such as animations, stay enabled and keep the display model moving.
        if (dynamic_cast<engine::Collider*>(component) || dynamic_cast<Wonder*>(component) ||
            dynamic_cast<Collectible*>(component))
            component->SetEnabled(false);
    }
}

void CollectionSlot::SetFirstMeshMaterial(engine::SceneObject& model, const std::shared_ptr<engine::Material>& material)
{
    // A null material means that no inventory page supplied one; the model then keeps the material
    // it has.
    if (!material)
        return;
    if (auto* renderer = model.GetComponentInChildren<engine::MeshRenderer>(true))
        renderer->SetSharedMaterial(material);
}

const std::shared_ptr<engine::Material>& CollectionSlot::MaterialOn()
{
    // The function returns a reference, so the empty case needs an object that outlives the call.
    static const std::shared_ptr<engine::Material> none;
    return Page_Inventory::instance ? Page_Inventory::instance->matItemOn : none;
}

const std::shared_ptr<engine::Material>& CollectionSlot::MaterialOff()
{
    static const std::shared_ptr<engine::Material> none;
    return Page_Inventory::instance ? Page_Inventory::instance->matItemOff : none;
}

void CollectionSlot::OnUiMessage(std::string_view message)
{
    if (message == "OnClaim")
        OnClaim();
    else
        engine::Log::Warning("CollectionSlot has no handler '" + std::string(message) + "'");
}

} // namespace game
