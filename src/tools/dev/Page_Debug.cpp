/*
 * Draws a panel of named buttons, toggles and lists with ImGui and turns each press into a direct
 * change of the game's shared static state. Draw walks the DebugWidget children, and DrawWidget
 * hands a press on by the widget's name: buttons to a table in OnClick, toggles to OnToggle, lists
 * to one of two drop-down handlers. InitSelf must have run before the toggles can reach the
 * objects of "Main", because it looks them up by name. Several actions finish with Resume, which
 * hides the menu and clears the input capture.
 */
#include "tools/dev/Page_Debug.h"

#include "tools/dev/DebugWidget.h"

#include "tools/autoplay/AutoPlay.h"

#include "services/LocalNotifications.h"
#include "services/SocialNetworkController.h"

#include "progression/Page_RegionUnlock.h"
#include "progression/Page_Tutorial.h"

#include "missions/ActionController.h"
#include "missions/CutScene_CompleteMission.h"
#include "missions/CutScene_SpawnItems.h"
#include "missions/CutScene_SpawnWonder.h"
#include "missions/CutScene_StartMission.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Page_CutScene.h"
#include "missions/Page_NPC.h"
#include "missions/SuperMission.h"

#include "quiz/Page_Travel.h"
#include "quiz/QuestionController.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"
#include "characters/StarController.h"

#include "globe/CameraController.h"
#include "globe/Globe.h"
#include "globe/InputController.h"
#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/ConnectionController.h"
#include "world/GeoManager.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "missions/DependencyNode.h"

#include "core/AppState.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Reset.h"
#include "core/GameState_Save.h"
#include "core/Hook.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Widget.h"

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace game {

namespace {

constexpr float MixerSeconds = 0.5f;
constexpr float WebSpeed = 2;
constexpr float SunTurnSeconds = 2;
constexpr float StarLatitudeOffset = 4;
constexpr float HatHeight = 0.1f;
constexpr int CheatMoney = 1000;
// The button's name promises a million; it has always paid a tenth of that.
constexpr int CheatMoneyLarge = 100000;
constexpr std::string_view ParisName = "Paris";
constexpr std::string_view NotificationText = "Hej, dette er en test";
// Nearly invisible, so the buttons still take taps in a screenshot without the status bar.
constexpr float HiddenButtonAlpha = 0.01f;

void TransitionToGame() { SoundManager::TransitionTo("Game", MixerSeconds, false); }

// Shared by the money cheats and the single-region unlock. QuickLoad passes false instead and then
// snaps the web to its target.
void RetargetWeb() { ConnectionController::StartWebTransformation(true, WebSpeed); }

// Sets the region's own flag and its dependency node together, since the two are stored apart and
// would disagree if one were left out. Regions already open are skipped. Dropping the
// precalculated routes and refreshing the region styles is left to the callers.
void UnlockEveryRegion()
{
    for (Region* region : RegionController::regions)
        if (region && !region->unlocked) {
            region->unlocked = true;
            DependencyNode::SetAcquired(DependencyNode::Type::REGION, region->Object().Name());
        }
}

// An object of "Main" by name; the developer scene cannot refer into another scene's file.
engine::SceneObject* FindInMain(std::string_view name)
{
    const engine::Scene* main = engine::Runtime::Get().Scenes().GetSceneByName("Main");
    if (!main)
        return nullptr;
    // The root's own name is compared first, then the search goes on from its node. The first root
    // with a match wins, so names should be unique within "Main".
    for (engine::SceneObject* root : main->Roots())
        if (engine::Node* found = root->Name() == name ? &root->GetNode() : Utils::Find(root->GetNode(), name))
            return &found->Object();
    return nullptr;
}

// Replaces the whole colour, not just the alpha, so a widget that had a tint comes back white.
void SetSpriteAlpha(engine::SceneObject* object, float alpha)
{
    if (!object)
        return;
    for (engine::Widget* widget : object->GetComponentsInChildren<engine::Widget>(true))
        widget->SetColor({1, 1, 1, alpha});
}

// A city with a parked character is taken: both the character and the hat cheats pass over it when
// they look for a place.
bool HasParkedCharacter(const City& city) { return !city.parkedNPCs.empty(); }

using Action = void (*)(Page_Debug&);

// One row of the button table. The action is a plain function pointer, so its lambda can capture
// nothing and gets the panel as an argument; that lets a single static table serve whichever panel
// is clicked.
struct ButtonRow {
    std::string_view name;
    Action action;
};

} // namespace

void Page_Debug::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotMenu", pivotMenu);
    fields.Ref("pivotNotPlaying", pivotNotPlaying);
    // The keys must stand in the order of the JumpList enum, because the loop pairs them by index:
    // "popupJumpToQuest_Asia" is entry 4, and so is Asia. A swapped pair would put chains into
    // another region's list.
    static constexpr std::array<std::string_view, JumpListCount> keys = {"popupJumpToQuest_USA", "popupJumpToQuest_Europe",
        "popupJumpToQuest_CentralAmerica", "popupJumpToQuest_SouthAmerica", "popupJumpToQuest_Asia", "popupJumpToQuest_Rest"};
    for (size_t i = 0; i < keys.size(); ++i)
        fields.Ref(keys[i], jumpLists[i]);
}

