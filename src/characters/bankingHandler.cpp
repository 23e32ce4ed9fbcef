/*
 * Each frame sets the local roll against the mover's turn rate, or levels it when there is no
 * mover.
 */
#include "characters/bankingHandler.h"

#include "globe/SkyObjectMover.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void bankingHandler::ReadFields(engine::FieldReader& fields) { fields.Read("turnRate", turnRate); }

void bankingHandler::Tick()
{
    const auto* mover = Object().GetComponentInParent<SkyObjectMover>();
    const float rate = mover ? mover->GetTurnrate() : 0;
    // A rate of 10 with the default factor gives -25; x and y are reset to 0.
    GetNode().SetLocalEulerAngles({0, 0, -(rate * turnRate)});
}

} // namespace game
