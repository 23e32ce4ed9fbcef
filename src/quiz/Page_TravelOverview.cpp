/*
 * Runs the board's frame and button logic: Tick turns taps into an open ticket, and LateTick
 * places the panels once the frame's input is handled. A tap goes through ResolveTap to
 * OnCityClicked, which stores the destination, connection and price in static members; TickTicket
 * then compares these with the purse, and the buy and unlock handlers act on them. Buying hands
 * over to Page_Travel, while a cancel, a drift out of range or a fresh activation closes the
 * ticket. The clips are played on changes of the shown flags, so flag and animation have to be
 * changed together.
 */
#include "quiz/Page_TravelOverview.h"

#include "quiz/Page_Travel.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"
#include "quiz/ShortageNote.h"

#include "characters/CharacterController.h"
#include "core/Analytics.h"
#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionHooks.h"
#include "core/ShopHooks.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"
#include "globe/AutoButton.h"
#include "globe/AutoLabel.h"
#include "globe/CameraController.h"
#include "globe/GlobeInteraction.h"
#include "globe/InputController.h"
#include "globe/PhotoBooth.h"
#include "globe/SoundManager.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/CutSceneHooks.h"
#include "world/GeoPos.h"
#include "world/ItemTravelHooks.h"
#include "world/MissionCharacterHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

#include <string>

namespace game {

namespace {

// Node paths looked up from the page's own node. They follow the names in the scene hierarchy, and
// a path that finds nothing is skipped where it is used.
constexpr std::string_view TicketPrice = "TICKET/ANIM/PIVOT/MAIN_CONTAINER/PRICE";
constexpr std::string_view TicketPriceAmount = "TICKET/ANIM/PIVOT/MAIN_CONTAINER/PRICE/AMOUNT";
constexpr std::string_view BuyButtonAmount = "TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY/AMOUNT";

bool InState(Menu::State s) { return Menu::IsState(s); }

// False when no ProgressionHooks are registered, so without them the board follows its ordinary
// state rules.
bool FirstTutorialStage()
{
    ProgressionHooks* progression = Hook<ProgressionHooks>::Get();
    return progression && progression->IsTutorialInProgress1();
}

void Play(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (engine::Animation* a = anim.Get())
        a->Play(clip);
}

// Used where the clip's pose has to be applied at once, such as setting the ticket hidden or off.
// Sample is called only when Play reports that the clip started.
void PlaySampled(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (engine::Animation* a = anim.Get(); a && a->Play(clip))
        a->Sample();
}

void PlayIfActive(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (engine::Animation* a = anim.Get(); a && a->Object().ActiveInHierarchy())
        a->Play(clip);
}

// True while the panel is in motion with one of these two clips. The buy and unlock handlers
// ignore a press during that time, so a second press on a closing panel does not pay again.
bool OpeningOrClosing(const engine::Handle<engine::Animation>& anim)
{
    const engine::Animation* a = anim.Get();
    return a && (a->IsPlaying("ticket_buy_open") || a->IsPlaying("ticket_buy_close"));
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

void SetActive(engine::Node* node, bool active)
{
    if (node)
        node->Object().SetActive(active);
}

void SetText(const engine::Handle<engine::Label>& label, std::string text)
{
    if (engine::Label* l = label.Get())
        l->SetText(std::move(text));
}

// The lookup starts from GameState::currentCity at the moment of the call, so the answer changes
// once a walk makes another city current. Null means either no current city or no connection.
Connection* ConnectionFromCurrentTo(const City& city)
{
    City* current = GameState::currentCity;
    return current ? current->GetConnectionTo(city) : nullptr;
}

} // namespace

// The strings are the lookup keys of the stored fields, so renaming a member does not call for a
// new key, but changing a key loses its value. A handle left unset is tested where it is used and
// merely drops its part of the board.
void Page_TravelOverview::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("animCenterButton", animCenterButton);
    fields.Ref("pivotMenuButton", pivotMenuButton);
    fields.Ref("photoBooth", photoBooth);
    fields.Ref("pivotBuy", pivotBuy);
    fields.Ref("btnBuy", btnBuy);
    fields.Ref("animBuy", animBuy);
    fields.Read("colorAfford", colorAfford);
    fields.Read("colorCantAfford", colorCantAfford);
    fields.Ref("pivotUnlockConnection", pivotUnlockConnection);
    fields.Ref("animUnlockConnection", animUnlockConnection);
    fields.Ref("labelUnlockConnectionPrice", labelUnlockConnectionPrice);
    fields.Ref("btnUnlockConnection", btnUnlockConnection);
    fields.Ref("pivotRoundTimer", pivotRoundTimer);
    fields.Ref("animItineraryShowHide", animItineraryShowHide);
    fields.Ref("animItineraryTravel", animItineraryTravel);
    fields.Ref("animRoundTimer", animRoundTimer);
    fields.Ref("animRoundComplete", animRoundComplete);
    fields.Ref("labelTicketHeader", labelTicketHeader);
    fields.Ref("labelRoundCompletion", labelRoundCompletion);
    onCityClick.Read(fields, "onCityClick");
}

// Buttons reach their handlers by name. A misspelt name has no effect on the board beyond the
// warning, so the log is the place to look when a button seems dead.
void Page_TravelOverview::OnUiMessage(std::string_view message)
{
    if (message == "OnBuyTicket")
        OnBuyTicket();
    else if (message == "OnBuyTicketButCantAfford")
        OnBuyTicketButCantAfford();
    else if (message == "OnUnlockConnection")
        OnUnlockConnection();
    else if (message == "OnMenu")
        OnMenu();
    else if (message == "OnRoundTimerClicked")
        OnRoundTimerClicked();
    else if (message == "OnCenter")
        OnCenter();
    else if (message == "OnCloseTimer")
        OnCloseTimer();
    else if (message == "OnCancelTicket")
        OnCancelTicket();
    else
        engine::Log::Warning("Page_TravelOverview has no handler '" + std::string(message) + "'");
}

// --- Entering and leaving ---

void Page_TravelOverview::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    // The flag and the button's offset position have to agree: TickCenterButton plays the slide-in
    // only when the flag changes from false to true.
    centerButtonShown = false;
    if (engine::Animation* center = animCenterButton.Get())
        center->GetNode().SetLocalPosition({-300, 0, 0});
    ticketShown = false;
    HideBuyButton();
}

