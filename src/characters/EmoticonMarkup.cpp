/*
 * Reads "@" icon codes out of bubble text and replaces them with blanks that leave room for the
 * icons. Scan walks the decoded text, makes one entry per code and works out where its icon
 * stands; the code's letter picks the icon, and mission, item, character and wonder lookups fill
 * in what it shows. RemovePlaceholders then builds the shown text from the same string and those
 * entries. Both must agree on where a code ends and how many blanks it gets, or the icons drift
 * from their places.
 */
#include "characters/EmoticonMarkup.h"

#include "characters/MissionMarkupHooks.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/ItemHooks.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/Hook.h"

#include "engine/ui/Font.h"
#include "engine/ui/UiTextLayout.h"

namespace game {

namespace {

using Icon = Emoticon::Icon;

// Punctuation does not end a code, so "@c," takes the comma along. RemovePlaceholders repeats this
// test on bytes, and the two have to stay alike.
bool EndsCode(char32_t c) { return c == U'\n' || c == U' ' || c == U'@'; }

// A code runs from its "@" up to, not including, the next blank, line break or "@".
size_t CodeEnd(std::u32string_view chars, size_t at)
{
    size_t end = at + 1;
    while (end < chars.size() && !EndsCode(chars[end]))
        ++end;
    return end;
}

// Writes one code point as one to four bytes, six bits in each byte after the first: U+00E9
// becomes C3 A9, and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A custom icon's name, "_" read as a blank.
std::string CustomName(std::u32string_view chars)
{
    std::string name;
    // A blank would end the code, so names write it as "_": "@xgolden_key" asks for "golden key".
    for (const char32_t c : chars)
        AppendUtf8(name, c == U'_' ? U' ' : c);
    return name;
}

// The mission's side of the markup; without a mission or its face every answer is none.
class MissionView {
public:
    explicit MissionView(const Mission* mission)
        : mission(mission)
        , hooks(mission ? Hook<MissionMarkupHooks>::Get() : nullptr)
    {
    }