void Page_Debug::OnBegin()
{
    engine::DebugOverlay::Add(*this, [this] { Draw(); });
    // When TakeSlot returns false, the panel does its set-up here itself.
    if (!Menu::TakeSlot(Menu::State::Debug, *this))
        InitSelf();
}

// A panel that is no longer the current instance must not clear what its successor registered. The
// hook is tested separately for the same reason: it is reset only while it still points at this
// panel.
void Page_Debug::OnRemoved()
{
    if (instance != this)
        return;
    instance = nullptr;
    if (Hook<DeveloperHooks>::Get() == this)
        Hook<DeveloperHooks>::Reset();
}

void Page_Debug::Reset() { instance = nullptr; }

void Page_Debug::InitSelf()
{
    instance = this;
    Hook<DeveloperHooks>::Set(this);
    if (const engine::Node* child = Utils::Find(GetNode(), "info"))
        info = &child->Object();
    FindMainObjects();
    // The menu starts closed while the panel's own object stays active, so that Btn_Debug can
    // still be drawn to open it.
    HideMenu();
    Object().SetActive(true);
}

// Each lookup can come back null, for instance while "Main" is not loaded. The handles are
// therefore tested where they are used, and a missing object just leaves its toggle without
// effect.
void Page_Debug::FindMainObjects()
{
    pivotGameStateUI = FindInMain("Page_GameState");
    pivotPauseButton = FindInMain("BTN_MENU");
    pivotCenterButton = FindInMain("BTN_CENTER");
    if (Menu::instance)
        matCityText = Menu::instance->CityTextMaterial();
}

void Page_Debug::ActivatePage(Menu::State) { OpenMenu(); }

void Page_Debug::DeactivatePage() { HideMenu(); }

// Leaves the menu state alone; CloseMenu, Resume and Restart set that themselves.
void Page_Debug::HideMenu()
{
    if (engine::SceneObject* menu = pivotMenu.Get())
        menu->SetActive(false);
    if (engine::SceneObject* notPlaying = pivotNotPlaying.Get())
        notPlaying->SetActive(false);
}

// A menu object that is missing counts as closed.
bool Page_Debug::IsMenuOpen() const { return pivotMenu && pivotMenu->ActiveSelf(); }

void Page_Debug::OpenMenu()
{
    if (engine::SceneObject* menu = pivotMenu.Get())
        menu->SetActive(true);
    // Decided once, at the moment of opening: the group shows if the state is FrontPage then, and
    // does not follow later changes of state.
    if (engine::SceneObject* notPlaying = pivotNotPlaying.Get())
        notPlaying->SetActive(Menu::IsState(Menu::State::FrontPage));
    // Filled anew at each opening, so chains whose start mission was completed since the last time
    // drop out.
    FillJumpLists();
}