// Starts the board without a selection but keeps cityLastKnownDestination. The order matters in
// places: the completion flags are refreshed before the round face is chosen from them, and the
// sign is switched off together with its flag so that TickRoundSign sees a change and plays the
// opening clip.
void Page_TravelOverview::ActivatePage(Menu::State /*oldState*/)
{
    GameState::isPlaying = true;
    roundSignClosed = false;
    // The object is still active when coming back from a walk or a cut-scene, because
    // DeactivatePage leaves it on for those. The ticket is then left as it stands; it is put into
    // its hidden pose only after a real switch-off, and only if ticketShown agrees.
    if (!Object().ActiveSelf()) {
        Object().SetActive(true);
        if (!ticketShown)
            PlaySampled(animItineraryShowHide, "ticket_set_hidden");
    }
    cityDestination = nullptr;
    // A tap writes the header; the ticket shows before any tap (on a continued game), so it starts titled.
    SetText(labelTicketHeader, engine::Localization::Get("ticket"));
    RefreshAutoLabels();
    PlaySampled(animItineraryTravel, "ticket_off");
    HideBuyButton();
    connectionSelected = nullptr;
    City* current = GameState::currentCity;
    // Both flags are snapshots taken on entry. WantsRoundSign reads them instead of asking the
    // city again, so a change in completion shows at the next activation.
    isCityComplete = current && current->IsComplete();
    isRoundDone = current && current->IsRoundDone();
    ShowRoundFace(current && current->IsReady() && isCityComplete);
    SetActive(pivotRoundTimer, false);
    roundSignShown = false;
    if (current)
        Page_Travel::InitAvatar(*current);
    timeSinceCityArrival = 0;
    SetActive(pivotMenuButton, Menu::IsActionAllowed(Menu::Action::PAUSE_GAME));
    GlobeInteraction::isZoomable = true;
}

