#include "core/Menu.h"

#include "core/AdHooks.h"
#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/CameraHooks.h"
#include "core/GameState.h"
#include "core/GlobeHooks.h"
#include "core/Hook.h"
#include "core/LayoutHooks.h"
#include "core/MenuPermissions.h"
#include "core/MissionHooks.h"
#include "core/Page.h"
#include "core/ProgressionHooks.h"
#include "core/PublisherHooks.h"
#include "core/TranslationTable.h"
#include "core/Utils.h"

#include "engine/animation/Tweens.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Device.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <unicode/locid.h>

namespace game {

namespace {

constexpr size_t TweenCapacity = 800;

MenuPermissions::Facts CurrentFacts()
{
    MenuPermissions::Facts facts;
    if (auto* progression = Hook<ProgressionHooks>::Get()) {
        facts.tut = progression->IsTutorialInProgress();
        facts.tut1 = progression->IsTutorialInProgress1();
    }
    if (auto* camera = Hook<CameraHooks>::Get()) {
        facts.board = camera->IsGameBoardActive();
        facts.lerp = camera->IsLerping();
    }
    if (auto* missions = Hook<MissionHooks>::Get())
        facts.exec = missions->IsExecuting();
    if (auto* ads = Hook<AdHooks>::Get())
        facts.ad = ads->IsShowingAd();
    return facts;
}

std::string EnglishName(const icu::Locale& locale)
{
    icu::UnicodeString name;
    locale.getDisplayName(icu::Locale::getEnglish(), name);
    std::string text;
    return name.toUTF8String(text);
}

} // namespace

Menu* Menu::instance = nullptr;
std::string Menu::currentCulture;
std::array<std::function<void()>, size_t(Menu::Sheet::Count)> Menu::sheetLoaders;

void Menu::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pageRootPivot", pageRootPivot);
    fields.Ref("pages", pages);
    if (pages.size() != size_t(NumStates)) {
        fields.Report("pages", "expected one slot per state (" + std::to_string(NumStates) + ")");
        pages.resize(NumStates);
    }
    matOverlay = Utils::ReadMaterial(fields, "matOverlay");
    matCityText = Utils::ReadMaterial(fields, "matCityText");
}

void Menu::OnCreate()
{
    instance = this;
    engine::Device::AddLowMemoryListener(&Menu::OnLowMemoryCallback);
    currentCulture = GetCurrentCultureInfo();
    Utils::SetCulture(currentCulture);
    engine::Random::Seed(uint32_t(engine::WallClock::Now().Ticks()));
    engine::Tweens::SetCapacity(TweenCapacity);
    Analytics::Init();
    Analytics::AddEvent("app_launch", Analytics::SendEvent::ONCE, "app_version", engine::Device::AppVersion());
    if (auto* publisher = Hook<PublisherHooks>::Get()) {
        publisher->AdjustInit();
        publisher->AdjustTrackEvent("app_launch");
    }
    AppState::SetInt(AppState::Keys::sessions, AppState::GetInt(AppState::Keys::sessions) + 1);
    TranslationTable::Load();
    for (Page* page : RootPages())
        page->InitSelf();
    if (auto* globe = Hook<GlobeHooks>::Get())
        globe->LoadGlobeScene();
    LoadSheetData();
    for (Page* page : RootPages())
        page->Init2();
    engine::Device::SetKeepScreenAwake(true);
}

void Menu::OnBegin() { SetState(State::FrontPage); }

std::vector<Page*> Menu::RootPages() const
{
    std::vector<Page*> found;
    if (!pageRootPivot)
        return found;
    for (engine::Node* child : pageRootPivot->GetNode().Children())
        if (Page* page = child->Object().GetComponent<Page>())
            found.push_back(page);
    return found;
}

void Menu::SetState(State newState)
{
    if (!instance || newState == instance->state)
        return;
    const State old = instance->state;
    instance->state = newState;
    // Copies, so a page that switches again from its callbacks cannot invalidate the walk.
    const auto pages = instance->pages;
    if (Page* leaving = pages[size_t(old)].Get())
        leaving->DeactivatePage();
    if (Page* entering = pages[size_t(newState)].Get())
        entering->ActivatePage(old);
    for (const auto& slot : pages)
        if (Page* page = slot.Get())
            page->ChangePage(old, newState);
}

Menu::State Menu::GetState() { return instance ? instance->state : State::Off; }

bool Menu::IsState(State s) { return instance && instance->state == s; }

bool Menu::HasPage(State s) { return instance && instance->pages[size_t(s)].Get() != nullptr; }

bool Menu::IsActionAllowed(Action action)
{
    if (!instance)
        return false;
    return MenuPermissions::Allowed(instance->state, action, CurrentFacts());
}

void Menu::PopupState(State newState)
{
    if (Page* page = pages[size_t(newState)].Get())
        page->Object().SetActive(true);
    state = newState;
}

std::string Menu::GetCurrentCultureInfo()
{
    const std::string language = engine::Device::SystemLanguage();
    int32_t count = 0;
    const icu::Locale* all = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i)
        if (EnglishName(all[i]) == language) {
            UErrorCode status = U_ZERO_ERROR;
            const std::string tag = all[i].toLanguageTag<std::string>(status);
            return U_SUCCESS(status) ? tag : std::string();
        }
    return {};
}

void Menu::SetSheetLoader(Sheet sheet, std::function<void()> loader) { sheetLoaders[size_t(sheet)] = std::move(loader); }

bool Menu::TakeSlot(State s, Page& page)
{
    if (!instance)
        return false;
    instance->pages[size_t(s)] = engine::Handle<Page>(page);
    page.InitSelf();
    page.Init2();
    return true;
}

void Menu::LoadSheetData()
{
    for (const auto& load : sheetLoaders)
        if (load)
            load();
}

void Menu::OnLowMemoryCallback()
{
    if (auto* publisher = Hook<PublisherHooks>::Get())
        publisher->AdLog("LowMemory");
}

void Menu::Tick()
{
    CountFrame();
    CheckScreenSize();
}

void Menu::CountFrame()
{
    ++fps;
    const float elapsed = engine::Time::time - timeA;
    if (elapsed < 1)
        return;
    lastFPS = float(fps) / elapsed;
    timeA = engine::Time::time;
    fps = 0;
}

void Menu::CheckScreenSize()
{
    const engine::Vec2 size = engine::Device::ScreenSize();
    if (size == lastScreenDimensions)
        return;
    if (auto* layouts = Hook<LayoutHooks>::Get()) {
        if (state == State::Question)
            layouts->RefreshLayouts();
        layouts->PlaceAnswerOptions();
        layouts->CropPictures();
    }
    if (auto* camera = Hook<CameraHooks>::Get())
        camera->UpdateCameraPos();
    lastScreenDimensions = size;
}

void Menu::OnAppPause(bool paused)
{
    // Regaining focus does nothing.
    if (!paused)
        return;
    if (IsActionAllowed(Action::SAVE_GAME))
        GameState::SaveGameState();
    if (IsActionAllowed(Action::PAUSE_GAME))
        SetState(State::FrontPage);
}

void Menu::OnAppQuit()
{
    GameState::RetryFailedSave();
    if (auto* progression = Hook<ProgressionHooks>::Get())
        progression->ExitProfile();
    Analytics::End();
    for (const auto& material : {matOverlay, matCityText})
        if (material)
            material->SetColor("_Color", engine::Rgba {1, 1, 1, 1});
}

void Menu::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void Menu::Reset()
{
    instance = nullptr;
    currentCulture.clear();
    sheetLoaders = {};
}

} // namespace game
