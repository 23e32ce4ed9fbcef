/*
 * Checks the markup that puts small icons into mission texts. Scan turns each "@" code into an
 * Emoticon with its icon, its place and what it refers to; RemovePlaceholders then replaces the
 * codes by blanks on which the icons stand. Both must agree on every position, so the tests
 * compare them with fixed tables and with the glyphs a real label lays out. Fake mission and item
 * hooks hand out addresses that serve as identities. The last tests cover node names and the
 * loading of icon textures with its fallbacks.
 */
#include "CharacterFixture.h"
#include "Opaque.h"

#include "characters/Emoticon.h"
#include "characters/EmoticonMarkup.h"
#include "characters/MissionMarkupHooks.h"

#include "world/ItemHooks.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/Hook.h"

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace game;
using Icon = Emoticon::Icon;

namespace {

// The tasks and items are addresses of the ints in here, made opaque; the int values do not
// matter, only which address comes back. Tests may raise taskCount up to 6, the size of the array,
// beyond which at() throws.
class FakeMissions final : public MissionMarkupHooks {
public:
    int taskCount = 2;
    std::array<int, 6> tasks {};
    int piece = 0;
    int reward = 0;
    WonderInfo wonder;
    WonderInfo relevant;

    int TaskCount(const Mission&) override { return taskCount; }
    Task* TaskAt(const Mission&, int index) override { return Opaque<Task>(tasks.at(size_t(index))); }
    ItemType* FindMostRelevantPiece(const Mission&) override { return Opaque<ItemType>(piece); }
    ItemType* RewardItem(const Mission&) override { return Opaque<ItemType>(reward); }
    WonderInfo* Wonder(const Mission&) override { return &wonder; }
    WonderInfo* FindMostRelevantWonder(const Mission&) override { return &relevant; }
    Reward GetRewardRecursive(const Mission&) override { return {}; }
    bool IsTaskSatisfied(Task&) override { return false; }
    std::shared_ptr<engine::Texture> GetTaskIcon(Task&) override { return nullptr; }
};

// Knows a single item, "Hat", and keeps the names it was asked for in order, so a test can see the
// lookups themselves.
class FakeItems final : public ItemHooks {
public:
    int hat = 0;
    std::vector<std::string> asked;

    Coin* SpawnFloatingCoin(const GeoPos&, int) override { return nullptr; }
    bool IsCoinActive(const Coin&) override { return false; }
    ItemType* FindItemTypeByName(std::string_view name) override
    {
        asked.emplace_back(name);
        return name == "Hat" ? Opaque<ItemType>(hat) : nullptr;
    }
};

class EmoticonMarkupTest : public CharacterFixture {
protected:
    EmoticonMarkupTest()
    {
        Hook<MissionMarkupHooks>::Set(&missions);
        Hook<ItemHooks>::Set(&items);
    }
    ~EmoticonMarkupTest() override
    {
        // CharacterFixture's reset does not cover these statics, so what a test put into the
        // souvenir list, the UI root, the fonts or the textures is cleared here.
        WonderController::listWonderInfo.clear();
        engine::UiRoot::Reset();
        engine::Font::Reset();
        engine::Texture::Reset();
    }

    std::vector<Emoticon> Scan(std::string_view text) { return EmoticonMarkup::Scan(text, Opaque<const Mission>(mission)); }
    Task* TaskNumber(size_t k) { return Opaque<Task>(missions.tasks[k]); }

