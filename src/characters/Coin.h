#pragma once

#include "world/GeoPos.h"

#include "engine/base/DateTime.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class Animation;
}

namespace game {

// One pooled coin or token: it lies on the ground until it is picked up, or flies to its counter as a
// mini coin and credits its share there.
class Coin : public engine::Component {
public:
    enum class State : int32_t {
        OFF = 0,
        SPAWNING = 1,
        ON = 2,
        COLLECTING = 3,
        FLYING_TO_PURSE = 4,
        FLYING_TO_PURSE_UI = 5,
        DISSOLVING = 6,
    };
    enum class Mode : int32_t {
        MANUAL_COLLECT = 0,
        AUTOCOLLECT = 1,
        WONDER_INCOME = 2,
        GIFT_TABLE = 3,
        MINI_COIN = 4,
    };

    int32_t amount = 0;
    bool is_token = false;
    GeoPos geopos;
    engine::Vec3 startPos {0, 0, 0};
    // World units per second.
    engine::Vec3 direction {0, 0, 0};
    float animTimer = 0;
    engine::DateTime timeOfCreation;
    bool positionVerified = false;
    float autoCollectTimer = 0;
    State state = State::OFF;
    Mode mode = Mode::MANUAL_COLLECT;
    // The frame a ground coin was picked up in, while it waits to go back to the pool; -1 otherwise.
    int64_t pickupFrame = -1;

    engine::Node& GetCoinPivot() const;
    bool IsActive() const;
    bool CanCollect() const { return state == State::ON; }
    // OFF, or picked up two frames ago or more: whoever polls the coin (a souvenir waiting for its
    // income) has seen it go by then, and a pool that kept collected coins would grow all session.
    bool IsFree() const;
    // A tap.
    void Collect();
    void Dissolve();
    void FlyToPurse();
    void AddToGameState() const;
    // Wall-clock seconds since the last spawn.
    double Age() const;
    engine::Animation* Anim() const;

protected:
    void Tick() override;

private:
    void StepOnGround(float dt);
    void PushOffSouvenir();
    void StepFlight(float dt);
};

} // namespace game
