/*
 * Reads the character sheet into listInfos, makes and finds the characters built from it, and
 * moves, hides and answers taps on them. LoadFromCSV has to run before a character can be made by
 * name, since CreateNPC works from a sheet entry; PlaceNPC then puts the result at its mission's
 * city. Tick gathers the moving characters into colliders, a working copy whose positions Move
 * corrects and writes back to the nodes, then culls and handles taps with the camera. The lists
 * are shared by the whole game, and Reset empties them.
 */
#include "characters/NPCController.h"

#include "characters/CharacterController.h"
#include "characters/MissionStateHooks.h"
#include "characters/NPC.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"
#include "globe/Globe.h"
#include "globe/InputController.h"
#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/GeoManager.h"
#include "world/GeoPos.h"
#include "world/GeoSpot.h"
#include "world/Region.h"
#include "world/TravelBoardHooks.h"

#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/MissionHooks.h"
#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <initializer_list>

namespace game {

namespace {

constexpr size_t NameCell = 1;
constexpr size_t AssetCell = 2;
constexpr size_t MarkerCell = 4;
constexpr size_t TagsCell = 5;
constexpr size_t SizeCell = 8;
constexpr size_t DecoratedCell = 9;
constexpr float NormalRadius = 0.1f;
constexpr float FootstepHeight = 0.05f;
constexpr float LandSoundDelay = 0.9f;
// How far south of its spot a character placed in the player's own city starts, so it walks into view.
constexpr float SouthOffsetDegrees = 4;

bool IsBlank(std::string_view cell) { return Utils::Trim(cell).empty(); }

// A row needs more than four cells and a name, plus text in the marker or the tags cell; other
// rows are skipped.
bool MakesEntry(const SheetReader& sheet)
{
    if (sheet.CellCount() <= MarkerCell || sheet.Cell(NameCell).empty())
        return false;
    return !IsBlank(sheet.Cell(MarkerCell)) || (sheet.CellCount() > TagsCell && !IsBlank(sheet.Cell(TagsCell)));
}

// The tests run in this order, so a cell holding both words gives TUTORIAL. The match is
// case-sensitive and finds the word anywhere in the cell.
NPCInfo::Type TypeFromTags(std::string_view tags)
{
    if (tags.find("Tutorial") != std::string_view::npos)
        return NPCInfo::Type::TUTORIAL;
    if (tags.find("Tourist") != std::string_view::npos)
        return NPCInfo::Type::TOURIST;
    return NPCInfo::Type::NPC;
}

} // namespace

void NPCController::ReadFields(engine::FieldReader& fields)
{
    fields.Read("pivotFootstepFX", pivotFootstepFX);
    fields.Ref("playerController", playerController);
    if (!fields.ReadShared("avatarMaterialInGame", avatarMaterialInGame))
        avatarMaterialInGame = Utils::ReadMaterial(fields, "avatarMaterialInGame");
    if (fields.Read("customAnimClips", clipPaths)) {
        customAnimClips.clear();
        for (const std::string& path : clipPaths)
            if (auto clip = engine::AnimationClip::Load(path))
                customAnimClips.push_back(std::move(clip));
    }
}

void NPCController::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("pivotFootstepFX", pivotFootstepFX);
    fields.Ref("playerController", playerController);
    if (avatarMaterialInGame)
        fields.WriteShared("avatarMaterialInGame", avatarMaterialInGame);
    fields.Write("customAnimClips", clipPaths);
}

void NPCController::LoadFromCSV()
{
    // This frees the entries, so an NPCInfo pointer taken earlier must not be used after the call.
    listInfos.clear();
    instance = nullptr;
    player = nullptr;
    if (engine::Runtime::Exists()) {
        const auto controllers = engine::Runtime::Get().FindObjectsOfType<NPCController>(true);
        if (!controllers.empty())
            instance = controllers.front();
    }
    if (instance)
        player = instance->playerController;
    if (CharacterController* avatar = player.Get())
        avatar->GetSpeekPivot();

    std::optional<SheetReader> sheet = SheetReader::Open(SheetPath);
    if (!sheet)
        return;
    while (sheet->ReadRow() && sheet->Cell(0) != SheetReader::StopTodo)
        if (MakesEntry(*sheet))
            ReadRow(*sheet);
}