    int mission = 0;
    FakeMissions missions;
    FakeItems items;
};

// The two positions count differently. quad is the index among printed glyphs, where colour codes
// and line breaks take no place; shownAt is the index among the characters of the shown text,
// where they do.
struct Expected {
    Icon icon;
    int quad;
    int shownAt;
    bool doubleSize = false;
};

TEST_F(EmoticonMarkupTest, ScanFindsEachCodeAtTheGlyphItsBlankPrintsAs)
{
    struct Case {
        const char* text;
        std::vector<Expected> entries;
        std::string shown;
    };
    const std::string thirteen(13, ' ');
    // In the first row "Bring me " takes 0 to 8, so the icon's blank is 9; " and " takes 10 to 14
    // and the second blank is 15. A double-size icon gets thirteen blanks: its quad is the middle
    // one, 6, while its character is the first, 0. In the red row the printed text before the star
    // is four glyphs, but 8 + 3 + 3 + 1 = 15 characters are typed. Accented letters count as one
    // character, not as two bytes.
    const Case cases[] = {
        {"Bring me @i and @i", {{Icon::TASK1, 9, 9}, {Icon::TASK2, 15, 15}}, "Bring me   and  "},
        // What follows a code letter up to a blank belongs to the code and prints nothing.
        {"Find @i. Go @s", {{Icon::TASK1, 5, 5}, {Icon::STAR, 10, 10}}, "Find   Go  "},
        {"@S!", {{Icon::STAR, 6, 0, true}}, thirteen},
        {"@Ss @c", {{Icon::STAR, 6, 0, true}, {Icon::COIN, 14, 14}}, thirteen + "  "},
        {"@h@g@k@q", {{Icon::HEART, 0, 0}, {Icon::GEM, 1, 1}, {Icon::CLOCK, 2, 2}, {Icon::QUESTION, 3, 3}}, "    "},
        // Colour codes print nothing but are typed; a bracket that starts no code prints.
        {"[ff0000]red[-] @s", {{Icon::STAR, 4, 15}}, "[ff0000]red[-]  "},
        {"[x] @s", {{Icon::STAR, 4, 4}}, "[x]  "},
        {"a\nb @c", {{Icon::COIN, 3, 4}}, "a\nb  "},
        {"\xC3\xA9t\xC3\xA9 @s", {{Icon::STAR, 4, 4}}, "\xC3\xA9t\xC3\xA9  "},
        {"@p @r @w", {{Icon::PIECE, 0, 0}, {Icon::REWARD, 2, 2}, {Icon::WONDER, 4, 4}}, "     "},
        // Outside the markup: each still takes an entry, so entries and "@"s pair by order.
        {"end @", {{Icon::NUM_ICONS, 4, 4}}, "end  "},
        {"@z @ x", {{Icon::NUM_ICONS, 0, 0}, {Icon::NUM_ICONS, 2, 2}}, "    x"},
        {"@@s", {{Icon::NUM_ICONS, 0, 0}, {Icon::STAR, 1, 1}}, "  "},
        {"@i @i @i", {{Icon::TASK1, 0, 0}, {Icon::TASK2, 2, 2}, {Icon::NUM_ICONS, 4, 4}}, "     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto entries = Scan(c.text);
        // The count is asserted before the loop, which indexes both lists with the same i.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].icon, c.entries[i].icon) << i;
            EXPECT_EQ(entries[i].quad_idx, c.entries[i].quad) << i;
            EXPECT_EQ(entries[i].char_idx, c.entries[i].shownAt) << i;
            EXPECT_EQ(entries[i].double_size, c.entries[i].doubleSize) << i;
        }
        // The entries go in together with the original text, because a code's own entry decides
        // whether it becomes one blank or thirteen.
        EXPECT_EQ(EmoticonMarkup::RemovePlaceholders(c.text, entries), c.shown);
    }
}

TEST_F(EmoticonMarkupTest, IconsStandOnBlanksTheLabelPrints)
{
    engine::SceneObject& root = engine::SceneObject::Create("UI");
    root.AddComponent<engine::UiRoot>();
    auto& label = engine::SceneObject::Create("TXT", &root.GetNode()).AddComponent<engine::Label>();
    // The texts mix what moves the two counts apart: colour codes, line breaks, a bracket that
    // prints, and icons of both sizes side by side.
    for (const char* text : {"Hi [00ff00]friend[-],\nbring @I and @t\nfor @R [x] @c", "@S@s\n\n@G end"}) {
        SCOPED_TRACE(text);
        const auto entries = Scan(text);
        const std::string shown = EmoticonMarkup::RemovePlaceholders(text, entries);
        label.SetText(shown);
        const auto& glyphs = label.Glyphs();
        // Decoded to whole characters, since char_idx does not count bytes.
        const std::u32string typed = engine::Font::DecodeUtf8(shown);
        for (const Emoticon& entry : entries) {
            // A double-size icon covers the blanks on both sides of its middle quad, so the loop
            // below looks at half the blanks to the left and to the right. For a normal icon half
            // is 0 and a single blank is checked.
            const int half = entry.double_size ? EmoticonMarkup::DoubleSizeBlanks / 2 : 0;
            ASSERT_LT(size_t(entry.quad_idx + half), glyphs.size());
            for (int k = -half; k <= half; ++k)
                EXPECT_EQ(glyphs[size_t(entry.quad_idx + k)].character, U' ');
            EXPECT_EQ(typed.at(size_t(entry.char_idx)), U' ');
        }
    }
}

TEST_F(EmoticonMarkupTest, TaskCodesTakeTheMissionsTasksInOrderAndOnlyFourShow)
{
    missions.taskCount = 6;
    // Each task code takes the next task. The fifth still gets task 4 but no icon, since there are
    // icons for four. "@xHat" names task 5 without using it up, so the code after it gets task 5
    // again, and the last code finds no task left and stays null.
    const auto entries = Scan("@i @t @i @i @i @xHat @i @i");
    const Icon icons[] = {Icon::TASK1, Icon::TASK2, Icon::TASK3, Icon::TASK4, Icon::NUM_ICONS, Icon::CUSTOM,
        Icon::NUM_ICONS, Icon::NUM_ICONS};
    const std::array<Task*, 8> tasks {TaskNumber(0), TaskNumber(1), TaskNumber(2), TaskNumber(3), TaskNumber(4),
        TaskNumber(5), TaskNumber(5), nullptr};
    ASSERT_EQ(entries.size(), std::size(icons));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].icon, icons[i]) << i;
        EXPECT_EQ(entries[i].task, tasks[i]) << i;
    }
}

