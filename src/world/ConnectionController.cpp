#include "world/ConnectionController.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/FuseHooks.h"
#include "world/GeoPos.h"
#include "world/Route.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/SheetReader.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/audio/SoundSource.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

// Target of a line outside the web around the city: one past invisible.
constexpr int OutOfWeb = 5;
// How far above its new target a line may stay; further ones jump closer at once.
constexpr int MaxStepsAboveTarget = 3;
// The speed the per-frame step re-targets the web at: one step per half second.
constexpr float ShowConnectionsSpeed = 2;
constexpr int WebShownSteps = 3;

void Remove(std::vector<Connection*>& list, const Connection* connection)
{
    list.erase(std::remove(list.begin(), list.end(), connection), list.end());
}

} // namespace

std::vector<Connection*> ConnectionController::listConnections;
float ConnectionController::lineThickness = 0.05f;
float ConnectionController::progressSpeed = 1;
int ConnectionController::targetSteps = 0;

void ConnectionController::ReadFields(engine::FieldReader& fields)
{
    fields.Read("objConnectionOrig", objConnectionOrig);
    fields.Ref("objConnectionsRoot", objConnectionsRoot);
    matSolid = Utils::ReadMaterial(fields, "matSolid");
    matDotted = Utils::ReadMaterial(fields, "matDotted");
    matUnlockFromDotted = Utils::ReadMaterial(fields, "matUnlockFromDotted");
    matUnlockFromNothing = Utils::ReadMaterial(fields, "matUnlockFromNothing");
}

void ConnectionController::LoadFromCSV()
{
    if (!listConnections.empty())
        return;
    // Bound here, as the sheets load before the controller's own start.
    const auto found = engine::Runtime::Exists() ? engine::Runtime::Get().FindObjectsOfType<ConnectionController>()
                                                 : std::vector<ConnectionController*> {};
    if (found.empty()) {
        engine::Log::Error("No connection controller in the loaded scenes: no connections are built");
        return;
    }
    found.front()->SetInstance(found.front());
    DestroyLines();
    auto sheet = SheetReader::Open(SheetPath);
    if (!sheet)
        return;
    while (sheet->ReadRow()) {
        if (sheet->CellCount() < 2 || sheet->Cell(0).empty() || sheet->Cell(1).empty())
            continue;
        City* ends[2] = {nullptr, nullptr};
        for (size_t i = 0; i < 2; ++i) {
            ends[i] = CityController::FindCityByName(sheet->Cell(i));
            if (!ends[i])
                Utils::LogError("ERROR CITY NOT FOUND: " + std::string(sheet->Cell(i)) +
                    " as stated in connections.csv was not found in cities.csv");
        }
        if (!ends[0] || !ends[1])
            continue;
        const bool hasPrice = sheet->CellCount() > 3 && !sheet->Cell(3).empty();
        CreateNewConnection(*ends[0], *ends[1], hasPrice ? Utils::ParseIntWithDefault(sheet->Cell(3), 0) : 0);
    }
}

Connection* ConnectionController::CreateNewConnection(City& city0, City& city1, int unlockPrice)
{
    ConnectionController* controller = Instance();
    if (!controller) {
        engine::Log::Error("No connection controller in the loaded scenes: no connection " +
            city0.Object().Name() + " - " + city1.Object().Name());
        return nullptr;
    }
    engine::Node* root = controller->objConnectionsRoot ? &controller->objConnectionsRoot->GetNode() : &controller->GetNode();
    engine::SceneObject* object = engine::Resources::Instantiate(controller->objConnectionOrig, root);
    if (!object)
        object = &engine::SceneObject::Create("", root);
    object->SetActive(false);
    object->SetName(city0.Object().Name() + " - " + city1.Object().Name());
    auto* connection = object->GetComponent<Connection>();
    if (!connection)
        connection = &object->AddComponent<Connection>();

    connection->city1 = &city0;
    connection->city2 = &city1;
    city0.connections.push_back(connection);
    city1.connections.push_back(connection);
    listConnections.push_back(connection);

    connection->method = Connection::TransportMethod::TRAIN;
    connection->unlockPrice = unlockPrice;
    connection->locked = unlockPrice > 0;
    connection->km = int(city0.geopos.GetDistTo(city1.geopos) * Connection::KmPerUnit);
    if (const auto* settings = GameSettings::Instance())
        connection->cost = Connection::TicketPrice(connection->km, settings->priceForTravel, settings->pricePerKm);
    if (object->GetNode().Find("Line"))
        connection->BuildLine(lineThickness);
    connection->SetOrientation(city0);
    return connection;
}

