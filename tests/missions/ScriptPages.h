/*
 * Four page interfaces write into one list, so a case can check the order of calls across pages as
 * well as within one. The two sequences write their line first and then wait, which lets a case
 * tell a script that waits for a scene from one that runs on. The other recorded calls return at
 * once, and the remaining overrides do nothing or answer that nothing is there.
 */
#pragma once

#include "missions/Mission.h"

#include "world/CutSceneHooks.h"

#include "core/ProgressionPageHooks.h"
#include "core/ShopHooks.h"
#include "core/StatusBarHooks.h"

#include "engine/scene/Sequence.h"

#include <string>
#include <vector>

// The pages a mission script reaches through faces, recording each call as one line; the
// scenes a script waits for last sceneSeconds.
class ScriptPages final : public game::CutSceneHooks,
                          public game::ProgressionPageHooks,
                          public game::StatusBarHooks,
                          public game::ShopHooks {
public:
    // Read when a sequence reaches its wait, so a case can change it beforehand. At 0.5, two
    // scenes waited for in turn take about one second.
    float sceneSeconds = 0.5f;
    std::vector<std::string> calls;

    engine::Sequence Sequence_SpawnWonder(game::Wonder&) override
    {
        calls.push_back("souvenir rises");
        co_await engine::wait::Seconds {sceneSeconds};
    }
    engine::Sequence Sequence_PopupItems(game::Mission& mission) override
    {
        // The mission is used only before the wait, so the line marks the start of the scene and
        // the title is the one it had then.
        calls.push_back("items of " + mission.title + " pop up");
        co_await engine::wait::Seconds {sceneSeconds};
    }
    void ShowLetterbox(bool show) override { calls.push_back(show ? "letterbox shown" : "letterbox hidden"); }
    void ShowTutorialLetterbox(bool show) override { calls.push_back(show ? "tutorial blinds shown" : "tutorial blinds hidden"); }
    void StopTutorialPart1() override { calls.push_back("tutorial part 1 ends"); }
    void StopTutorialPart2() override { calls.push_back("tutorial ends"); }
    void EnterPhase(int phase) override { calls.push_back("status phase " + std::to_string(phase)); }
    void ShowTicketUI(bool show) override { calls.push_back(show ? "ticket panel shown" : "ticket panel hidden"); }
    void ShowGemsUI() override { calls.push_back("gems shown"); }
    void MakeDailyGiftReady(bool ready) override { calls.push_back(ready ? "gift ready" : "gift not ready"); }

    // From here on a call leaves no line, so its absence from the list proves nothing.
    void StartSpawnWonder(game::Wonder&) override {}
    void StartUnlockConnection(game::Connection&, game::City&) override {}
    bool AreBlindsDown() override { return false; }
    void StartMissionComplete(game::NPC&) override {}
    void StartMissionPickup(game::NPC&) override {}
    void ShowMessage(std::string_view, std::string_view) override {}
    bool IsMessageShown() override { return false; }
    void ShutDownTutorial() override {}
    void StartRegionTransitionToCurrentState(bool, float) override {}
    void UpdateMoney() override {}
    void PulseMoney() override {}
    void UpdateGems() override {}
    void PulseGems() override {}
    void UpdateTokens() override {}
    void PulseTokens(bool) override {}
    void ChangeColorOfTokens(bool) override {}
    void UpdateStars() override {}
    void PulseStar(int, bool) override {}
    void RefreshFromGameState() override {}
    void UpdateLevel() override {}
    // No interface tree stands behind this class, so each element gives null.
    engine::Node* GetUINode(UIElement) override { return nullptr; }
    void OpenCoinMenu() override {}
    void OpenTokenMenu() override {}
};