// Swaps the two faces and points animRound at the one in use, which is the animation TickRoundSign
// drives. If that face is not set, animRound becomes empty and the sign changes without a clip.
void Page_TravelOverview::ShowRoundFace(bool complete)
{
    engine::Animation* shown = (complete ? animRoundComplete : animRoundTimer).Get();
    engine::Animation* hidden = (complete ? animRoundTimer : animRoundComplete).Get();
    animRound = shown ? engine::Handle<engine::Animation>(*shown) : engine::Handle<engine::Animation>();
    if (shown)
        shown->Object().SetActive(true);
    if (hidden)
        hidden->Object().SetActive(false);
    if (complete && GameState::currentCity)
        SetText(labelRoundCompletion, Utils::FormatOne("city_is_x_complete", std::to_string(GameState::currentCity->GetPercentage())));
}

// The menu state read here is taken as the one being entered. Clearing alreadyShowedTokenSign lets
// the hint about missing tokens appear again on the next visit.
void Page_TravelOverview::DeactivatePage()
{
    const Menu::State next = Menu::GetState();
    if (next != Menu::State::Travel && next != Menu::State::CutScene)
        Object().SetActive(false);
    alreadyShowedTokenSign = false;
}

// DeactivatePage keeps the object on for a cut-scene, so a change to RegionUnlock needs its own
// switch-off here.
void Page_TravelOverview::ChangePage(Menu::State /*oldState*/, Menu::State newState)
{
    if (newState == Menu::State::RegionUnlock)
        Object().SetActive(false);
}

// Snaps both panels off without a closing animation, unlike OnCancelTicket, and leaves
// cityDestination alone. A caller that also wants the selection gone has to clear it, as
// ActivatePage does.
void Page_TravelOverview::HideBuyButton()
{
    PlayIfActive(animBuy, "ticket_buy_off");
    PlayIfActive(animUnlockConnection, "ticket_buy_off");
    ticketBuyShown = ticketUnlockShown = false;
    // With the ticket's price gone from the screen, nothing is left that the purse falls short of.
    if (moneyShownShort)
        MarkMoney(true);
}

void Page_TravelOverview::RefreshAutoLabels()
{
    for (AutoLabel* label : Object().GetComponentsInChildren<AutoLabel>(true))
        label->RefreshNow();
}

// --- Queries ---

bool Page_TravelOverview::CanAffordToTravel()
{
    if (connectionSelected && connectionSelected->locked)
        return false;
    return GameState::GetMoney() >= ticketBuyPrice;
}

// With neither a camera controller nor a current city the result is a default GeoPos, so callers
// get a position in any case.
GeoPos Page_TravelOverview::CameraGroundPoint()
{
    if (CameraController::instance)
        return CameraController::instance->cameraGeoPos.GetElevated(0);
    return GameState::currentCity ? GameState::currentCity->geopos.GetElevated(0) : GeoPos();
}

// The city that is already selected is refused, so tapping it again neither reopens its ticket nor
// restarts the cancel guard. It becomes acceptable again once the selection is cleared.
bool Page_TravelOverview::IsCityAcceptable(const City& city)
{
    const Connection* connection = ConnectionFromCurrentTo(city);
    return connection && connection->step <= 1 && &city != cityDestination &&
        city.geopos.GetDistTo(CameraGroundPoint()) <= MaxTicketDistance;
}

// A city that is not ready wants the sign. A ready one wants it only when it was complete and its
// round done on entry; ready but incomplete gives false.
bool Page_TravelOverview::WantsRoundSign(const City& city)
{
    const bool ready = city.IsReady();
    return ready && isCityComplete ? isRoundDone : !ready;
}