void ConnectionController::DestroyLines()
{
    ConnectionController* controller = Instance();
    if (!controller || !controller->objConnectionsRoot)
        return;
    for (engine::Node* child : controller->objConnectionsRoot->GetNode().Children())
        engine::SceneObject::Destroy(child->Object());
}

void ConnectionController::Clear()
{
    // The cities must not keep lines that are about to go.
    for (Connection* connection : listConnections)
        for (City* end : {connection->city1, connection->city2})
            if (end) {
                Remove(end->connections, connection);
                Route::Invalidate(*end);
            }
    listConnections.clear();
    DestroyLines();
}

void ConnectionController::DeleteConnection(Connection& connection)
{
    for (City* end : {connection.city1, connection.city2})
        if (end)
            Remove(end->connections, &connection);
    Remove(listConnections, &connection);
    engine::SceneObject::Destroy(connection.Object());
    CityController::InvalidateAllPrecalculatedRoutes();
}

void ConnectionController::DeleteGeneratedConnections(bool keepTagged)
{
    // Deleting changes the list: scan again from the start after each.
    for (auto it = listConnections.begin(); it != listConnections.end();) {
        if ((*it)->generated && !(keepTagged && (*it)->tagged)) {
            DeleteConnection(**it);
            it = listConnections.begin();
        } else {
            ++it;
        }
    }
}

Connection* ConnectionController::FindConnection(const City& city1, const City& city2)
{
    for (Connection* c : listConnections)
        if ((c->city1 == &city1 && c->city2 == &city2) || (c->city1 == &city2 && c->city2 == &city1))
            return c;
    return nullptr;
}

void ConnectionController::StartWebTransformation(bool show, float speed)
{
    StartWebTransformation(GameState::currentCity, nullptr, show ? WebShownSteps : 0, speed, false);
}

void ConnectionController::StartWebTransformation(
    City* city, City* /*otherCity*/, int steps, float speed, bool /*disregardAllLocks*/)
{
    for (Connection* c : listConnections) {
        int target = OutOfWeb;
        if (city && !c->city1->IsRegionLocked() && !c->city2->IsRegionLocked()) {
            const int a = Route::CountSteps(*city, *c->city1);
            const int b = Route::CountSteps(*city, *c->city2);
            if (a >= 0 && b >= 0)
                target = std::clamp((a + b) / 2 + 4 - steps, 0, OutOfWeb);
        }
        c->target_step = target;
        c->step = std::min(c->step, target + MaxStepsAboveTarget);
    }
    targetSteps = steps;
    progressSpeed = speed;
    RedrawAll(0);
}

void ConnectionController::StartWebTransformationToShowAll(City* /*city*/, int targetStep, float speed)
{
    for (Connection* c : listConnections) {
        c->target_step = targetStep + 1;
        c->step = std::min(c->step, Connection::LastStep);
    }
    targetSteps = targetStep;
    progressSpeed = speed;
    RedrawAll(0);
}

void ConnectionController::RedrawAll(float t)
{
    for (Connection* c : listConnections)
        c->SetProgress(c->city1, t);
}

void ConnectionController::SnapWebToTarget()
{
    for (Connection* c : listConnections)
        c->SnapToTarget();
}