// The menu may lie over any screen. The state goes back to the front page only if it is Debug;
// otherwise the screen underneath keeps its state.
void Page_Debug::CloseMenu()
{
    if (IsMenuOpen())
        HideMenu();
    if (Menu::IsState(Menu::State::Debug))
        Menu::SetState(Menu::State::FrontPage);
}

// Does what CloseMenu does and also clears the input capture. Callers that want another screen
// afterwards rely on the test for Debug: a state they have already set is left in place.
void Page_Debug::Resume()
{
    HideMenu();
    InputController::SetCapture("");
    if (Menu::IsState(Menu::State::Debug))
        Menu::SetState(Menu::State::FrontPage);
}

// Folds the regions into six lists, so ALASKA and HAWAII share the list of USA. Whatever has no
// case of its own, including the -1 of a mission without a region, lands in Rest.
Page_Debug::JumpList Page_Debug::JumpListFor(int region_index)
{
    switch (region_index) {
    case Region::RUSSIA:
    case Region::SOUTH_EAST_ASIA:
    case Region::SOUTH_ASIA:
    case Region::EAST_ASIA:
        return Asia;
    case Region::CENTRAL_AMERICA:
    case Region::CARIBBEAN:
        return CentralAmerica;
    case Region::EUROPE:
        return Europe;
    case Region::USA:
    case Region::ALASKA:
    case Region::HAWAII:
        return USA;
    case Region::ANDES:
    case Region::AMAZONAS:
    case Region::PATAGONIA:
        return SouthAmerica;
    default:
        return Rest;
    }
}

DebugWidget* Page_Debug::JumpListOf(JumpList list) const { return jumpLists[size_t(list)].Get(); }

// Empties the six lists, then deals out the story chains by the region of their start mission.
// Chains with no start mission, or with one already completed, are left out because there is
// nothing to jump to.
void Page_Debug::FillJumpLists()
{
    for (const auto& list : jumpLists)
        if (DebugWidget* widget = list.Get())
            widget->Clear();
    for (const auto& chain : SuperMission::superMissions) {
        const Mission* start = chain->startMission;
        if (!start || start->completed)
            continue;
        const int region = start->region ? int(start->region->idx) : -1;
        // The title is also the key: OnDropDown hands the chosen text to FindSuperMission, so it
        // has to go into the list unaltered.
        if (DebugWidget* widget = JumpListOf(JumpListFor(region)))
            widget->Add(chain->title);
    }
}