bool Page_TravelOverview::IsRoundTimerInView()
{
    const City* city = GameState::currentCity;
    const engine::Camera* camera = engine::Camera::Main();
    if (!city || !camera)
        return false;
    const engine::Vec3 at = city->GetNode().Position();
    // The normalized position serves as the city's outward normal, which takes the globe's centre
    // to be the world origin. With the view direction running from camera to city, a city seen
    // head-on gives -1 and one at the globe's edge about 0. A city tilted 70 degrees away gives
    // about -0.34 and fails the -0.5 limit.
    const engine::Vec3 n = engine::math::Normalized(at);
    const engine::Vec3 v = engine::math::Normalized(at - camera->GetNode().Position());
    return engine::math::Dot(n, v) <= -0.5f;
}

// --- Per frame ---

void Page_TravelOverview::Tick()
{
    const float dt = engine::Time::deltaTime;
    timeSinceCityClick += dt;
    // During the first tutorial stage the board also takes input in other menu states, except
    // while the avatar walks. OnCityClicked makes the same allowance for the tutorial.
    const bool takesInput = InState(Menu::State::Overview_Travel) ||
        (FirstTutorialStage() && !InState(Menu::State::Travel));
    if (takesInput && !TickInput(dt))
        return;
    TickTicket();
    TickCenterButton();
}

bool Page_TravelOverview::TickInput(float dt)
{
    timeSinceCityArrival += dt;
    // Waits until the board has taken input for more than a second since activation, then shows
    // the hint once. It needs both an empty token count and at least one unavailable question spot
    // in the current city. Buying a ticket or leaving the page rearms it.
    if (timeSinceCityArrival > 1 && GameState::GetNumTokens() <= 0 && !alreadyShowedTokenSign) {
        if (QuestionController::CountQuestionSpots(GameState::currentCity, QuestionSpot::Style::UNAVAILABLE) > 0) {
            if (ShopHooks* shop = Hook<ShopHooks>::Get())
                shop->OpenTokenMenu();
            else
                ShortageNote::NotEnoughTokens();
            alreadyShowedTokenSign = true;
        }
    }
    if (Menu::IsActionAllowed(Menu::Action::PAUSE_GAME) && engine::Input::GetKey(engine::Key::Escape)) {
        Menu::SetState(Menu::State::FrontPage);
        // The menu has just left this screen, so Tick skips its ticket and centre button steps for
        // this frame.
        return false;
    }
    if (GameState::canGlobeBeRotated)
        GlobeInteraction::PerformGlobeDragging(true);
    else
        CameraController::ApplyFocusToGlobe();
    if (InputController::IsPressed() || InputController::IsReleased())
        ResolveTap();
    return true;
}

// Casts a ray through the pointer and maps the hit to a city. A press merely marks the city as
// selected; the ticket opens on a release that counts as a click. Being connected is enough for
// the mark, while distance and step count are checked later by IsCityAcceptable.
void Page_TravelOverview::ResolveTap()
{
    // Any release lets the pressed city go, also one that lands off it.
    if (InputController::IsReleased())
        CityController::selectedCity = {};
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return;
    engine::RaycastHit hit;
    const engine::Ray ray = camera->ScreenPointToRay(InputController::GetPos());
    if (!engine::Physics::Raycast(ray, TapRayLength, engine::Layers::Mask({"Click"}), hit))
        return;
    const engine::Collider* collider = hit.collider.Get();
    if (!collider)
        return;
    const engine::Node& node = collider->GetNode();
    City* city = CityController::FindCityByPivot(node.Object());
    // An item can stand in for a city: the parent of the hit node is looked up among the items,
    // and a match replaces whatever city the pivot lookup found.
    if (ItemTravelHooks* items = Hook<ItemTravelHooks>::Get(); items && node.Parent())
        if (City* itemCity = items->CityOfItemAt(node.Parent()->Object()))
            city = itemCity;
    if (!city || !InputController::GetCapture().empty() || !ConnectionFromCurrentTo(*city))
        return;
    if (InputController::IsPressed())
        CityController::selectedCity = city;
    if (InputController::IsReleased() && InputController::IsClicked()) {
        InputController::BreakClick();
        OnCityClicked(*city);
    }
}

