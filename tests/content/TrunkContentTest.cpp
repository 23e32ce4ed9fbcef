#include "quiz/PlayFixture.h"

#include "progression/CollectionSlot.h"
#include "progression/Page_Inventory.h"
#include "progression/SouvenirSlot.h"
#include "progression/SubPage.h"
#include "progression/SubPage_Hats.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <string>

using namespace game;

namespace {

class TrunkContent : public play::PlayFixture {
protected:
    static Page_Inventory& Trunk() { return *Page_Inventory::instance; }
};

// Everything the trunk names is in the scene: its clips, buttons, labels, tabs with their lines and
// slot templates, the equip button and both looks.
TEST_F(TrunkContent, ThePageHasEveryPartItNames)
{
    ASSERT_NE(Page_Inventory::instance, nullptr);
    Page_Inventory& trunk = Trunk();
    EXPECT_TRUE(Menu::HasPage(Menu::State::Inventory));
    EXPECT_NE(trunk.GetNode().Find("ANIM"), nullptr);
    EXPECT_TRUE(trunk.matItemOn && trunk.matItemOff && trunk.cam3DUI);
    ASSERT_TRUE(trunk.animLines);
    for (const char* clip : {"inventory_off", "inventory_show", "inventory_hide", "inventory_cards_hide", "inventory_cards_show"})
        EXPECT_TRUE(trunk.animLines->HasClip(clip)) << clip;
    ASSERT_EQ(trunk.btnCategories.size(), 4u);
    ASSERT_EQ(trunk.labelCategoriesAmount.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        ASSERT_TRUE(trunk.btnCategories[k]) << k;
        EXPECT_TRUE(trunk.labelCategoriesAmount[k]) << k;
        for (const char* clip : {"btn_off", "btn_popup", "btn_close"})
            EXPECT_TRUE(trunk.btnCategories[k]->HasClip(clip)) << k << " " << clip;
    }
    for (SubPage* tab : {trunk.subPageSouvenirs.Get(), trunk.subPageItems.Get(), trunk.subPageCharacters.Get(),
             trunk.subPageHats.Get()}) {
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->slotTemplate) << tab->Object().Name();
        EXPECT_NE(tab->GetNode().Find("PIVOT_LINE"), nullptr) << tab->Object().Name();
        EXPECT_TRUE(tab->GetNode().IsChildOf(trunk.GetNode())) << "hidden with the page";
        if (const CollectionSlot* slot = tab->slotTemplate.Get()) {
            EXPECT_TRUE(slot->pivotDiorama && slot->Stand() && slot->labelName) << tab->Object().Name();
        }
    }
    const auto* souvenir = dynamic_cast<const SouvenirSlot*>(trunk.subPageSouvenirs->slotTemplate.Get());
    ASSERT_NE(souvenir, nullptr);
    EXPECT_TRUE(souvenir->pivotClaimButton);
    ASSERT_TRUE(souvenir->animSlot);
    EXPECT_TRUE(souvenir->animSlot->HasClip("slot_acquire_piece"));
    EXPECT_NE(engine::AnimationClip::Load(souvenir->animPopup), nullptr);
    EXPECT_TRUE(dynamic_cast<SubPage_Hats&>(*trunk.subPageHats).btnEquip);
}

// Every model a tab shows carries what the tab needs, and every entry a tab lists builds its slot.
TEST_F(TrunkContent, EveryListedEntryBuildsItsSlot)
{
    for (const auto& type : ItemController::itemTypes) {
        if (!type->showInInventory || type->isWonderPiece)
            continue;
        Item* item = ItemController::LoadItemFromTemplate(*type, true);
        ASSERT_NE(item, nullptr) << type->name;
        EXPECT_NE(item->GetPivot("PivotDiorama"), nullptr) << type->name;
        if (type->wearable) {
            EXPECT_NE(item->GetPivot("PivotHead"), nullptr) << type->name;
        }
        EXPECT_TRUE(item->anim && item->anim->HasClip("item_popup")) << type->name;
        engine::SceneObject::Destroy(item->Object());
    }
    for (const auto& info : NPCController::listInfos) {
        NPC* npc = NPCController::LoadNPCFromTemplate(*info);
        ASSERT_TRUE(npc && npc->anim) << info->name;
        EXPECT_TRUE(npc->anim->HasState("appear_in_inventory")) << info->name;
        EXPECT_TRUE(npc->anim->HasState("idle")) << info->name;
        engine::SceneObject::Destroy(npc->Object());
    }

    // Every entry, as the whole graph will reach them once every region unlocks.
    for (const auto& type : ItemController::itemTypes)
        type->canBeAcquired = true;
    for (const auto& info : NPCController::listInfos)
        info->canBeAcquired = true;
    for (const auto& info : WonderController::listWonderInfo)
        info->canBeAcquired = true;
    engine::Log::Capture log;
    Page_Inventory& trunk = Trunk();
    trunk.Object().SetActive(true);
    Trunk().GetNode().Find("ANIM")->Object().SetActive(true);
    for (SubPage* tab : {trunk.subPageSouvenirs.Get(), trunk.subPageItems.Get(), trunk.subPageCharacters.Get(),
             trunk.subPageHats.Get()}) {
        tab->Open();
        int acquired = 0;
        EXPECT_EQ(int(tab->slots.size()), tab->GetCount(acquired)) << tab->Object().Name();
        EXPECT_GT(tab->slots.size(), 0u) << tab->Object().Name();
        for (const auto& slot : tab->slots)
            EXPECT_NE(slot->Model(), nullptr) << slot->Object().Name();
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
}

// The trunk names its entries in every language: none falls back to its English name.
TEST_F(TrunkContent, EveryEntryIsNamedInEveryLanguage)
{
    std::vector<std::string> names;
    for (const auto& type : ItemController::itemTypes)
        if (type->showInInventory && !type->isWonderPiece)
            names.push_back(type->name);
    for (const auto& info : WonderController::listWonderInfo)
        names.push_back(info->name);
    for (const char* key : {"trunk_souvenirs", "trunk_items", "trunk_characters", "trunk_hats", "trunk_equip"})
        names.emplace_back(key);
    // Rows of key, English, German; the names have no commas of their own.
    const auto sheet = engine::Resources::LoadText("data/translation");
    ASSERT_TRUE(sheet);
    for (const std::string& name : names) {
        EXPECT_TRUE(engine::Localization::HasKey(name)) << name;
        const size_t row = sheet->find("\n" + name + ",");
        ASSERT_NE(row, std::string::npos) << name;
        const std::string line = sheet->substr(row + 1, sheet->find('\n', row + 1) - row - 1);
        const size_t german = line.rfind(',');
        EXPECT_GT(line.size(), german + 1) << "no German name for " << name;
    }
}

} // namespace