    int TaskCount() const { return hooks ? hooks->TaskCount(*mission) : 0; }
    // Only the upper bound is checked; the scan's counter starts at 0 and only rises.
    Task* TaskAt(int index) const { return hooks && index < TaskCount() ? hooks->TaskAt(*mission, index) : nullptr; }
    ItemType* Piece() const { return hooks ? hooks->FindMostRelevantPiece(*mission) : nullptr; }
    ItemType* RewardItem() const { return hooks ? hooks->RewardItem(*mission) : nullptr; }
    WonderInfo* Wonder() const { return hooks ? hooks->Wonder(*mission) : nullptr; }
    WonderInfo* RelevantWonder() const { return hooks ? hooks->FindMostRelevantWonder(*mission) : nullptr; }

private:
    const Mission* mission;
    MissionMarkupHooks* hooks;
};

// The first match wins, in the order item, character, wonder. A name none of them knows is kept as
// a special icon, without checking that its picture exists.
void NameCustomIcon(Emoticon& entry, const std::string& name)
{
    if (auto* items = Hook<ItemHooks>::Get())
        entry.item = items->FindItemTypeByName(name);
    if (!entry.item)
        entry.npc = NPCController::FindNPCInfoByName(name);
    if (!entry.item && !entry.npc)
        entry.wonder = WonderController::FindWonderByName(name);
    if (!entry.item && !entry.npc && !entry.wonder)
        entry.special_icon = name;
}

// What the code's letter names. A task code beyond the mission's tasks, or beyond the four task icons,
// and an unknown letter keep NUM_ICONS and show nothing.
void ReadLetter(Emoticon& entry, char32_t letter, std::u32string_view name, const MissionView& mission, int& task)
{
    // Only the custom code uses the characters after the letter, so "@coin" reads the same as
    // "@c".
    switch (letter) {
    case U'c': entry.icon = Icon::COIN; break;
    case U'g': entry.icon = Icon::GEM; break;
    case U'h': entry.icon = Icon::HEART; break;
    case U'k': entry.icon = Icon::CLOCK; break;
    case U'q': entry.icon = Icon::QUESTION; break;
    case U's': entry.icon = Icon::STAR; break;
    case U'i':
    case U't':
        entry.task = mission.TaskAt(task);
        if (entry.task && task < Emoticon::max_item_icons)
            entry.icon = Icon(int(Icon::TASK1) + task);
        // Counts the code even when it shows nothing, so the n-th task code stands for the n-th
        // task: "@t @i" shows the first and second. A fifth keeps its task but gets no icon.
        ++task;
        break;
    case U'p':
        // The icon is set even if no piece is found, so an entry can have an icon and a null item.
        entry.icon = Icon::PIECE;
        entry.item = mission.Piece();
        break;
    case U'r':
        entry.icon = Icon::REWARD;
        entry.item = mission.RewardItem();
        entry.wonder = mission.Wonder();
        break;
    case U'w':
        entry.icon = Icon::WONDER;
        entry.wonder = mission.RelevantWonder();
        break;
    case U'x':
        entry.icon = Icon::CUSTOM;
        NameCustomIcon(entry, CustomName(name));
        // Takes the current task without advancing, so in "@xkey @t" both codes refer to the first
        // task.
        entry.task = mission.TaskAt(task);
        break;
    default: break;
    }
}

} // namespace

std::vector<Emoticon> EmoticonMarkup::Scan(std::string_view text, const Mission* mission)
{
    std::vector<Emoticon> entries;
    Scan(text, mission, entries);
    return entries;
}

// Keeps two positions: glyph counts printed glyphs, while shown counts characters of the text
// after replacement, including line breaks and markup codes. In "Pay @c now" the code starts at 4
// in both, so the icon gets char_idx 4 and quad_idx 4. The caller's vector is cleared first.
void EmoticonMarkup::Scan(std::string_view text, const Mission* mission, std::vector<Emoticon>& entries)
{
    // Scratch kept from scan to scan; the scan calls nothing that scans again.
    static std::u32string chars;
    engine::Font::DecodeUtf8(text, chars);
    const MissionView view(mission);
    entries.clear();
    int32_t glyph = 0;
    int32_t shown = 0;
    int task = 0;
    for (size_t i = 0; i < chars.size();) {
        if (chars[i] == U'@') {
            const size_t end = CodeEnd(chars, i);
            Emoticon& entry = entries.emplace_back(shown, glyph, Icon::NUM_ICONS);
            // A bare "@" keeps NUM_ICONS and shows no icon, yet still takes up one blank.
            if (end > i + 1) {
                char32_t letter = chars[i + 1];
                // A capital letter asks for the double-size icon: "@C" is a large coin.
                entry.double_size = letter >= U'A' && letter <= U'Z';
                if (entry.double_size)
                    letter += U'a' - U'A';
                ReadLetter(entry, letter, std::u32string_view(chars).substr(i + 2, end - i - 2), view, task);
            }
            const int32_t blanks = entry.double_size ? DoubleSizeBlanks : 1;
            // The icon stands over the middle one of its blanks.
            entry.quad_idx = glyph + blanks / 2;
            glyph += blanks;
            shown += blanks;
            i = end;
            continue;
        }
        // Markup codes stay in the shown text but print nothing, so they move only the shown
        // position.
        if (const size_t code = engine::UiTextLayout::MarkupCodeLength(chars, i)) {
            shown += int32_t(code);
            i += code;
            continue;
        }
        if (chars[i] != U'\n' && chars[i] != U'\r')
            ++glyph;
        ++shown;
        ++i;
    }
}

// The entries must come from a scan of this same text, as codes and entries are paired by order; a
// code without an entry gets one blank. Working on bytes is enough, because in UTF-8 the ASCII
// characters tested here do not occur inside longer sequences.
std::string EmoticonMarkup::RemovePlaceholders(std::string_view text, const std::vector<Emoticon>& entries)
{
    std::string shown;
    shown.reserve(text.size());
    size_t code = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '@') {
            shown += text[i++];
            continue;
        }
        const bool doubleSize = code < entries.size() && entries[code].double_size;
        shown.append(doubleSize ? size_t(DoubleSizeBlanks) : 1, ' ');
        ++code;
        ++i;
        // The character that ends the code is kept, so "Pay @c now" comes out with three blanks
        // between the words.
        while (i < text.size() && text[i] != '\n' && text[i] != ' ' && text[i] != '@')
            ++i;
    }
    return shown;
}

} // namespace game
