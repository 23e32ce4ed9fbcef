#pragma once

#include "globe/ObjectPool.h"

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <array>
#include <string>

namespace engine {
class FieldReader;
}

namespace game {

// Clones a random one of five cloud templates now and then, at a point that walks at random through
// a band of distances from the spawner's origin. Idle until enabled; it never removes a cloud, and the
// clouds that end come back to its pool of their template.
class TemplateSpawner : public engine::Component {
public:
    static constexpr int NumTemplates = 5;

    static inline TemplateSpawner* instance = nullptr;

    // template1Clone to template5Clone; an empty slot spawns nothing.
    std::array<std::string, NumTemplates> templates;
    float timer = 0;
    float timerRangeMin = 1;
    float timerRangeMax = 10;
    float maxCloudDistance = 5;
    float minHeight = 10;
    float maxHeight = 20;
    engine::Vec3 lastPos {0, 0, 0};

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    // The mission action switches the spawner on through instance, so it is set even while disabled.
    void OnCreate() override;
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;

private:
    void Spawn();
    void WalkLastPos();

    std::array<ObjectPool, NumTemplates> pools;
};

} // namespace game
