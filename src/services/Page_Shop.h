#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string>
#include <string_view>

namespace engine {
class Animation;
class Camera;
class Label;
class SceneObject;
class ScrollView;
} // namespace engine

namespace game {

class AutoShopItem;

// The shop in three sizes: the full list of offers, a medium panel with one video offer, both in the
// shop's menu state, and a mini bar over the board, the walk or the arrival checks that never changes the
// menu state. The offers' buttons act only while the panel is open.
class Page_Shop : public Page, public engine::UiMessageReceiver {
public:
    enum class State { CLOSED, OPENING, OPEN, CLOSING, SHOWING_GIFT, SHOWING_AD, SHOWING_OFFERWALL };
    enum class Mode { MAIN, COINS, TOKENS, GEMS };
    enum class Size { MINI, MEDI, MAXI };

    static constexpr int NagInterval = 4;
    // Past this the mini bar closes itself, once the player can pay again.
    static constexpr float MiniTimeoutSeconds = 30;
    static constexpr float JumpSeconds = 3;
    // The list moves this many list units for a drag over the whole screen's height.
    static constexpr float ScrollPerScreen = -15.36f;
    static constexpr int OfferwallPolls = 8;
    static constexpr float OfferwallPollSeconds = 0.5f;

    static inline Page_Shop* instance = nullptr;

    State state = State::CLOSED;
    Mode mode = Mode::MAIN;
    Size size = Size::MAXI;
    bool mini = false;
    float miniTimeSinceOpened = 0;
    float dailyGiftJumpTimer = 0;

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::Animation> animMini;
    engine::Handle<engine::SceneObject> pivotMini;
    engine::Handle<engine::SceneObject> pivotMiniCoins;
    engine::Handle<engine::SceneObject> pivotMiniTokens;
    engine::Handle<engine::SceneObject> pivotMiniCoinsNotReady;
    engine::Handle<engine::SceneObject> pivotMiniTokensNotReady;
    engine::Handle<engine::SceneObject> pivotMediShop;
    engine::Handle<engine::SceneObject> pivotMediCoins;
    engine::Handle<engine::SceneObject> pivotMediTokens;
    engine::Handle<engine::SceneObject> pivotMediCoinsNotReady;
    engine::Handle<engine::SceneObject> pivotMediTokensNotReady;
    engine::Handle<engine::SceneObject> pivotMainShop;
    engine::Handle<engine::SceneObject> pivotBanner;
    engine::Handle<engine::SceneObject> pivotMainMenu;
    engine::Handle<engine::ScrollView> scrollView;
    engine::Handle<engine::SceneObject> pivotDailyGift;
    engine::Handle<engine::Animation> animDailyGift;
    engine::Handle<engine::SceneObject> pivotDailyGiftExclamation;
    engine::Handle<engine::SceneObject> labelDailyGiftTimer;
    engine::Handle<engine::SceneObject> pivotOfferwall;
    engine::Handle<engine::SceneObject> pivotOfferwallNotReady;
    engine::Handle<engine::SceneObject> pivotOfferwallChecking;
    engine::Handle<engine::SceneObject> btnExit;
    engine::Handle<engine::Camera> cam3DUI;
    PageTexts texts;

    static void OpenMainShop();
    // The argument is not consulted: the board and the nag counter decide the size.
    static void OpenCoinMenu(bool allowMediShop);
    static void OpenTokenMenu(bool allowMediShop);
    static int GetNagInterval() { return NagInterval; }
    static void CloseCoinMenu();
    static void CloseTokenMenu();
    static void CloseMenu();
    static bool IsCoinMenuOpen() { return false; }
    static bool IsTokenMenuOpen() { return false; }
    static bool IsMainMenuOpen();
    // Claimed last before today's local midnight.
    static bool IsDailyGiftReady();
    static void MakeDailyGiftReady(bool ready);

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    void OnOpenCoinMenu();
    void OnOpenTokenMenu();
    void OnOpenGemsMenu();
    void OnCloseShop();
    void OnBuyButton(AutoShopItem& item);
    void OnDailyGiftClicked(AutoShopItem& item);
    void OnWatchCoinVideo();
    void OnWatchVideo();
    void OnOpenOfferwall();
    void OnUiMessage(std::string_view message) override;

    void ReadFields(engine::FieldReader& fields) override;

    static void Reset() { instance = nullptr; }

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_OpenMainShop(Mode newMode, Size newSize);
    engine::Sequence Sequence_CloseShop();
    engine::Sequence Sequence_CloseMiniShop();
    engine::Sequence Sequence_ShowAd();
    engine::Sequence Sequence_OpenOfferWall();
    engine::Sequence Sequence_GoToGiftScreen(std::string productID);

    static void Open(Mode newMode, Size newSize);
    static void OpenVideoMenu(Mode newMode);
    // False for a request dropped because another panel is in the way.
    bool TakeRequest(Size newSize);
    void ShowPanels(Mode newMode, Size newSize);
    void StartVideo(Mode videoMode);
    void TickMini();
    void TickPanel();
    void TickDailyGift();
    void ShowOfferwallChecking(bool checking);
    void ScrollByDrag();
    bool ShortageOver() const;
    void PlaySnapped(const engine::Handle<engine::Animation>& animation, std::string_view clip);
    // The medium and full panels and their camera off.
    void HidePanels();
    void SwitchCamera(bool on);
};

} // namespace game
