#pragma once

#include "engine/scene/Sequence.h"

namespace game {

class City;
class Connection;
class Mission;
class NPC;
class Wonder;

// What the world, the game entry and the mission scripts ask of the cut-scenes.
class CutSceneHooks {
public:
    static constexpr const char* Name = "CutSceneHooks";
    virtual ~CutSceneHooks() = default;

    // Switches the menu to the cut-scene and plays the souvenir's arrival, which places the model.
    virtual void StartSpawnWonder(Wonder& wonder) = 0;
    // The cut-scenes' black bars, which other pages put up and take away.
    virtual void ShowLetterbox(bool show) = 0;
    // Switches to the cut-scene that unlocks the connection, then starts the journey from the city.
    virtual void StartUnlockConnection(Connection& connection, City& from) = 0;
    // The letterbox blinds cover the screen.
    virtual bool AreBlindsDown() = 0;
    // Switches to the cut-scene that completes the character's current mission.
    virtual void StartMissionComplete(NPC& npc) = 0;
    // Switches to the cut-scene that picks up the character's current mission.
    virtual void StartMissionPickup(NPC& npc) = 0;
    // The souvenir rises from the ground; a mission script runs it and waits for its end.
    virtual engine::Sequence Sequence_SpawnWonder(Wonder& wonder) = 0;
    // The mission's task items and sub-mission characters pop up; a mission script runs it and waits.
    virtual engine::Sequence Sequence_PopupItems(Mission& mission) = 0;
};

} // namespace game
