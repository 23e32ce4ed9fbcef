#include "globe/UiPeepHole.h"

#include "core/Utils.h"

#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

namespace game {

void UiPeepHole::ReadFields(engine::FieldReader& fields)
{
    mat = Utils::ReadMaterial(fields, "mat");
    fields.Read("color", color);
    fields.Read("ringColor", ringColor);
    fields.Read("holeColor", holeColor);
    fields.Read("holePos", holePos);
    fields.Read("holeRadius", holeRadius);
    fields.Read("ringWidth", ringWidth);
    fields.Read("transitionWidth", transitionWidth);
}

void UiPeepHole::Tick()
{
    if (mat) {
        mat->SetColor("_Color", color);
        mat->SetColor("_ColorRing", ringColor);
        mat->SetColor("_ColorHole", holeColor);
        mat->SetVector("_HolePos", engine::Vec4(holePos, 0));
        mat->SetFloat("_HoleRadius", holeRadius);
        mat->SetFloat("_RingWidth", ringWidth);
        mat->SetFloat("_TransitionWidth", transitionWidth);
    }
    // Off and on again, so the overlay redraws with the new values.
    Object().SetActive(false);
    Object().SetActive(true);
}

} // namespace game
