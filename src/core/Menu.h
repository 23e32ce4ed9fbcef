#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class SceneObject;
}

namespace game {

class Page;

// The one screen-state machine of the app: which page is up, what each screen allows, and the app's
// start-up, frame-rate, resize, focus and quit handling.
class Menu : public engine::Component {
public:
    enum class State : int {
        Off = 0,
        FrontPage,
        SpinningTheGlobe,
        Profile,
        Pause,
        Debug,
        CityRounds,
        Overview_Travel,
        RoundComplete,
        Question,
        Travel,
        Postcard,
        Migrate,
        Statistics,
        HelicopterMode,
        SouvenierAcquired,
        QuestApproach,
        NPCQuestion,
        Tutorial,
        Inventory,
        CutScene,
        LevelUp,
        RegionUnlock,
        LanguageDisclaimer,
        Shop,
        CityArrival,
        AchievementList,
        Streaks,
        RateTheGame,
        Num_States
    };
    static constexpr int NumStates = int(State::Num_States);

    enum class Action : int {
        CLICK_GROUND_ICONS = 0,
        CLICK_GROUND_PICKUP,
        SHOW_QUESTION_SPOTS,
        START_INGAME_MUSIC,
        CHANGE_AMBIENCE,
        UPDATE_CITYSPOT,
        POP_CLOUD,
        CAN_SHOW_MINI_SHOP,
        CAN_CONTINUE_CONVERSATION,
        SHOW_GAME_STATE,
        AUTO_DISSOLVE_CLOUDS,
        SAVE_GAME,
        PAUSE_GAME,
        FOCUS_ON_AVATAR,
        SHOW_EXCLAMATIONS,
        SHOW_NOTIFICATIONS,
        SHOW_WONDER_STATUS,
        SHOW_POSTCARD,
        TAKE_POSTCARD,
        Count
    };
    static constexpr int NumActions = int(Action::Count);

    // The content sheets in the order they must load: each loader looks up entries of the ones before.
    enum class Sheet : int {
        GeoSpots = 0,
        Regions,
        Cities,
        Connections,
        Sights,
        Souvenirs,
        Items,
        Characters,
        Missions,
        RegionObjectives,
        Count
    };

    static Menu* instance;
    // The culture numbers are shown in, as a code such as "de"; empty for the invariant culture.
    static std::string currentCulture;

    static void SetState(State newState);
    static State GetState();
    static bool IsState(State s);
    // A page shows that state; switching to a state without one would leave the player on an empty screen.
    static bool HasPage(State s);
    static bool IsActionAllowed(Action action);
    // The culture whose English name is the system language, else the invariant culture (empty).
    static std::string GetCurrentCultureInfo();
    // Loads every content sheet in the fixed order; a sheet whose subsystem has not registered is skipped.
    static void LoadSheetData();
    // A higher library registers its sheet loader at start-up.
    static void SetSheetLoader(Sheet sheet, std::function<void()> loader);
    // A page of a scene loaded after "Main" takes its state's slot, empty or not, and is started as the
    // menu's own pages were: InitSelf, then Init2. False without a menu.
    static bool TakeSlot(State s, Page& page);
    static void OnLowMemoryCallback();
    static void Reset();

    void PopupState(State newState);
    void OnInterfaceClicked() {}
    float LastFps() const { return lastFPS; }
    // The material of the city names on the globe; null when the scene sets none.
    const std::shared_ptr<engine::Material>& CityTextMaterial() const { return matCityText; }

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnCreate() override;
    void OnBegin() override;
    void Tick() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnRemoved() override;

private:
    std::vector<Page*> RootPages() const;
    void CountFrame();
    void CheckScreenSize();

    engine::Handle<engine::SceneObject> pageRootPivot;
    std::vector<engine::Handle<Page>> pages = std::vector<engine::Handle<Page>>(NumStates);
    State state = State::Off;
    int fps = 0;
    float timeA = 0;
    float lastFPS = 0;
    engine::Vec2 lastScreenDimensions {0, 0};
    std::shared_ptr<engine::Material> matOverlay;
    std::shared_ptr<engine::Material> matCityText;

    static std::array<std::function<void()>, size_t(Sheet::Count)> sheetLoaders;
};

} // namespace game
