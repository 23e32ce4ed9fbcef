#pragma once

#include "globe/ObjectPool.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <string>
#include <vector>

namespace engine {
class FieldReader;
class Node;
class SceneObject;
}

namespace game {

// An animal leaps out of the sea at one of the spawn points now and then, with a splash as it goes in
// and another as it comes down. The clones end themselves (their templates carry SimpleDestroy) and
// come back to the pool of their template.
class SeaAnimals : public engine::Component {
public:
    static constexpr float SecondSplashDelay = 4;

    std::vector<engine::Handle<engine::SceneObject>> spawnPoints;
    std::string animalObject; // template
    std::string waterSplash; // template
    float spawnRate = 10;
    float elapsedTime = 0;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;

private:
    void Clone(ObjectPool& pool, const std::string& templatePath, engine::Vec3 position, engine::Quat rotation);
    engine::Sequence SecondSplash(engine::Handle<engine::SceneObject> point);

    ObjectPool animals;
    ObjectPool splashes;
};

} // namespace game