// Finds the row whose name equals the widget's and runs its action. The table is built on the
// first call and kept. A new button needs a row here under exactly its widget name; without one
// the click logs a warning and does nothing else.
void Page_Debug::OnClick(std::string_view name)
{
    static const ButtonRow rows[] = {
        {"Btn_Debug", [](Page_Debug& p) { p.OpenMenu(); }},
        {"Btn_Resume", [](Page_Debug& p) { p.Resume(); }},
        {"Btn_Restart", [](Page_Debug& p) { p.Restart(false); }},
        {"Btn_DeleteSavegame", [](Page_Debug& p) { p.Restart(true); }},
        {"Btn_ResetAppState", [](Page_Debug&) { AppState::DeleteAll(); }},
        {"Btn_ToggleFPS",
            [](Page_Debug& p) {
                // This object is the switch for the frame rate line: Draw prints the line while
                // the object is active.
                if (engine::SceneObject* shown = p.info.Get())
                    shown->SetActive(!shown->ActiveSelf());
            }},
        {"Btn_ToggleProps", [](Page_Debug&) { Globe::ToggleProps(); }},
        {"Btn_SaveNow", [](Page_Debug&) { GameState::SaveGameState(); }},
        {"Btn_TurnSun180",
            [](Page_Debug& p) {
                // The target is passed on without wrapping, so a sun at 270 is sent to 450, half a
                // turn ahead.
                if (const CameraController* camera = CameraController::instance)
                    CameraController::StartSolarLongitudeLerp(
                        camera->solarLongitude + 180, SunTurnSeconds, Interpolate::Mode::EASE_INOUT2);
                p.Resume();
            }},
        {"Btn_SocialNetworkLogin", [](Page_Debug&) { SocialNetworkController::LogInButton(); }},
        {"Btn_QuickSave", [](Page_Debug& p) { p.QuickSave(); }},
        {"Btn_QuickLoad", [](Page_Debug& p) { p.QuickLoad(); }},
        {"Btn_SendNotification",
            [](Page_Debug&) { LocalNotifications::IssueNotification(NotificationText, engine::WallClock::Now().AddSeconds(60)); }},
        {"Btn_JumpToParis", [](Page_Debug& p) { p.JumpToParis(); }},
        {"Btn_UnlockContinent",
            [](Page_Debug& p) {
                TransitionToGame();
                // Set before Resume, which then finds a state other than Debug and does not
                // replace it with the front page.
                Menu::SetState(Menu::State::RegionUnlock);
                p.Resume();
            }},
        {"Btn_UnlockAllContinents",
            [](Page_Debug& p) {
                p.UnlockAllContinents();
                p.Resume();
            }},
        {"Btn_LevelUp",
            [](Page_Debug& p) {
                int required = 0;
                // Fills in the required count by reference and returns the stars collected so far.
                // With 10 required and 7 collected, the next line adds the missing 3.
                const int collected = GameState::GetNumStarsThisLevel(required);
                GameState::AddStars(required - collected, false);
                // Resume may set the front page, so the level-up screen is opened after it and has
                // the last word.
                p.Resume();
                p.LevelUpScreen();
            }},
        {"Btn_DailyGift", [](Page_Debug&) { GameState::lastDailyGift = engine::WallClock::Now().AddDays(-1); }},
        {"Btn_CheatMoney",
            [](Page_Debug&) {
                GameState::AddMoney(CheatMoney);
                RetargetWeb();
            }},
        {"Btn_Cheat1000000",
            [](Page_Debug&) {
                GameState::AddMoney(CheatMoneyLarge);
                RetargetWeb();
            }},
        {"Btn_CheatLevel",
            [](Page_Debug&) {
                // The stars come first because their number is read from the level about to be
                // left. The level's full count is added, not the missing rest: with 3 of 10
                // collected, 10 more are still added.
                GameState::AddStars(GameState::GetNumStarsOnLevel(GameState::level), false);
                GameState::SetLevel(GameState::level + 1);
            }},
        {"Btn_CheatToken", [](Page_Debug&) { GameState::SetNumTokens(GameState::GetNumTokens() + 1); }},
        {"Btn_CheatStar",
            [](Page_Debug& p) {
                GameState::AddStars(1, false);
                // While the level is incomplete the menu stays open, so the button can be pressed
                // again for the next star.
                if (!GameState::IsLevelComplete())
                    return;
                p.LevelUpScreen();
                p.Resume();
            }},
        {"Btn_CheatGem", [](Page_Debug&) { GameState::AddGems(1); }},
        {"Btn_TakeAwayMoney",
            [](Page_Debug&) {
                GameState::SetMoney(0);
                RetargetWeb();
            }},
        {"Btn_TakeAwayTokens",
            [](Page_Debug&) {
                GameState::SetNumTokens(0);
                QuestionController::CloseAllQuestionSpots();
            }},
        {"Btn_TakeAwayAllItems",
            [](Page_Debug&) {
                for (const auto& type : ItemController::itemTypes)
                    type->num_acquired = 0;
            }},
        {"Btn_AcquireAllItems",
            [](Page_Debug&) {
                for (const auto& type : ItemController::itemTypes)
                    type->Acquire();
            }},
        {"Btn_SpawnStar",
            [](Page_Debug& p) {
                p.SpawnStar();
                p.Resume();
            }},
        {"Btn_AcquireAllSouvenirs", [](Page_Debug& p) { p.AcquireAllSouvenirs(); }},
        {"Btn_SpawnAllCharacters", [](Page_Debug& p) { p.AcquireAllCharacters(); }},
        {"Btn_SpawnAllHats",
            [](Page_Debug& p) {
                p.SpawnAllHats();
                p.Resume();
            }},
        {"Btn_SpawnMissionOverride",
            [](Page_Debug& p) {
                MissionController::SpawnNewMissionMaybe(true);
                p.Resume();
            }},
        {"Btn_Acquire3Pieces", [](Page_Debug& p) { p.AcquireThreePieces(); }},
    };
    // Compares whole names, upper and lower case included; the first matching row is taken.
    const auto row = std::ranges::find(rows, name, &ButtonRow::name);
    if (row == std::end(rows)) {
        engine::Log::Warning("Page_Debug: no button is named '" + std::string(name) + "'");
        return;
    }
    row->action(*this);
}

