/*
 * Stands in for the chain operations in tests. Spawning and reservation calls only leave a string
 * in calls, in call order, and change nothing else. City adjustments are really stored, so what
 * AdjustCity adds can be read back until ResetAdjustments drops it.
 */
#pragma once

#include "missions/StoryChainHooks.h"
#include "missions/SuperMission.h"

#include <string>
#include <utility>
#include <vector>

// The chains' operations as calls written down, with adjustments kept as given.
class RecordingChains final : public game::StoryChainHooks {
public:
    void SpawnNewMissionsMaybe(bool fill) override { calls.push_back(fill ? "fill" : "fill without taxis"); }
    void ReserveForStartMission(game::SuperMission& chain) override { calls.push_back("reserve " + chain.title); }
    void RemoveReservations(game::SuperMission& chain) override { calls.push_back("release " + chain.title); }
    void ClearReservations() override { calls.push_back("clear reservations"); }
    std::vector<std::pair<game::City*, game::City*>> Adjustments(const game::SuperMission& chain) override
    {
        std::vector<std::pair<game::City*, game::City*>> of;
        for (const Adjustment& a : adjustments)
            if (a.chain == &chain)
                of.emplace_back(a.from, a.to);
        return of;
    }
    void AdjustCity(game::SuperMission& chain, game::City& from, game::City& to) override
    {
        // Appended without looking for an earlier entry, so repeated adjustments of one city are
        // all returned, in the order given.
        adjustments.push_back({&chain, &from, &to});
    }
    void ResetAdjustments(game::SuperMission& chain) override
    {
        // Chains are told apart by address, so other chains keep their entries even if titles
        // match.
        std::erase_if(adjustments, [&chain](const Adjustment& a) { return a.chain == &chain; });
    }

    struct Adjustment {
        game::SuperMission* chain;
        game::City* from;
        game::City* to;
    };
    std::vector<std::string> calls;
    std::vector<Adjustment> adjustments;
};
