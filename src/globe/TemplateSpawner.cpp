#include "globe/TemplateSpawner.h"

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

void TemplateSpawner::Reset() { instance = nullptr; }

void TemplateSpawner::ReadFields(engine::FieldReader& fields)
{
    for (int i = 0; i < NumTemplates; ++i)
        fields.Read("template" + std::to_string(i + 1) + "Clone", templates[size_t(i)]);
    fields.Read("timer", timer);
    fields.Read("timerRangeMin", timerRangeMin);
    fields.Read("timerRangeMax", timerRangeMax);
    fields.Read("maxCloudDistance", maxCloudDistance);
    fields.Read("minHeight", minHeight);
    fields.Read("maxHeight", maxHeight);
}

void TemplateSpawner::OnCreate() { instance = this; }

void TemplateSpawner::OnBegin()
{
    instance = this;
    lastPos = engine::Random::OnUnitSphere() * engine::Random::Range(minHeight, maxHeight);
}

void TemplateSpawner::Tick()
{
    timer -= engine::Time::deltaTime;
    if (timer > 0)
        return;
    timer = engine::Random::Range(timerRangeMin, timerRangeMax);
    Spawn();
}

void TemplateSpawner::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void TemplateSpawner::Spawn()
{
    const auto index = size_t(engine::Random::Range(0, NumTemplates));
    WalkLastPos();
    pools[index].Take(templates[index], GetNode(), [this](engine::SceneObject& cloud) {
        cloud.GetNode().SetLocalPosition(lastPos);
        cloud.GetNode().SetLocalRotation(engine::math::Identity());
    });
}

void TemplateSpawner::WalkLastPos()
{
    lastPos += engine::Random::InsideUnitSphere() * maxCloudDistance;
    const float distance = engine::math::Length(lastPos);
    if (distance < minHeight)
        lastPos = distance > 0 ? lastPos * (minHeight / distance) : engine::Random::OnUnitSphere() * minHeight;
    else if (distance > maxHeight)
        lastPos *= maxHeight / distance;
}

} // namespace game