void Page_Debug::JumpToParis()
{
    City* paris = CityController::FindCityByName(ParisName);
    if (!paris) {
        engine::Log::Warning("Page_Debug: no city is named '" + std::string(ParisName) + "'");
        return;
    }
    Page_Travel::InitiateTravelSequence(*paris);
    // The button works once: after the journey has been started it is greyed out, and nothing in
    // this class enables it again. A failed lookup returns earlier and leaves it usable.
    if (DebugWidget* button = FindWidget("Btn_JumpToParis"))
        button->interactable = false;
}

void Page_Debug::LevelUpScreen()
{
    TransitionToGame();
    Menu::SetState(Menu::State::LevelUp);
}

void Page_Debug::SpawnStar()
{
    const City* city = GameState::currentCity;
    if (!city)
        return;
    const GeoPos& at = city->geopos;
    // The star rises beside the city rather than in it: a city at latitude 48 gets its star at 44,
    // with longitude and altitude unchanged.
    StarController::SpawnStarFromGround(GeoPos(at.lattitude - StarLatitudeOffset, at.longitude, at.altitude), nullptr, false);
}

void Page_Debug::OnToggle(std::string_view name, bool value)
{
    // DrawWidget lets ImGui change a local copy, so the new value has to be stored here. Without
    // this the checkbox would jump back the next time it is drawn.
    if (DebugWidget* toggle = FindWidget(name))
        toggle->on = value;
    // The values are absolute, not toggled: switching Toggle_SpeedX5 off sets the time scale to 1,
    // whatever it was before the toggle went on.
    if (name == "Toggle_Autoplay")
        GameSettings::autoPlay = value;
    else if (name == "Toggle_SpeedX5")
        engine::Time::timeScale = value ? 5.0f : 1.0f;
    else if (name == "Toggle_MissionDebug")
        GameSettings::showMissionDebugInfo = value;
    else if (name == "Toggle_DisableUI")
        DisableUI(value);
    else if (name == "Toggle_DisableCityNames")
        FadeCityNames(value);
    else
        engine::Log::Warning("Page_Debug: no toggle is named '" + std::string(name) + "'");
}

// Works on the material taken from the menu in FindMainObjects, so there is no need to go through
// the cities one by one. If the menu did not exist at that time, the names stay and a warning says
// so.
void Page_Debug::FadeCityNames(bool hidden)
{
    if (!matCityText) {
        engine::Log::Warning("Page_Debug: the menu sets no material for the city names (matCityText), so they stay");
        return;
    }
    matCityText->SetColor("_Color", engine::Rgba {1, 1, 1, hidden ? 0.0f : 1.0f});
}

void Page_Debug::DisableUI(bool disable)
{
    if (engine::SceneObject* bar = pivotGameStateUI.Get())
        bar->SetActive(!disable);
    // Either handle may be empty; SetSpriteAlpha passes over a null object.
    for (const auto& button : {pivotPauseButton, pivotCenterButton})
        SetSpriteAlpha(button.Get(), disable ? HiddenButtonAlpha : 1.0f);
}