// Keeps the itinerary ticket's visibility and the open purchase in step with the game. The show
// and hide clips start only when the wanted state differs from ticketShown, so they are not
// restarted on each frame.
void Page_TravelOverview::TickTicket()
{
    CutSceneHooks* scenes = Hook<CutSceneHooks>::Get();
    const bool blinds = scenes && scenes->AreBlindsDown();
    const bool shown = CameraController::IsGameBoardActive() && !InState(Menu::State::RegionUnlock) && !blinds &&
        CameraController::IsHUDActive();
    if (shown != ticketShown) {
        Play(animItineraryShowHide, shown ? "ticket_show" : "ticket_hide");
        ticketShown = shown;
    }
    if (!ticketBuyShown)
        return;
    // The ticket was opened for a city that was not ready at the tap. Once that city becomes ready
    // the ticket is closed, and a new tap opens one with the current readiness. If the cancel
    // guard still holds, the next frame tries again.
    if (!ticketBuyIsReady) {
        if (cityDestination && cityDestination->IsReady())
            OnCancelTicket();
        return;
    }
    const bool now = CanAffordToTravel();
    if (ticketBuyCanAfford && !now)
        SetBuyAvailable(false);
    else if (!ticketBuyCanAfford && now)
        SetBuyAvailable(true);
    // The two flags have opposite senses, so equal values mean the counter's colour is out of
    // date. With a price of 50 and 40 coins, moneyShownShort is true and now is false, and nothing
    // happens; at 60 coins both are true and the counter is turned back.
    if (moneyShownShort == now)
        MarkMoney(now);
}

// The coin counter turns red for a ticket the purse cannot pay, and only as long as that holds: coins
// earned meanwhile or a ticket closed turn it back.
void Page_TravelOverview::MarkMoney(bool canAfford)
{
    moneyShownShort = !canAfford;
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->ChangeColorOfMoney(canAfford);
}

// Changes the colour and the AutoButton's availability together, so the look and the press
// behaviour agree.
void Page_TravelOverview::SetBuyAvailable(bool available)
{
    engine::SceneObject* button = btnBuy.Get();
    if (!button)
        return;
    if (auto* widget = button->GetComponent<engine::Widget>())
        widget->SetColor(available ? colorAfford : colorCantAfford);
    if (auto* auto_button = button->GetComponent<AutoButton>())
        auto_button->isAvailable = available;
}

// The two distances form a dead band that stops the button from flickering. It comes in beyond 2
// units and leaves below 1.5, so at 1.8 it stays as it was. When the focus action is not allowed
// it leaves at any distance. The photo booth object follows the same flag.
void Page_TravelOverview::TickCenterButton()
{
    const engine::Node* avatar = Page_Travel::pivotAvatarStatic ? &Page_Travel::pivotAvatarStatic->GetNode() : nullptr;
    if (!avatar)
        return;
    const float d = engine::math::Length(avatar->Position() - CameraGroundPoint().GetWorldPos());
    const bool allowed = Menu::IsActionAllowed(Menu::Action::FOCUS_ON_AVATAR);
    const bool out = centerButtonShown ? !(d < CenterButtonInDistance || !allowed) : (d > CenterButtonOutDistance && allowed);
    if (out == centerButtonShown)
        return;
    Play(animCenterButton, out ? "button_in_from_left" : "button_out_to_left");
    centerButtonShown = out;
    if (PhotoBooth* booth = photoBooth.Get())
        booth->Object().SetActive(out);
}

void Page_TravelOverview::LateTick()
{
    TickRoundSign();
    PlacePanels();
    // OnCityClicked sets both city pointers together and Reset clears both, so a destination
    // implies a valid last known one here. The limit equals the one for opening a ticket, so
    // dragging the globe more than 3 units away closes it.
    if (cityDestination &&
        (cityLastKnownDestination->geopos.GetDistTo(CameraGroundPoint()) > MaxTicketDistance ||
            !CameraController::IsGameBoardActive()))
        OnCancelTicket();
}

