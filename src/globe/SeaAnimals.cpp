/*
 * Counts game time in Tick and, once spawnRate seconds have passed, takes an animal and a splash
 * from their pools at a random spawn point. A sequence then adds the later splash at the same
 * point.
 */
#include "globe/SeaAnimals.h"

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void SeaAnimals::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("spawnPoints", spawnPoints);
    fields.Read("animalObject", animalObject);
    fields.Read("waterSplash", waterSplash);
    fields.Read("spawnRate", spawnRate);
}

void SeaAnimals::Tick()
{
    elapsedTime += engine::Time::deltaTime;
    if (elapsedTime < spawnRate || spawnPoints.empty())
        return;
    const auto point = spawnPoints[size_t(engine::Random::Range(0, int(spawnPoints.size())))];
    // Reset before the point is checked, so a point that no longer exists costs a full spawnRate
    // wait instead of a retry next tick.
    elapsedTime = 0;
    const engine::SceneObject* spot = point.Get();
    if (!spot)
        return;
    const engine::Node& node = spot->GetNode();
    Clone(animals, animalObject, node.Position(), node.Rotation());
    Clone(splashes, waterSplash, node.Position(), node.Rotation());
    StartSequence(SecondSplash(point));
}

void SeaAnimals::Clone(ObjectPool& pool, const std::string& templatePath, engine::Vec3 position, engine::Quat rotation)
{
    // The callback places the clone, whose position and rotation it holds by value.
    pool.Take(templatePath, GetNode(),
        [position, rotation](engine::SceneObject& clone) { clone.GetNode().SetPositionAndRotation(position, rotation); });
}

// Takes the handle by value and looks it up again after the delay, since the spawn point may have
// gone by then.
engine::Sequence SeaAnimals::SecondSplash(engine::Handle<engine::SceneObject> point)
{
    co_await engine::wait::Seconds {SecondSplashDelay};
    if (const engine::SceneObject* spot = point.Get()) {
        const engine::Node& node = spot->GetNode();
        // Half a unit ahead of the spawn point and 0.2 to its left, in the point's own directions.
        Clone(splashes, waterSplash, node.Position() + node.Forward() * 0.5f - node.Right() * 0.2f, node.Rotation());
    }
}

} // namespace game