void NPCController::ReadRow(const SheetReader& sheet)
{
    auto info = std::make_unique<NPCInfo>();
    info->name = sheet.Cell(NameCell);
    info->asset_name = sheet.Cell(AssetCell).empty() ? info->name : std::string(sheet.Cell(AssetCell));
    if (sheet.CellCount() > TagsCell)
        info->type = TypeFromTags(sheet.Cell(TagsCell));
    // A size of 1.5 gives a radius of 0.15; a cell that does not parse counts as 1 and gives 0.1.
    if (sheet.CellCount() > SizeCell)
        info->radius = NormalRadius * Utils::ParseFloatWithDefault(sheet.Cell(SizeCell), 1);
    if (sheet.CellCount() > DecoratedCell)
        info->decorated_name = std::string(sheet.Cell(DecoratedCell));
    listInfos.push_back(std::move(info));
}

NPCInfo* NPCController::FindNPCInfoByName(std::string_view name)
{
    for (const auto& info : listInfos)
        if (Utils::EqualsIgnoreCase(info->name, name))
            return info.get();
    return nullptr;
}

int NPCController::CountCharactersAcquired()
{
    return int(std::count_if(listInfos.begin(), listInfos.end(), [](const auto& info) { return info->acquired; }));
}

int NPCController::CountCharactersThatCanBeAcquired()
{
    return int(std::count_if(listInfos.begin(), listInfos.end(), [](const auto& info) { return info->canBeAcquired; }));
}

std::shared_ptr<const engine::AnimationClip> NPCController::FindCustomAnimClipByName(std::string_view name)
{
    const NPCController* controller = instance.Get();
    if (!controller)
        return nullptr;
    for (const auto& clip : controller->customAnimClips)
        if (clip->Name() == name)
            return clip;
    return nullptr;
}

std::shared_ptr<engine::Material> NPCController::AvatarMaterialInGame()
{
    const NPCController* controller = instance.Get();
    return controller ? controller->avatarMaterialInGame : nullptr;
}

// Goes by the scene object's name, which CreateNPC sets from the sheet entry. Empty handles are
// skipped.
NPC* NPCController::FindNPCByName(std::string_view name)
{
    for (const auto& handle : listNPCs)
        if (NPC* npc = handle.Get(); npc && Utils::EqualsIgnoreCase(npc->Object().Name(), name))
            return npc;
    return nullptr;
}

NPC* NPCController::FindNPCByInfo(const NPCInfo& info)
{
    for (const auto& handle : listNPCs)
        if (NPC* npc = handle.Get(); npc && npc->info == &info)
            return npc;
    return nullptr;
}

NPC* NPCController::FindNPCFromPivot(const engine::Node& node)
{
    for (const auto& handle : listNPCs)
        if (NPC* npc = handle.Get(); npc && &npc->GetNode() == &node)
            return npc;
    return nullptr;
}

// Null when the sheet has no such name or no object could be made from the template, so callers
// have to test the result.
NPC* NPCController::FindOrCreateNPCByName(std::string_view name)
{
    if (NPC* npc = FindNPCByName(name))
        return npc;
    NPCInfo* info = FindNPCInfoByName(name);
    return info ? CreateNPC(*info) : nullptr;
}

NPC* NPCController::FindOrCreateNPCByInfo(NPCInfo& info)
{
    NPC* npc = FindNPCByInfo(info);
    return npc ? npc : CreateNPC(info);
}

NPC* NPCController::FindTutorialNPC()
{
    for (const auto& handle : listNPCs)
        if (NPC* npc = handle.Get(); npc && npc->info && npc->info->type == NPCInfo::Type::TUTORIAL)
            return npc;
    return nullptr;
}