// Opens or closes the sign when the wanted state changes, then pins it to the city's pivot for as
// long as it is active.
void Page_TravelOverview::TickRoundSign()
{
    City* city = GameState::currentCity;
    // By the time the walk runs, the destination is already the current city. Using the city left
    // keeps the sign over it while the closing clip plays, instead of jumping ahead.
    if (InState(Menu::State::Travel) && Page_Travel::cityDeparture)
        city = Page_Travel::cityDeparture;
    if (!city)
        return;
    const bool wanted = WantsRoundSign(*city) && !roundSignClosed && IsRoundTimerInView() &&
        InState(Menu::State::Overview_Travel);
    if (wanted != roundSignShown) {
        // Activated for closing as well as opening, because the pivot may have been switched off
        // by ActivatePage and the clip needs an active object.
        SetActive(pivotRoundTimer, true);
        if (engine::Animation* round = animRound.Get()) {
            round->Stop();
            if (wanted) {
                round->Play("timer_open");
                round->PlayQueued("btn_wiggle_idle");
                round->Sample();
            } else {
                round->Play("timer_close");
            }
        }
        roundSignShown = wanted;
    }
    engine::SceneObject* sign = pivotRoundTimer.Get();
    const engine::SceneObject* pivot = city->GetRoundPivotRoot();
    if (sign && pivot && sign->ActiveInHierarchy())
        Utils::SetUiPositionOfUiPivot(sign->GetNode(), Utils::GetUiPositionOfWorldPivot(pivot->GetNode()));
}

// The buy panel follows the last known city and so keeps its place after a cancel. The unlock
// panel needs a current selection, and stays where it was last put once that is cleared.
void Page_TravelOverview::PlacePanels()
{
    const engine::Camera* camera = engine::Camera::Main();
    const engine::UiRoot* ui = engine::UiRoot::Main();
    if (engine::SceneObject* buy = pivotBuy.Get(); buy && cityLastKnownDestination && camera && ui) {
        const engine::Vec3 screen = camera->WorldToScreenPoint(cityLastKnownDestination->GetNode().Position());
        buy->GetNode().SetPosition(ui->ScreenToWorld(engine::Vec2(screen)));
    }
    if (engine::SceneObject* unlock = pivotUnlockConnection.Get(); unlock && connectionSelected && cityDestination)
        Utils::SetUiPositionOfUiPivot(unlock->GetNode(), Utils::GetUiPositionFromWorldPos(cityDestination->GetNode().Position()));
}

// --- Tickets ---

void Page_TravelOverview::OnCityClicked(City& city)
{
    if (!InState(Menu::State::Overview_Travel) && !FirstTutorialStage())
        return;
    if (!IsCityAcceptable(city))
        return;
    Connection* connection = ConnectionFromCurrentTo(city);
    cityDestination = cityLastKnownDestination = &city;
    RefreshAutoLabels();
    connectionSelected = connection;
    const int price = connection->cost;
    const bool canAfford = GameState::GetMoney() >= price;
    ColourPrice(price > GameState::GetMoney());
    timeSinceCityClick = 0;
    SoundManager::PlaySound("SND_CITYSPOT_CLICK");
    MarkMoney(canAfford);
    SetText(labelTicketHeader, engine::Localization::Get("ticket"));
    AutoButton* buy = btnBuy ? btnBuy->GetComponent<AutoButton>() : nullptr;
    // Availability and clips are in place before Open is called further down. A short purse
    // changes only the opening clip to the red one; the idle clip is the same in both cases.
    if (buy) {
        buy->isAvailable = canAfford;
        buy->animOpen = "ticket_buy_open";
        buy->animIdle = "ticket_buy_idle";
        buy->animOpenUnavailable = "ticket_buy_open_red";
        buy->animIdleUnavailable = "ticket_buy_idle";
    }
    if (connection->locked) {
        SetText(labelTicketHeader, engine::Localization::Get("connection"));
        if (engine::Node* amount = Object().GetNode().Find(BuyButtonAmount))
            if (auto* label = amount->Object().GetComponent<engine::Label>())
                Utils::SetLabelInt(*label, price);
        if (engine::Label* label = labelUnlockConnectionPrice.Get())
            Utils::SetLabelInt(*label, connection->unlockPrice);
        if (AutoButton* unlock = btnUnlockConnection.Get()) {
            // With 5 gems and an unlock price of 8 the button opens as unavailable.
            // OnUnlockConnection tests the gems again at the press, so this value governs the
            // button and not the payment.
            unlock->isAvailable = GameState::GetNumGems() >= connection->unlockPrice;
            unlock->Open();
        }
        Play(animBuy, "ticket_buy_off");
        ticketUnlockShown = true;
    } else {
        Play(animUnlockConnection, "ticket_buy_off");
    }
    SetBuyButtonLook(connection->locked);
    if (!connection->locked) {
        ticketBuyShown = true;
        if (buy)
            buy->Open();
    }
    onCityClick.Invoke();
    // These values record the situation at the tap. TickTicket later compares the live purse and
    // the city's live readiness with them.
    ticketBuyCanAfford = canAfford;
    ticketBuyPrice = price;
    ticketBuyIsReady = city.IsReady();
}