void ConnectionController::UpdateWebProgress(float dt)
{
    const ConnectionController* controller = Instance();
    for (Connection* c : listConnections) {
        bool changed = false;
        c->UpdateProgress(dt, 0, changed);
        if (!changed || c->unlockInProgress)
            continue;
        if (controller)
            c->SetMaterial(c->locked ? controller->matDotted : controller->matSolid, changed);
        c->SetProgress(c->city1, c->progress);
    }
}

void ConnectionController::Tick()
{
    if (!GameState::currentCity)
        return;
    UpdateWebProgress(engine::Time::deltaTime * progressSpeed);
    const bool webState = Menu::IsState(Menu::State::Overview_Travel) || Menu::IsState(Menu::State::CityArrival) ||
        Menu::IsState(Menu::State::CutScene);
    if (webState && GameState::showConnections != (targetSteps > 0))
        StartWebTransformation(GameState::showConnections, ShowConnectionsSpeed);
}

engine::SequenceHandle ConnectionController::StartUnlockConnection(Connection& connection, City& fromCity, bool fromNothing)
{
    ConnectionController* controller = Instance();
    return controller ? controller->StartSequence(controller->Sequence_UnlockConnection(connection, fromCity, fromNothing))
                      : engine::SequenceHandle {};
}

engine::Sequence ConnectionController::Sequence_UnlockConnection(
    engine::Handle<Connection> line, engine::Handle<City> from, bool fromNothing)
{
    auto* fuses = Hook<FuseHooks>::Get();
    auto* sound = Hook<SoundHooks>::Get();
    engine::Handle<engine::SceneObject> fuse;
    if (fuses && GameState::currentCity)
        fuse = fuses->StartFuse(GameState::currentCity->geopos.GetWorldPos());
    line->unlockInProgress = true;

    bool changed = false;
    const auto material = line->SetMaterial(fromNothing ? matUnlockFromNothing : matUnlockFromDotted, changed);
    if (material) {
        material->SetFloat("_Length", float(line->km) * 0.01f);
        material->SetFloat("_Reverse", line->city1 != from.Get() ? 1.0f : 0.0f);
    }
    // A line that no route crosses (an end in a locked region) counts as its own route.
    line->step = std::max(1, Route::CountSteps(*line->city1, *line->city2));
    line->SetProgress(from.Get(), 1);

    engine::Handle<engine::SoundSource> fuseSound = sound ? sound->PlaySound("SND_FUSELOOP") : nullptr;
    const GeoPos start = from->geopos;
    const GeoPos end = line->GetOtherCity(from.Get())->geopos;
    const float duration = std::clamp(start.GetDistTo(end), 1.0f, 5.0f);
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime;
        const float f = elapsed / duration;
        if (line && line->matInstance)
            line->matInstance->SetFloat("_Solid", f);
        co_await engine::wait::EndOfFrame {};
        if (!line)
            break;
        if (fuse) {
            const engine::Vec3 pos = GeoPos::LerpDirect(start, end, engine::math::Clamp01(f)).GetWorldPos();
            fuse->GetNode().SetPosition(pos);
            fuse->GetNode().SetForward(-pos);
        }
    }

    if (line) {
        if (line->matInstance)
            line->matInstance->SetFloat("_Solid", 1);
        line->unlockInProgress = false;
        line->locked = false;
    }
    if (fuse) {
        fuses->StopFuse(*fuse);
        fuse->GetNode().SetPosition(engine::Vec3(0));
    }
    if (fuseSound)
        fuseSound->Stop();
    if (sound)
        sound->PlaySound("SND_CONNECTION_CREATE_DONE");
}

void ConnectionController::Reset()
{
    listConnections.clear();
    lineThickness = 0.05f;
    progressSpeed = 1;
    targetSteps = 0;
    Singleton<ConnectionController>::Reset();
    Route::Reset();
}

} // namespace game
