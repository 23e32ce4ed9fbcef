/*
 * Pays each offer at most once and closes the wall once, with the taken and closed flags turning
 * repeated clicks into no-ops. OnCreate wires the buttons to TakeOffer and Close, pairing button
 * and amount by index.
 */
#include "services/OfferWallPanel.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace game {

void OfferWallPanel::TakeOffer(size_t index)
{
    if (closed || index >= amounts.size() || taken[index])
        return;
    // Marked before onOffer runs, so a call back into TakeOffer cannot pay the same offer again.
    taken[index] = true;
    if (index < offerButtons.size() && offerButtons[index])
        offerButtons[index]->SetIsEnabled(false);
    if (onOffer)
        onOffer(amounts[index]);
}

void OfferWallPanel::Close()
{
    if (closed)
        return;
    closed = true;
    if (onClose)
        onClose();
    engine::SceneObject::Destroy(Object());
}

void OfferWallPanel::ReadFields(engine::FieldReader& fields)
{
    fields.Read("amounts", amounts);
    fields.Ref("offerButtons", offerButtons);
    fields.Ref("btnClose", btnClose);
}

void OfferWallPanel::OnCreate()
{
    taken.assign(amounts.size(), false);
    for (size_t i = 0; i < offerButtons.size(); ++i)
        if (offerButtons[i])
            offerButtons[i]->onClick.Add([this, i] { TakeOffer(i); });
    if (btnClose)
        btnClose->onClick.Add([this] { Close(); });
}

} // namespace game
