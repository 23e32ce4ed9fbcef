#pragma once

#include "core/GameState_Load.h"

namespace game {

class SaveFile;

// The save's story missions ("quest", with the chains' city adjustments), taxi quests ("genquest") and
// the characters that carry missions ("npc").
class MissionSave {
public:
    MissionSave() = delete;

    static void Register();
    static void WriteStoryMissions(SaveFile& store);
    static void WriteCharacters(SaveFile& store);
    // Each taxi quest on the globe: tourist, pickup city, destination while under way, status.
    static void WriteGeneratedQuests(SaveFile& store);
    // Every mission reset first; the missions still under way go into the context for the characters.
    static void ReadStoryMissions(const SaveFile& load, GameState_Load::Context& context);
    // Every character loses its city and mission first; each saved one is found or made and put back
    // hidden, at its city or in the follower line, carrying its saved mission.
    static void ReadCharacters(const SaveFile& load, GameState_Load::Context& context);
    // Part of the missions' step, after the story missions.
    static void ReadGeneratedQuests(const SaveFile& load, GameState_Load::Context& context);

    static constexpr const char* Superdone = "Superdone";
    static constexpr const char* Done = "Done";
    static constexpr const char* Active = "Active";
    static constexpr const char* FailedUntil = "FailedUntil ";
    static constexpr const char* Available = "Available";
    static constexpr const char* Queue = "Queue";
};

} // namespace game