void Page_Debug::OnDropDown(const DebugWidget& list, const std::string& value)
{
    // The list's name decides what its values mean: with "JumpToQuest" in it they are chain
    // titles, otherwise city names. A quest list renamed without that part would have its titles
    // looked up as cities.
    if (list.Name().find("JumpToQuest") != std::string::npos) {
        const SuperMission* chain = SuperMission::FindSuperMission(value);
        if (!chain || !chain->startMission) {
            engine::Log::Warning("Page_Debug: no story chain is titled '" + value + "'");
            return;
        }
        AutoPlay::FastPlayTo(*chain->startMission, false, {});
        Resume();
        return;
    }
    City* city = CityController::FindCityByName(value);
    if (!city) {
        engine::Log::Warning("Page_Debug: no city is named '" + value + "'");
        return;
    }
    Page_Travel::InitiateTravelSequence(*city);
    Resume();
}

// Opens one region with the same pair of changes as UnlockEveryRegion. An unknown name is reported
// and leaves both the game and the menu as they are.
void Page_Debug::OnDropDownContinent(const std::string& value)
{
    Region* region = RegionController::FindRegion(value);
    if (!region) {
        engine::Log::Warning("Page_Debug: no region is named '" + value + "'");
        return;
    }
    region->unlocked = true;
    DependencyNode::SetAcquired(DependencyNode::Type::REGION, region->Object().Name());
    // Routes worked out while the region was locked do not count on it, so they are dropped for
    // recalculation.
    CityController::InvalidateAllPrecalculatedRoutes();
    RetargetWeb();
    Resume();
}

// Returns to the front page either with a wiped game or with the current one. Unlike Resume it
// sets the front page from any state.
void Page_Debug::Restart(bool delete_savegame)
{
    CloseOverlays(false);
    // Deleting removes the file, then the keys still held in the store, and then resets the
    // running state; no save follows in this branch. Otherwise the game is saved first, except in
    // TUTORIAL_STAGE1, where the earlier save is left as it is.
    if (delete_savegame) {
        GameState::saveBoxCurrent->DeleteSaveFile();
        GameState::saveBoxCurrent->DeleteAllKeys();
        GameState_Reset::ResetGameState(0);
    } else if (GameState::stage != GameState::Stage::TUTORIAL_STAGE1) {
        GameState::SaveGameState();
    }
    HideMenu();
    InputController::SetCapture("");
    Menu::SetState(Menu::State::FrontPage);
    Page_Tutorial::StopTutorialPart2();
}

void Page_Debug::QuickSave()
{
    GameState_Save::QuickSave();
    engine::Log::Message("Game quick-saved");
}

// Whatever runs on the live game stops only once the file is accepted: a refused quick load changes
// nothing.
void Page_Debug::QuickLoad()
{
    const bool loaded = GameState_Load::QuickLoad([] {
        if (Page_CutScene* cutScene = Page_CutScene::instance) {
            cutScene->StopAllSequences();
            // Each part of the cut scene is a component with sequences of its own, which stopping
            // the page's sequences does not reach. A part that is not there is skipped.
            for (engine::Component* part : std::initializer_list<engine::Component*> {cutScene->cutsceneCompleteMission.Get(),
                     cutScene->cutsceneSpawnItems.Get(), cutScene->cutsceneSpawnWonder.Get(), cutScene->cutsceneStartMission.Get()})
                if (part)
                    part->StopAllSequences();
        }
        ActionController::StopExecuting();
        Page_NPC::CloseConversation();
        Page_NPC::CloseActiveThoughtBubble();
        SpeechBubble::CloseAllThoughtBubbles();
    });
    // From here on the loaded game is in place. A refused load returns with the screen, the web
    // and the spots untouched.
    if (!loaded)
        return;
    TransitionToGame();
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ConnectionController::StartWebTransformation(false, WebSpeed);
    // Takes the web straight to the state of the loaded game instead of letting it move there from
    // the old one.
    ConnectionController::SnapWebToTarget();
    GeoManager::ReleaseGeoSpotsOfType(GeoSpot::Type::QSPOT);
    GeoManager::ReleaseGeoSpotsOfType(GeoSpot::Type::SOUVENIR);
    engine::Log::Message("Game quick-loaded");
}

