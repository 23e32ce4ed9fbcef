/*
 * Runs a star from the click to the credited reward. Collect marks it as clicked, takes it off its
 * place and starts Sequence_Pickup, which plays the animation and then calls Credit to add the
 * value and return the star to the unused ones. The colour set by SetColor decides the material,
 * the glow, the nimbus and the kind of star credited.
 */
#include "characters/Star.h"

#include "characters/Pickup.h"
#include "characters/StarController.h"

#include "globe/MultiLerp.h"
#include "globe/PoofController.h"

#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

// Prefers a material shared under this key and reads a separate one just when there is none.
std::shared_ptr<engine::Material> ReadShared(engine::FieldReader& fields, std::string_view key)
{
    std::shared_ptr<engine::Material> mat;
    if (!fields.ReadShared(key, mat))
        mat = Utils::ReadMaterial(fields, key);
    return mat;
}

// Takes the controller's colours, or fixed ones while no controller exists.
engine::Rgba LookColor(bool gold)
{
    const StarController* controller = StarController::self;
    if (!controller)
        return gold ? engine::Rgba {1, 0.8f, 0.2f, 1} : engine::Rgba {0.3f, 1, 0.3f, 1};
    return gold ? controller->colorGold : controller->colorGreen;
}

} // namespace

engine::Node& Star::GetStarPivot() const { return Pickup::Pivot(Object()); }

// The state changes at once, but the stars are added when the animation is over.
void Star::Collect()
{
    state = State::CLICKED;
    StarController::Unplace(*this);
    const engine::Vec3 at = GetStarPivot().Position();
    if (ShowsGreen())
        PoofController::AddNimbus(at);
    else
        PoofController::AddNimbusGold(at);
    Pickup::Sound("SND_STAR_COLLECT");
    StartSequence(Sequence_Pickup());
}

void Star::SetColor(bool gold)
{
    if (engine::MeshRenderer* renderer = model.Get())
        renderer->SetSharedMaterial(gold ? matGold : matGreen);
    if (engine::ParticleSystem* glow = particleGlow.Get()) {
        auto settings = glow->GetSettings();
        // Equal ends of the range give each particle the same start colour. The settings are a
        // copy and have to be set back.
        settings.startColor.min = settings.startColor.max = LookColor(gold);
        glow->SetSettings(settings);
    }
    isGold = gold;
}

void Star::Dissolve()
{
    Pickup::Play(Anim(), "groundcoin_dissolve");
    state = State::OFF;
}

engine::Animation* Star::Anim() const { return Object().GetComponent<engine::Animation>(); }

void Star::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("model", model);
    matGreen = ReadShared(fields, "matGreen");
    matGold = ReadShared(fields, "matGold");
    fields.Ref("particleGlow", particleGlow);
}

void Star::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("model", model);
    if (matGreen)
        fields.WriteShared("matGreen", matGreen);
    if (matGold)
        fields.WriteShared("matGold", matGold);
    fields.Ref("particleGlow", particleGlow);
}

bool Star::ShowsGreen() const
{
    const engine::MeshRenderer* renderer = model.Get();
    // Compares pointers, which works because SetColor hands out the shared material itself.
    // Without a model the flag decides.
    return renderer ? renderer->SharedMaterial() == matGreen : !isGold;
}

// Adds the stars before asking whether the level is complete, so that this star counts. The object
// is switched off and kept for reuse, not destroyed.
void Star::Credit()
{
    state = State::COLLECTED;
    GameState::AddStars(value, isGold);
    Pickup::Sound("SND_STAR_CASH");
    Object().SetActive(false);
    StarController::unusedStars.push_back(this);
    if (Menu::IsState(Menu::State::Overview_Travel) && GameState::IsLevelComplete())
        Menu::SetState(Menu::State::LevelUp);
}

engine::Sequence Star::Sequence_Pickup()
{
    PoofController::AttachLightToNode(Pickup::Cylinder(Object()), LookColor(isGold), 0.1f, 5);
    // Stops the running clip, so the pickup starts from a clean animation.
    if (engine::Animation* anim = Anim())
        anim->Stop();
    if (engine::SceneObject* pivot = pivotRotateAround.Get()) {
        // The target must be set before the clip starts to move the star around it.
        if (auto* lerp = Object().GetComponentInChildren<MultiLerp>(true))
            lerp->targetPivot = pivot;
        Pickup::Play(Anim(), rotateWide ? "groundstar_pickup_around_pivot_wide" : "groundstar_pickup_around_pivot");
        // The wait is a fixed time, not the end of the clip, so a clip of another length needs its
        // constant changed too.
        co_await engine::wait::Seconds {OrbitPickupSeconds};
    } else {
        Pickup::Play(Anim(), "groundstar_pickup");
        co_await engine::wait::Seconds {PickupSeconds};
    }
    Credit();
}

} // namespace game
