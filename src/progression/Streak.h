#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class FieldReader;
class FieldWriter;
}

namespace game {

class City;

// One streak marker on the globe, dropped by a right first-try answer; tapped, it starts the payout.
class Streak : public engine::Component {
public:
    // The question box's city: the payout's camera flies there.
    City* city = nullptr;
    // Where the coins and the text appear.
    engine::Handle<engine::SceneObject> pivotCenter;

    // The board's tap on the marker.
    void OnCollect();
    // Off the globe, amount to the purse in mini coins of 50, msg floating above.
    void Collect(int amount, const std::string& msg);
    engine::Vec3 GetCenterPos() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;
};

} // namespace game
