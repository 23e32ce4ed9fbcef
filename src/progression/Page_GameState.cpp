/*
 * Runs the status bar with its coin, token, star and gem counters and its badges, plus the message
 * banner on the same page. Tick drives it: each frame it starts a slide-in or slide-out when the
 * wanted visibility changes, refreshes the badges, books play time and days, regenerates tokens
 * and walks the coin label to the balance. The figures live in GameState; the page keeps only what
 * is needed to display them. The bar is built up in phases, with currentPhase as the one reached
 * and pendingPhase as the one last asked for, which the next slide-in catches up on. InitSelf has
 * to run before the counters can react, since many calls go through instance and return quietly
 * without it.
 */
#include "progression/Page_GameState.h"

#include "progression/Achievement.h"
#include "progression/Page_Inventory.h"
#include "progression/Page_Tutorial.h"

#include "quiz/Page_TravelOverview.h"

#include "globe/CameraController.h"

#include "core/Analytics.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ShopHooks.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Tweens.h"
#include "engine/base/Easing.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace game {

namespace {

constexpr const char* MoneyLabelPath = "GameState/ANIM/PIVOT_MONEY/ANIM/Label_Money";
constexpr const char* LevelLabelPath = "GameState/ANIM/PIVOT_LEVELS/SPR_XP/LEVEL/LABEL_LEVEL";
constexpr float StarTweenSeconds = 1;
constexpr float SoundFadeSeconds = 0.25f;

// An empty handle counts as not visible, so callers need no null check of their own before they
// play a clip.
bool Visible(const engine::Handle<engine::SceneObject>& object) { return object && object->ActiveInHierarchy(); }

template <class T>
bool Visible(const engine::Handle<T>& component)
{
    return component && component->Object().ActiveInHierarchy();
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

void PlaySound(std::string_view name)
{
    if (SoundHooks* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound(name);
}

// Sampling right after Play puts the clip's pose on the object in this call instead of at the next
// animation update, so no frame shows the old pose.
void PlayAtOnce(engine::Animation& anim, std::string_view clip)
{
    anim.Play(clip);
    anim.Sample();
}

void SetLabelText(const engine::Handle<engine::Label>& label, const std::string& text)
{
    if (label)
        label->SetText(text);
}

bool IsDailyGiftReady()
{
    ShopHooks* shop = Hook<ShopHooks>::Get();
    return shop && shop->IsDailyGiftReady();
}

bool OnBoard() { return Menu::IsState(Menu::State::Overview_Travel); }

// The stars earned within the level against the level's need; a level that needs none is full.
float StarFraction()
{
    // GetNumStarsThisLevel hands the level's need back through its argument. With 3 earned of 4
    // needed the result is 0.75. It is not capped here: 6 of 5 gives 1.2.
    int needed = 0;
    const int earned = GameState::GetNumStarsThisLevel(needed);
    return needed > 0 ? float(earned) / float(needed) : 1.0f;
}

std::string StarText()
{
    int needed = 0;
    const int earned = GameState::GetNumStarsThisLevel(needed);
    // Until the level-up is claimed the stars may run past the need: "6 / 5" reads as a fault.
    const int shown = needed > 0 ? std::min(earned, needed) : earned;
    return std::to_string(shown) + " / " + std::to_string(needed);
}

// Whole seconds from start to now, the fraction dropped; spans beyond 32 bits hold at the 32-bit ends.
int WholeSecondsSince(engine::DateTime start, engine::DateTime now)
{
    // Truncation goes toward zero, so 59.9 s counts as 59 and -0.9 s as 0. The clamp has to come
    // before the cast, because converting a double outside the int range is undefined behaviour.
    const double seconds = std::trunc(now.SecondsSince(start));
    constexpr double Max = std::numeric_limits<int>::max();
    constexpr double Min = std::numeric_limits<int>::min();
    return int(std::clamp(seconds, Min, Max));
}

// One step of the count-up for a distance a to the balance, with the thresholds scaled by factor.
long long CountUpStep(long long a, int factor)
{
    // The last ten units go one by one, so the count ends exactly on the balance.
    if (a <= 10)
        return 1;
    long long step = a > factor ? 3 : 1;
    // Each threshold passed multiplies the step by 7. With factor 10 the thresholds are 100, 1000,
    // 10000 and 100000: a distance of 50 gives 3, 500 gives 21 and 5000 gives 147. The step then
    // stays smaller than the distance, so the label cannot run past the balance. The factor must
    // be positive, since the loop ends only because the threshold grows.
    for (long long threshold = 10LL * factor; threshold <= 10000LL * factor; threshold *= 10)
        if (a > threshold)
            step *= 7;
    return step;
}

} // namespace

void Page_GameState::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("animMoney", animMoney);
    fields.Ref("labelMoney", labelMoney);
    fields.Ref("pivotCoinPlus", pivotCoinPlus);
    fields.Ref("animCooldown", animCooldown);
    fields.Ref("labelQuestions", labelQuestions);
    fields.Ref("sprQuestionTimer", sprQuestionTimer);
    fields.Read("colorTokenRegenActive", colorTokenRegenActive);
    fields.Read("colorTokenRegenInactive", colorTokenRegenInactive);
    fields.Ref("pivotStarFolder", pivotStarFolder);
    fields.Ref("animStar", animStar);
    fields.Ref("progressStarBar", progressStarBar);
    fields.Ref("animStars", animStars);
    // A wrong count is reported but the list is kept; RefreshFromGameState loops over its real
    // size, so it does not depend on the expected number.
    if (animStars.size() != size_t(NumStarIcons))
        fields.Report("animStars", "expected " + std::to_string(NumStarIcons) + " star icons");
    fields.Ref("animStarLine", animStarLine);
    fields.Ref("animUIGems", animUIGems);
    fields.Ref("pivotInventory", pivotInventory);
    fields.Ref("animInventoryButton", animInventoryButton);
    fields.Ref("pivotTrunkExclamation", pivotTrunkExclamation);
    fields.Ref("pivotShopExclamation", pivotShopExclamation);
    fields.Ref("pivotShopNote", pivotShopNote);
    fields.Ref("pivotAchievementExclamation", pivotAchievementExclamation);
    fields.Ref("labelAchievementCount", labelAchievementCount);
    fields.Ref("pivotAchievementNote", pivotAchievementNote);
    fields.Ref("animStreakBar", animStreakBar);
    fields.Ref("pivotMessage", pivotMessage);
    fields.Ref("animMessage", animMessage);
    fields.Ref("labelMessageTitle", labelMessageTitle);
    fields.Ref("labelMessageSubtitle", labelMessageSubtitle);
}

void Page_GameState::InitSelf()
{
    instance = this;
    const engine::Node& page = GetNode();
    // A label already bound by ReadFields is kept; the path is only the fallback, and Tick tries
    // it again as long as the label is missing.
    if (!labelMoney)
        if (engine::Node* node = page.Find(MoneyLabelPath))
            labelMoney = engine::Handle<engine::Label>(node->Object().GetComponent<engine::Label>());
    labelGems = engine::Handle<engine::Label>(Utils::Find<engine::Label>(page, "TXT_GEMS"));
    labelStars = engine::Handle<engine::Label>(Utils::Find<engine::Label>(page, "TXT_STARS"));
    if (engine::Node* node = page.Find(LevelLabelPath))
        labelXPLevel = engine::Handle<engine::Label>(node->Object().GetComponent<engine::Label>());
    engine::Node* root = page.Find("GameState");
    pivotGameStateInfo = engine::Handle<engine::SceneObject>(root ? &root->Object() : nullptr);
    engine::Node* anim = root ? root->Find("ANIM") : nullptr;
    animGameState = engine::Handle<engine::Animation>(anim ? anim->Object().GetComponent<engine::Animation>() : nullptr);
    // The inner object starts switched off, and Sequence_SlideIn takes that as the sign that the
    // bar has not been set up yet. The page's own object is switched on at the end of this method,
    // so only the bar is hidden.
    SetActive(pivotGameStateInfo, false);
    currentPhase = 0;
    pendingPhase = 0;
    showInventoryUI = true;
    showGemsUI = false;
    showAchievementsUI = false;
    isGameStateShown = false;
    showInfo = false;
    for (const auto* hidden : {&pivotAchievementExclamation, &pivotAchievementNote, &pivotTrunkExclamation,
             &pivotShopNote, &pivotMessage})
        SetActive(*hidden, false);
    Object().SetActive(true);
}

// Counters

void Page_GameState::UpdateMoney()
{
    if (!labelMoney)
        return;
    // The balance is written straight away only when nobody can watch it change: with the counter
    // hidden or on the front page. Otherwise the label keeps its old number and CountMoney walks
    // it to the balance.
    if (!instance || !Visible(instance->animMoney) || Menu::IsState(Menu::State::FrontPage))
        labelMoney->SetText(std::to_string(GameState::GetMoney()));
}

void Page_GameState::PulseMoney()
{
    if (isGameStateShown && instance && Visible(instance->animMoney)) {
        instance->animMoney->Play("money_transfer_complete");
    }
}

// A look asked for while its counter is hidden waits for the counter to show: dropped, a counter
// turned red would stay red once there is enough again.
void Page_GameState::ChangeColorOfMoney(bool canAfford)
{
    // A newer request overwrites one still waiting, so when the counter appears only the latest
    // look is played.
    pendingMoneyLook = canAfford;
    ApplyPendingLooks();
}

void Page_GameState::UpdateTokens()
{
    if (labelQuestions)
        labelQuestions->SetText(std::to_string(GameState::GetNumTokens()));
}

void Page_GameState::PulseTokens(bool /*largePulse*/)
{
    if (!Visible(animCooldown))
        return;
    animCooldown->Play("token_transfer_complete");
    PlaySound("SND_TOKEN_INCREASE");
}

void Page_GameState::ChangeColorOfTokens(bool hasTokens)
{
    pendingTokensLook = hasTokens;
    ApplyPendingLooks();
}

// The look is sampled at once: the pulse that follows a change of the count plays on the same
// animation and would stop the tint before it is drawn.
void Page_GameState::ApplyPendingLooks()
{
    if (!instance)
        return;
    // The request is cleared only once it has been played. While the counter is hidden it stays
    // stored, and Tick tries again each frame.
    if (pendingMoneyLook && Visible(instance->animMoney)) {
        PlayAtOnce(*instance->animMoney, *pendingMoneyLook ? "gamestate_money_ok" : "gamestate_out_of_money");
        pendingMoneyLook.reset();
    }
    if (pendingTokensLook && Visible(instance->animCooldown)) {
        PlayAtOnce(*instance->animCooldown, *pendingTokensLook ? "gamestate_tokens_ok" : "gamestate_out_of_tokens");
        pendingTokensLook.reset();
    }
}

void Page_GameState::UpdateGems() { SetLabelText(labelGems, std::to_string(GameState::GetNumGems())); }

// The gem animation is found on the parent of the label, so moving the label in the hierarchy
// changes which object pulses. The result may be null, and the callers check it.
engine::Animation* Page_GameState::GemCounter() const
{
    if (!labelGems)
        return nullptr;
    const engine::Node* parent = labelGems->GetNode().Parent();
    return parent ? parent->Object().GetComponent<engine::Animation>() : nullptr;
}

void Page_GameState::PulseGems()
{
    if (!instance || !Visible(labelGems))
        return;
    engine::Animation* counter = instance->GemCounter();
    if (showGemsUI) {
        if (counter)
            counter->Play("gem_transfer_complete");
        return;
    }
    // With the gem counter not yet brought in, the entry clip starts on the bar's animation first
    // and the pulse is queued on the counter's own animation, so it does not cut off a clip
    // running there.
    ShowGemsUI(true);
    if (counter)
        counter->PlayQueued("gem_transfer_complete");
}

void Page_GameState::ShakeGems()
{
    if (!instance || !Visible(labelGems))
        return;
    engine::Animation* counter = instance->GemCounter();
    if (showGemsUI) {
        if (counter)
            PlayAtOnce(*counter, "money_rattle");
        return;
    }
    // Same route as in PulseGems: bring the counter in, then queue the rattle. When the counter is
    // already in, the rattle starts at once instead, cutting into whatever clip is playing.
    ShowGemsUI(true);
    if (counter)
        counter->PlayQueued("money_rattle");
}

void Page_GameState::UpdateLevel()
{
    if (instance)
        SetLabelText(instance->labelXPLevel, std::to_string(GameState::level));
}

void Page_GameState::UpdateStars()
{
    if (!instance)
        return;
    SetLabelText(instance->labelStars, StarText());
    if (instance->progressStarBar)
        instance->progressStarBar->SetValue(StarFraction());
}

void Page_GameState::RefreshFromGameState()
{
    // Taking over the loaded longitude keeps CountDays from comparing the next camera angle with a
    // value from before the refresh and counting a day that did not pass.
    lastSolarLongitude = GameState::solarLongitude;
    if (!instance)
        return;
    UpdateStars();
    UpdateLevel();
    int needed = 0;
    const int earned = GameState::GetNumStarsThisLevel(needed);
    for (int i = 0; i < int(instance->animStars.size()); ++i) {
        engine::Animation* icon = instance->animStars[size_t(i)].Get();
        if (!icon)
            continue;
        // Clips are reset only on icons that are active in the scene. The reset pose is sampled
        // before Stop, so the icon rests in that pose and not partway through an earlier clip.
        if (icon->Object().ActiveInHierarchy()) {
            PlayAtOnce(*icon, "star_reset");
            icon->Stop();
        }
        // With 5 needed and 2 earned, icons 0 to 4 are shown and the lit part is on for icons 0
        // and 1.
        icon->Object().SetActive(i < needed);
        if (engine::Node* lit = icon->GetNode().Find("Stars_Earned"))
            lit->Object().SetActive(i < earned);
    }
}

void Page_GameState::PulseStar(int /*index*/, bool gold)
{
    if (!instance)
        return;
    // The fraction is fixed at the moment of the call. A visible star area animates toward it in
    // Sequence_AddXP; a hidden one gets the bar value set directly, as there is nothing to watch.
    const float fraction = StarFraction();
    if (Visible(instance->pivotStarFolder))
        instance->StartSequence(instance->Sequence_AddXP(fraction, gold));
    else if (instance->progressStarBar)
        instance->progressStarBar->SetValue(fraction);
}

// The clip loops by its own content; switching off ends it where it stands.
void Page_GameState::PulseStars(bool on)
{
    if (!instance || !Visible(instance->animStarLine))
        return;
    engine::Animation& line = *instance->animStarLine;
    SoundHooks* sounds = Hook<SoundHooks>::Get();
    if (on) {
        line.Play("starbar_upgrade");
        if (sounds)
            sounds->StartFadeIn("SND_LEVELUP_STARLINE_LOOP", SoundFadeSeconds);
    } else {
        line.Stop("starbar_upgrade");
        if (sounds)
            sounds->StartFadeOut("SND_LEVELUP_STARLINE_LOOP", SoundFadeSeconds);
    }
    // Sampling applies the started or stopped clip to the star line within this call.
    line.Sample();
}

void Page_GameState::PulseInventory()
{
    if (!isGameStateShown || !instance || !Visible(instance->animInventoryButton))
        return;
    // Queued rather than played, so a running clip such as the button's entry finishes first.
    instance->animInventoryButton->PlayQueued("gamestate_inventory_pulse");
    PlaySound("SND_TRUNK_PULSE");
}

// Finds the node that stands for a counter. Coins, tokens and gems answer with the parent of their
// label or animation, the others with their own node. Shop and achievements have none, and any
// part that is not bound gives null too, so callers must be ready for null.
engine::Node* Page_GameState::GetUINode(UI element)
{
    if (!instance)
        return nullptr;
    const auto parentOf = [](engine::Component* component) {
        return component ? component->GetNode().Parent() : nullptr;
    };
    switch (element) {
    case UI::COINS: return parentOf(labelMoney.Get());
    case UI::TOKENS: return parentOf(instance->animCooldown.Get());
    case UI::STARS: return instance->animStar ? &instance->animStar->GetNode() : nullptr;
    case UI::GEMS: return parentOf(labelGems.Get());
    case UI::TRUNK: return instance->pivotInventory ? &instance->pivotInventory->GetNode() : nullptr;
    case UI::STREAKBAR: return instance->animStreakBar ? &instance->animStreakBar->GetNode() : nullptr;
    case UI::SHOP:
    case UI::ACHIEVEMENTS: return nullptr;
    }
    return nullptr;
}

// Phases

void Page_GameState::EnterPhase(int phase)
{
    // Phases only move forward here; asking for the current or an earlier one does nothing.
    // SetPhase is the way to go back.
    if (currentPhase >= phase)
        return;
    // Stored before the visibility check, so a request made while the bar is hidden survives until
    // Sequence_SlideIn passes it in again. Only the last request is kept: asking for 2 and then 3
    // while hidden plays phase 3 alone, without the steps of phase 2.
    pendingPhase = phase;
    if (!showInfo || !Visible(pivotGameStateInfo))
        return;
    PlayPhaseQueued(phase);
    currentPhase = phase;
}

void Page_GameState::PlayPhaseQueued(int phase)
{
    const auto queue = [](std::string_view clip) {
        if (animGameState)
            animGameState->PlayQueued(clip);
    };
    switch (phase) {
    case 1: queue("gamestate_phase1_anim"); break;
    case 2:
        queue("gamestate_phase2");
        // Entering phase 2 starts the token supply: the regeneration clock begins now with nothing
        // carried over, and the player gets the starting amount. PlayPhaseAtOnce does none of
        // this, so jumping to a phase with SetPhase leaves the tokens as they are.
        GameState::tokenRegenTime = engine::WallClock::Now();
        GameState::tokenRegenSecondsPassed = 0;
        if (const GameSettings* settings = GameSettings::Instance())
            GameState::SetNumTokens(settings->tokenFromStart);
        break;
    case 3: queue("gamestate_phase3"); break;
    case 4:
        queue("gamestate_phase4_anim");
        listUIsShown.push_back(UI::TRUNK);
        break;
    default: break;
    }
}

void Page_GameState::SetPhase(int phase)
{
    // Both values are set together, so the next slide-in finds no difference and queues no phase
    // clip on top of this one.
    currentPhase = phase;
    pendingPhase = phase;
    if (Visible(pivotGameStateInfo))
        PlayPhaseAtOnce(phase);
}

void Page_GameState::PlayPhaseAtOnce(int phase)
{
    // With snap the clip's pose is applied in this call; phases 2 and 3 leave it to the normal
    // animation update.
    const auto play = [](std::string_view clip, bool snap) {
        if (!animGameState)
            return;
        animGameState->Play(clip);
        if (snap)
            animGameState->Sample();
    };
    switch (phase) {
    case 0:
    case 1:
        // Phases 0 and 1 are the bare bar: the list of shown parts is rebuilt and the flags are
        // cleared, so that the gem, trunk and achievement parts can make their entry later. Phase
        // 1 differs by having the coins listed.
        play(phase == 0 ? "gamestate_phase0" : "gamestate_phase1", true);
        listUIsShown.clear();
        if (phase == 1)
            listUIsShown.push_back(UI::COINS);
        showGemsUI = false;
        showInventoryUI = false;
        showAchievementsUI = false;
        break;
    case 2: play("gamestate_phase2", false); break;
    case 3: play("gamestate_phase3", false); break;
    case 4:
        play("gamestate_phase4", true);
        showInventoryUI = true;
        break;
    default: break;
    }
}

void Page_GameState::ShowStarUI(bool /*flag*/)
{
    if (!instance)
        return;
    auto& shown = instance->listUIsShown;
    // The list acts as a guard, so repeated calls do not replay the entry clip or list the stars
    // twice.
    if (std::find(shown.begin(), shown.end(), UI::STARS) == shown.end()) {
        shown.push_back(UI::STARS);
        if (animGameState)
            animGameState->Play("gamestate_phase3");
    }
    // A bar still below phase 3 is moved on as well, either at once or, while it is hidden, by way
    // of pendingPhase.
    if (currentPhase <= 2)
        instance->EnterPhase(3);
}

void Page_GameState::ShowGemsUI(bool /*flag*/)
{
    // The flag lets the entry clip play once; it can play again only after a phase change or a
    // reset has cleared the flag. The argument has no effect.
    if (showGemsUI)
        return;
    if (animGameState)
        animGameState->Play("gamestate_phasein_gems");
    showGemsUI = true;
}

void Page_GameState::ShowInventoryUI(bool /*flag*/)
{
    if (showInventoryUI)
        return;
    if (instance && instance->animInventoryButton)
        instance->animInventoryButton->Play("gamestate_inventory_enter");
    showInventoryUI = true;
}

void Page_GameState::ShowUI(UI element, bool show)
{
    switch (element) {
    case UI::STARS: ShowStarUI(show); break;
    case UI::GEMS: ShowGemsUI(show); break;
    case UI::TRUNK: ShowInventoryUI(show); break;
    case UI::ACHIEVEMENTS:
        // The clip plays only when the wanted state differs from the current one, so
        // ShowAchievementNotification can call this each time without restarting it.
        if (showAchievementsUI != show) {
            if (animGameState)
                animGameState->Play("gamestate_phase4_anim");
            showAchievementsUI = show;
        }
        break;
    default: break;
    }
}

// The ticket panel belongs to the travel board page, found under the menu's pages by name.
void Page_GameState::ShowTicketUI(bool show)
{
    if (!Menu::instance)
        return;
    engine::Node* board = Utils::Find(Menu::instance->GetNode(), "Page_TravelOverview");
    if (engine::Node* ticket = board ? board->Find("TICKET/ANIM") : nullptr)
        ticket->Object().SetActive(show);
}

// Badges

void Page_GameState::PulseShop(bool on)
{
    if (instance)
        SetActive(instance->pivotShopExclamation, on);
}

void Page_GameState::ShowAchievementNotification(int count)
{
    if (!instance)
        return;
    ShowUI(UI::ACHIEVEMENTS, true);
    SetActive(instance->pivotAchievementExclamation, true);
    SetLabelText(instance->labelAchievementCount, std::to_string(count));
    SetActive(instance->pivotAchievementNote, true);
    PlaySound("SND_ACHIEVEMENT_NOTE");
}

void Page_GameState::CheckAchievements()
{
    // While the bar is hidden or still sliding in, nothing is checked; Sequence_SlideIn does its
    // own check once the bar has arrived.
    if (!isGameStateShown || !showInfo)
        return;
    if (const int unlocked = Achievement::CheckAchievements(); unlocked > 0)
        ShowAchievementNotification(unlocked);
}

// Runs every frame from Tick, so the achievement and shop badges follow the current state. A badge
// switched by other code, as OnShop does, keeps that setting only until the next frame decides it
// afresh.
void Page_GameState::RefreshBadges()
{
    if (!Menu::IsActionAllowed(Menu::Action::SHOW_EXCLAMATIONS)) {
        SetActive(pivotAchievementExclamation, false);
        PulseShop(false);
        return;
    }
    const int unclaimed = Achievement::GetNumUnclaimedAchievements();
    SetActive(pivotAchievementExclamation, unclaimed > 0);
    if (unclaimed > 0 && labelAchievementCount)
        Utils::SetLabelInt(*labelAchievementCount, unclaimed);
    PulseShop(IsDailyGiftReady());
}

// Buttons

void Page_GameState::OnShop()
{
    if (!OnBoard())
        return;
    PulseShop(false);
    if (ShopHooks* shop = Hook<ShopHooks>::Get())
        shop->OpenMainShop();
}

// The list is not built yet: without its page the switch would strand the player on an empty screen.
void Page_GameState::OnAchievements()
{
    if (OnBoard() && Menu::HasPage(Menu::State::AchievementList))
        Menu::SetState(Menu::State::AchievementList);
}

void Page_GameState::OnInventory()
{
    if (!OnBoard())
        return;
    // Opening the trunk counts as having seen its badge. The idle clip replaces a pulse that may
    // still be running, and the ticket on the travel board is cancelled before the souvenirs open.
    SetActive(pivotTrunkExclamation, false);
    if (Visible(animInventoryButton))
        animInventoryButton->Play("gamestate_inventory_idle");
    if (Page_TravelOverview::instance)
        Page_TravelOverview::instance->OnCancelTicket();
    Page_Inventory::OpenSouvenirs();
}

void Page_GameState::OnCoinsClicked()
{
    if (!Menu::IsActionAllowed(Menu::Action::CAN_SHOW_MINI_SHOP))
        return;
    if (ShopHooks* shop = Hook<ShopHooks>::Get())
        shop->OpenCoinMenu();
}

void Page_GameState::OnTokensClicked()
{
    if (!Menu::IsActionAllowed(Menu::Action::CAN_SHOW_MINI_SHOP))
        return;
    if (ShopHooks* shop = Hook<ShopHooks>::Get())
        shop->OpenTokenMenu();
}

// Banner

void Page_GameState::ShowMessage(std::string_view title, std::string_view subtitle, bool autoClose)
{
    SetLabelText(labelMessageTitle, std::string(title));
    SetLabelText(labelMessageSubtitle, std::string(subtitle));
    // Without the stop, the timed close of an earlier banner could still be waiting and would shut
    // the new message too soon.
    StopAllSequences();
    StartSequence(Sequence_ShowMessage(autoClose));
}

void Page_GameState::CloseMessage() { StartSequence(Sequence_CloseMessage()); }

bool Page_GameState::IsMessageShown() const
{
    return Visible(pivotMessage) && animMessage && animMessage->IsPlaying();
}

void Page_GameState::OnUiMessage(std::string_view message)
{
    using Handler = void (Page_GameState::*)();
    // The UI addresses its handlers by name, so each entry must match the message text exactly. A
    // new button needs a row here, or its message ends in the warning below.
    static constexpr std::pair<std::string_view, Handler> handlers[] = {
        {"CloseMessage", &Page_GameState::CloseMessage},
        {"OnShop", &Page_GameState::OnShop},
        {"OnAchievements", &Page_GameState::OnAchievements},
        {"OnInventory", &Page_GameState::OnInventory},
        {"OnCoinsClicked", &Page_GameState::OnCoinsClicked},
        {"OnTokensClicked", &Page_GameState::OnTokensClicked},
        {"OnXPClicked", &Page_GameState::OnXPClicked},
    };
    for (const auto& [name, handler] : handlers)
        if (name == message) {
            (this->*handler)();
            return;
        }
    engine::Log::Warning("Page_GameState has no handler '" + std::string(message) + "'");
}

engine::Sequence Page_GameState::Sequence_ShowMessage(bool autoClose)
{
    SetActive(pivotMessage, true);
    if (animMessage)
        PlayAtOnce(*animMessage, "message_open");
    PlaySound("SND_BANNER_OPEN");
    // Without autoClose the banner stays open until CloseMessage is called.
    if (!autoClose)
        co_return;
    co_await engine::wait::Seconds {BannerSeconds};
    co_await Sequence_CloseMessage();
}

engine::Sequence Page_GameState::Sequence_CloseMessage()
{
    if (animMessage)
        animMessage->Play("message_close");
    PlaySound("SND_BANNER_CLOSE");
    // The banner stays active for half a second so that the closing clip can be seen; switching it
    // off at once would cut the clip off.
    co_await engine::wait::Seconds {0.5f};
    SetActive(pivotMessage, false);
}

// Slide-in and star arrival

engine::Sequence Page_GameState::Sequence_SlideIn()
{
    // This block runs only when the bar's object is still switched off, which is how InitSelf
    // leaves it. Later slide-ins keep the phase and the flags as they stand.
    if (pivotGameStateInfo && !pivotGameStateInfo->ActiveSelf()) {
        pivotGameStateInfo->SetActive(true);
        if (Page_Tutorial::IsTutorialInProgress()) {
            // currentPhase is set directly, not through SetPhase, so a phase asked for before the
            // bar appeared stays in pendingPhase. If that was 3, the EnterPhase call below goes
            // from 1 to 3; if it is still 0, that call returns without doing anything.
            currentPhase = 1;
            if (animGameState)
                PlayAtOnce(*animGameState, "gamestate_phase1");
            showInventoryUI = false;
        } else {
            // Outside the tutorial the bar starts complete. The object is activated above because
            // SetPhase plays its clip only on a visible bar. The two flags follow because phase 4
            // itself marks only the trunk as shown.
            SetPhase(4);
            showAchievementsUI = true;
            showGemsUI = true;
        }
    }
    if (animGameState)
        animGameState->PlayQueued("gamestate_in");
    if (currentPhase != pendingPhase)
        EnterPhase(pendingPhase);
    SetActive(pivotShopExclamation, IsDailyGiftReady());
    SetActive(pivotCoinPlus, !Page_Tutorial::IsTutorialInProgress1());
    const engine::Handle<engine::Animation> bar = animGameState;
    // The slide-in clip is queued and may not have started, so the first loop waits for its start
    // and the second for its end. With the second loop alone the sequence could run on before the
    // bar had moved. The handle is tested every frame because the animation may be gone after a
    // wait.
    while (bar && !bar->IsPlaying("gamestate_in"))
        co_await engine::wait::EndOfFrame {};
    while (bar && bar->IsPlaying("gamestate_in"))
        co_await engine::wait::EndOfFrame {};
    // The bar may have been dismissed while it was sliding in. SlideOut does not stop this
    // sequence, so it has to notice that itself, before it marks the bar as shown or raises notes.
    if (!showInfo)
        co_return;
    isGameStateShown = true;
    if (!Menu::IsActionAllowed(Menu::Action::SHOW_NOTIFICATIONS))
        co_return;
    const int unlocked = Achievement::CheckAchievements();
    if (unlocked > 0) {
        // If the achievement part is not in yet, it gets half a second to enter before the count
        // and the note appear on it.
        if (!showAchievementsUI) {
            ShowUI(UI::ACHIEVEMENTS, true);
            co_await engine::wait::Seconds {0.5f};
        }
        ShowAchievementNotification(unlocked);
    }
    const engine::DateTime now = engine::WallClock::Now();
    // The seconds are divided by 60 to compare in minutes. The gift note appears only when a gift
    // is ready and at least ShopNoteMinutes have passed since the last note, so frequent slide-ins
    // do not repeat it.
    if (!IsDailyGiftReady() || now.SecondsSince(timeOfLastShopNote) / 60 < ShopNoteMinutes)
        co_return;
    timeOfLastShopNote = now;
    ShowUI(UI::GEMS, true);
    SetActive(pivotShopExclamation, true);
    SetActive(pivotShopNote, true);
    PlaySound("SND_GIFT_NOTE");
}

void Page_GameState::SlideOut()
{
    if (animGameState)
        animGameState->PlayQueued("gamestate_out");
    SetActive(pivotAchievementNote, false);
    SetActive(pivotShopNote, false);
    // From here PulseMoney, PulseInventory and CheckAchievements do nothing until a slide-in has
    // completed again.
    isGameStateShown = false;
}

engine::Sequence Page_GameState::Sequence_AddXP(float value, bool gold)
{
    if (animStar)
        PlayAtOnce(*animStar, gold ? "star_acquire_gold" : "star_acquire");
    if (gold && pivotStarFolder)
        if (auto* area = pivotStarFolder->GetComponent<engine::Animation>())
            area->Play("starbar_flash_gold");
    co_await engine::wait::Seconds {0.25f};
    if (progressStarBar) {
        const engine::Handle<engine::ProgressBar> bar = progressStarBar;
        // The tween runs on after this sequence has moved on, so it holds its own copy of the
        // handle and checks it at each step. The InOutBack ease swings slightly past both ends
        // before it settles on the value.
        engine::Tweens::Value(Object(), bar->Value(), value, StarTweenSeconds, [bar](float v) {
            if (bar)
                bar->SetValue(v);
        }).SetEase(engine::Ease::InOutBack);
    }
    co_await engine::wait::Seconds {0.5f};
    PlaySound("SND_STARBAR_UP");
    // The text changes about 0.75 s after the start, while the one-second bar tween is still under
    // way. It is read from GameState at this moment, whereas the bar's target was fixed by
    // PulseStar.
    SetLabelText(labelStars, StarText());
}

// The per-frame step

void Page_GameState::Tick()
{
    UpdateVisibility();
    RefreshBadges();
    if (!labelMoney)
        if (engine::Node* node = GetNode().Find(MoneyLabelPath))
            labelMoney = engine::Handle<engine::Label>(node->Object().GetComponent<engine::Label>());
    BookPlayTime(engine::Time::deltaTime);
    CountDays();
    if (labelQuestions)
        Utils::SetLabelInt(*labelQuestions, GameState::GetNumTokens());
    RegenerateTokens();
    CountMoney(engine::Time::deltaTime);
    // Comes after UpdateVisibility, so a look that was waiting can be played in the same frame in
    // which its counter becomes visible.
    ApplyPendingLooks();
}

void Page_GameState::UpdateVisibility()
{
    const bool wanted = Menu::IsState(Menu::State::Tutorial) ? Page_Tutorial::ShouldGameStateBeShown()
                                                             : Menu::IsActionAllowed(Menu::Action::SHOW_GAME_STATE);
    // Only a change of the wanted state goes further; otherwise a new slide would start every
    // frame.
    if (wanted == showInfo)
        return;
    showInfo = wanted;
    if (!wanted) {
        SlideOut();
        return;
    }
    // If the bar is dismissed and wanted again quickly, the earlier slide-in may still be waiting.
    // Stopping it keeps two of them from running side by side and raising the same notes twice.
    StopSequence(slideIn);
    slideIn = StartSequence(Sequence_SlideIn());
}

// At most one second is booked per frame; the rest of a long frame is lost.
void Page_GameState::BookPlayTime(float seconds)
{
    if (!GameState::isPlaying)
        return;
    secondTimer = std::max(secondTimer, 0.0f) + seconds;
    if (secondTimer < 1)
        return;
    // The carry is held to one second. With 0.5 s on the timer, a frame of 2.7 s makes 3.2: one
    // second is booked now, 1.0 is kept for the next frame to book, and the other 1.2 s are
    // dropped.
    secondTimer = std::min(secondTimer - 1, 1.0f);
    ++GameState::secondsPlayed;
}

// A day is one pass of the sun over 180 degrees.
void Page_GameState::CountDays()
{
    if (!CameraController::instance)
        return;
    const float solar = CameraController::instance->solarLongitude;
    // Only the step across 180 counts: 179.5 to 180.5 adds a day, 181 to 182 does not. The angle
    // must first return to 180 or below before another day can be counted.
    if (solar > 180 && lastSolarLongitude <= 180)
        ++GameState::day;
    lastSolarLongitude = solar;
}

void Page_GameState::RegenerateTokens()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings)
        return;
    const int period = settings->tokenRegenerateSeconds;
    // The period is a divisor below, so zero or less has to stop here. The flag keeps the error to
    // a single log entry, although this runs every frame.
    if (period <= 0) {
        if (!badPeriodLogged)
            engine::Log::Error("GameSettings: tokenRegenerateSeconds is " + std::to_string(period) +
                ", so no token regenerates");
        badPeriodLogged = true;
        SetDial(0, colorTokenRegenInactive);
        return;
    }
    const int cap = settings->tokenRegenerateCap;
    const engine::DateTime now = engine::WallClock::Now();
    if (GameState::GetNumTokens() >= cap) {
        // At the cap the progress is frozen, not lost. The start time is moved along each frame to
        // stay tokenRegenSecondsPassed behind now: with 40 s already passed, the wait resumes at
        // 40 s as soon as a token is spent.
        GameState::tokenRegenTime = now.AddSeconds(-double(GameState::tokenRegenSecondsPassed));
        SetDial(float(GameState::tokenRegenSecondsPassed) / float(period), colorTokenRegenInactive);
        return;
    }
    const int elapsed = WholeSecondsSince(GameState::tokenRegenTime, now);
    // With a period of 300 s, 650 s elapsed make 2 tokens due. They are added one at a time until
    // the cap is reached, and the wait then starts anew from now, without carrying the remaining
    // 50 s over. A clock that was set back gives a negative time: no token is due, and SetDial
    // shows an empty dial.
    const int due = elapsed / period;
    if (due >= 1) {
        for (int i = 0; i < due && GameState::GetNumTokens() != cap; ++i) {
            Analytics::AddEvent("token_regen", Analytics::SendEvent::ALWAYS, "play_time", GameState::secondsPlayed / 60);
            GameState::SetNumTokens(GameState::GetNumTokens() + 1);
        }
        GameState::tokenRegenTime = now;
        GameState::tokenRegenSecondsPassed = 0;
    } else {
        GameState::tokenRegenSecondsPassed = elapsed;
    }
    SetDial(float(GameState::tokenRegenSecondsPassed) / float(period), colorTokenRegenActive);
}