void Page_Debug::UnlockAllContinents()
{
    UnlockEveryRegion();
    // Comes after the unlocking, so that the check sees the opened regions.
    SuperMission::CheckAllCompletabilities();
    CityController::InvalidateAllPrecalculatedRoutes();
    Page_RegionUnlock::RefreshRegionStyles(false);
}

// Acquires the characters and sets those that have a mission but are not active yet into free
// cities, one to a city. The regions are opened first, so the search for a city need not ask
// whether one is locked.
void Page_Debug::AcquireAllCharacters()
{
    Page_NPC::CloseConversation();
    UnlockEveryRegion();
    CityController::InvalidateAllPrecalculatedRoutes();
    Page_RegionUnlock::RefreshRegionStyles(false);
    const auto& cities = CityController::listCities;
    // Runs on across all characters and does not go back, which keeps two of them out of one city.
    // With cities A (taken), B (current), C and D, the first waiting character gets C, the second
    // D, and a third gets none.
    size_t next = 0;
    for (const auto& handle : NPCController::listNPCs) {
        NPC* npc = handle.Get();
        if (!npc || !npc->info)
            continue;
        // Stands before the tests below, so characters already on the globe or without missions
        // are acquired as well.
        npc->info->Acquire();
        if (npc->Object().ActiveSelf() || npc->info->missions.empty())
            continue;
        for (; next < cities.size(); ++next) {
            City* city = cities[next];
            if (city && !HasParkedCharacter(*city) && city != GameState::currentCity)
                break;
        }
        // Goes on instead of leaving the loop: with the cities used up, the remaining characters
        // still have to be acquired.
        if (next >= cities.size())
            continue;
        Mission& first = *npc->info->missions.front();
        // The mission is moved to the chosen city before PlaceNPC receives it. The increment marks
        // the city as used for the next character.
        first.pickupCity = cities[next++];
        NPCController::PlaceNPC(*npc, first);
    }
}

// Puts one hat of each wearable type not yet acquired into a city that is free, is not the current
// one and lies in an unlocked region.
void Page_Debug::SpawnAllHats()
{
    Page_NPC::CloseConversation();
    // A copy, because used cities are erased from it; the world's own list must stay whole.
    std::vector<City*> free = CityController::listCities;
    size_t position = 0;
    for (const auto& type : ItemController::itemTypes) {
        if (!type->wearable || type->num_acquired != 0)
            continue;
        // The start is clamped because erasing can leave the position past the end. With five
        // suitable cities A to E, the hats go to A, C and E; then the position is 3 while B and D
        // remain, so the search starts at 2, the end, and a fourth hat finds nothing.
        const auto found = std::find_if(free.begin() + std::ptrdiff_t(std::min(position, free.size())), free.end(), [](const City* city) {
            return city && !HasParkedCharacter(*city) && city != GameState::currentCity && city->region && city->region->unlocked;
        });
        if (found == free.end())
            continue;
        City& city = **found;
        // The copy loses the city, yet the running position already stands past it, so the city that
        // followed it is passed over.
        position = size_t(found - free.begin()) + 1;
        free.erase(found);
        Item* hat = ItemController::CreateItem(*type, city, HatHeight);
        // The city has already left the copy, so a failed creation uses it up and the next hat
        // looks further on.
        if (!hat)
            continue;
        hat->Popup();
        city.collectible = hat;
    }
}

void Page_Debug::AcquireAllSouvenirs()
{
    // Souvenirs already acquired are passed over. The display call after the loop runs a single
    // time for the whole list, also when nothing was new.
    for (const auto& souvenir : WonderController::listWonderInfo)
        if (!souvenir->acquired)
            WonderController::AcquireWonder(*souvenir, false, false);
    WonderController::ShowAcquiredWonders(true);
    Resume();
}

