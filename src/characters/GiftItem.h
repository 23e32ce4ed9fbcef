#pragma once

#include "core/Gift.h"

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

// A gift icon of the interface: it bursts out of a present, then flies into its counter on the status
// bar, where its amount is booked.
class GiftItem : public engine::Component {
public:
    static constexpr float ExplodeSeconds = 0.75f;
    static constexpr float FlightSeconds = 0.5f;

    Gift::Type type = Gift::Type::GOLDCOINS;
    int32_t amount = 0;
    engine::Vec3 direction {0, 0, 0};

    void Explode(engine::Vec3 target_pos, float delay);
    void FlyToPurse();
    // The counter's position in UI screen units; zero without a status bar or a UI camera.
    engine::Vec3 GetTargetPos() const;
    void FinalizeTransfer();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    engine::Sequence Seq_FlyToPurse();
};

} // namespace game
