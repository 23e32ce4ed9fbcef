#pragma once

#include "core/DeveloperHooks.h"
#include "core/Page.h"

#include "engine/base/Handle.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Material;
class SceneObject;
}

namespace game {

class DebugWidget;

// The developers' cheat panel, the page of state Debug in the developer scene: its controls change the
// game directly, switch the bot on, jump the story to a chain, quick-save, quick-load and restart. It
// takes the menu's Debug slot when it starts, and its menu also opens over any screen.
class Page_Debug : public Page, public DeveloperHooks {
public:
    static inline Page_Debug* instance = nullptr;

    // The six jump lists, by the regions of a chain's start mission.
    enum JumpList { USA, Europe, CentralAmerica, SouthAmerica, Asia, Rest, JumpListCount };

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    void OpenMenu() override;
    void CloseMenu();
    void Resume();
    bool IsMenuOpen() const;

    void OnClick(std::string_view name);
    void OnToggle(std::string_view name, bool value);
    void OnDropDown(const DebugWidget& list, const std::string& value);
    void OnDropDownContinent(const std::string& value);

    void Restart(bool delete_savegame);
    void QuickSave();
    void QuickLoad();
    void UnlockAllContinents();
    void AcquireAllCharacters();
    void AcquireAllSouvenirs();

    DebugWidget* JumpListOf(JumpList list) const;
    static JumpList JumpListFor(int region_index);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void OnRemoved() override;

private:
    void FillJumpLists();
    void FindMainObjects();
    void HideMenu();
    void SpawnAllHats();
    void AcquireThreePieces();
    void SpawnStar();
    void LevelUpScreen();
    void JumpToParis();
    DebugWidget* FindWidget(std::string_view name) const;
    void DisableUI(bool disable);
    void FadeCityNames(bool hidden);
    void Draw();
    void DrawWidget(DebugWidget& widget);

    engine::Handle<engine::SceneObject> pivotMenu;
    engine::Handle<engine::SceneObject> pivotNotPlaying;
    engine::Handle<engine::SceneObject> pivotGameStateUI;
    engine::Handle<engine::SceneObject> pivotPauseButton;
    engine::Handle<engine::SceneObject> pivotCenterButton;
    engine::Handle<engine::SceneObject> info;
    std::shared_ptr<engine::Material> matCityText;
    std::array<engine::Handle<DebugWidget>, JumpListCount> jumpLists;
};

} // namespace game
