#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/ui/UiCallbackList.h"
#include "engine/ui/UiMessageReceiver.h"

namespace engine {
class Animation;
class Label;
class SceneObject;
} // namespace engine

namespace game {

class AutoButton;
class City;
class Connection;
class GeoPos;
class PhotoBooth;

// The travel board, the player's resting screen on the globe: taps on connected cities open their
// ticket (or the gem unlock of a locked connection), the buy button starts the walk, the round sign
// pins the current city's cooldown or completion to it and the centre button brings the avatar back.
// It stays shown through the walk and the cut-scenes, so the itinerary ticket stays on screen.
class Page_TravelOverview : public Page, public engine::UiMessageReceiver {
public:
    // Globe units between the camera's ground point and a city it may open a ticket for.
    static constexpr float MaxTicketDistance = 3;
    // A tap this soon after the city tap cannot cancel the ticket it opened.
    static constexpr float CancelGuardSeconds = 0.25f;
    static constexpr float CenterButtonOutDistance = 2;
    static constexpr float CenterButtonInDistance = 1.5f;
    static constexpr float TapRayLength = 100;

    engine::Handle<engine::Animation> animCenterButton;
    engine::Handle<engine::SceneObject> pivotMenuButton;
    engine::Handle<PhotoBooth> photoBooth;
    engine::Handle<engine::SceneObject> pivotBuy;
    engine::Handle<engine::SceneObject> btnBuy;
    engine::Handle<engine::Animation> animBuy;
    engine::Rgba colorAfford {1, 1, 1, 1};
    engine::Rgba colorCantAfford {1, 0.3f, 0.3f, 1};
    engine::Handle<engine::SceneObject> pivotUnlockConnection;
    engine::Handle<engine::Animation> animUnlockConnection;
    engine::Handle<engine::Label> labelUnlockConnectionPrice;
    engine::Handle<AutoButton> btnUnlockConnection;
    engine::Handle<engine::SceneObject> pivotRoundTimer;
    engine::Handle<engine::Animation> animItineraryShowHide;
    engine::Handle<engine::Animation> animItineraryTravel;
    engine::Handle<engine::Animation> animRoundTimer;
    engine::Handle<engine::Animation> animRoundComplete;
    // Whichever of the two faces of the round sign is in use.
    engine::Handle<engine::Animation> animRound;
    engine::Handle<engine::Label> labelTicketHeader;
    engine::Handle<engine::Label> labelRoundCompletion;
    // Run after every accepted city tap.
    engine::UiCallbackList onCityClick;

    static inline Page_TravelOverview* instance = nullptr;
    // The selected destination; null when no ticket is open.
    static inline City* cityDestination = nullptr;
    // Never cleared: positions the buy panel while it closes.
    static inline City* cityLastKnownDestination = nullptr;
    static inline Connection* connectionSelected = nullptr;
    static inline float timeSinceCityClick = 0;
    static inline float timeSinceCityArrival = 0;
    static inline bool centerButtonShown = false;
    static inline bool ticketShown = false;
    static inline bool ticketBuyShown = false;
    static inline bool ticketUnlockShown = false;
    static inline int ticketBuyPrice = 0;
    static inline bool ticketBuyCanAfford = false;
    static inline bool ticketBuyIsReady = false;
    static inline bool roundSignShown = false;
    static inline bool roundSignClosed = false;
    static inline bool alreadyShowedTokenSign = false;
    // The coin counter shows red for the open ticket's price.
    static inline bool moneyShownShort = false;
    static inline bool isCityComplete = false;
    static inline bool isRoundDone = false;

    static bool CanAffordToTravel();
    static bool IsBuyButtonEnabled() { return ticketBuyShown; }
    static bool IsUnlockButtonEnabled() { return ticketUnlockShown; }
    // Whether a tap on the city would open its ticket now (the board's rules, without the state).
    static bool IsCityAcceptable(const City& city);
    // Whether the round sign wants to show for its city (before the closed flag, the view and the state).
    static bool WantsRoundSign(const City& city);
    // The camera's geo position at altitude 0; the current city's when there is no camera.
    static GeoPos CameraGroundPoint();
    static void Reset();

    void OnCityClicked(City& city);
    void OnCancelTicket();
    void HideBuyButton();
    void OnBuyTicket();
    void OnBuyTicketButCantAfford();
    void OnUnlockConnection();
    void OnMenu();
    void OnRoundTimerClicked();
    void OnCenter();
    void OnCloseTimer() { roundSignClosed = true; }
    // The current city faces the camera within 60 degrees.
    static bool IsRoundTimerInView();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    void ChangePage(Menu::State oldState, Menu::State newState) override;

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void LateTick() override;
    void OnRemoved() override;

private:
    // False when the frame's step ends early (the back key).
    bool TickInput(float dt);
    void ResolveTap();
    void TickTicket();
    void TickCenterButton();
    void TickRoundSign();
    void PlacePanels();
    void ShowRoundFace(bool complete);
    void ColourPrice(bool red);
    void SetBuyButtonLook(bool lockedConnection);
    void SetBuyAvailable(bool available);
    static void MarkMoney(bool canAfford);
    void RefreshAutoLabels();
};

} // namespace game