void Page_GameState::SetDial(float fill, engine::Rgba color)
{
    if (!sprQuestionTimer)
        return;
    sprQuestionTimer->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
    sprQuestionTimer->SetColor(color);
}

// The label walks to the balance one step per 0.02 s of frame time, in steps that grow with the distance.
void Page_GameState::CountMoney(float seconds)
{
    if (!labelMoney)
        return;
    // The label's own text is the running value, so whatever is written there is where the count
    // goes on. Text that is not a number counts as 0.
    long long shown = Utils::ParseIntWithDefault(labelMoney->Text(), 0);
    const long long balance = GameState::GetMoney();
    if (shown == balance)
        return;
    moneyTimer -= seconds;
    bool stepped = false;
    // A long frame takes several steps: from a timer of 0, a frame of 0.05 s makes three and
    // leaves 0.01 s on the timer. The step is worked out anew each time, so the count slows down
    // as it nears the balance.
    while (moneyTimer <= 0) {
        moneyTimer += MoneyStepSeconds;
        const long long distance = balance - shown;
        // Once the balance is reached, the loop still runs until the timer is positive again, so
        // no leftover time turns into extra steps at the next change.
        if (distance == 0)
            continue;
        const long long step = CountUpStep(std::llabs(distance), currencyFactor);
        shown += distance > 0 ? step : -step;
        stepped = true;
    }
    // The text is written once after all steps of the frame, and not at all when no step was due.
    if (stepped)
        labelMoney->SetText(std::to_string(shown));
}

void Page_GameState::OnRemoved()
{
    // A newer page may already have registered itself in InitSelf; only the page that is still
    // registered may clear the pointer.
    if (instance == this)
        instance = nullptr;
}

// Puts the shared state back to its starting values and drops the handles into the scene. Until
// InitSelf has run again there is no instance, so calls that depend on it do nothing.
void Page_GameState::Reset()
{
    instance = nullptr;
    pivotGameStateInfo.Reset();
    animGameState.Reset();
    labelMoney.Reset();
    labelGems.Reset();
    currencyFactor = 10;
    showInfo = false;
    isGameStateShown = false;
    currentPhase = 0;
    pendingPhase = 0;
    showGemsUI = false;
    showInventoryUI = false;
    showAchievementsUI = false;
    secondTimer = 0;
    lastSolarLongitude = 0;
    moneyTimer = 0;
    timeOfLastShopNote = {};
    badPeriodLogged = false;
    pendingMoneyLook.reset();
    pendingTokensLook.reset();
}

} // namespace game
