/*
 * Connects the progression pages to the rest of the program. Code such as the game state and the
 * world calls abstract hooks; the small adapters here implement them by passing the calls to a
 * page's static method or, where a page or controller has to exist, to its instance after a null
 * check. RegisterProgressionComponents installs the adapters, enters the component types in the
 * registry and adds the steps for reset, save, load and language change. It has to run before
 * anything looks up those components or expects an answer through these hooks.
 */
#include "progression/ProgressionComponents.h"

#include "progression/Achievement.h"
#include "progression/AchievementEntry.h"
#include "progression/CharacterSlot.h"
#include "progression/ItemSlot.h"
#include "progression/Page_AchievementList.h"
#include "progression/Page_Achievements.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"
#include "progression/Page_Inventory.h"
#include "progression/Page_LanguageDisclaimer.h"
#include "progression/Page_Profile.h"
#include "progression/Page_RegionUnlock.h"
#include "progression/Page_Statistics.h"
#include "progression/Page_Streaks.h"
#include "progression/Page_Tutorial.h"
#include "progression/SouvenirSlot.h"
#include "progression/Streak.h"
#include "progression/StreakController.h"
#include "progression/SubPage_Characters.h"
#include "progression/SubPage_Hats.h"
#include "progression/SubPage_Items.h"
#include "progression/SubPage_Souvenirs.h"

#include "missions/Page_NPC.h"
#include "missions/StreakHooks.h"

#include "characters/NPC.h"

#include "world/AchievementHooks.h"
#include "world/QuestionSpotHooks.h"
#include "world/RegionLock.h"
#include "world/RegionUnlockHooks.h"
#include "world/TrunkHooks.h"

#include "core/GameState_Load.h"
#include "core/GameState_Reset.h"
#include "core/GameState_Save.h"
#include "core/GiftHooks.h"
#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "core/Menu.h"
#include "core/ProfileHooks.h"
#include "core/ProgressionHooks.h"
#include "core/ProgressionPageHooks.h"
#include "core/StatusBarHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

// The game state's setters reach the bar here; the calls that need the page wait for it.
class StatusBar final : public StatusBarHooks {
public:
    void UpdateMoney() override { Page_GameState::UpdateMoney(); }
    void PulseMoney() override { Page_GameState::PulseMoney(); }
    void UpdateGems() override { Page_GameState::UpdateGems(); }
    void PulseGems() override { Page_GameState::PulseGems(); }
    void UpdateTokens() override
    {
        // UpdateTokens belongs to the instance, so without a page the call is dropped; nothing
        // here repeats it when a page appears later.
        if (Page_GameState::instance)
            Page_GameState::instance->UpdateTokens();
    }
    void PulseTokens(bool largePulse) override
    {
        if (Page_GameState::instance)
            Page_GameState::instance->PulseTokens(largePulse);
    }
    void ChangeColorOfTokens(bool hasTokens) override { Page_GameState::ChangeColorOfTokens(hasTokens); }
    void ChangeColorOfMoney(bool canAfford) override { Page_GameState::ChangeColorOfMoney(canAfford); }
    void RattleMoney() override
    {
        if (Page_GameState::instance)
            if (engine::Animation* money = Page_GameState::instance->animMoney.Get())
                money->Play("money_rattle");
    }
    void UpdateStars() override { Page_GameState::UpdateStars(); }
    void PulseStar(int idx, bool gold) override { Page_GameState::PulseStar(idx, gold); }
    void RefreshFromGameState() override { Page_GameState::RefreshFromGameState(); }
    void UpdateLevel() override { Page_GameState::UpdateLevel(); }
    void EnterPhase(int phase) override
    {
        if (Page_GameState::instance)
            Page_GameState::instance->EnterPhase(phase);
    }
    // The hook can only show this element; the true is fixed here, and hiding it has to go through
    // Page_GameState itself. The same holds for the stars and the inventory below.
    void ShowGemsUI() override { Page_GameState::ShowGemsUI(true); }
    void ShakeGems() override { Page_GameState::ShakeGems(); }
    void ShowTicketUI(bool show) override { Page_GameState::ShowTicketUI(show); }
    void PulseInventory() override { Page_GameState::PulseInventory(); }
    void ShowStarUI() override { Page_GameState::ShowStarUI(true); }
    void ShowInventoryUI() override { Page_GameState::ShowInventoryUI(true); }
    // Translates the hook's own enum into the page's, so that callers need no page header.
    engine::Node* GetUINode(UIElement element) override
    {
        switch (element) {
        case UIElement::COINS: return Page_GameState::GetUINode(Page_GameState::UI::COINS);
        case UIElement::STARS: return Page_GameState::GetUINode(Page_GameState::UI::STARS);
        case UIElement::GEMS: return Page_GameState::GetUINode(Page_GameState::UI::GEMS);
        case UIElement::TRUNK: return Page_GameState::GetUINode(Page_GameState::UI::TRUNK);
        case UIElement::TOKENS: return Page_GameState::GetUINode(Page_GameState::UI::TOKENS);
        }
        // The switch has no default, which lets a compiler warn of an element without a case; such
        // a value gets null, and callers must allow for it.
        return nullptr;
    }
};