TEST_F(EmoticonMarkupTest, MissionCodesNameThePieceRewardAndSouvenir)
{
    const auto entries = Scan("@p @r @w");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].item, Opaque<ItemType>(missions.piece));
    EXPECT_EQ(entries[1].item, Opaque<ItemType>(missions.reward));
    // A reward code carries both the item and the mission's souvenir, so the code that shows it
    // can use either one.
    EXPECT_EQ(entries[1].wonder, &missions.wonder);
    EXPECT_EQ(entries[2].wonder, &missions.relevant);

    // Without a mission there is nothing to refer to: the pointers stay null and "@i" loses its
    // icon, but each code still makes an entry.
    const auto alone = EmoticonMarkup::Scan("@i @p @r @w", nullptr);
    for (const Emoticon& entry : alone) {
        EXPECT_EQ(entry.task, nullptr);
        EXPECT_EQ(entry.item, nullptr);
        EXPECT_EQ(entry.wonder, nullptr);
    }
    EXPECT_EQ(alone[0].icon, Icon::NUM_ICONS);
}

TEST_F(EmoticonMarkupTest, CustomNamesAreLookedUpAsItemThenCharacterThenSouvenirThenSpecialIcon)
{
    // "Hat" is given to a character as well as to the fake item, so that the order of the lookups
    // shows.
    for (const char* name : {"Hat", "Old Sailor"}) {
        auto info = std::make_unique<NPCInfo>();
        info->name = name;
        NPCController::listInfos.push_back(std::move(info));
    }
    auto stones = std::make_unique<WonderInfo>();
    stones->name = "Stone Circle";
    WonderController::listWonderInfo.push_back(std::move(stones));

    // Underscores stand for the blanks of a name, since a blank ends the code. The next "@" or a
    // line break ends it too, and a capital X asks for double size.
    const auto entries = Scan("@xHat@xOld_Sailor @xStone_Circle\n@XTicket");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].item, Opaque<ItemType>(items.hat)) << "the item wins over the character of that name";
    EXPECT_EQ(entries[0].npc, nullptr);
    EXPECT_EQ(entries[1].npc, NPCController::FindNPCInfoByName("Old Sailor"));
    EXPECT_EQ(entries[2].wonder, WonderController::listWonderInfo[0].get());
    // A name that is no item, character or souvenir is kept as the name of a special icon; the
    // scan itself reports no failure.
    EXPECT_EQ(entries[3].special_icon, "Ticket");
    EXPECT_TRUE(entries[3].double_size);
    for (const Emoticon& entry : entries) {
        EXPECT_EQ(entry.icon, Icon::CUSTOM);
        EXPECT_EQ(entry.task, TaskNumber(0)) << "a custom icon names the task the next task code would take";
    }
    // The item lookup comes first for each name, also for those found elsewhere later, and it
    // already gets the name with its blanks restored.
    EXPECT_EQ(items.asked, (std::vector<std::string> {"Hat", "Old Sailor", "Stone Circle", "Ticket"}));
}

