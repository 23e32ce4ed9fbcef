#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class FieldReader;
class FieldWriter;
class LineRenderer;
class Node;
}

namespace game {

class City;
class Streak;

// Owns the streak markers: drops them from its pool, finds a tapped one and pays them out.
class StreakController : public engine::Component {
public:
    static constexpr int LonePayout = 400;

    static inline StreakController* instance = nullptr;

    // The marker template, hidden at start.
    engine::Handle<Streak> streakOrig;
    // The markers on the ground, in drop order.
    std::vector<engine::Handle<Streak>> activeStreaks;
    // One point per dropped marker, never taken back.
    engine::Handle<engine::LineRenderer> lineRenderer;

    // A hidden marker of the pool, else a copy of the template; null without either.
    Streak* AddStreakPoint(engine::Vec3 pos, City* city);
    void SetStreakPoint(Streak& s, engine::Vec3 pos);
    Streak* FindStreakByPivot(const engine::Node& node) const;
    // A lone marker pays at once; several go through the payout cut-scene.
    void StartStreakPickup(Streak& s);
    int CountActive() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

    static void Reset() { instance = nullptr; }

protected:
    void OnBegin() override;
    void OnRemoved() override;

private:
    bool missingTemplateLogged = false;

    Streak* FindHiddenMarker() const;
    void DropCollected();
};

} // namespace game