void Page_TravelOverview::ColourPrice(bool red)
{
    const engine::Rgba colour = red ? engine::Rgba {1, 0, 0, 1} : engine::Rgba {1, 1, 1, 1};
    for (std::string_view path : {TicketPrice, TicketPriceAmount})
        if (engine::Node* node = Object().GetNode().Find(path))
            if (auto* widget = node->Object().GetComponent<engine::Widget>())
                widget->SetColor(colour);
}

// Shows the gem for a locked connection and the coin for an open one. The clock parts are switched
// off in both cases, so any earlier look of the button is overwritten.
void Page_TravelOverview::SetBuyButtonLook(bool lockedConnection)
{
    engine::SceneObject* button = btnBuy.Get();
    if (!button)
        return;
    const engine::Node& root = button->GetNode();
    SetActive(Utils::Find(root, "SPR_COIN"), !lockedConnection);
    SetActive(Utils::Find(root, "SPR_GEM"), lockedConnection);
    SetActive(Utils::Find(root, "SPR_CLOCK"), false);
    SetActive(Utils::Find(root, "AMOUNT"), true);
    SetActive(Utils::Find(root, "TXT_CLOCK"), false);
}

void Page_TravelOverview::OnCancelTicket()
{
    // OnCityClicked sets the timer to 0, so a cancel arriving 0.1 seconds after the tap is dropped
    // and one at 0.3 seconds goes through. The per-frame callers repeat their request while the
    // reason lasts, so for them the guard only delays the closing.
    if (timeSinceCityClick < CancelGuardSeconds || !cityDestination)
        return;
    cityDestination = nullptr;
    if (moneyShownShort)
        MarkMoney(true);
    if (ticketBuyShown) {
        Play(animBuy, "ticket_buy_close");
        ticketBuyShown = false;
    }
    if (ticketUnlockShown) {
        Play(animUnlockConnection, "ticket_buy_close");
        ticketUnlockShown = false;
    }
}

// Looks the connection up afresh and tests price and lock against the live state, because
// Page_Travel::InitiateTravelSequence leaves affordability to its caller.
void Page_TravelOverview::OnBuyTicket()
{
    City* destination = cityDestination;
    Connection* connection = destination ? ConnectionFromCurrentTo(*destination) : nullptr;
    if (!connection || !InState(Menu::State::Overview_Travel) || OpeningOrClosing(animBuy))
        return;
    if (GameState::GetMoney() < connection->cost || connection->locked) {
        InputController::HapticFeedback_Failure();
        if (connection->locked)
            Play(animBuy, "ticket_buy_rattle");
        else if (ShopHooks* shop = Hook<ShopHooks>::Get(); shop && !FirstTutorialStage())
            shop->OpenCoinMenu();
        else
            ShortageNote::NotEnoughCoins(connection->cost - GameState::GetMoney());
        return;
    }
    Play(animItineraryTravel, "ticket_travel");
    SoundManager::PlaySound("SND_CITYSPOT_BUY");
    MissionCharacterHooks* characters = Hook<MissionCharacterHooks>::Get();
    // Has to come before the walk is started, since that makes the destination the current city
    // and these characters belong to the city being left.
    if (characters && GameState::currentCity)
        characters->ParkedCharactersToIdle(*GameState::currentCity);
    PlaySampled(animBuy, "ticket_buy_close");
    ticketBuyShown = false;
    if (ConversationHooks* conversations = Hook<ConversationHooks>::Get())
        conversations->CloseConversation();
    if (characters)
        characters->OnCityDeparture(*destination);
    Page_Travel::InitiateTravelSequence(*destination);
    cityDestination = nullptr;
    alreadyShowedTokenSign = false;
    SetActive(pivotMenuButton, false);
}