TEST_F(EmoticonMarkupTest, NodeNamesFollowTheKinds)
{
    // Two kinds share this node, so the name alone does not tell the kind. NUM_ICONS, which stands
    // for no icon, gives an empty name.
    EXPECT_EQ(Emoticon::NodeName(Icon::HEART), "PIVOT_CITYSPOT");
    EXPECT_EQ(Emoticon::NodeName(Icon::CITY_SPOT), "PIVOT_CITYSPOT");
    EXPECT_EQ(Emoticon::NodeName(Icon::TASK4), "PIVOT_ITEM4");
    EXPECT_EQ(Emoticon::NodeName(Icon::CHECK1), "PIVOT_CHECK1");
    EXPECT_EQ(Emoticon::NodeName(Icon::CUSTOM), "PIVOT_CUSTOM");
    EXPECT_EQ(Emoticon::NodeName(Icon::NUM_ICONS), "");
}

TEST_F(EmoticonMarkupTest, LoadersFallBackAndLogAtErrorLevel)
{
    // The loaders read from the test's own content folder, where some icons are left out on
    // purpose.
    engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters");
    NPCInfo sailor;
    sailor.asset_name = "Sailor";
    NPCInfo nobody;
    nobody.asset_name = "Nobody";
    WonderInfo stones;
    stones.name = "Stone Circle";
    WonderInfo tower;
    tower.name = "Tall Tower";

    struct Case {
        const char* what;
        std::shared_ptr<engine::Texture> texture;
        const char* name; // "" for none
        const char* error; // "" for none
    };
    // The capture has to exist before the table below, because the loaders run while the table is
    // being filled.
    engine::Log::Capture log;
    // Items and characters fall back to a "Missing" texture, while souvenirs and special icons
    // give null, which their callers have to handle. Blanks drop out of a souvenir's file name:
    // "Stone Circle" is looked up as StoneCircle.
    const Case cases[] = {
        {"item", Emoticon::LoadItemIcon("items/", "Compass"), "items/icons/Compass", ""},
        {"missing item", Emoticon::LoadItemIcon("items/", "Sextant"), "items/icons/Missing",
            "Item icon not found: 'Sextant'"},
        {"character", Emoticon::LoadNPCIcon(sailor), "character_icons/Sailor", ""},
        {"missing character", Emoticon::LoadNPCIcon(nobody), "character_icons/Missing",
            "Character icon not found: 'Nobody'"},
        {"souvenir", Emoticon::LoadWonderIcon(stones), "souvenirs/icons/StoneCircle", ""},
        {"missing souvenir", Emoticon::LoadWonderIcon(tower), "", "Souvenir icon not found: 'souvenirs/icons/TallTower'"},
        {"special", Emoticon::LoadSpecialIcon("Ticket"), "special_icons/Ticket", ""},
        {"missing special", Emoticon::LoadSpecialIcon("Moon"), "", "Special icon not found: 'special_icons/Moon'"},
        {"city", Emoticon::LoadCityIcon(), "items/icons/Arrow_City", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.name) {
            ASSERT_NE(c.texture, nullptr);
            EXPECT_EQ(c.texture->Name(), c.name);
        } else {
            EXPECT_EQ(c.texture, nullptr);
        }
        if (*c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
        }
    }
    // Four rows name something missing, and each logs one error. The exact count also shows that
    // the rows that succeed log none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

} // namespace
