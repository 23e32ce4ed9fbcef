#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Mission;
class Region;
class SuperMission;

// The registry of every mission, in reading order, and the dialogue texts scripts read. The scene's
// one instance owns the timed steps of spawning and completing missions.
class MissionController : public engine::Component {
public:
    static inline std::vector<std::unique_ptr<Mission>> missions;
    // Key to one text per language column.
    static inline std::map<std::string, std::vector<std::string>, std::less<>> translation;
    static inline int current_language_idx = 0;

    // The first mission whose title matches, case ignored; null when none does.
    static Mission* FindMissionByTitle(std::string_view title);
    // The text of the current language; the row's first text when the row is shorter; "" with an
    // error when the key has no row.
    static std::string GetTranslation(std::string_view key);

    // The loading of the mission sheets, the translation sheet and the mission orders.
    enum class Field : int {
        NPC_NAME = 0, TYPE, MISSION_TITLE, LEVEL, REWARD, TIME, PICKUP_CITY, SUBTASKS,
        ON_APPROACH, ON_ACCEPT, ON_DECLINE, ON_COMPLETE, ON_STATUS,
    };
    // The sheets in their reading order, each with the region its rows start in ("" for none).
    struct SheetEntry {
        std::string_view name;
        std::string_view region;
    };
    static constexpr SheetEntry Sheets[] = {
        {"data/missions_Tutorial", ""}, {"data/missions_NorthAmerica", "USA"}, {"data/missions_Canada", "Canada"},
        {"data/missions_CentralAmerica", "Central America"}, {"data/missions_Caribbean", "Caribbean"},
        {"data/missions_SouthAmerica", "Andes"}, {"data/missions_Europe", "Europe"},
        {"data/missions_SouthEastAsia", "South East Asia"}, {"data/missions_SouthAsia", "South Asia"},
        {"data/missions_EastAsia", "East Asia"}, {"data/missions_Russia", "Russia"},
        {"data/missions_NorthAfrica", "North Africa"}, {"data/missions_EastAfrica", "East Africa"},
        {"data/missions_WestAfrica", "West Africa"}, {"data/missions_MiddleEast", "Middle East"},
        {"data/missions_SouthAfrica", "South Africa"}, {"data/missions_Antarctica", "Antarctica"},
        {"data/missions_Australia", "Australia"}, {"data/missions_Arctic", "Arctic"},
    };
    static constexpr std::string_view TranslationSheet = "data/mission_translation";
    static constexpr std::string_view MissionOrderSheet = "data/missionorder";
    static constexpr std::string_view paramsTrim = " \n";

    // The chain that mission rows join while reading; it carries over from one sheet to the next.
    static inline SuperMission* currentSuperMission = nullptr;

    // Every sheet, once: translations, the mission sheets, analysis, validation, language, orders.
    static void LoadFromCSV();
    // One mission sheet; a missing or empty one is an error naming it.
    static void LoadFromCSV(std::string_view name, Region* currentRegion);
    static void LoadTranslationFile();
    static void LoadMissionOrder(std::string_view file_name);
    static void AnalyzeAllMissions();
    static void ValidateMissions();
    // One error when the translation sheet lacks texts the missions show.
    static void CheckTranslations();
    static void SetLanguage(std::string_view lan_id);
    // The action parser hands over each answer of a question; the texts shown come from the table.
    static void AddTranslationLine(std::string_view key, std::string_view line);
    // Set when the component starts.
    static inline MissionController* instance = nullptr;

    // Tops up the missions on the globe; without auto_generate_to_fill no taxi quest is made.
    static void SpawnNewMissionMaybe(bool auto_generate_to_fill);
    // A new game's missions: every one back to its sheet state, none active, no chain holding anything.
    static void ResetForNewGame();
    // The configured first mission, spawned unless it is on the globe (or done, unless shown again);
    // null when nothing was spawned.
    static Mission* SpawnDefaultMissionIfNotAlready();
    // Parks the mission's character at its pickup city and makes the mission available; false when
    // nothing was spawned (no pickup city, no character).
    static bool SpawnMission(Mission& mission);
    // The background start, and the accept script unless a script is running already.
    static void StartMission(Mission& mission);
    // The background start alone, for a follow-up mission.
    static void ContinueMission(Mission& mission);
    // After the camera's flight to the character, completes the mission at once and tops up.
    static void CompleteMissionNow(Mission& mission);
    // The first mission whose title, with every ',' replaced, equals title exactly.
    static Mission* FindMissionByTitleWithoutComma(std::string_view title, std::string_view comma_replacement);

    static void Reset();

protected:
    void OnBegin() override;
    void OnRemoved() override;

private:
    static void StartInBackground(Mission& mission);
    static engine::Sequence Sequence_StartMissionInBackground(Mission* mission);
    static engine::Sequence Sequence_CompleteMission(Mission* mission);
    static void CreateTaskItems(Mission& mission);
    static void PutTasksOnGlobe(Mission& mission);
};

} // namespace game
