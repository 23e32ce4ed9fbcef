#include "characters/NPCController.h"

#include "characters/CharacterController.h"
#include "characters/NPCInfo.h"

#include "globe/Globe.h"

#include "world/City.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"

#include "core/GameState.h"
#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/animation/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {

constexpr size_t NameCell = 1;
constexpr size_t AssetCell = 2;
constexpr size_t MarkerCell = 4;
constexpr size_t TagsCell = 5;
constexpr size_t SizeCell = 8;
constexpr size_t DecoratedCell = 9;
constexpr float NormalRadius = 0.1f;
constexpr float RouteSearchDistance = 10;
constexpr float RouteWidth = 0.1f;

// The routes a walker near the city may stand on: the city's and those between the trail's cities.
std::vector<const Connection*> RoutesNear(const City& city)
{
    std::vector<const Connection*> routes(city.connections.begin(), city.connections.end());
    const City* before = nullptr;
    for (const City* trailCity : GameState::queuePrevCities) {
        if (before && trailCity)
            if (const Connection* connection = trailCity->GetConnectionTo(*before))
                routes.push_back(connection);
        before = trailCity;
    }
    return routes;
}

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

engine::Vec3 NPCController::GetPointOnSurfaceOrConnection(engine::Vec3 pos, City* city)
{
    engine::Vec3 surface = Globe::GetSurfacePos(pos);
    const std::vector<const Connection*> routes = city
        ? RoutesNear(*city)
        : std::vector<const Connection*>(ConnectionController::listConnections.begin(), ConnectionController::listConnections.end());
    float best = RouteSearchDistance;
    std::optional<engine::Vec3> closest;
    for (const Connection* connection : routes) {
        float t = 0;
        engine::Vec3 point {0, 0, 0};
        const float d = connection ? connection->GetDistToPos(pos, t, point) : best;
        if (d < best) {
            best = d;
            closest = point;
        }
    }
    if (!closest)
        return surface;
    const float height = engine::math::Length(*closest) - std::max(best - RouteWidth, 0.0f);
    if (engine::math::Length(surface) < height)
        surface = engine::math::Normalized(surface) * height;
    return surface;
}

std::shared_ptr<engine::Material> NPCController::AvatarMaterialInGame()
{
    const NPCController* controller = instance.Get();
    return controller ? controller->avatarMaterialInGame : nullptr;
}

void NPCController::Reset()
{
    instance = nullptr;
    player = nullptr;
    listInfos.clear();
}

} // namespace game
