#pragma once

#include "world/CutSceneHooks.h"

#include <vector>

namespace game {
class NPC;
}

// The cut-scene page as the characters see it: the completions it was asked to start, nothing played.
class RecordingCutScenes final : public game::CutSceneHooks {
public:
    void StartSpawnWonder(game::Wonder&) override {}
    void ShowLetterbox(bool) override {}
    void StartUnlockConnection(game::Connection&, game::City&) override {}
    bool AreBlindsDown() override { return false; }
    void StartMissionComplete(game::NPC& npc) override { completed.push_back(&npc); }
    void StartMissionPickup(game::NPC&) override {}
    engine::Sequence Sequence_SpawnWonder(game::Wonder&) override { return {}; }
    engine::Sequence Sequence_PopupItems(game::Mission&) override { return {}; }
    std::vector<game::NPC*> completed;
};
