#pragma once

#include "core/Page.h"

#include "engine/base/DateTime.h"
#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Label;
class Node;
class ProgressBar;
class SceneObject;
class Sprite;
} // namespace engine

namespace game {

// The status bar over the globe: coins, tokens with their regeneration dial, the stars towards the next
// level, the level, gems and the buttons with their badges, plus the message banner. It is the flight
// target of everything that flies to the purse. Its object stays on from start-up to quit, so its
// per-frame step (slide in and out, play time, days, token regeneration, the coin count-up) always runs.
class Page_GameState : public Page, public engine::UiMessageReceiver {
public:
    enum class UI : int { COINS = 0, TOKENS = 1, STARS = 2, GEMS = 3, TRUNK = 4, SHOP = 5, ACHIEVEMENTS = 6, STREAKBAR = 7 };

    static constexpr int NumStarIcons = 5;
    // Seconds of frame time one step of the coin count-up costs.
    static constexpr float MoneyStepSeconds = 0.02f;
    static constexpr float BannerSeconds = 4;

    static inline Page_GameState* instance = nullptr;
    static inline engine::Handle<engine::SceneObject> pivotGameStateInfo;
    static inline engine::Handle<engine::Animation> animGameState;
    static inline engine::Handle<engine::Label> labelMoney;
    static inline engine::Handle<engine::Label> labelGems;

    static inline int currencyFactor = 10;
    static inline bool showInfo = false;
    static inline bool isGameStateShown = false;
    static inline int currentPhase = 0;
    static inline int pendingPhase = 0;
    // The counters' looks asked for while they were hidden.
    static inline std::optional<bool> pendingMoneyLook;
    static inline std::optional<bool> pendingTokensLook;
    static inline bool showGemsUI = false;
    static inline bool showInventoryUI = false;
    static inline bool showAchievementsUI = false;
    static inline float secondTimer = 0;
    static inline float lastSolarLongitude = 0;
    static inline float moneyTimer = 0;
    // The minimum date until the first shop note, so the first one always shows.
    static inline engine::DateTime timeOfLastShopNote {};
    // Slide-ins this close to the last shop note show only the badge.
    static constexpr double ShopNoteMinutes = 2;

    engine::Handle<engine::Animation> animMoney;
    engine::Handle<engine::SceneObject> pivotCoinPlus;
    engine::Handle<engine::Animation> animCooldown;
    engine::Handle<engine::Label> labelQuestions;
    engine::Handle<engine::Sprite> sprQuestionTimer;
    engine::Rgba colorTokenRegenActive {1, 1, 1, 1};
    engine::Rgba colorTokenRegenInactive {0.5f, 0.5f, 0.5f, 1};
    engine::Handle<engine::SceneObject> pivotStarFolder;
    engine::Handle<engine::Animation> animStar;
    engine::Handle<engine::ProgressBar> progressStarBar;
    engine::Handle<engine::Label> labelStars;
    std::vector<engine::Handle<engine::Animation>> animStars;
    engine::Handle<engine::Animation> animStarLine;
    engine::Handle<engine::Label> labelXPLevel;
    engine::Handle<engine::Animation> animUIGems;
    engine::Handle<engine::SceneObject> pivotInventory;
    engine::Handle<engine::Animation> animInventoryButton;
    engine::Handle<engine::SceneObject> pivotTrunkExclamation;
    engine::Handle<engine::SceneObject> pivotShopExclamation;
    engine::Handle<engine::SceneObject> pivotShopNote;
    engine::Handle<engine::SceneObject> pivotAchievementExclamation;
    engine::Handle<engine::Label> labelAchievementCount;
    engine::Handle<engine::SceneObject> pivotAchievementNote;
    engine::Handle<engine::Animation> animStreakBar;
    engine::Handle<engine::SceneObject> pivotMessage;
    engine::Handle<engine::Animation> animMessage;
    engine::Handle<engine::Label> labelMessageTitle;
    engine::Handle<engine::Label> labelMessageSubtitle;
    std::vector<UI> listUIsShown;

    void InitSelf() override;

    // Counters, called by the game state's setters and the reward flows.
    static void UpdateMoney();
    static void PulseMoney();
    static void ChangeColorOfMoney(bool canAfford);
    void UpdateTokens();
    // Both sizes pulse alike.
    void PulseTokens(bool largePulse);
    static void ChangeColorOfTokens(bool hasTokens);
    static void ApplyPendingLooks();
    static void UpdateGems();
    static void PulseGems();
    static void ShakeGems();
    static void UpdateLevel();
    static void UpdateStars();
    static void RefreshFromGameState();
    // The index is not used: every star aims at the level's fraction now.
    static void PulseStar(int index, bool gold);
    static void PulseStars(bool on);
    static void PulseInventory();
    // The node things fly to for an element; null for SHOP and ACHIEVEMENTS and while there is no bar.
    static engine::Node* GetUINode(UI element);
    static bool IsGameStateShown() { return isGameStateShown; }

    // Phases: EnterPhase only raises (queued, waiting for the bar to show); SetPhase sets at once.
    void EnterPhase(int phase);
    void SetPhase(int phase);
    static void ShowStarUI(bool flag);
    static void ShowGemsUI(bool flag);
    static void ShowInventoryUI(bool flag);
    static void ShowUI(UI element, bool show);
    static void ShowTicketUI(bool show);

    static void PulseShop(bool on);
    static void ShowAchievementNotification(int count);
    // From the arrival checks and a popped cloud: announces the achievements unlocked now, while the bar shows.
    static void CheckAchievements();

    // The bar's buttons. Shop, achievements and trunk lead on only from the travel board; the coin and
    // token offers wherever the mini shop may open.
    void OnShop();
    void OnAchievements();
    void OnInventory();
    void OnCoinsClicked();
    void OnTokensClicked();
    void OnXPClicked() {}

    void ShowMessage(std::string_view title, std::string_view subtitle, bool autoClose);
    void CloseMessage();
    bool IsMessageShown() const;

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

    static void Reset();

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_SlideIn();
    engine::Sequence Sequence_AddXP(float value, bool gold);
    engine::Sequence Sequence_ShowMessage(bool autoClose);
    engine::Sequence Sequence_CloseMessage();

    void UpdateVisibility();
    void RefreshBadges();
    void SlideOut();
    void PlayPhaseQueued(int phase);
    void PlayPhaseAtOnce(int phase);
    static void BookPlayTime(float seconds);
    static void CountDays();
    void RegenerateTokens();
    void CountMoney(float seconds);
    void SetDial(float fill, engine::Rgba color);
    engine::Animation* GemCounter() const;

    engine::SequenceHandle slideIn;
    static inline bool badPeriodLogged = false;
};

} // namespace game