class Progression final : public ProgressionHooks {
public:
    // The two questions differ once the first part has ended: IsTutorialInProgress still answers
    // true until the second part ends or the tutorial is shut down, while IsTutorialInProgress1 is
    // already false.
    bool IsTutorialInProgress() override { return Page_Tutorial::IsTutorialInProgress(); }
    bool IsTutorialInProgress1() override { return Page_Tutorial::IsTutorialInProgress1(); }
    void ExitProfile() override { Page_Profile::Exit(); }
};

class Profile final : public ProfileHooks {
public:
    engine::Rgba FindOriginalSkinColor(std::string_view name) override { return Page_Profile::FindOriginalSkinColor(name); }
};

class ProgressionPages final : public ProgressionPageHooks {
public:
    void ShowMessage(std::string_view title, std::string_view subtitle) override
    {
        // Without the page the message is dropped, and IsMessageShown then answers false, so a
        // caller waiting for it to close is not held up.
        if (Page_GameState::instance)
            Page_GameState::instance->ShowMessage(title, subtitle, true);
    }
    bool IsMessageShown() override { return Page_GameState::instance && Page_GameState::instance->IsMessageShown(); }
    void ShutDownTutorial() override { Page_Tutorial::ShutDownTutorial(); }
    void StopTutorialPart1() override { Page_Tutorial::StopTutorialPart1(); }
    void StopTutorialPart2() override { Page_Tutorial::StopTutorialPart2(); }
    void ShowTutorialLetterbox(bool show) override { Page_Tutorial::ShowLetterbox(show); }
    void StartRegionTransitionToCurrentState(bool fromLocked, float seconds) override
    {
        Page_RegionUnlock::StartTransitionToCurrentState(fromLocked, seconds);
    }
};

// The events that complete an achievement wait for the table's checks; the arrival checks and a popped
// cloud reach the bar's check.
class Achievements final : public AchievementHooks {
public:
    void MarkAsAccomplished(std::string_view name) override
    {
        // This starting value never counts as an answer: category is used only after
        // CategoryByName has returned true. An unknown name changes no achievement and leaves a
        // warning.
        Achievement::Category category {};
        if (Achievement::CategoryByName(name, category))
            Achievement::MarkAsAccomplished(category);
        else
            engine::Log::Warning("Achievement: no category named \"" + std::string(name) + "\"");
    }
    void CheckAchievements() override { Page_GameState::CheckAchievements(); }
};

