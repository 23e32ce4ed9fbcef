/*
 * Maps icon kinds to the node names of a bubble and finds the pictures for items, characters,
 * wonders and special icons. The loaders build a path in one shared buffer and look it up; a miss
 * is logged and gives either a "Missing" picture or null, depending on the loader.
 */
#include "characters/Emoticon.h"

#include "characters/NPCInfo.h"

#include "world/WonderInfo.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace game {

namespace {

// HEART has no node of its own: it shows on the city spot's.
constexpr std::array<std::string_view, Emoticon::NumIcons> NodeNames {"PIVOT_STAR", "PIVOT_COIN", "PIVOT_QMARK",
    "PIVOT_CITYSPOT", "PIVOT_CITYSPOT", "PIVOT_GEM", "PIVOT_ITEM1", "PIVOT_ITEM2", "PIVOT_ITEM3", "PIVOT_ITEM4",
    "PIVOT_CHECK1", "PIVOT_CHECK2", "PIVOT_CHECK3", "PIVOT_CHECK4", "PIVOT_REWARD", "PIVOT_PIECE", "PIVOT_WONDER",
    "PIVOT_CLOCK", "PIVOT_CUSTOM"};

// The icons' paths are built in one kept buffer, since a bubble asks for its icons each time it opens;
// only scratch, read before the next call.
std::string& PathBuffer()
{
    static std::string path;
    return path;
}

// The result refers to the shared buffer, so the next path built changes it; copy it to keep it.
const std::string& IconPath(std::string_view folder, std::string_view name)
{
    return PathBuffer().assign(folder).append(name);
}

std::shared_ptr<engine::Texture> FindOrLog(const std::string& path, std::string_view what)
{
    auto texture = engine::Texture::Find(path);
    if (!texture)
        engine::Log::Error(std::string(what) + " icon not found: '" + path + "'");
    return texture;
}

} // namespace

// The character index comes first here although quad_idx is declared first. Both are int32_t, so
// swapped arguments would compile unnoticed.
Emoticon::Emoticon(int32_t charIdx, int32_t quadIdx, Icon kind)
    : quad_idx(quadIdx)
    , char_idx(charIdx)
    , icon(kind)
{
}

std::string_view Emoticon::NodeName(Icon kind)
{
    const int index = int(kind);
    // The range check also turns away NUM_ICONS, whose index is one past the end of the table.
    return index >= 0 && index < NumIcons ? NodeNames[size_t(index)] : std::string_view();
}

std::shared_ptr<engine::Texture> Emoticon::LoadItemIcon(std::string_view relativePath, std::string_view fileName)
{
    if (auto texture = engine::Texture::Find(PathBuffer().assign(relativePath).append("icons/").append(fileName)))
        return texture;
    engine::Log::Error("Item icon not found: '" + std::string(fileName) + "'");
    // Builds a string of its own, since the buffer still holds the path that was not found.
    return engine::Texture::Load(std::string(relativePath) + "icons/Missing");
}

std::shared_ptr<engine::Texture> Emoticon::LoadNPCIcon(const NPCInfo& npc)
{
    if (auto texture = engine::Texture::Find(IconPath("character_icons/", npc.asset_name)))
        return texture;
    engine::Log::Error("Character icon not found: '" + npc.asset_name + "'");
    return engine::Texture::Load("character_icons/Missing");
}

// Only blanks are dropped from the name, so "Old Tower" is looked up as
// "souvenirs/icons/OldTower". Callers must be ready for null.
std::shared_ptr<engine::Texture> Emoticon::LoadWonderIcon(const WonderInfo& wonder)
{
    std::string& path = PathBuffer().assign("souvenirs/icons/");
    // Appends behind the folder already in the buffer.
    std::copy_if(wonder.name.begin(), wonder.name.end(), std::back_inserter(path), [](char c) { return c != ' '; });
    return FindOrLog(path, "Souvenir");
}

std::shared_ptr<engine::Texture> Emoticon::LoadSpecialIcon(std::string_view iconName)
{
    return FindOrLog(IconPath("special_icons/", iconName), "Special");
}

// Uses one fixed picture, with no lookup or fallback before it.
std::shared_ptr<engine::Texture> Emoticon::LoadCityIcon() { return engine::Texture::Load("items/icons/Arrow_City"); }

} // namespace game
