#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/ui/UiMessageReceiver.h"

namespace engine {
class Animation;
class SceneObject;
class Toggle;
class Widget;
} // namespace engine

namespace game {

// The settings page over the turning globe: music and sound switches, the advert consent and the
// translation-contribution option, a restart after confirmation, and the ways to the profile,
// statistics and outside pages.
class Page_Pause : public Page, public engine::UiMessageReceiver {
public:
    // From RESUMING on, the destination of the closing page.
    enum class State : int {
        CLOSED = 0,
        OPENING = 1,
        OPEN = 2,
        RESUMING = 3,
        RESTARTING = 4,
        REPROFILING = 5,
        SHOWSTATS = 6,
        SHOWACHIEVEMENTS = 7,
        DEBUG_PANEL = 8
    };

    static constexpr float KnobX = 61;
    static constexpr float OffIconAlpha = 0.25f;
    static constexpr float MutedDb = -80;

    static inline Page_Pause* instance = nullptr;
    static void Reset() { instance = nullptr; }

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::SceneObject> pivotConfirm;
    engine::Handle<engine::SceneObject> pivotMusicToggle;
    engine::Handle<engine::SceneObject> pivotSoundToggle;
    engine::Handle<engine::Widget> sprMusicToggle;
    engine::Handle<engine::Widget> sprSoundToggle;
    engine::Handle<engine::Widget> sprMusicIcon;
    engine::Handle<engine::Widget> sprSoundIcon;
    engine::Handle<engine::Toggle> personalizedAdsToggle;
    engine::Handle<engine::Toggle> toggleMirovane;
    engine::Handle<engine::SceneObject> pivotFromGame;
    engine::Handle<engine::SceneObject> pivotFromMenu;
    PageTexts texts;

    State GetState() const { return state; }

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;

    // The knobs, tracks, icons and mixer groups from the music and sound preferences.
    void RefreshToggles();
    // The mixer groups alone, for a start before the page has shown.
    static void ApplyVolumes();

    void OnResume();
    void OnStats();
    void OnProfile();
    void OnRestart();
    void OnRestartConfirm();
    void OnRestartCancel();
    void OnToggleMusic();
    void OnToggleSFX();
    void OnTogglePersonalizedAds();
    void OnToggleMirovane();
    void OnPrivacyPolicy();
    void OnTermsOfService();
    void OnTwitter();
    void OnFacebook();
    void OnYouTube();
    void OnMoreGames();
    void OnContactUs();
    void OnUiMessage(std::string_view message) override;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close(State destination);
    void Close(State destination);
    bool Ignored() const;

    State state = State::CLOSED;
};

} // namespace game
