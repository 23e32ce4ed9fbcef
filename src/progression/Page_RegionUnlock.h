#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Sequence.h"

#include <memory>
#include <vector>

namespace engine {
class Animation;
class Label;
class Material;
class SceneObject;
class Widget;
} // namespace engine

namespace game {

class Region;
class RegionLock;

// The regions' looks on the globe and their unlock ceremonies. Every region has a current and a target
// look; each frame the current one moves toward the target, in every menu state, so the page's object
// stays on from start-up to quit. As the page of the region-unlock state it stamps a lock's newly met
// objectives and opens a whole region with the camera's sweep across it.
class Page_RegionUnlock : public Page {
public:
    struct Style {
        engine::Rgba colorFill {1, 1, 1, 0};
        engine::Rgba colorOutline {1, 1, 1, 0};
        float outlineWidth = 0;
        float shading = 1;
        // Blended like the rest; no material reads it.
        float treeAlpha = 1;
        // A v of the globe, (90 - latitude) / 180: trees and the fill's cover end there.
        float treeLimit = 1;

        void ReadFields(engine::FieldReader& fields);
        // Every field moved from this toward target by the fraction a; the tree line only with moveTreeLimit.
        void MoveToward(const Style& target, float a, bool moveTreeLimit);
        bool operator==(const Style&) const = default;
    };

    enum class State : int { OFF = 0, TRANSITION_TO_CURRENT_STATE, UNLOCKING_OBJECTIVE, UNLOCKING_REGION };

    static inline Page_RegionUnlock* instance = nullptr;
    static inline std::vector<engine::Handle<RegionLock>> listRegionLocks;

    Style styleNormal, styleUnavailable, styleUnlocked, styleTransition;
    std::shared_ptr<engine::Material> matTrees, matTreeShadows, matTreesWhite, matTreeShadowsWhite, matTreesAnimate,
        matTreeShadowsAnimate, matEarth;
    std::vector<Style> continentStyles;
    std::vector<Style> continentStyleTargets;
    float colorBlendSpeed = 5;
    bool transitionSequenceInProgress = false;
    bool unlockSequenceInProgress = false;
    State state = State::OFF;

    engine::Handle<RegionLock> lockTemplate;
    engine::Handle<engine::SceneObject> pivotBlinds;
    engine::Handle<engine::Animation> animBlinds;
    engine::Handle<engine::SceneObject> uiTitle;
    engine::Handle<engine::SceneObject> uiUnlocked;
    engine::Handle<engine::Label> labelUnlockedContinent;
    engine::Handle<engine::Animation> animTitle;
    // The region bought with gems, until it is unlocked.
    engine::Handle<Region> currentRegion;
    engine::Handle<RegionLock> currentLock;
    float cameraMoveSpeedFactor = 1;

    static void RefreshRegionStyles(bool instantly);
    static void StartTransitionToCurrentState(bool fromLocked, float transitionTime);
    void ApplyRegionColors() const;
    void ApplyTreeLimit(int continent, float treeLimit);
    // The per-frame step; a test may run it alone.
    void BlendStyles(float deltaTime);

    static void LoadObjectives();
    static void Translate();
    static RegionLock* FindLockByName(std::string_view continentName);
    void UnlockRegion(Region& region);
    static void StartObjectiveUnlock();
    static void ShowLetterbox(bool show);
    // The sweep's seconds over a distance on the globe: slower over short ones.
    float SweepTime(float distance) const;

    void InitSelf() override;
    void Init2() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    void ReadFields(engine::FieldReader& fields) override;

    static void Reset();

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_TransitionToCurrentState(bool fromLocked, float transitionTime);
    engine::Sequence Sequence_UnlockObjective(RegionLock& lock);
    engine::Sequence Sequence_UnlockContinent(Region& region, bool returnToPlayer);
    engine::Sequence Sequence_LeaveNextFrame();
    // Leaves the state for the arrival checks, first opening a bought region still waiting.
    void Leave();
    void SetTreeLimits(float treeLimit) const;
    void ResetTargetsFromState();
    void Celebrate(Region& region) const;
    void CalmDown() const;
    static bool CanRate();

    engine::SequenceHandle transition;
};

} // namespace game