// Gives the first three parts of one wonder and saves. The wonder chosen is the first in the list
// whose part 0 exists and has a count of 0.
void Page_Debug::AcquireThreePieces()
{
    for (const auto& souvenir : WonderController::listWonderInfo) {
        ItemType* first = souvenir->GetPartInfo(0);
        if (!first || first->num_acquired != 0)
            continue;
        for (int piece = 0; piece < 3; ++piece)
            if (ItemType* part = souvenir->GetPartInfo(piece))
                part->num_acquired = 1;
        // One wonder for each press: the next press finds part 0 of this one at 1 and moves on to
        // the following wonder.
        break;
    }
    GameState::SaveGameState();
}

// Returns the first widget of that name among the children, or null, which the callers test for.
DebugWidget* Page_Debug::FindWidget(std::string_view name) const
{
    for (DebugWidget* widget : Object().GetComponentsInChildren<DebugWidget>(true))
        if (widget->Name() == name)
            return widget;
    return nullptr;
}

void Page_Debug::Draw()
{
    // At the right under the status bar, clear of the services harness at the left; Btn_Debug alone
    // while the menu is closed.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x - 10, 120), ImGuiCond_Always, ImVec2(1, 0));
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Page_Debug", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    if (const engine::SceneObject* fps = info.Get(); fps && fps->ActiveInHierarchy())
        ImGui::Text("%.0f fps", Menu::instance ? double(Menu::instance->LastFps()) : 0.0);
    int inRow = 0;
    // Asked without the true that FindWidget passes, which leaves out the widgets of a closed
    // menu.
    for (DebugWidget* widget : Object().GetComponentsInChildren<DebugWidget>()) {
        // Puts up to four buttons on a line. Of six buttons in a row, the first four share a line
        // and the fifth, with the count at 4, starts a new one. A toggle or list sets the count
        // back to 0, so it stands alone and the next button begins a fresh line.
        if (inRow % 4 != 0 && widget->kind == DebugWidget::Kind::Button)
            ImGui::SameLine();
        inRow = widget->kind == DebugWidget::Kind::Button ? inRow + 1 : 0;
        DrawWidget(*widget);
    }
    ImGui::End();
}

// Draws one control and calls its handler at once when it is used. ImGui derives a control's
// identity from its label, so names must be unique within the panel.
void Page_Debug::DrawWidget(DebugWidget& widget)
{
    const std::string& name = widget.Name();
    // Has to be matched by EndDisabled at the bottom, which is why the cases leave with break and
    // not with return.
    ImGui::BeginDisabled(!widget.interactable);
    switch (widget.kind) {
    case DebugWidget::Kind::Button:
        // A height of 0 lets ImGui choose it from the font; the fixed width keeps the buttons in
        // columns.
        if (ImGui::Button(name.c_str(), ImVec2(180, 0)))
            widget.handler == DebugWidget::Handler::CloseMenu ? CloseMenu() : OnClick(name);
        break;
    case DebugWidget::Kind::Toggle:
        if (bool on = widget.on; ImGui::Checkbox(name.c_str(), &on))
            OnToggle(name, on);
        break;
    case DebugWidget::Kind::List:
        // True while the list is unfolded, and EndCombo may be called only then.
        if (ImGui::BeginCombo(name.c_str(), widget.value.c_str())) {
            // The handler may refill the list; choose from a copy.
            const std::vector<std::string> options = widget.options;
            for (const std::string& option : options)
                if (ImGui::Selectable(option.c_str(), option == widget.value)) {
                    // Stored before the handler runs, so the list shows the choice even if the
                    // handler finds nothing under that name.
                    widget.value = option;
                    widget.handler == DebugWidget::Handler::OnDropDownContinent ? OnDropDownContinent(option)
                                                                                : OnDropDown(widget, option);
                }
            ImGui::EndCombo();
        }
        break;
    }
    ImGui::EndDisabled();
}

} // namespace game
