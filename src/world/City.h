#pragma once

#include "world/GeoPos.h"
#include "world/Route.h"

#include "engine/base/DateTime.h"
#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Animation;
class Renderer;
class SceneObject;
class TextMesh;
}

namespace game {

class Collectible;
class Connection;
class NPC;
class QuestionSheet;
class Region;

// A node of the travel graph and a spot on the globe: its rounds of five questions with their stars and
// cooldown, its look on the board, its occupant and parked characters.
class City : public engine::Component {
public:
    enum class Effect : int { Off = 0, Normal, Clickable, Selected, Pressed, Unlock };

    Region* region = nullptr;
    std::string country;
    GeoPos geopos;
    std::vector<Connection*> connections;
    // Cache of the shortest routes from this city, filled by the route search.
    std::unordered_map<const City*, Route> shortestRoutes;

    int numRoundsAvailable = 2;
    int numCompletedRounds = 0;
    int currentRound = 0;
    int progressInRound = 0;
    bool roundIsWaitingForContinue = false;
    int wrongAnswersInCurrentRound = 0;
    std::vector<int> wrongAnswersInRounds;
    int difficultyLevel = 0;
    engine::DateTime timeWhenReadyAgain;
    bool isReady = true;

    Collectible* collectible = nullptr;
    std::vector<NPC*> parkedNPCs;
    int numVisits = 0;
    // Kept out of the taxi quests' destinations.
    bool tagged = false;
    bool unlocked = true;
    std::string cachedName;
    QuestionSheet* sheet = nullptr;
    int numValidQuestionsInCSV = 0;
    std::vector<int> completedQuestionsIndexInCSV;
    float default_camera_altitude = 2;
    int maxRounds = 4;
    float scaleNormal = 0.03f;
    float scaleClickable = 0.16f;
    float scaleSelected = 0.16f;
    float scaleItemSpot = 0.1f;
    float scaleClickableItemSpot = 0.16f;

    static constexpr int QuestionsPerRound = 5;
    // What a round is worth in the score: a wrong answer costs one.
    static constexpr int PointsPerRound = 20;
    // A round never completed counts this many wrong answers.
    static constexpr int NoResult = 100;

    bool IsReady() const;
    void UpdateTimer();
    std::string GetTimerString(bool padWithZeroes) const;
    void CompleteRound(int roundIdx);
    void RetryRound(int roundIdx);
    void UnlockRoundNow();
    int GetNumWrongAnswersInRound(int roundIdx) const;
    int GetNumWrongAnswersThisRound() const { return wrongAnswersInCurrentRound; }
    int GetStarColorRank(int roundIdx) const;
    int GetPercentage() const;
    bool IsComplete() const { return numCompletedRounds >= numRoundsAvailable; }
    bool IsRoundDone() const { return progressInRound < 0; }
    int GetNumUncompleteQuestions() const;
    int GetCompletedPercentage(int questionsPerRound) const;
    City* GetRandomCityAtDistance(int /*steps*/) const { return nullptr; }
    int GetNumStars() const { return 0; }
    void UpdateRoundStars(bool hidePristine);
    void PulseRound();
    engine::SceneObject* GetRoundPivot() const;
    engine::SceneObject* GetRoundPivotRoot() const { return pivotRound.Get(); }
    void ShowCityNames(bool show);
    Effect GetEffect() const { return effect; }
    void SetEffect(Effect e);
    void PlayUnlockAnim();
    Connection* GetConnectionTo(const City& other) const;
    Collectible* GetCurrentOccupant() const { return collectible; }
    engine::Vec3 GetParkedNPCSpot(const NPC& npc) const;
    const Route* GetShortestRouteTo(const City& city) { return Route::GetShortestRoute(*this, city); }
    int CountStepsTo(const City& city) { return Route::CountSteps(*this, city); }
    City* GetNearestOccupiedCity(bool onlyUseUnlocked) { return Route::GetNearestOccupiedCity(*this, onlyUseUnlocked); }
    void InvalidatePrecalculatedRoutes() { Route::Invalidate(*this); }
    // A city without a region counts as locked: it is never shown or reached.
    bool IsRegionLocked() const;
    // The name label in the current language.
    void RefreshName();
    // The bump ring that invites a tap, and its bump.
    void ShowBump(bool shown);
    void Bump();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    engine::Animation* StarAnimation(int slot) const;
    void PlayStar(int slot, const std::string& clip, bool sample = false) const;
    void ApplyLook();
    void ApplyLookMaterials(Effect look);
    void SetNameShown(bool shown, bool refreshStars);
    engine::Vec3 BaseScale(bool occupied) const;

    Effect effect = Effect::Off;

    engine::Handle<engine::SceneObject> pivotSpot;
    engine::Handle<engine::SceneObject> pivotBeam;
    engine::Handle<engine::SceneObject> pivotPulse;
    engine::Handle<engine::SceneObject> pivotBump;
    engine::Handle<engine::SceneObject> pivotLock;
    engine::Handle<engine::TextMesh> textName;
    engine::Handle<engine::SceneObject> pivotRound;
    engine::Handle<engine::Animation> animBump;
    engine::Handle<engine::Animation> animNameAndRounds;
    engine::Handle<engine::Renderer> spotRenderer;
    engine::Handle<engine::Renderer> glowRenderer;
    engine::Handle<engine::Renderer> beamRenderer;
};

} // namespace game