// The question boxes' share of the streaks: the markers drop, are tapped and the bar counts them.
class QuestionSpotLater final : public QuestionSpotHooks {
public:
    int CountStreakMarkers() override { return StreakController::instance ? StreakController::instance->CountActive() : 0; }
    bool AddStreakPoint(engine::Vec3 position, City* city) override
    {
        // The order matters: the left test guards the right one, and the bar is raised only once
        // the controller has accepted the marker. A refused drop returns false with the bar
        // untouched.
        if (!StreakController::instance || !StreakController::instance->AddStreakPoint(position, city))
            return false;
        Page_Streaks::IncreaseStreak();
        return true;
    }
    bool CollectStreakByPivot(const engine::Node& pivot) override
    {
        Streak* marker = StreakController::instance ? StreakController::instance->FindStreakByPivot(pivot) : nullptr;
        if (marker)
            marker->OnCollect();
        return marker != nullptr;
    }
    void SuspendConversation() override { Page_NPC::SuspendConversation(); }
};

// The payout cut-scene walks the standing markers in drop order.
class Streaks final : public StreakHooks {
public:
    // Counts the entries of the list, not the markers still alive, because the index in the calls
    // below runs over the same list. An entry whose marker is gone still counts and gives a null
    // city.
    int CountActiveStreaks() override { return StreakController::instance ? int(StreakController::instance->activeStreaks.size()) : 0; }
    City* StreakCity(int index) override
    {
        Streak* marker = At(index);
        return marker ? marker->city : nullptr;
    }
    void CollectStreak(int index, int amount, const std::string& label) override
    {
        if (Streak* marker = At(index))
            marker->Collect(amount, label);
    }
    void ClearActiveStreaks() override
    {
        if (StreakController::instance)
            StreakController::instance->activeStreaks.clear();
    }

private:
    static Streak* At(int index)
    {
        StreakController* owner = StreakController::instance;
        // The range is checked while index is still signed: as size_t, -1 would become a huge
        // number. With three entries 0 to 2 pass, and -1 and 3 give null.
        if (!owner || index < 0 || index >= int(owner->activeStreaks.size()))
            return nullptr;
        return owner->activeStreaks[size_t(index)].Get();
    }
};

class RegionUnlock final : public RegionUnlockHooks {
public:
    std::vector<RegionLock*> RegionLocks() override
    {
        // The list is built anew for each call and skips handles whose panel is gone. With four
        // handles, one of them empty, it holds three, so its positions need not match
        // listRegionLocks. The raw pointers do not keep the panels alive.
        std::vector<RegionLock*> locks;
        for (const auto& lock : Page_RegionUnlock::listRegionLocks)
            if (RegionLock* panel = lock.Get())
                locks.push_back(panel);
        return locks;
    }
    RegionLock* CurrentRegionLock() override
    {
        // Null means either that there is no page or that it has no current lock; the caller
        // cannot tell the two apart.
        return Page_RegionUnlock::instance ? Page_RegionUnlock::instance->currentLock.Get() : nullptr;
    }
    void UnlockRegion(Region& region) override
    {
        if (Page_RegionUnlock::instance)
            Page_RegionUnlock::instance->UnlockRegion(region);
    }
};

class Gifts final : public GiftHooks {
public:
    void ShowGift(std::string_view productName, bool fromShop, bool skipPresent, int factor, bool canDouble,
        bool levelUp) override
    {
        // Between bool and int the language converts without an error, so a swapped argument would
        // still build; the order has to match ShowGift's own.
        Page_Gift::ShowGift(productName, fromShop, skipPresent, factor, canDouble, levelUp);
    }
};

// Acquisitions reach the tabs' memories also while the trunk is closed.
class Trunk final : public TrunkHooks {
public:
    void AcquireWonder(WonderInfo& souvenir) override { SubPage_Souvenirs::AcquireWonder(souvenir); }
    void AcquireHat(ItemType& hat) override { SubPage_Hats::AcquireHat(hat); }
    void AcquirePiece(ItemType& piece) override { SubPage_Souvenirs::AcquirePiece(piece); }
    void AcquireItem(ItemType& item) override { SubPage_Items::AcquireItem(item); }
    void AcquireCharacter(NPCInfo& character) override { SubPage_Characters::AcquireCharacter(character); }
};

