#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Texture;
}

namespace game {

class ItemType;
class NPCInfo;
class Task;
class WonderInfo;

// One inline icon of a bubble text, and the loaders of the icon pictures that other pages share.
class Emoticon {
public:
    // Also the index into a bubble's table of icon nodes.
    enum class Icon : int32_t {
        STAR = 0,
        COIN,
        QUESTION,
        CITY_SPOT,
        HEART,
        GEM,
        TASK1,
        TASK2,
        TASK3,
        TASK4,
        CHECK1,
        CHECK2,
        CHECK3,
        CHECK4,
        REWARD,
        PIECE,
        WONDER,
        CLOCK,
        CUSTOM,
        NUM_ICONS,
    };
    static constexpr int max_item_icons = 4;
    static constexpr int NumIcons = int(Icon::NUM_ICONS);

    Emoticon(int32_t charIdx, int32_t quadIdx, Icon kind);

    // The printed glyph the icon stands over.
    int32_t quad_idx = 0;
    // The position in the shown text from which the typing shows the icon.
    int32_t char_idx = 0;
    // NUM_ICONS for an entry that shows nothing (an unknown code, a task beyond the four icons).
    Icon icon = Icon::NUM_ICONS;
    Task* task = nullptr;
    ItemType* item = nullptr;
    WonderInfo* wonder = nullptr;
    NPCInfo* npc = nullptr;
    std::string special_icon;
    bool double_size = false;

    // The name of the kind's node below a bubble's label; "" for NUM_ICONS.
    static std::string_view NodeName(Icon kind);

    // relativePath + "icons/" + fileName, else the folder's "Missing" picture (logged).
    static std::shared_ptr<engine::Texture> LoadItemIcon(std::string_view relativePath, std::string_view fileName);
    // "character_icons/" + the asset name, else "character_icons/Missing" (logged).
    static std::shared_ptr<engine::Texture> LoadNPCIcon(const NPCInfo& npc);
    // "souvenirs/icons/" + the name without blanks; null (logged) when missing.
    static std::shared_ptr<engine::Texture> LoadWonderIcon(const WonderInfo& wonder);
    // "special_icons/" + the name; null (logged) when missing.
    static std::shared_ptr<engine::Texture> LoadSpecialIcon(std::string_view iconName);
    static std::shared_ptr<engine::Texture> LoadCityIcon();
};

} // namespace game
