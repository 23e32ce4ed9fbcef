#include "characters/Emoticon.h"

#include "characters/NPCInfo.h"

#include "world/WonderInfo.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <string>
#include <array>

namespace game {

namespace {

// HEART has no node of its own: it shows on the city spot's.
constexpr std::array<std::string_view, Emoticon::NumIcons> NodeNames {"PIVOT_STAR", "PIVOT_COIN", "PIVOT_QMARK",
    "PIVOT_CITYSPOT", "PIVOT_CITYSPOT", "PIVOT_GEM", "PIVOT_ITEM1", "PIVOT_ITEM2", "PIVOT_ITEM3", "PIVOT_ITEM4",
    "PIVOT_CHECK1", "PIVOT_CHECK2", "PIVOT_CHECK3", "PIVOT_CHECK4", "PIVOT_REWARD", "PIVOT_PIECE", "PIVOT_WONDER",
    "PIVOT_CLOCK", "PIVOT_CUSTOM"};

std::shared_ptr<engine::Texture> FindOrLog(const std::string& path, const std::string& error)
{
    auto texture = engine::Texture::Find(path);
    if (!texture)
        engine::Log::Error(error);
    return texture;
}

} // namespace

Emoticon::Emoticon(int32_t charIdx, int32_t quadIdx, Icon kind)
    : quad_idx(quadIdx)
    , char_idx(charIdx)
    , icon(kind)
{
}

std::string_view Emoticon::NodeName(Icon kind)
{
    const int index = int(kind);
    return index >= 0 && index < NumIcons ? NodeNames[size_t(index)] : std::string_view();
}

std::shared_ptr<engine::Texture> Emoticon::LoadItemIcon(std::string_view relativePath, std::string_view fileName)
{
    const std::string folder = std::string(relativePath) + "icons/";
    if (auto texture = engine::Texture::Find(folder + std::string(fileName)))
        return texture;
    engine::Log::Error("Item icon not found: '" + std::string(fileName) + "'");
    return engine::Texture::Load(folder + "Missing");
}

std::shared_ptr<engine::Texture> Emoticon::LoadNPCIcon(const NPCInfo& npc)
{
    if (auto texture = engine::Texture::Find("character_icons/" + npc.asset_name))
        return texture;
    engine::Log::Error("Character icon not found: '" + npc.asset_name + "'");
    return engine::Texture::Load("character_icons/Missing");
}

std::shared_ptr<engine::Texture> Emoticon::LoadWonderIcon(const WonderInfo& wonder)
{
    std::string name = wonder.name;
    std::erase(name, ' ');
    const std::string path = "souvenirs/icons/" + name;
    return FindOrLog(path, "Souvenir icon not found: '" + path + "'");
}

std::shared_ptr<engine::Texture> Emoticon::LoadSpecialIcon(std::string_view iconName)
{
    const std::string path = "special_icons/" + std::string(iconName);
    return FindOrLog(path, "Special icon not found: '" + path + "'");
}

std::shared_ptr<engine::Texture> Emoticon::LoadCityIcon() { return engine::Texture::Load("items/icons/Arrow_City"); }

} // namespace game