// The hooks are given the addresses of these objects, so they live at file scope and last as long
// as the program. They hold no data of their own; the state stays with the pages and controllers
// they call.
StatusBar statusBar;
Trunk trunk;
Gifts giftScreen;
Progression progression;
ProgressionPages progressionPages;
Achievements achievements;
QuestionSpotLater questionSpots;
Streaks streaks;
RegionUnlock regionUnlock;
Profile profile;

} // namespace

void RegisterProgressionComponents()
{
    // The registry gets each type under a literal string, so renaming a class does not change its
    // key, while changing the string breaks whatever looks the component up by it.
    engine::ComponentRegistry::Register<Page_GameState>("Page_GameState");
    engine::ComponentRegistry::Register<Page_Tutorial>("Page_Tutorial");
    engine::ComponentRegistry::Register<Page_Statistics>("Page_Statistics");
    engine::ComponentRegistry::Register<Page_Gift>("Page_Gift");
    engine::ComponentRegistry::Register<Page_Profile>("Page_Profile");
    engine::ComponentRegistry::Register<Page_LanguageDisclaimer>("Page_LanguageDisclaimer");
    engine::ComponentRegistry::Register<Page_RegionUnlock>("Page_RegionUnlock");

    engine::ComponentRegistry::Register<Page_Inventory>("Page_Inventory");
    engine::ComponentRegistry::Register<SubPage_Souvenirs>("SubPage_Souvenirs");
    engine::ComponentRegistry::Register<SubPage_Items>("SubPage_Items");
    engine::ComponentRegistry::Register<SubPage_Characters>("SubPage_Characters");
    engine::ComponentRegistry::Register<SubPage_Hats>("SubPage_Hats");
    engine::ComponentRegistry::Register<SouvenirSlot>("SouvenirSlot");
    engine::ComponentRegistry::Register<ItemSlot>("ItemSlot");
    engine::ComponentRegistry::Register<CharacterSlot>("CharacterSlot");
    Hook<TrunkHooks>::Set(&trunk);
    Hook<StatusBarHooks>::Set(&statusBar);
    Hook<ProgressionHooks>::Set(&progression);
    Hook<ProgressionPageHooks>::Set(&progressionPages);
    Hook<AchievementHooks>::Set(&achievements);
    Hook<GiftHooks>::Set(&giftScreen);
    Hook<RegionUnlockHooks>::Set(&regionUnlock);
    Menu::SetSheetLoader(Menu::Sheet::RegionObjectives, &Page_RegionUnlock::LoadObjectives);
    // The lambda only fits Translate to the expected signature; the string passed in is not used,
    // so Translate has to find the language itself.
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::RegionUnlock, [](std::string_view) { Page_RegionUnlock::Translate(); });
    Hook<ProfileHooks>::Set(&profile);
    // Reset, Save and Load of the achievements are handed to three separate owners, here and
    // further down, so a change to what an achievement keeps has to be considered in all three
    // methods.
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Achievements, &Achievement::Reset);
    engine::ComponentRegistry::Register<Page_AchievementList>("Page_AchievementList");
    engine::ComponentRegistry::Register<AchievementEntry>("AchievementEntry");
    engine::ComponentRegistry::Register<Page_Achievements>("Page_Achievements");
    engine::ComponentRegistry::Register<StreakController>("StreakController");
    engine::ComponentRegistry::Register<Streak>("Streak");
    engine::ComponentRegistry::Register<Page_Streaks>("Page_Streaks");
    Hook<QuestionSpotHooks>::Set(&questionSpots);
    Hook<StreakHooks>::Set(&streaks);
    GameState_Save::SetFamilyWriter(GameState_Save::Family::Achievements, &Achievement::Save);
    GameState_Load::SetStepReader(GameState_Load::Step::Achievements,
        [](const SaveFile& load, GameState_Load::Context&) { Achievement::Load(load); });

    // ClearContent is passed without an object, so it must stay static and cope with there being
    // no inventory page.
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Trunk, &Page_Inventory::ClearContent);
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::Inventory, [](std::string_view) { Page_Inventory::OnLanguageChanged(); });
}

} // namespace game
