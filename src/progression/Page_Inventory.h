#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Camera;
class Label;
class Material;
class Node;
class SceneObject;
} // namespace engine

namespace game {

class SubPage;

// The trunk: four category buttons with their counts above one collection tab at a time, the tab's
// models drawn by a camera of their own into a centred strip of the screen. It opens from the status
// bar on the travel board and always closes into the arrival checks.
class Page_Inventory : public Page, public engine::UiMessageReceiver {
public:
    enum class State : int { OFF = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

    static constexpr int NumCategories = 4;

    static inline Page_Inventory* instance = nullptr;
    static inline engine::Handle<engine::SceneObject> pivotMain;
    static inline bool onlyAnnounceMostRecentAcquisition = true;

    std::shared_ptr<engine::Material> matItemOn;
    std::shared_ptr<engine::Material> matItemOff;
    engine::Handle<engine::SceneObject> pivotCharacterPage;
    engine::Handle<engine::SceneObject> pivotItemPage;
    engine::Handle<engine::SceneObject> pivotHatPage;
    engine::Handle<engine::Camera> cam3DUI;
    float cameraViewportUiPixelWidth = 1200;
    std::vector<engine::Handle<engine::Animation>> btnCategories;
    std::vector<engine::Handle<engine::Label>> labelCategoriesAmount;
    engine::Handle<engine::Animation> animLines;
    engine::Handle<SubPage> subPageSouvenirs;
    engine::Handle<SubPage> subPageItems;
    engine::Handle<SubPage> subPageCharacters;
    engine::Handle<SubPage> subPageHats;
    engine::Handle<SubPage> subPageCurrent;
    PageTexts texts;

    State GetState() const { return state; }

    // The status bar's way in, on the travel board only.
    static void OpenSouvenirs();
    // The new game's looks in every tab; the acquisitions remembered for announcements forgotten.
    static void ClearContent();
    static void OnLanguageChanged();
    static bool IsSouvenirsOpen();
    static void Reset();
    // The strip's share of the screen width: the setting's width in interface units, at most the screen.
    static float StripWidth(float ui_pixel_width, float screen_width, float screen_height);

    void InitSelf() override;
    void DeactivatePage() override;

    void OnExit();
    void CloseAll();
    void OnChangeCategory();
    void ChangeLine(SubPage& page);
    void AdjustCameraClipping() const;

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    std::array<SubPage*, NumCategories> Tabs() const;
    void StartClose(bool switch_state);
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close(bool switch_state);
    engine::Sequence Sequence_ChangeLine(SubPage& page);

    State state = State::OFF;
    // A deactivation while the trunk was opening: it closes, in place, once open.
    bool closeWhenOpen = false;
};

} // namespace game
