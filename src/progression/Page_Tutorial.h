#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/ui/UiMessageReceiver.h"

namespace engine {
class Animation;
class Label;
class SceneObject;
} // namespace engine

namespace game {

class Mission;
class NPC;

// The first minutes of a new game: the letterbox, the reduced bar, the avatar and the guide walking up,
// then the guide's first mission, whose scripts end the tutorial's two parts. The page stays shown
// through the states the mission's scenes use; leaving its own state only hides the skip button.
class Page_Tutorial : public Page, public engine::UiMessageReceiver {
public:
    static constexpr const char* GuideName = "Cowboy";
    static constexpr const char* FirstMissionTitle = "Tutorial 1";
    static constexpr float GuideBearing = 40;
    static constexpr float GlobeRadius = 6;
    static constexpr float PlayerRadius = 0.2f;
    static constexpr float GuideWalkSpeed = 2;
    static constexpr float SunTurnSeconds = 6;
    static constexpr float FlightSeconds = 4;
    static constexpr float FlightAltitude = 1.5f;

    static inline Page_Tutorial* instance = nullptr;
    static inline bool isInProgress = false;
    static inline engine::Handle<NPC> npcTutorial;

    engine::Handle<engine::SceneObject> pivotBlinds;
    engine::Handle<engine::SceneObject> pivotSkip;
    engine::Handle<engine::Label> labelSkip;
    engine::Handle<engine::Animation> anim;

    static bool IsTutorialInProgress() { return isInProgress; }
    // The tutorial runs its first part, in which nothing is saved and the status bar stays reduced.
    static bool IsTutorialInProgress1();
    // The status bar may show in the tutorial's menu state once the first part has ended.
    static bool ShouldGameStateBeShown() { return !IsTutorialInProgress1(); }

    static void ShowLetterbox(bool show);
    static void StopTutorialPart1();
    static void StopTutorialPart2();
    static void ShutDownTutorial();
    static void StartTutorial();

    void OnSkip();
    // Opens the cheat panel, which only developer runs have.
    static void OnMenu();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    void ReadFields(engine::FieldReader& fields) override;
    void OnUiMessage(std::string_view message) override;

    static void Reset();

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Tutorial1();
    // Leaves a tutorial whose guide or first mission is missing, as the skip would.
    void LeaveBroken(const char* what);
    static void LockTheBoard();
    static void BringInTheGuide(NPC& guide, Mission& first, engine::Vec3 playerPos);
    static void CompleteFirstMission();
};

} // namespace game
