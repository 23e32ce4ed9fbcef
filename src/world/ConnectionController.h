#pragma once

#include "core/Singleton.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FieldReader;
class Material;
class SceneObject;
}

namespace game {

class City;
class Connection;

// Owns the connections: builds them from the connections sheet and at run time, fades the web of lines
// around the current city by visibility steps, and plays the burning fuse that unlocks a line.
class ConnectionController : public Singleton<ConnectionController> {
public:
    static constexpr std::string_view SheetPath = "data/connections";
    static constexpr std::string_view DefaultTemplate = "templates/Line";

    static std::vector<Connection*> listConnections;
    static float lineThickness;
    static float progressSpeed;
    static int targetSteps;

    std::string objConnectionOrig {DefaultTemplate};
    engine::Handle<engine::SceneObject> objConnectionsRoot;
    std::shared_ptr<engine::Material> matSolid;
    std::shared_ptr<engine::Material> matDotted;
    std::shared_ptr<engine::Material> matUnlockFromDotted;
    std::shared_ptr<engine::Material> matUnlockFromNothing;

    static void LoadFromCSV();
    static Connection* CreateNewConnection(City& city0, City& city1, int unlockPrice);
    static void Clear();
    static void DeleteConnection(Connection& connection);
    // Deletes the connections made in play, or only those a save load has not tagged.
    static void DeleteGeneratedConnections(bool keepTagged);
    static Connection* FindConnection(const City& city1, const City& city2);
    static void StartWebTransformation(bool show, float speed);
    static void StartWebTransformation(
        City* city, City* otherCity, int steps, float speed, bool disregardAllLocks);
    static void StartWebTransformationToShowAll(City* city, int targetStep, float speed);
    static void SnapWebToTarget();
    static void UpdateWebProgress(float dt);
    // The fuse's sequence on the controller; a finished handle without one.
    static engine::SequenceHandle StartUnlockConnection(Connection& connection, City& fromCity, bool fromNothing);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;

private:
    static void DestroyLines();
    static void RedrawAll(float t);
    engine::Sequence Sequence_UnlockConnection(engine::Handle<Connection> line, engine::Handle<City> from, bool fromNothing);
};

} // namespace game
