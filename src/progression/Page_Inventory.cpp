/*
 * Runs the trunk screen with its four tabs: souvenirs, items, characters and hats. OpenSouvenirs
 * resets the page, switches the menu and starts the opening sequence, which leads from OFF through
 * OPENING to OPEN; closing leads back through CLOSING to OFF. StartClose acts only in OPEN, so a
 * menu change during the opening is kept in closeWhenOpen and carried out once the page is open.
 * The tabs share one set of line animations, and subPageCurrent tells which of them is on show.
 */
#include "progression/Page_Inventory.h"

#include "progression/SubPage.h"
#include "progression/SubPage_Characters.h"
#include "progression/SubPage_Hats.h"
#include "progression/SubPage_Items.h"
#include "progression/SubPage_Souvenirs.h"

#include "characters/SpeechBubble.h"
#include "core/Analytics.h"
#include "core/Utils.h"
#include "globe/CameraController.h"
#include "globe/SoundManager.h"
#include "characters/NPC.h"
#include "missions/Page_NPC.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <string>
#include <utility>

namespace game {

namespace {

constexpr float MixerSeconds = 0.5f;
constexpr float OffWait = 0.25f;
constexpr float ShowWait = 1;
constexpr float ButtonWait = 0.1f;
constexpr float HideWait = 0.5f;
constexpr int ChangeLineFrames = 3;

void PlaySampled(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (!anim)
        return;
    anim->Play(clip);
    anim->Sample();
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

void ShowCamera(const engine::Handle<engine::Camera>& camera, bool on)
{
    if (camera)
        camera->Object().SetActive(on);
}

} // namespace

void Page_Inventory::ReadFields(engine::FieldReader& fields)
{
    matItemOn = Utils::ReadMaterial(fields, "matItemOn");
    matItemOff = Utils::ReadMaterial(fields, "matItemOff");
    fields.Ref("pivotCharacterPage", pivotCharacterPage);
    fields.Ref("pivotItemPage", pivotItemPage);
    fields.Ref("pivotHatPage", pivotHatPage);
    fields.Ref("cam3DUI", cam3DUI);
    fields.Read("cameraViewportUiPixelWidth", cameraViewportUiPixelWidth);
    fields.Ref("btnCategories", btnCategories);
    fields.Ref("labelCategoriesAmount", labelCategoriesAmount);
    fields.Ref("animLines", animLines);
    fields.Ref("subPageSouvenirs", subPageSouvenirs);
    fields.Ref("subPageItems", subPageItems);
    fields.Ref("subPageCharacters", subPageCharacters);
    fields.Ref("subPageHats", subPageHats);
    texts.Read(fields);
}

// Sequence_Open pairs this order by index with labelCategoriesAmount, so the labels must be listed
// in the same order or the counts land on the wrong buttons.
std::array<SubPage*, Page_Inventory::NumCategories> Page_Inventory::Tabs() const
{
    return {subPageSouvenirs.Get(), subPageItems.Get(), subPageCharacters.Get(), subPageHats.Get()};
}

// Runs again at each opening, not just at start-up. It puts the state back to OFF, which
// Sequence_Open demands, and drops a close left over from last time.
void Page_Inventory::InitSelf()
{
    instance = this;
    state = State::OFF;
    closeWhenOpen = false;
    engine::Node* main = GetNode().Find("ANIM");
    pivotMain = main ? &main->Object() : nullptr;
    SetActive(pivotMain, false);
    for (SubPage* tab : Tabs())
        if (tab)
            tab->Init();
    SetActive(pivotCharacterPage, false);
    SetActive(pivotItemPage, false);
    SetActive(pivotHatPage, false);
    ShowCamera(cam3DUI, false);
    Object().SetActive(false);
}

void Page_Inventory::OpenSouvenirs()
{
    Page_Inventory* page = instance;
    if (!page)
        return;
    page->InitSelf();
    Page_NPC::CloseConversation();
    SpeechBubble::CloseAllThoughtBubbles();
    Menu::SetState(Menu::State::Inventory);
    // InitSelf has just switched the object off, so it is active here only if the menu change
    // brought the page up. Otherwise there is nothing to animate.
    if (page->Object().ActiveInHierarchy())
        page->StartSequence(page->Sequence_Open());
}

// Leaves the object on so that the closing animation can be seen; Sequence_Close switches it off.
// When the player closes the trunk, the object is already off before the menu changes, so a call
// from that change ends at the first check.
void Page_Inventory::DeactivatePage()
{
    if (!Object().ActiveSelf())
        return;
    if (state == State::OPENING)
        closeWhenOpen = true;
    else
        StartClose(false);
}

// Passing true makes the closing sequence move the menu on to the arrival checks; DeactivatePage
// passes false because the menu is already leaving.
void Page_Inventory::OnExit() { StartClose(true); }
void Page_Inventory::CloseAll() { StartClose(true); }

void Page_Inventory::StartClose(bool switch_state)
{
    // Every close asked for at another time is dropped.
    if (state == State::OPEN)
        StartSequence(Sequence_Close(switch_state));
}

float Page_Inventory::StripWidth(float ui_pixel_width, float screen_width, float screen_height)
{
    if (screen_width <= 0 || screen_height <= 0)
        return 1;
    return std::min(1.0f, ui_pixel_width * screen_height / (Utils::UiScreenHeight * screen_width));
}

void Page_Inventory::AdjustCameraClipping() const
{
    if (!cam3DUI)
        return;
    const engine::Vec2 screen = engine::Device::ScreenSize();
    const float w = StripWidth(cameraViewportUiPixelWidth, screen.x, screen.y);
    // Centres the strip: a width of 0.25 starts at 0.375.
    cam3DUI->SetViewport({(1 - w) / 2, 0, w, 1});
}

engine::Sequence Page_Inventory::Sequence_Open()
{
    if (state != State::OFF)
        co_return;
    Analytics::AddEvent("open_trunk", Analytics::SendEvent::ALWAYS);
    state = State::OPENING;
    texts.Apply();
    ShowCamera(cam3DUI, true);
    AdjustCameraClipping();
    SetActive(pivotMain, true);
    subPageCurrent = subPageSouvenirs;
    if (SubPage* tab = subPageCurrent.Get())
        tab->Open();
    PlaySampled(animLines, "inventory_off");
    co_await engine::wait::Seconds {OffWait};

    for (const auto& button : btnCategories)
        if (button)
            button->Play("btn_off");
    PlaySampled(animLines, "inventory_show");
    SoundManager::PlaySound("SND_INVENTORY_OPEN");
    SoundManager::TransitionTo("Panel", MixerSeconds, false);
    const auto tabs = Tabs();
    // Stops at the shorter of the two lists. GetCount returns the total and fills in the acquired
    // number, so 3 of 12 reads "3/12"; a missing tab reads "0/0".
    for (size_t k = 0; k < tabs.size() && k < labelCategoriesAmount.size(); ++k) {
        int acquired = 0;
        const int total = tabs[k] ? tabs[k]->GetCount(acquired) : 0;
        if (engine::Label* label = labelCategoriesAmount[k].Get())
            label->SetText(std::to_string(acquired) + "/" + std::to_string(total));
    }
    co_await engine::wait::Seconds {ShowWait};

    // The buttons pop up one after another. With four of them the opening lasts 0.25 + 1 + 4 * 0.1
    // = 1.65 seconds, and a close by button in that time is dropped.
    for (const auto& button : btnCategories) {
        if (button)
            button->Play("btn_popup");
        SoundManager::PlaySound("SND_INVENTORY_BTN_OPEN");
        co_await engine::wait::Seconds {ButtonWait};
    }
    // Must come before the kept close is carried out, as StartClose ignores any state but OPEN.
    // The exchange clears the request so that it is used once.
    state = State::OPEN;
    if (std::exchange(closeWhenOpen, false))
        StartClose(false);
}

engine::Sequence Page_Inventory::Sequence_Close(bool switch_state)
{
    if (state != State::OPEN)
        co_return;
    if (SubPage* tab = subPageCurrent.Get())
        tab->Close();
    state = State::CLOSING;
    co_await engine::wait::EndOfFrame {};

    if (animLines)
        animLines->Play("inventory_hide");
    SoundManager::PlaySound("SND_INVENTORY_CLOSE");
    for (const auto& button : btnCategories) {
        if (button)
            button->Play("btn_close");
        SoundManager::PlaySound("SND_INVENTORY_BTN_CLOSE");
        co_await engine::wait::Seconds {ButtonWait};
    }
    co_await engine::wait::Seconds {HideWait};

    SetActive(pivotMain, false);
    ShowCamera(cam3DUI, false);
    // Undoes the strip set by AdjustCameraClipping, leaving the camera with the full viewport.
    if (cam3DUI)
        cam3DUI->SetViewport({0, 0, 1, 1});
    // No wait follows from here on, so the state is reset and the menu switched in the same step,
    // although the page's object is now off.
    Object().SetActive(false);
    state = State::OFF;
    // A close the menu started by leaving the trunk must not pull it back to the arrival checks.
    if (switch_state && Menu::IsState(Menu::State::Inventory))
        Menu::SetState(Menu::State::CityArrival);
}

void Page_Inventory::OnChangeCategory()
{
    const engine::Button* button = engine::Button::Current();
    if (!button)
        return;
    const std::string& name = button->Object().Name();
    // The button's object name picks the tab, so renaming a button in the scene breaks its link. A
    // name outside this list, or one whose tab is missing, changes nothing.
    const std::pair<std::string_view, SubPage*> choices[] = {{"BTN_WONDERS", subPageSouvenirs.Get()},
        {"BTN_ITEMS", subPageItems.Get()}, {"BTN_CHARACTERS", subPageCharacters.Get()}, {"BTN_HATS", subPageHats.Get()}};
    for (const auto& [each, tab] : choices)
        if (each == name && tab) {
            ChangeLine(*tab);
            return;
        }
}

void Page_Inventory::ChangeLine(SubPage& page)
{
    if (&page == subPageCurrent.Get())
        return;
    StartSequence(Sequence_ChangeLine(page));
}

// The old tab stays visible until the hide clip has run out, and only then are the tabs swapped.
// Without animLines the wait ends at once and the swap is immediate. The new tab is opened before
// its object is switched on.
engine::Sequence Page_Inventory::Sequence_ChangeLine(SubPage& page)
{
    PlaySampled(animLines, "inventory_cards_hide");
    while (animLines && animLines->IsPlaying())
        co_await engine::wait::EndOfFrame {};
    if (SubPage* current = subPageCurrent.Get())
        current->Object().SetActive(false);
    subPageCurrent = &page;
    page.Open();
    page.Object().SetActive(true);
    for (int i = 0; i < ChangeLineFrames; ++i)
        co_await engine::wait::EndOfFrame {};
    PlaySampled(animLines, "inventory_cards_show");
}

void Page_Inventory::Tick()
{
    // Escape counts only when fully open; while the page opens or closes, the globe's focus is
    // still applied on each tick.
    if (state == State::OPEN && engine::Input::GetKey(engine::Key::Escape)) {
        StartClose(true);
        return;
    }
    CameraController::ApplyFocusToGlobe();
}

// The Forget calls need no page and run even without one; the tabs' own content is cleared only
// when a page exists.
void Page_Inventory::ClearContent()
{
    SubPage_Souvenirs::Forget();
    SubPage_Items::Forget();
    SubPage_Characters::Forget();
    SubPage_Hats::Forget();
    if (instance)
        for (SubPage* tab : instance->Tabs())
            if (tab)
                tab->ClearContent();
}

void Page_Inventory::OnLanguageChanged()
{
    if (!instance)
        return;
    for (SubPage* tab : {instance->subPageCharacters.Get(), instance->subPageHats.Get(), instance->subPageItems.Get(),
             instance->subPageSouvenirs.Get()})
        if (tab)
            tab->UpdateLanguage();
}

bool Page_Inventory::IsSouvenirsOpen()
{
    const SubPage* tab = instance ? instance->subPageSouvenirs.Get() : nullptr;
    // Asks for the whole hierarchy, since the tab's own switch may still be on while the page
    // around it is hidden.
    return tab && tab->Object().ActiveInHierarchy();
}

void Page_Inventory::OnUiMessage(std::string_view message)
{
    using Handler = void (Page_Inventory::*)();
    // A new button message needs an entry here; without one it ends in the warning below.
    static constexpr std::pair<std::string_view, Handler> handlers[] = {
        {"OnExit", &Page_Inventory::OnExit},
        {"OnChangeCategory", &Page_Inventory::OnChangeCategory},
    };
    for (const auto& [name, handler] : handlers)
        if (name == message) {
            (this->*handler)();
            return;
        }
    engine::Log::Warning("Page_Inventory has no handler '" + std::string(message) + "'");
}

void Page_Inventory::Reset()
{
    instance = nullptr;
    pivotMain = nullptr;
    onlyAnnounceMostRecentAcquisition = true;
    SubPage_Souvenirs::Reset();
    SubPage_Items::Reset();
    SubPage_Characters::Reset();
    SubPage_Hats::Reset();
}

// Leaves the pointer alone when another page has already taken it over.
void Page_Inventory::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