// A missing template is replaced by the default one, and a template without an NPC component gets
// one added. Null means that even the chosen path could not be instantiated.
NPC* NPCController::LoadNPCFromTemplate(NPCInfo& info)
{
    std::string path = "characters/" + info.asset_name;
    if (!engine::Resources::Exists(path)) {
        engine::Log::Warning("Could not find character named '" + info.asset_name + "' in the 'Resource/characters/' folder");
        path = CharacterController::DefaultTemplate;
    }
    engine::SceneObject* object = engine::Resources::Instantiate(path);
    if (!object)
        return nullptr;
    NPC* npc = object->GetComponent<NPC>();
    if (!npc)
        npc = &object->AddComponent<NPC>();
    npc->info = &info;
    npc->anim = object->GetComponentInChildren<engine::Animator>(true);
    return npc;
}

// The character starts without city or mission and in the DISABLED state, which Gather skips, so
// it stands still until something like PlaceNPC brings it on.
NPC* NPCController::CreateNPC(NPCInfo& info)
{
    NPC* npc = LoadNPCFromTemplate(info);
    if (!npc)
        return nullptr;
    engine::SceneObject& object = npc->Object();
    if (auto* skin = object.GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
        if (auto material = AvatarMaterialInGame())
            skin->SetSharedMaterial(std::move(material));
    object.SetName(info.name);
    const NPCController* controller = instance.Get();
    if (controller)
        npc->GetNode().SetParent(&controller->Object().GetNode(), false);
    npc->Init();
    npc->radius = info.radius;
    npc->GetSpeekPivot();
    // HandleTaps casts its ray against this layer alone, so a capsule left on another layer could
    // not be tapped.
    if (auto* capsule = object.GetComponentInChildren<engine::CapsuleCollider>(true))
        capsule->Object().SetLayer(engine::Layers::NameToLayer(ClickLayer));
    if (!controller || controller->pivotFootstepFX.empty())
        engine::Log::Message("NPCController: no footstep template is assigned");
    else if (engine::SceneObject* footsteps = engine::Resources::Instantiate(controller->pivotFootstepFX, &npc->GetNode()))
        footsteps->GetNode().SetLocalPosition(engine::Vec3(0, FootstepHeight, 0));
    if (engine::Animator* animator = npc->anim.Get())
        animator->SetCullingMode(engine::Animator::CullingMode::CullCompletely);
    npc->current_city = nullptr;
    npc->currentMission = nullptr;
    npc->SetAnimationState(CharacterController::State::DISABLED);
    npc->Unsuspend();
    listNPCs.emplace_back(npc);
    return npc;
}

void NPCController::PlaceNPC(NPC& npc, Mission& mission)
{
    SoundManager::PlaySound("SND_CHARACTER_SPAWN");
    SoundManager::PlaySoundDelayed("SND_CHARACTER_LAND", LandSoundDelay);
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    City* city = missions ? missions->PickupCity(mission) : nullptr;
    // A missing hook also leaves city null, so past this test missions is known to be set.
    if (!city) {
        engine::Log::Warning("NPCController: the mission of " + npc.Object().Name() + " has no pickup city");
        return;
    }
    // A character still parked somewhere is taken away first. That call clears the flags of its
    // old mission and its current_city, so it has to come before both are set anew below.
    if (const City* parked = npc.current_city;
        parked && std::find(parked->parkedNPCs.begin(), parked->parkedNPCs.end(), &npc) != parked->parkedNPCs.end())
        npc.DisappearInAPoof(true, true);
    // Another character in the spot is made to disappear. An item is just reported, and its entry
    // in the city is overwritten below.
    if (Collectible* occupant = city->collectible; occupant && occupant != &npc) {
        if (auto* character = dynamic_cast<CharacterController*>(occupant))
            character->DisappearInAPoof(true, false);
        else
            engine::Log::Error("An item was blocking the spawn point (" + city->Object().Name() + ") of a new mission");
    }
    const engine::Vec3 spot = city->geopos.GetWorldPos();
    // In the player's own city a latitude of 48 becomes 44 for the start, while walkTargetPos
    // stays at the spot itself.
    GeoPos start = city->geopos;
    if (city == GameState::currentCity)
        start.lattitude -= SouthOffsetDegrees;
    engine::Node& node = npc.GetNode();
    node.SetPosition(start.GetWorldPos());
    node.SetRotation(start.GetOrientationXZ() * engine::math::AngleAxis(180, engine::Vec3(0, 1, 0)));
    // Not walking but with a target set, the character is eased to the spot by MoveStanding once
    // APPEARING is over.
    npc.isWalking = false;
    npc.walkTargetPos = spot;
    npc.current_city = city;
    missions->SetAvailable(mission, true);
    missions->SetCompleted(mission, false);
    npc.currentMission = &mission;
    if (std::find(city->parkedNPCs.begin(), city->parkedNPCs.end(), &npc) == city->parkedNPCs.end())
        city->parkedNPCs.push_back(&npc);
    city->collectible = &npc;
    npc.SetAnimationState(CharacterController::State::APPEARING);
    npc.SetNextAnimationState(CharacterController::State::IDLE);
}

void NPCController::MakeAllCharactersDisappear(bool also_remove, bool also_player)
{
    if (CharacterController* avatar = player.Get(); avatar && also_player)
        avatar->DisappearInAPoof(also_remove, true);
    for (const auto& handle : listNPCs)
        if (NPC* npc = handle.Get())
            npc->DisappearInAPoof(also_remove, true);
}

// The running script is stopped first, then refusals are forgotten so that the offers can be made
// again. A character whose mission is completed keeps its refusal.
void NPCController::OnCityDeparture(City& /*destination*/)
{
    if (MissionHooks* runner = Hook<MissionHooks>::Get())
        runner->StopExecuting();
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    for (const auto& handle : listNPCs) {
        NPC* npc = handle.Get();
        if (!npc || !npc->rejected || !npc->IsActive())
            continue;
        if (npc->currentMission && missions && missions->IsCompleted(*npc->currentMission))
            continue;
        npc->rejected = false;
        if (!npc->IsSleeping())
            npc->Idle();
    }
}

void NPCController::Reset()
{
    // Drops the handles without destroying the scene objects. The sheet entries are freed, so an
    // NPCInfo pointer is invalid from here on.
    instance = nullptr;
    player = nullptr;
    listInfos.clear();
    listNPCs.clear();
    colliders.clear();
}

namespace {

using State = CharacterController::State;
namespace math = engine::math;

constexpr int FirstColliders = 40;
constexpr int MoreColliders = 20;
constexpr float GlobeRadius = 6;
constexpr float ArrivalDistance = 0.01f;
constexpr float StandingEase = 5;
constexpr float WalkAnimFactor = 2.25f;
constexpr float LineReach = 10;
constexpr float LineTop = 0.1f;
constexpr float FarSideDot = 0.3f;
constexpr float TapReach = 100;
// The first four planes are the left, right, bottom and top ones; the visibility test leaves out
// the near and far planes.
constexpr int SidePlanes = 4;

// The ground spots that walkers step round, at radius 6, gathered once a frame.
std::vector<std::pair<engine::Vec3, float>> obstacles;
// Just the first numGathered records of colliders belong to this frame; those behind are leftovers
// or blank.
int numGathered = 0;

// A character that is appearing, disappearing or disabled is neither moved nor pushed nor culled,
// because Gather leaves it out.
bool IsMoving(const CharacterController& character)
{
    switch (character.GetAnimationState()) {
    case State::DISABLED:
    case State::DISAPPEARING_FAST:
    case State::DISAPPEARING:
    case State::APPEARING:
    case State::APPEARING2: return false;
    default: return true;
    }
}

// "{0}", "{1}", ... replaced by the values in order.
std::string Format(std::string text, std::initializer_list<std::string> values)
{
    int index = 0;
    for (const std::string& value : values) {
        const std::string key = "{" + std::to_string(index++) + "}";
        // The search goes on behind the inserted value, so a value that contains its own key is
        // not expanded again and the loop ends.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

std::string Localised(const engine::SceneObject& object) { return engine::Localization::Get(object.Name()); }

void GatherObstacles()
{
    obstacles.clear();
    for (const GeoManager::Spot& spot : GeoManager::listOccupiedSpots)
        if (spot && spot->type != GeoSpot::Type::QSPOT)
            obstacles.emplace_back(math::Normalized(spot->pos.GetWorldPos()) * GlobeRadius, spot->radius);
}

// The nearer line replaces the best only when strictly nearer.
void ConsiderLine(const Connection* connection, engine::Vec3 pos, float& best, engine::Vec3& closest)
{
    if (!connection)
        return;
    float t = 0;
    engine::Vec3 point {0, 0, 0};
    const float d = connection->GetDistToPos(pos, t, point);
    if (d < best) {
        best = d;
        closest = point;
    }
}

} // namespace

void NPCController::OnBegin() { AllocateColliderInfo(FirstColliders); }

// The old records are thrown away, so growing the list in the middle of a gathering means starting
// that gathering again. A negative size counts as 0.
void NPCController::AllocateColliderInfo(int size) { colliders.assign(size_t(std::max(size, 0)), ColliderInfo {}); }

engine::Vec3 NPCController::GetPointOnSurfaceOrConnection(engine::Vec3 pos, City* city)
{
    engine::Vec3 surface = Globe::GetSurfacePos(pos);
    float best = LineReach;
    engine::Vec3 closest {0, 0, 0};
    // With a city given, its own lines and those between neighbouring entries of the trail are
    // searched; without one, the full list of connections is.
    if (city) {
        for (const Connection* connection : city->connections)
            ConsiderLine(connection, pos, best, closest);
        const auto& trail = GameState::queuePrevCities;
        for (size_t i = 1; i < trail.size(); ++i)
            if (trail[i] && trail[i - 1])
                ConsiderLine(trail[i]->GetConnectionTo(*trail[i - 1]), pos, best, closest);
    } else {
        for (const Connection* connection : ConnectionController::listConnections)
            ConsiderLine(connection, pos, best, closest);
    }
    if (best >= LineReach)
        return surface;
    // Within 0.1 of a line the full height of the line counts; beyond that the height falls by the
    // excess. A line point at length 6.3 and 0.25 away gives 6.3 - 0.15 = 6.15, and a surface at
    // 6.0 is raised to that. Ground already higher stays as it is.
    const float h = math::Length(closest) - (best > LineTop ? best - LineTop : 0.0f);
    if (math::Length(surface) < h)
        surface = math::Normalized(surface) * h;
    return surface;
}

// Pushes pos out to min_dist and also along the ground, away from where the other one is heading.
// With min_dist 0.3 and a distance of 0.2 the result is 0.3 away plus a step of 0.05 to the side.
engine::Vec3 NPCController::DodgeSideways(engine::Vec3 pos, engine::Vec3 other_pos, engine::Vec3 other_move_dir, float min_dist)
{
    const engine::Vec3 d = pos - other_pos;
    const float m = math::Length(d);
    if (m >= min_dist)
        return pos;
    // The position of the other serves as the up direction, so the cross product lies flat on the
    // globe.
    engine::Vec3 side = math::Normalized(math::Cross(other_pos, d));
    if (math::Dot(other_move_dir, side) > 0)
        side = -side;
    return other_pos + math::Normalized(d) * min_dist + side * (min_dist - m) * 0.5f;
}

void NPCController::DodgeMutual(ColliderInfo& a, ColliderInfo& b)
{
    const float rsum = a.npc->radius + b.npc->radius;
    const engine::Vec3 d = a.pos - b.pos;
    const float squared = math::Dot(d, d);
    if (squared >= rsum * rsum)
        return;
    // The two records shift by the same amount. With a summed radius of 0.2 and a distance of 0.1
    // each shifts by 0.0125, so an overlap is eased rather than removed at once.
    const engine::Vec3 push = d * (rsum - std::sqrt(squared)) / rsum * 0.25f;
    a.pos += push;
    b.pos -= push;
}

void NPCController::UpdateViewFrustumPlanes(const engine::Camera& cam)
{
    // The planes read off the rows of the clip matrix, as the camera's own visibility test does.
    const engine::Mat4 m = cam.ProjectionMatrix() * cam.ViewMatrix();
    const auto row = [&m](int i) { return engine::Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const engine::Vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const engine::Vec4 plane = side == 0 ? w + row(axis) : w - row(axis);
            const float length = math::Length(engine::Vec3(plane));
            engine::Plane& out = frustum_planes[size_t(axis * 2 + side)];
            // Dividing by the normal's length turns distances into world units, which the
            // comparison with a radius needs.
            out.normal = engine::Vec3(plane) / length;
            out.distance = plane.w / length;
        }
}

bool NPCController::IsPointInsideViewFrustum(engine::Vec3 world_pos, float radius)
{
    // A sphere counts as outside once it lies wholly behind one plane: with radius 0.2 a centre
    // 0.1 behind still counts as inside.
    for (int i = 0; i < SidePlanes; ++i)
        if (frustum_planes[size_t(i)].GetDistanceToPoint(world_pos) < -radius)
            return false;
    return true;
}

void NPCController::Tick()
{
    if (!GameState::isPlaying && !Menu::IsState(Menu::State::FrontPage))
        return;
    // The order matters: Move and Cull work on the records of this frame's Gather, walkers need
    // the obstacles, and Cull judges the positions that Move left.
    Gather();
    GatherObstacles();
    for (int j = 0; j < numGathered; ++j)
        Move(j);
    const engine::Camera* camera = CameraController::mainCamera.Get();
    if (!camera)
        return;
    UpdateViewFrustumPlanes(*camera);
    Cull(*camera);
    HandleTaps(*camera);
}

void NPCController::Gather()
{
    for (;;) {
        numGathered = 0;
        bool full = false;
        for (auto it = listNPCs.rbegin(); it != listNPCs.rend() && !full; ++it) {
            NPC* npc = it->Get();
            if (!npc || !IsMoving(*npc))
                continue;
            // With room for 40 records the 41st character ends the pass; the list grows to 60 and
            // the gathering starts over.
            if (size_t(numGathered) == colliders.size()) {
                full = true;
                break;
            }
            const engine::Vec3 pos = npc->GetNode().Position();
            // Both positions start out equal; MoveStanding later compares them to see whether the
            // character was shifted.
            colliders[size_t(numGathered++)] = {npc, pos, pos, npc->IsSuspended()};
        }
        if (!full)
            return;
        AllocateColliderInfo(int(colliders.size()) + MoreColliders);
    }
}

void NPCController::Move(int index)
{
    ColliderInfo& record = colliders[size_t(index)];
    NPC& npc = *record.npc;
    if (!record.is_suspended) {
        // Looking just at lower indices handles each pair once. Suspended characters take no part
        // in the pushing.
        for (int i = 0; i < index; ++i)
            if (!colliders[size_t(i)].is_suspended)
                DodgeMutual(record, colliders[size_t(i)]);
        // The speed passed is the avatar's relative to the character, so the sidestep goes against
        // the avatar's course.
        if (const CharacterController* avatar = player.Get())
            record.pos = DodgeSideways(record.pos, avatar->GetNode().Position(), avatar->currentSpeed - npc.currentSpeed,
                avatar->radius + npc.radius);
    }
    if (npc.isWalking)
        MoveWalking(record);
    else
        MoveStanding(record);
}

void NPCController::MoveWalking(ColliderInfo& record)
{
    NPC& npc = *record.npc;
    engine::Vec3 p = record.pos;
    const engine::Vec3 t = npc.walkTargetPos;
    // The way to the target is flattened onto the ground, so a difference in height does not count
    // as distance.
    const engine::Vec3 f = math::ProjectOnPlane(t - p, math::Normalized(p));
    const engine::Vec3 dir = math::Normalized(f);
    const float dist = math::Length(f);
    // A character walking to a place slows down near it: 0.2 away gives 0.4. A follower allows for
    // the gap to its neighbour: 0.3 to go with radii summing to 0.2 gives 0.5. Without a neighbour
    // a follower's walkSpeed stays as it was.
    if (!npc.IsFollowing())
        npc.walkSpeed = std::clamp(2 * dist, 0.3f, 0.5f);
    else if (const Collectible* neighbour = npc.closestNeighbour.Get())
        npc.walkSpeed = std::clamp((dist - (neighbour->radius + npc.radius)) * 5, 0.2f, 0.75f);
    p += dir * engine::Time::deltaTime * npc.walkSpeed;
    for (const auto& [spot, spotRadius] : obstacles)
        p = DodgeSideways(p, spot, -npc.currentSpeed, spotRadius);
    record.pos = p;
    // A target behind the walker counts as reached, otherwise a long frame could overshoot and
    // make it turn back and forth.
    if (math::Dot(dir, t - p) <= 0 || math::Length(t - p) < ArrivalDistance) {
        npc.isWalking = false;
        npc.Idle();
        return;
    }
    if (math::Length(p) < GlobeRadius)
        p = math::Normalized(p) * GlobeRadius;
    const engine::Vec3 s = GetPointOnSurfaceOrConnection(p, GameState::currentCity);
    npc.PlaceAt(s, s + math::Normalized(npc.currentSpeed));
    npc.SetAnimationState(State::WALK);
    npc.SetAnimSpeed(math::Length(npc.currentSpeed) * WalkAnimFactor);
}

void NPCController::MoveStanding(ColliderInfo& record)
{
    NPC& npc = *record.npc;
    engine::Vec3 p = record.pos;
    const engine::Vec3 t = npc.walkTargetPos;
    // A follower at rest is moved by the dodging alone; the pull to the target and the distance
    // kept from the avatar apply to the others.
    if (!npc.IsFollowing()) {
        // Covers a share of the remaining way each frame, a tenth at 0.02 seconds, so it slows
        // toward the end.
        if (math::Length(t - p) > ArrivalDistance)
            p = math::Lerp(p, t, engine::Time::deltaTime * StandingEase);
        if (const CharacterController* avatar = player.Get()) {
            const engine::Node& node = avatar->GetNode();
            const engine::Vec3 e = node.Position() - p;
            const float rsum = npc.radius + avatar->radius;
            const float m = math::Length(e);
            // At the same point there is no direction to divide out, so the character goes to the
            // avatar's front.
            if (m == 0)
                p = node.Position() + node.TransformDirection(engine::Vec3(0, 0, rsum));
            else if (m < rsum)
                p = node.Position() - e / m * rsum;
        }
    }
    record.pos = p;
    if (p != record.old_pos)
        npc.PlaceAt(GetPointOnSurfaceOrConnection(p, GameState::currentCity), t);
}

void NPCController::Cull(const engine::Camera& camera)
{
    const engine::Vec3 eye = camera.GetNode().Position();
    for (int j = 0; j < numGathered; ++j) {
        NPC& npc = *colliders[size_t(j)].npc;
        // These stay shown wherever the camera looks: a talking, walking or current-city
        // character, one with an active mission, and the whole gathered set while the camera draws
        // into a texture.
        const bool exempt = npc.IsTalking() || (npc.current_city && npc.current_city == GameState::currentCity) ||
            npc.isWalking || (npc.currentMission && GameState::activeMissions.Contains(npc.currentMission)) ||
            camera.TargetTexture();
        const bool hidden = npc.IsSuspended();
        if (exempt) {
            if (hidden)
                npc.Unsuspend();
            continue;
        }
        const engine::Vec3 pos = npc.GetNode().Position();
        // The product is about -1 for a character directly below the camera and 1 for one straight
        // behind the globe; the limit of 0.3 lets those slightly past the horizon count as seen.
        bool seen = math::Dot(math::Normalized(pos), math::Normalized(pos - eye)) <= FarSideDot;
        // The test sphere sits halfway between the character's position and its speech pivot; a
        // character radius of 0.1 gives a sphere of 0.2.
        if (seen)
            seen = IsPointInsideViewFrustum((pos + npc.GetSpeekPivot().Position()) * 0.5f, 2 * npc.radius);
        if (seen && hidden)
            npc.Unsuspend();
        else if (!seen && !hidden)
            npc.Suspend();
    }
}

void NPCController::HandleTaps(const engine::Camera& camera)
{
    // A tap on a bubble's button over a character is the button's alone.
    if (!InputController::IsClicked() || InputController::IsOverInterface())
        return;
    engine::RaycastHit hit;
    const uint32_t mask = 1u << uint32_t(engine::Layers::NameToLayer(ClickLayer));
    if (!engine::Physics::Raycast(camera.ScreenPointToRay(InputController::GetPos()), TapReach, mask, hit))
        return;
    const engine::Collider* collider = hit.collider.Get();
    // The collider has to be on a direct child of the character's node, as FindNPCFromPivot
    // compares that node itself.
    const engine::Node* parent = collider ? collider->GetNode().Parent() : nullptr;
    if (NPC* npc = parent ? FindNPCFromPivot(*parent) : nullptr)
        OnClickInfo(*npc);
}

// The tests run in a fixed order and the first that applies ends the tap. The ticket is cancelled
// before them, whatever the tap leads to.
void NPCController::OnClickInfo(NPC& npc)
{
    TravelBoardHooks* board = Hook<TravelBoardHooks>::Get();
    if (board)
        board->CancelTicket();
    ConversationHooks* conversations = Hook<ConversationHooks>::Get();
    if (conversations && conversations->CurrentNPC() == &npc) {
        conversations->OnBubble();
        return;
    }
    Mission* mission = npc.currentMission;
    if (!mission)
        return;
    City* city = npc.current_city;
    City* here = GameState::currentCity;
    // A character in an unlocked city joined to the current one selects that city for travel
    // rather than starting to talk.
    if (city && here && city->GetConnectionTo(*here) && !city->IsRegionLocked()) {
        if (board)
            board->SelectCity(*city);
        return;
    }
    MissionStateHooks* missions = Hook<MissionStateHooks>::Get();
    if (!npc.CanPerformAction(Collectible::Action::START_CONVERSATION) || !missions)
        return;
    // Past this test city is set, which the calls below rely on.
    if (missions->IsInProgress(*mission) || npc.IsFollowing() || !city) {
        missions->OnClick(*mission);
        return;
    }
    if (city != here) {
        OnClickElsewhere(npc, *mission, *city);
        return;
    }
    if (board && board->IsTravelling())
        return;
    npc.rejected = false;
    missions->BeginApproach(*mission);
}

void NPCController::OnClickElsewhere(NPC& npc, Mission& mission, City& city)
{
    ConversationHooks* conversations = Hook<ConversationHooks>::Get();
    if (GameState::activeMissions.Contains(&mission)) {
        if (conversations)
            conversations->OpenMissionStatus(npc);
        return;
    }
    npc.CloseThought();
    // OnClickInfo has already tested this hook, so it is used here without a test; another caller
    // would have to do the same.
    MissionStateHooks& missions = *Hook<MissionStateHooks>::Get();
    const std::string name = npc.info ? npc.info->GetDecoratedName("[008000]", "[-]") : npc.Object().Name();
    std::string text;
    bool turn = true;
    bool falls_asleep = false;
    // The lock outranks the cool-down: a failed mission in a locked region shows the unlock text
    // and its character is not sent to sleep here.
    if (city.IsRegionLocked()) {
        const std::string region = city.region ? Localised(city.region->Object()) : std::string();
        text = Format(engine::Localization::Get("i_am_x_unlock_y"), {name, "[FF0000]" + region + "[-]"});
        turn = false;
    } else if (missions.IsFailed(mission)) {
        text = Format(engine::Localization::Get("sleeping_come_back_in_x"), {Utils::GetTimeStringUntil(missions.FailedUntil(mission))});
        falls_asleep = true;
    } else {
        const std::string where = "[FF0000]" + Localised(city.Object()) + "[-]";
        text = missions.FindMostRelevantReward(mission)
            ? Format(engine::Localization::Get("i_am_x_come_to_y_to_get_z"), {name, where, "\n\n\n@P\n"})
            : Format(engine::Localization::Get("i_am_x_come_to_y"), {name, where});
    }
    if (conversations)
        conversations->OpenMissionShortInfo(npc, text, turn);
    // The state changes after the text is opened; TickSleep in NPC then wakes the character when
    // the cool-down is over.
    if (falls_asleep) {
        npc.SetAnimationState(State::SKINCHANGE);
        npc.SetNextAnimationState(State::SLEEP);
    }
}

} // namespace game
