#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"

#include <cstdint>
#include <memory>

namespace engine {
class Material;
class SceneObject;
}

namespace game {

class City;
class Connection;
class CutScene_CompleteMission;
class CutScene_SpawnItems;
class CutScene_SpawnWonder;
class CutScene_StartMission;
class Mission;
class NPC;
class Wonder;

// The page of the cut-scene state and the one way into every scripted scene. It stays shown in every
// state, so its per-frame step keeps the camera applied to the globe, and it owns the letterbox.
class Page_CutScene : public Page {
public:
    enum class Mode : int32_t {
        NONE = 0, MISSION_COMPLETE, MISSION_PICKUP, MISSION_CANCEL, QUESTIONS_COMPLETE, UNLOCK_CONNECTION,
        BUILDING_ACQUIRED, ITEM_ACQUIRED, ITEMS_POPUP, ROUND_COMPLETE, STREAK_COMPLETE,
    };

    static constexpr int StreakPayout = 400;

    std::shared_ptr<engine::Material> matConnectionUnlock;
    engine::Handle<engine::SceneObject> pivotBlinds;
    engine::Handle<CutScene_StartMission> cutsceneStartMission;
    engine::Handle<CutScene_CompleteMission> cutsceneCompleteMission;
    engine::Handle<CutScene_SpawnItems> cutsceneSpawnItems;
    engine::Handle<CutScene_SpawnWonder> cutsceneSpawnWonder;

    static inline Page_CutScene* instance = nullptr;
    static inline Mode mode = Mode::NONE;
    static inline engine::Handle<NPC> focusNPC;
    static inline Mission* mission = nullptr;

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    static void ShowLetterbox(bool show);
    static bool AreBlindsDown();
    static void StartMissionComplete(NPC& npc);
    static void StartMissionPickup(NPC& npc);
    static void StartMissionCancel(NPC& npc);
    static void StartQuestionsComplete(NPC& npc);
    // Every standing marker pays, so the tapped one is not needed.
    static void StartStreakComplete();
    // The caller has taken the gem price already.
    static void StartUnlockConnection(Connection& connection, City& currentCity);
    // A missing model is logged and plays nothing.
    static void StartSpawnWonder(Wonder* wonder);

    // The rise a mission script waits for.
    engine::Sequence Sequence_SpawnWonder(Wonder& wonder);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    static void SetBlinds(bool down);
    engine::Sequence Sequence_StreakComplete();
    engine::Sequence QuestionsCompleteSequence();
    engine::Sequence Sequence_CancelMission();
    engine::Sequence Sequence_UnlockConnection_AndWalk(engine::Handle<Connection> connection, engine::Handle<City> currentCity);
};

} // namespace game
