#include "characters/NPCController.h"

#include "characters/CharacterController.h"
#include "characters/MissionStateHooks.h"
#include "characters/NPC.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/GeoPos.h"

#include "globe/SoundManager.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/MissionHooks.h"
#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/physics/CapsuleCollider.h"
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

bool MakesEntry(const SheetReader& sheet)
{
    if (sheet.CellCount() <= MarkerCell || sheet.Cell(NameCell).empty())
        return false;
    return !IsBlank(sheet.Cell(MarkerCell)) || (sheet.CellCount() > TagsCell && !IsBlank(sheet.Cell(TagsCell)));
}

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
    if (!city) {
        engine::Log::Warning("NPCController: the mission of " + npc.Object().Name() + " has no pickup city");
        return;
    }
    if (const City* parked = npc.current_city;
        parked && std::find(parked->parkedNPCs.begin(), parked->parkedNPCs.end(), &npc) != parked->parkedNPCs.end())
        npc.DisappearInAPoof(true, true);
    if (Collectible* occupant = city->collectible; occupant && occupant != &npc) {
        if (auto* character = dynamic_cast<CharacterController*>(occupant))
            character->DisappearInAPoof(true, false);
        else
            engine::Log::Error("An item was blocking the spawn point (" + city->Object().Name() + ") of a new mission");
    }
    const engine::Vec3 spot = city->geopos.GetWorldPos();
    GeoPos start = city->geopos;
    if (city == GameState::currentCity)
        start.lattitude -= SouthOffsetDegrees;
    engine::Node& node = npc.GetNode();
    node.SetPosition(start.GetWorldPos());
    node.SetRotation(start.GetOrientationXZ() * engine::math::AngleAxis(180, engine::Vec3(0, 1, 0)));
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
    instance = nullptr;
    player = nullptr;
    listInfos.clear();
    listNPCs.clear();
    colliders.clear();
}

} // namespace game