// Pays gems for the selected locked connection and passes it to the cut-scene. The lock itself is
// not changed here. With too few gems the panel rattles and nothing is taken.
void Page_TravelOverview::OnUnlockConnection()
{
    if (!connectionSelected || !connectionSelected->locked || !InState(Menu::State::Overview_Travel) ||
        OpeningOrClosing(animUnlockConnection))
        return;
    if (GameState::GetNumGems() < connectionSelected->unlockPrice) {
        Play(animUnlockConnection, "ticket_buy_rattle");
        return;
    }
    GameState::AddGems(-connectionSelected->unlockPrice);
    PlaySampled(animUnlockConnection, "ticket_buy_close");
    ticketUnlockShown = false;
    CutSceneHooks* scenes = Hook<CutSceneHooks>::Get();
    if (scenes && GameState::currentCity)
        scenes->StartUnlockConnection(*connectionSelected, *GameState::currentCity);
    else
        engine::Log::Warning("Page_TravelOverview: no cut-scene to unlock the connection");
}

// Gives feedback without changing the selection or the purse. The unlock panel rattles for a
// locked connection; otherwise the device signals failure and the coin counter rattles.
void Page_TravelOverview::OnBuyTicketButCantAfford()
{
    if (!connectionSelected)
        return;
    if (connectionSelected->locked) {
        Play(animUnlockConnection, "ticket_buy_rattle");
        return;
    }
    InputController::HapticFeedback_Failure();
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->RattleMoney();
}

// --- Other buttons ---

void Page_TravelOverview::OnMenu()
{
    OnCancelTicket();
    if (Menu::IsActionAllowed(Menu::Action::PAUSE_GAME))
        Menu::SetState(Menu::State::FrontPage);
}

void Page_TravelOverview::OnRoundTimerClicked()
{
    if (!InState(Menu::State::Overview_Travel))
        return;
    // The ticket is cancelled before the state changes, while the board is still the active
    // screen.
    OnCancelTicket();
    Menu::SetState(Menu::State::CityRounds);
}

void Page_TravelOverview::OnCenter()
{
    // The same permission drives the button's visibility, but a press can still land while it
    // slides out. Testing again keeps the event from being logged when the camera does not move.
    if (!Menu::IsActionAllowed(Menu::Action::FOCUS_ON_AVATAR))
        return;
    Analytics::AddEvent("center_on_player", Analytics::SendEvent::ALWAYS);
    CameraController::CenterCameraOnPlayer();
}

// The board's state is static and outlives the page object, so it has to be put back by hand. A
// new static member needs its default restored here too.
void Page_TravelOverview::Reset()
{
    instance = nullptr;
    cityDestination = cityLastKnownDestination = nullptr;
    connectionSelected = nullptr;
    timeSinceCityClick = timeSinceCityArrival = 0;
    centerButtonShown = ticketShown = ticketBuyShown = ticketUnlockShown = false;
    ticketBuyPrice = 0;
    ticketBuyCanAfford = ticketBuyIsReady = false;
    roundSignShown = roundSignClosed = alreadyShowedTokenSign = moneyShownShort = false;
    isCityComplete = isRoundDone = false;
}

void Page_TravelOverview::OnRemoved()
{
    // A page that is no longer the registered instance must not wipe the state of the one that
    // replaced it.
    if (instance == this)
        Reset();
}

} // namespace game
