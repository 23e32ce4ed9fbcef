#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/ui/UiMessageReceiver.h"

namespace engine {
class Animation;
class Node;
class SceneObject;
} // namespace engine

namespace game {

// The title screen over the slowly turning globe: a tap starts a new game, continues the saved one or
// returns to the game in progress. It also carries the privacy notice, the publisher's pages, the
// settings button and the quit confirmation on the back key.
class Page_FrontPage : public Page, public engine::UiMessageReceiver {
public:
    static constexpr float MaxRotSpeed = 3;
    static constexpr const char* StartButtonName = "BTN_START";

    static Page_FrontPage* instance;
    static engine::Handle<engine::Animation> pivotAnim;
    static engine::Handle<engine::SceneObject> pivotBlackFade;
    static engine::Handle<engine::SceneObject> pivotStartButton;
    static void Reset();

    engine::Handle<engine::SceneObject> animGDPR;
    engine::Handle<engine::SceneObject> pivotSettings;
    engine::Handle<engine::SceneObject> pivotConfirmQuit;
    engine::Handle<engine::Animation> animSocialLogin;
    PageTexts texts;

    // The back key is handled and the globe turns.
    bool acceptInput = false;
    // Degrees per second; the settings page keeps it going while it is up.
    float rotSpeed = 0;
    // The phase of the camera's slow zoom in and out, in seconds.
    float zoomTimer = 0;
    bool firstTime = false;
    bool gameInProgress = false;
    bool isMoreGamesDrawerOpen = false;

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    void RefreshLayout() {}

    // Slots 0 to 2; others do nothing.
    static void StartGameFromSlot(int slot);
    static void StartGameFromScratch(int slot);
    static void StartGameFromCurrentState();

    // The globe's turn and swing of one frame, shared with the settings page.
    void TurnGlobe(float dt);
    // The zoom phase at which the swing passes the given altitude.
    static float ZoomTimerFromAltitude(float altitude);

    void OnClick();
    void OnPrivacyPolicy();
    void OnTermsOfService();
    void OnShowGDPRPolicy();
    void OnMoreGames();
    void OnSettings();
    void OnLogin();
    void OnCancelQuit();
    void OnConfirmQuit();
    void OnUiMessage(std::string_view message) override;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_FirstOpening();
    engine::Sequence Sequence_Show(float pause);
    engine::Sequence Sequence_InGameOpening();
    engine::Sequence Sequence_Close();
    void SetBlackFade(bool shown);
    void PlayFromStart(std::string_view clip);
};

} // namespace game
