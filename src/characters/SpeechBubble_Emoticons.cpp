// The icon markup on a bubble's label: the node table, the pictures, the layout over the printed glyphs
// and the check marks of satisfied tasks.
#include "characters/SpeechBubble.h"

#include "characters/CharacterController.h"
#include "characters/EmoticonMarkup.h"
#include "characters/ItemType.h"
#include "characters/MissionMarkupHooks.h"
#include "characters/NPCInfo.h"

#include "world/WonderInfo.h"

#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

namespace game {

namespace {

using Icon = Emoticon::Icon;

constexpr float HalfSize = 0.5f;

// Relies on the four task icons being consecutive in the enum.
bool IsTaskIcon(Icon kind) { return kind >= Icon::TASK1 && kind <= Icon::TASK4; }

// Maps by offset, so TASK1 becomes CHECK1 and each later task icon the check as many places
// further on.
Icon CheckOf(Icon task) { return Icon(int(Icon::CHECK1) + int(task) - int(Icon::TASK1)); }

std::shared_ptr<engine::Texture> ItemIcon(const ItemType& item)
{
    return Emoticon::LoadItemIcon(item.relative_path, item.file_name);
}

// Both an icon and its check mark go through here with the same glyph, which is what makes the
// mark lie exactly over the icon.
void Place(engine::SceneObject& node, const engine::Label& onLabel, const engine::UiRect& glyph, bool doubleSize)
{
    const engine::Vec2 at = onLabel.LabelToLocal(glyph.Center());
    node.GetNode().SetLocalPosition({at.x, at.y, 0});
    // An entry marked double_size gets scale 1, any other 0.5.
    node.GetNode().SetLocalScale(engine::Vec3(doubleSize ? 1 : HalfSize));
}

} // namespace

engine::SceneObject* SpeechBubble::IconNode(Icon kind) const
{
    // A negative value would turn into a huge index here and fail the bound as well, so the lookup
    // stays inside the table.
    const size_t index = size_t(kind);
    return index < pivotEmoticons.size() ? pivotEmoticons[index].Get() : nullptr;
}

// Ties each Icon value to the child of this name under the given text node. It has to run again
// when the bubble changes to another text node, or icons would be placed under the old one.
void SpeechBubble::InitEmoticonPivots(engine::Node& pivot)
{
    if (pivotEmoticons.size() < size_t(Emoticon::NumIcons))
        pivotEmoticons.resize(size_t(Emoticon::NumIcons));
    for (int i = 0; i < Emoticon::NumIcons; ++i) {
        engine::Node* node = pivot.Find(Emoticon::NodeName(Icon(i)));
        pivotEmoticons[size_t(i)] = node ? &node->Object() : nullptr;
        if (node)
            node->Object().SetActive(false);
    }
}

// Replaces the list of entries that the other icon methods work from, and hides the nodes placed
// for the previous text.
void SpeechBubble::ScanTextForEmoticons(std::string_view text, Mission* forMission)
{
    mission = forMission;
    listEmoticons = EmoticonMarkup::Scan(text, forMission);
    for (const auto& node : pivotEmoticons)
        if (engine::SceneObject* o = node.Get())
            o->SetActive(false);
}

// Needs the list from a scan of the same text; entries from another text would not match its
// placeholders.
std::string SpeechBubble::RemoveEmoticonPlaceholdersFromString(std::string_view text) const
{
    return EmoticonMarkup::RemovePlaceholders(text, listEmoticons);
}

// Loads the pictures into the icon nodes without showing them; ShowEmoticonsOnLabel does that
// later. Both a mission and its hooks are needed, for custom icons too.
void SpeechBubble::PrepareEmoticonItems()
{
    const CharacterController* character = cc.Get();
    const Mission* current = character ? character->currentMission : nullptr;
    MissionMarkupHooks* missions = Hook<MissionMarkupHooks>::Get();
    if (!current || !missions)
        return;
    // Any missing link, be it the node, its TEX_ITEM child or the texture component, drops the
    // picture quietly.
    auto show = [this](Icon kind, std::shared_ptr<engine::Texture> texture) {
        engine::SceneObject* node = IconNode(kind);
        engine::Node* picture = node ? node->GetNode().Find("TEX_ITEM") : nullptr;
        if (engine::UiTexture* ui = picture ? picture->Object().GetComponent<engine::UiTexture>() : nullptr)
            ui->SetTexture(std::move(texture));
    };
    // REWARD is written up to three times, and the last write stays: an explicit reward item
    // replaces the piece, and the piece replaces the wonder.
    if (const WonderInfo* wonder = missions->FindMostRelevantWonder(*current)) {
        auto icon = Emoticon::LoadWonderIcon(*wonder);
        show(Icon::WONDER, icon);
        show(Icon::REWARD, icon);
    }
    if (const ItemType* piece = missions->FindMostRelevantPiece(*current)) {
        auto icon = ItemIcon(*piece);
        show(Icon::PIECE, icon);
        show(Icon::REWARD, icon);
    }
    if (const ItemType* reward = missions->RewardItem(*current))
        show(Icon::REWARD, ItemIcon(*reward));
    // With three tasks the icons TASK1 to TASK1 + 2 are filled; a null task leaves its icon's
    // picture unchanged.
    const int tasks = std::min(missions->TaskCount(*current), Emoticon::max_item_icons);
    for (int k = 0; k < tasks; ++k)
        if (Task* task = missions->TaskAt(*current, k))
            show(Icon(int(Icon::TASK1) + k), missions->GetTaskIcon(*task));
    // The first non-null of item, NPC and wonder decides the picture, with the special icon as the
    // fallback.
    for (const Emoticon& entry : listEmoticons) {
        if (entry.icon != Icon::CUSTOM)
            continue;
        if (entry.item)
            show(Icon::CUSTOM, ItemIcon(*entry.item));
        else if (entry.npc)
            show(Icon::CUSTOM, Emoticon::LoadNPCIcon(*entry.npc));
        else if (entry.wonder)
            show(Icon::CUSTOM, Emoticon::LoadWonderIcon(*entry.wonder));
        else
            show(Icon::CUSTOM, Emoticon::LoadSpecialIcon(entry.special_icon));
    }
}

// Called with a growing text_idx while typing and with ShowAll for a finished text. Each call
// places the icons afresh, so they follow when the label's glyphs move.
void SpeechBubble::ShowEmoticonsOnLabel(const engine::Label& onLabel, int32_t text_idx)
{
    const std::vector<engine::UiRect>& glyphs = onLabel.GlyphPositions();
    const int32_t printed = int32_t(glyphs.size());
    // Left null when check marks are not wanted, which makes the test below skip them.
    MissionMarkupHooks* missions = checkAcquiredItems ? Hook<MissionMarkupHooks>::Get() : nullptr;
    for (const Emoticon& entry : listEmoticons) {
        engine::SceneObject* node = IconNode(entry.icon);
        if (entry.quad_idx >= printed || entry.char_idx > text_idx || !node)
            continue;
        const engine::UiRect& glyph = glyphs[size_t(entry.quad_idx)];
        Place(*node, onLabel, glyph, entry.double_size);
        node->SetActive(true);
        if (!IsTaskIcon(entry.icon) || !entry.task || !missions || !missions->IsTaskSatisfied(*entry.task))
            continue;
        engine::SceneObject* check = IconNode(CheckOf(entry.icon));
        if (!check)
            continue;
        Place(*check, onLabel, glyph, entry.double_size);
        // Repeated calls find the mark already on and stay silent; a new scan hides it, so it can
        // sound again for the next text.
        if (!check->ActiveSelf()) {
            check->SetActive(true);
            Sound("SND_BUBBLE_CHECK");
        }
    }
}

// A cheap test for Tick, which lays the icons out again just when a mark could be due. Without
// hooks no task counts as satisfied.
bool SpeechBubble::AnyTaskSatisfied() const
{
    MissionMarkupHooks* missions = Hook<MissionMarkupHooks>::Get();
    if (!missions)
        return false;
    for (const Emoticon& entry : listEmoticons)
        if (entry.task && missions->IsTaskSatisfied(*entry.task))
            return true;
    return false;
}

} // namespace game
