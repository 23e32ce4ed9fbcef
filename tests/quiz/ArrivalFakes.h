/*
 * Stands in for the characters, items and missions that the arrival checks talk to through hooks.
 * A test sets plain fields to choose the answers, and the actions taken are appended as short
 * words to one list shared by the fakes and the save writer, so order can be checked across them.
 * LaterSubsystems installs the fakes and takes them out again.
 */
#pragma once

#include "core/GameState_Save.h"
#include "core/Hook.h"
#include "core/MissionHooks.h"
#include "world/ArrivalCastHooks.h"
#include "world/PlayerItemHooks.h"

#include <optional>
#include <string>
#include <vector>

namespace play {

// One record of the later subsystems' calls, in the order they came.
inline std::vector<std::string>& Calls()
{
    // A static inside an inline function is one object for the whole program, so every test source
    // sees the same list.
    static std::vector<std::string> calls;
    return calls;
}

// The characters on missions and the follower line, as far as a test sets them up.
class FakeCast final : public game::ArrivalCastHooks {
public:
    bool follower = false, stationary = false, parked = false, approach = false, satisfiedMission = false;
    std::optional<engine::Vec3> firstFollower;

    bool DeliverSatisfiedFollower(game::City&) override { return Take(follower, "deliver"); }
    bool CompleteParkedStationaryMission(game::City&) override { return Take(stationary, "stationary"); }
    // A question, not an action: it is neither recorded nor used up, so expected call lists need
    // not mention it.
    bool HasParkedCharacters(const game::City&) override { return parked; }
    bool BeginApproachOfFirstParked(game::City&) override { return Take(approach, "approach"); }
    // The rule gives nothing back to its caller, so only the recorded word shows that it applied.
    void CompleteFirstSatisfiedMission() override { Take(satisfiedMission, "complete"); }
    void MakeAllCharactersDisappear() override { Calls().push_back("disappear"); }
    std::optional<engine::Vec3> BringInFollowers(game::City&) override
    {
        Calls().push_back("followers");
        return firstFollower;
    }
    void BringInParkedCharacters(game::City&, std::optional<engine::Vec3>) override { Calls().push_back("parked"); }

private:
    // A rule that applies starts its scene once; the next pass finds it done.
    static bool Take(bool& applies, const char* call)
    {
        if (!applies)
            return false;
        // Clearing the flag lets repeated passes come to an end; a flag that stayed set would
        // start its scene again on every pass.
        applies = false;
        Calls().push_back(call);
        return true;
    }
};

class FakeItems final : public game::PlayerItemHooks {
public:
    // Plain pointers to scene objects the test created; the fake does not own them.
    std::vector<engine::SceneObject*> pickingUp;
    std::vector<engine::SceneObject*> ItemsBeingPickedUp() override { return pickingUp; }
    void ShowAllItems() override { Calls().push_back("items"); }
};

class FakeMissions final : public game::MissionHooks {
public:
    bool executing = false;
    bool IsExecuting() override { return executing; }
    // The question mark keeps a call without filling apart from one with it.
    void SpawnNewMissionMaybe(bool fill) override { Calls().push_back(fill ? "spawn" : "spawn?"); }
    void StopExecuting() override { Calls().push_back("stop"); }
};

// Fills the later subsystems' faces with fakes and records every save, until the fixture goes.
class LaterSubsystems {
public:
    LaterSubsystems()
    {
        Calls().clear();
        // The hooks receive the addresses of members, which are already constructed when this body
        // runs.
        game::Hook<game::ArrivalCastHooks>::Set(&cast);
        game::Hook<game::PlayerItemHooks>::Set(&items);
        game::Hook<game::MissionHooks>::Set(&missions);
        game::GameState_Save::SetFamilyWriter(
            game::GameState_Save::Family::Achievements, [](game::SaveFile&) { Calls().push_back("save"); });
    }
    ~LaterSubsystems()
    {
        // The hooks are reset while the fakes still exist, since members are destroyed only after
        // this body.
        game::Hook<game::ArrivalCastHooks>::Reset();
        game::Hook<game::PlayerItemHooks>::Reset();
        game::Hook<game::MissionHooks>::Reset();
        game::GameState_Save::SetFamilyWriter(game::GameState_Save::Family::Achievements, nullptr);
        Calls().clear();
    }
    // A copy would reset the shared hooks a second time when it went, so copying is ruled out.
    LaterSubsystems(const LaterSubsystems&) = delete;
    LaterSubsystems& operator=(const LaterSubsystems&) = delete;

    FakeCast cast;
    FakeItems items;
    FakeMissions missions;
};

} // namespace play
