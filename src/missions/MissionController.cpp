/*
 * Loads the missions from their sheets and runs them on the globe. Loading goes in passes: rows
 * become missions in one static list, then prerequisites and subtasks are resolved by title, then
 * the result is checked and the order sheet adds tags. In play, SpawnMission puts a character at
 * its pickup city, a background sequence starts the mission and places its items, and another
 * completes it and spawns what follows. The list owns the missions, and chains, characters and
 * sequences keep raw pointers to them. The sequences need a live controller, which OnBegin records
 * as the instance.
 */
#include "missions/MissionController.h"

#include "missions/ActionController.h"
#include "missions/Mission.h"
#include "missions/GeneratedMission.h"
#include "missions/MissionSheetHooks.h"
#include "missions/StoryChainHooks.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/GeoPos.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/WonderController.h"

#include "globe/CameraController.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace game {

// Searches in load order and ignores case, so the earlier row wins when two share a title. While
// the sheets are being read it sees only the rows before the current one, which ReadMission and
// LinkContinuation rely on.
Mission* MissionController::FindMissionByTitle(std::string_view title)
{
    for (const auto& mission : missions)
        if (Utils::EqualsIgnoreCase(mission->title, title))
            return mission.get();
    return nullptr;
}

// Falls back step by step. An unknown key is logged and gives an empty text, and a row too short
// for the current language gives its first text: with language index 3 and two texts, the result
// is texts[0].
std::string MissionController::GetTranslation(std::string_view key)
{
    const auto row = translation.find(key);
    if (row == translation.end()) {
        engine::Log::Error("Error: " + std::string(TranslationSheet) + " has no entry for key = '" + std::string(key) + "'");
        return {};
    }
    const std::vector<std::string>& texts = row->second;
    if (texts.empty())
        return {};
    // A negative index would become a huge size_t, so it is taken as the first language.
    const size_t index = current_language_idx < 0 ? 0 : size_t(current_language_idx);
    return index < texts.size() ? texts[index] : texts.front();
}

namespace {

using Field = MissionController::Field;

constexpr size_t Col(Field field) { return size_t(field); }

constexpr size_t ChainPrefixLength = 10;
constexpr std::string_view AcceptScriptDefault = "<SPAWN_TASKS>";
constexpr std::string_view TranslationKeyRow = "key";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can be when char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

std::string Without(std::string_view text, char drop)
{
    std::string kept(text);
    kept.erase(std::remove(kept.begin(), kept.end(), drop), kept.end());
    return kept;
}

// The result is a view into the given text and must not outlive it. Text made up only of the given
// characters gives an empty view; past that test a last kept character surely exists, so the
// subtraction cannot wrap.
std::string_view TrimChars(std::string_view text, std::string_view chars)
{
    const size_t first = text.find_first_not_of(chars);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

// Accepts a number only when it fills the whole text: "-2" gives -2, while "2 stars", "+2", an
// empty text and a value too large for int give nothing. AnalyzePrerequisites uses this to tell a
// level from a title, and a title such as "7 Bridges" stays a title.
std::optional<int> ParseInteger(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string MissionAt(const Mission& mission)
{
    return "Mission '" + mission.title + "' on line " + std::to_string(mission.lineInSheet);
}

// The row of one mission sheet as cells, with the carriage returns a sheet editor may leave dropped, so
// that keywords and names still match.
std::vector<std::string> CleanRow(const SheetReader& sheet, std::string_view name)
{
    std::vector<std::string> row = sheet.CopyRow();
    for (size_t column = 0; column < row.size(); ++column) {
        if (row[column].find('\r') == std::string::npos)
            continue;
        engine::Log::Error("Sheet '" + std::string(name) + "' uses \\r in line " + std::to_string(sheet.Line()) +
            ", col " + std::to_string(column));
        row[column] = Without(row[column], '\r');
    }
    return row;
}

// A row shorter than the field gives an empty cell, so readers need no length checks. The view
// points into the row, so what a mission keeps is copied into its own strings.
std::string_view CellOf(const std::vector<std::string>& row, Field field)
{
    return Col(field) < row.size() ? std::string_view(row[Col(field)]) : std::string_view();
}

// Searches for words in the lowered cell, so flags and type may stand in any order. "Fetch,
// stationary, autostart" gives GROUP, because stationary is tested before fetch, and sets
// autostart as well. An unknown type is logged, but the mission is kept and its flags are still
// read.
void ReadType(Mission& mission, std::string_view cell)
{
    const std::string words = Lower(cell);
    const auto has = [&words](std::string_view word) { return words.find(word) != std::string::npos; };
    // The later word of the table wins when several stand in one cell.
    if (has("match"))
        mission.type = Mission::Type::MATCH;
    else if (has("tag along"))
        mission.type = Mission::Type::GUIDE_ITEMS;
    else if (has("stationary"))
        mission.type = Mission::Type::GROUP;
    else if (has("fetch"))
        mission.type = Mission::Type::FETCH;
    else
        Utils::LogError("Mission '" + mission.title + "' has unknown type '" + std::string(cell) + "'");
    // Follows from the type, not from the word, so fetch missions stand still as well. The start
    // sequence then leaves the character in place, and a continuation may take over its city.
    mission.stationary = mission.type == Mission::Type::FETCH || mission.type == Mission::Type::GROUP;
    mission.dont_disappear = has("continue");
    mission.dont_complete = has("dontcomplete");
    mission.autostart = has("autostart");
}

// Reads one entry of the comma-separated reward cell. A bare "3" means three stars, and "Gem=5"
// sets five gems. Key words are matched with their case and anywhere in the key, so "Gems=5" works
// and "gems=5" matches nothing. A later entry of the same kind replaces the earlier one.
void ReadReward(Mission& mission, std::string_view entry)
{
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
        mission.starReward = Utils::ParseIntWithDefault(entry, 0);
        return;
    }
    // An entry with a second equals sign is ambiguous and is left out without a message.
    if (entry.find('=', equals + 1) != std::string_view::npos)
        return;
    const std::string_view key = entry.substr(0, equals);
    const std::string_view value = entry.substr(equals + 1);
    const std::string name(Utils::Trim(value));
    const auto has = [key](std::string_view word) { return key.find(word) != std::string_view::npos; };
    if (has("Star"))
        mission.starReward = Utils::ParseIntWithDefault(value, 0);
    if (has("Gem"))
        mission.gemReward = Utils::ParseIntWithDefault(value, 0);
    if (has("Coins"))
        mission.moneyReward = Utils::ParseIntWithDefault(value, 0);
    if (has("Piece") || has("Sight")) {
        mission.rewardItem = ItemController::FindItemTypeByName(name);
        if (!mission.rewardItem)
            Utils::LogError("Mission '" + mission.title + "' has unknown reward '" + name + "'");
    }
    if (has("Wonder"))
        mission.souvenir = WonderController::FindWonderByName(name);
    if (has("Tag"))
        mission.tagReward = name;
}

// Without a title of its own a mission goes by its character's name, so the clash with a character
// is tested only when the cell is filled. Clashes with items matter because AnalyzePrerequisites
// looks up one and the same text as a mission and as an item. Both are only logged.
void ReadTitle(Mission& mission, const std::vector<std::string>& row)
{
    const std::string_view cell = Utils::Trim(CellOf(row, Field::MISSION_TITLE));
    mission.title = cell.empty() ? std::string(CellOf(row, Field::NPC_NAME)) : std::string(cell);
    if (!cell.empty() && NPCController::FindNPCInfoByName(mission.title))
        Utils::LogError("Mission '" + mission.title + "' has same title as npc, please rename.");
    if (ItemController::FindItemTypeByName(mission.title))
        Utils::LogError("Mission '" + mission.title + "' has same title as item, please rename.");
}

// A plus sign anywhere in the cell marks the city as adjustable and is not part of its name:
// "Paris+" and "+Paris" both mean an adjustable Paris. The region comes from the city when it has
// one, and otherwise from the region the sheet reader is currently in.
void ReadPickupCity(Mission& mission, std::string_view cell, Region* currentRegion)
{
    mission.adjustable = cell.find('+') != std::string_view::npos;
    const std::string name(Utils::Trim(Without(cell, '+')));
    mission.pickupCity = name.empty() ? nullptr : CityController::FindCityByName(name);
    if (!name.empty() && !mission.pickupCity)
        Utils::LogError("Mission '" + mission.title + "' has unknown pickup city '" + name + "'");
    mission.region = mission.pickupCity && mission.pickupCity->region ? mission.pickupCity->region : currentRegion;
}

// The accept script always starts by spawning the subtasks.
std::unique_ptr<ActionSequence> ParseAcceptScript(std::string_view cell)
{
    auto script = ActionSequence::Parse(cell, Act::Response::OK, 1);
    if (!script || script->actions.empty())
        return ActionSequence::Parse(AcceptScriptDefault, Act::Response::OK, 2);
    // A script that already spawns the subtasks somewhere keeps its own order, so that its text or
    // scenes may come first.
    if (script->FindAction(Act::Type::SPAWN_TASKS))
        return script;
    auto spawn = Act::Parse(AcceptScriptDefault);
    // The link to the old first action is taken before the insertion. It stays valid because the
    // vector moves only the owning pointers, not the actions. The script is known to be non-empty
    // here, so front() exists.
    spawn->nextAction = script->actions.front().get();
    script->actions.insert(script->actions.begin(), std::move(spawn));
    return script;
}

// Runs after JoinChain, which has settled by then whether this mission starts its chain, and that
// decides the buttons of the offer. A mission with an unknown character gets no scripts at all.
// Act::currentMission is set for the parsing alone and cleared again, so no later parse is tied to
// this mission.
void ReadScripts(Mission& mission, const std::vector<std::string>& row)
{
    if (!mission.npcInfo)
        return;
    Act::currentMission = &mission;
    const Act::Response offer = mission.IsStartMission() ? Act::Response::YES_CANCEL : Act::Response::OK;
    mission.actionsOnApproach = ActionSequence::Parse(CellOf(row, Field::ON_APPROACH), offer, 0);
    mission.actionsOnAccept = ParseAcceptScript(CellOf(row, Field::ON_ACCEPT));
    mission.actionsOnDecline = ActionSequence::Parse(CellOf(row, Field::ON_DECLINE), Act::Response::OK, 3);
    mission.actionsOnComplete = ActionSequence::Parse(CellOf(row, Field::ON_COMPLETE), Act::Response::OK, 4);
    mission.actionsOnClick = ActionSequence::Parse(CellOf(row, Field::ON_STATUS), Act::Response::OK, 5);
    Act::currentMission = nullptr;
}

// One leading dash is removed to find the predecessor: "-Anna" continues "Anna", and "--Anna"
// continues "-Anna". The predecessor has to stand in an earlier row or sheet, since only missions
// already in the list are found.
void LinkContinuation(Mission& mission)
{
    const std::string_view rest = std::string_view(mission.title).substr(1);
    Mission* previous = MissionController::FindMissionByTitle(rest);
    if (!previous) {
        Utils::LogError(MissionAt(mission) + " continues unknown mission '" + std::string(rest) + "'");
        return;
    }
    previous->nextMission = &mission;
    mission.prevMission = previous;
    // The character of a stationary predecessor has not moved away, so a continuation without a
    // city of its own is picked up at the same place.
    if (!mission.pickupCity && previous->stationary)
        mission.pickupCity = previous->pickupCity;
}

// How far one sheet has got: the chain's id prefix and the counters of its main and continuation rows.
struct SheetPlace {
    // Empty until the sheet opens its first chain, so the ids of rows before that consist of the
    // counters alone.
    std::string prefix;
    int main = 0;
    int continuation = 0;
    Region* region = nullptr;
};

// An earlier chain that no mission joined is destroyed here. Nothing is left pointing at it:
// JoinChain gives a chain its start mission together with its first member, so a chain without one
// has no members. The current pointer is replaced right after.
void OpenChain(std::string_view title, SheetPlace& place)
{
    SuperMission* current = MissionController::currentSuperMission;
    if (current && !current->startMission) {
        engine::Log::Error("The super-mission named '" + current->title +
            "' does not have any active sub-missions. Supermission will be ignored.");
        std::erase_if(SuperMission::superMissions, [current](const auto& chain) { return chain.get() == current; });
    }
    auto& chain = SuperMission::superMissions.emplace_back(std::make_unique<SuperMission>());
    chain->title = std::string(title);
    MissionController::currentSuperMission = chain.get();
    // Lowercase, without spaces and cut to ten bytes: "The Lost Painting" becomes "thelostpai",
    // and its first mission gets the id "thelostpai1.0".
    place.prefix = Lower(Without(chain->title, ' ')).substr(0, ChainPrefixLength);
    place.main = 0;
    place.continuation = 0;
}

void JoinChain(Mission& mission)
{
    SuperMission* chain = MissionController::currentSuperMission;
    if (!chain) {
        // Nothing opened a chain yet: the mission stands alone, and everything that reads its chain checks.
        Utils::LogError(MissionAt(mission) + " comes before the first chain and joins none");
        return;
    }
    // The first mission to join becomes the start mission, so the order of rows in the sheet
    // decides where a chain begins.
    chain->missions.push_back(&mission);
    mission.superMission = chain;
    if (!chain->startMission)
        chain->startMission = &mission;
}

// The order of the steps matters. The title comes first because the messages and the later lookups
// use it, and the chain is joined before the scripts ask whether this is a start mission. The
// chain and the character store the address early, which holds because moving the unique_ptr into
// the list does not move the mission.
void ReadMission(const std::vector<std::string>& row, int line, SheetPlace& place)
{
    auto owned = std::make_unique<Mission>();
    Mission& mission = *owned;
    mission.lineInSheet = line;
    ReadTitle(mission, row);
    JoinChain(mission);
    ReadType(mission, CellOf(row, Field::TYPE));
    mission.prerequisiteRecipe = std::string(CellOf(row, Field::LEVEL));
    for (const std::string& entry : Utils::Split(CellOf(row, Field::REWARD), ','))
        ReadReward(mission, entry);
    const std::string_view character = CellOf(row, Field::NPC_NAME);
    mission.npcInfo = NPCController::FindNPCInfoByName(character);
    if (mission.npcInfo)
        mission.npcInfo->missions.push_back(&mission);
    else
        Utils::LogError("Mission '" + mission.title + "' has unknown character '" + std::string(character) + "'");
    // Has to come before the mission enters the list, or it would find itself. A duplicate is
    // logged and still added, but lookups by title go on returning the earlier one.
    if (MissionController::FindMissionByTitle(mission.title))
        Utils::LogError(MissionAt(mission) + " does not have a unique mission title or unique npc");
    ReadPickupCity(mission, CellOf(row, Field::PICKUP_CITY), place.region);
    // Main rows count up and restart the continuations. The rows "A", "-A", "--A", "B" get the
    // endings 1.0, 1.1, 1.2 and 2.0.
    const bool continues = mission.title.starts_with('-');
    if (continues) {
        ++place.continuation;
    } else {
        ++place.main;
        place.continuation = 0;
    }
    mission.id = place.prefix + std::to_string(place.main) + "." + std::to_string(place.continuation);
    ReadScripts(mission, row);
    mission.taskRecipe = std::string(CellOf(row, Field::SUBTASKS));
    if (continues)
        LinkContinuation(mission);
    // Taken after LinkContinuation, which may have filled in the city, so the saved value is the
    // complete starting point.
    mission.unadjustedPickupCity = mission.pickupCity;
    MissionController::missions.push_back(std::move(owned));
}

// Works on the recipe text once all sheets are read, so an entry may name a mission from a later
// row. A plain number is the level and not a condition: "3, Anna" gives level 3 and one
// prerequisite, the mission Anna. With several numbers the last one stands.
void AnalyzePrerequisites(Mission& mission)
{
    for (const std::string& raw : Utils::Split(mission.prerequisiteRecipe, ',')) {
        const std::string_view entry = TrimChars(raw, MissionController::paramsTrim);
        if (const auto level = ParseInteger(entry)) {
            mission.level = *level;
            continue;
        }
        Mission::Prerequisite prerequisite;
        prerequisite.mission = MissionController::FindMissionByTitle(entry);
        prerequisite.region = RegionController::FindRegion(entry);
        prerequisite.item = ItemController::FindItemTypeByName(entry);
        if (prerequisite.mission || prerequisite.item)
            mission.prerequisites.push_back(prerequisite);
        else if (!prerequisite.region)
            Utils::LogError("Mission '" + mission.title + "' has unknown prerequisite '" + std::string(entry) + "'");
    }
}

// Clears the list first, so a second run replaces the tasks and does not double them. Entries for
// which Task::Create returns null are left out. The cities as written are saved on each task here,
// before InitAdjustables gets to see the chains.
void AnalyzeTasks(Mission& mission)
{
    mission.tasks.clear();
    if (!mission.taskRecipe.empty())
        for (const std::string& entry : Utils::Split(mission.taskRecipe, ','))
            if (auto task = Task::Create(entry, mission))
                mission.tasks.push_back(std::move(task));
    for (const auto& task : mission.tasks) {
        task->unadjustedSpawnCity = task->spawnCity;
        task->unadjustedDestinationCity = task->destinationCity;
    }
}

// The first line break followed by "@" must end a run of exactly three.
void CheckIconLine(std::string_view key, std::string_view text)
{
    const size_t at = text.find("\n@");
    if (at == std::string_view::npos)
        return;
    size_t run = 1;
    // Counts backwards from the break before the "@". In "Hi\n\n\n@x" the match is at 4, positions
    // 3 and 2 are breaks too, and "i" at 1 ends the run at 3, as expected. Testing run against at
    // keeps the unsigned index from wrapping at the start of the text.
    while (run <= at && text[at - run] == '\n')
        ++run;
    if (run != 3)
        engine::Log::Error("Mission '" + std::string(key) + "' has " + std::to_string(run) +
            " line breaks before @. 3 expected.");
}

// A row names a chain or else a region, and chains are tried first. For a chain, the second cell
// lists tags that its start mission requires and the third the tag it grants, which replaces one
// from the reward cell. For a region, the second cell is its objectives text.
void ReadMissionOrder(const SheetReader& sheet)
{
    const std::string first(sheet.Cell(0));
    const std::string_view tags = sheet.Cell(1);
    if (SuperMission* chain = SuperMission::FindSuperMission(first)) {
        Mission* start = chain->startMission;
        if (!start) {
            engine::Log::Error("SuperMission named '" + chain->title + "' does not have a start-mission.");
            return;
        }
        if (!tags.empty()) {
            for (const std::string& tag : Utils::Split(tags, ',')) {
                Mission::Prerequisite prerequisite;
                prerequisite.tag = std::string(Utils::Trim(tag));
                start->prerequisites.push_back(prerequisite);
            }
            // Keeps the recipe text in step with the list: "3" and the tags "a, b" become "3, a,
            // b". AnalyzePrerequisites has already run, so this text is not parsed again during
            // loading.
            start->prerequisiteRecipe += start->prerequisiteRecipe.empty() ? std::string(tags) : ", " + std::string(tags);
        }
        if (!sheet.Cell(2).empty())
            start->tagReward = std::string(sheet.Cell(2));
    } else if (Region* region = RegionController::FindRegion(first)) {
        region->objectives_recipe = std::string(tags);
    } else {
        engine::Log::Error("Error in mission order sheet line " + std::to_string(sheet.Line()) +
            ": unknown mission or region '" + first + "'");
    }
}


int CountActiveCharacters()
{
    // A handle whose character is gone gives null, so it is tested before the character is asked
    // anything.
    return int(std::count_if(NPCController::listNPCs.begin(), NPCController::listNPCs.end(),
        [](const engine::Handle<NPC>& npc) { return npc.Get() && npc->IsActive(); }));
}

std::string ReplaceCommas(std::string_view text, std::string_view replacement)
{
    std::string out;
    for (const char c : text)
        if (c == ',')
            out += replacement;
        else
            out += c;
    return out;
}

} // namespace

// Loads once; further calls return until Reset has emptied the list. Prerequisites and tasks are
// analyzed only after the last sheet, since they may name any mission. The order sheet comes at
// the end because it needs finished chains, and because its tags must not be looked up as mission
// titles.
void MissionController::LoadFromCSV()
{
    if (!missions.empty())
        return;
    LoadTranslationFile();
    for (const SheetEntry& sheet : Sheets)
        LoadFromCSV(sheet.name, sheet.region.empty() ? nullptr : RegionController::FindRegion(sheet.region));
    AnalyzeAllMissions();
    ValidateMissions();
    CheckTranslations();
    SetLanguage(engine::Localization::CurrentLanguage());
    LoadMissionOrder(MissionOrderSheet);
}

// A sheet that cannot be opened is skipped and the others still load. Within a sheet, a first cell
// with "#" opens a chain, a row with a filled level cell is a mission, and otherwise a region name
// changes the region for the rows that follow.
void MissionController::LoadFromCSV(std::string_view name, Region* currentRegion)
{
    auto sheet = SheetReader::Open(name);
    if (!sheet)
        return;
    SheetPlace place;
    place.region = currentRegion;
    // A row without cells ends the sheet as well, so row[0] exists in the loop.
    while (sheet->ReadRowBeforeStopMarker(0) && sheet->CellCount() > 0) {
        const std::vector<std::string> row = CleanRow(*sheet, name);
        if (row[0].starts_with('#'))
            OpenChain(std::string_view(row[0]).substr(1), place);
        if (row.size() >= 4 && !row[Col(Field::LEVEL)].empty())
            ReadMission(row, sheet->Line(), place);
        else if (Region* region = RegionController::FindRegion(row[0]))
            place.region = region;
    }
}

void MissionController::AnalyzeAllMissions()
{
    for (const auto& mission : missions) {
        AnalyzePrerequisites(*mission);
        AnalyzeTasks(*mission);
        const Mission* next = mission->nextMission;
        if (next && next->superMission != mission->superMission)
            Utils::LogError("Error in mission \"" + mission->title + "\"! Has next mission with different supermission.");
    }
    // Comes after the loop because a chain covers several missions, all of which need their tasks
    // by then.
    if (auto* chains = Hook<MissionSheetHooks>::Get())
        for (const auto& chain : SuperMission::superMissions)
            chains->InitAdjustables(*chain);
}

// Looks for flags and scripts that contradict each other. An autostart mission begins right at its
// spawn with no offer, so an approach script would have no place, while any other mission needs
// one to be offered. Findings are only logged, and the missions stay in play.
void MissionController::ValidateMissions()
{
    for (const auto& mission : missions) {
        const Mission& m = *mission;
        const auto fail = [&m](std::string_view ending) { engine::Log::Error(MissionAt(m) + std::string(ending)); };
        if (m.autostart && m.actionsOnApproach)
            fail(" is Autostart, but OnApproach is not empty.");
        if (!m.autostart && !m.actionsOnApproach)
            fail(" is not Autostart, but OnApproach is empty.");
        if (m.dont_complete && m.actionsOnComplete)
            fail(" is DontComplete, but OnComplete is not empty.");
        if (m.dont_complete && m.nextMission)
            fail(" is DontComplete, but has a next mission.");
        if (m.dont_disappear && m.nextMission)
            fail(" is Continue, but has a next mission.");
    }
}

// Said once for the sheet, not once per text: a sheet cut short lacks hundreds.
void MissionController::CheckTranslations()
{
    size_t shown = 0;
    size_t missing = 0;
    std::string first;
    for (const auto& mission : missions)
        for (const ActionSequence* sequence : {mission->actionsOnApproach.get(), mission->actionsOnAccept.get(),
                 mission->actionsOnDecline.get(), mission->actionsOnComplete.get(), mission->actionsOnClick.get()})
            for (const std::string& key : sequence ? sequence->TranslationKeys() : std::vector<std::string> {}) {
                // Counts uses and not distinct keys: a text shown by two scripts adds two here,
                // and two to the missing ones if it has no entry. A mission without one of the
                // scripts contributes an empty list.
                ++shown;
                if (translation.contains(key))
                    continue;
                if (missing++ == 0)
                    first = key;
            }
    if (missing > 0)
        engine::Log::Error("Sheet '" + std::string(TranslationSheet) + "' lacks " + std::to_string(missing) + " of the "
            + std::to_string(shown) + " texts the missions show (the first: '" + first + "')");
}

void MissionController::LoadTranslationFile()
{
    translation.clear();
    auto sheet = SheetReader::Open(TranslationSheet);
    if (!sheet)
        return;
    // The header is a row too: its "key" row names the languages.
    do {
        // In a do loop, continue jumps to the condition, so ReadRow still moves on and a short row
        // cannot hold the loop in place.
        if (sheet->CellCount() < 2)
            continue;
        std::vector<std::string> row = sheet->CopyRow();
        // The key leaves the row before it is stored, so index 0 is the first language in each
        // row, the header row included. That is what lets one index serve for all of them. If a
        // key occurs twice, the later row replaces the earlier.
        const std::string key = std::move(row.front());
        row.erase(row.begin());
        for (const std::string& text : row)
            CheckIconLine(key, text);
        translation[key] = std::move(row);
    } while (sheet->ReadRow());
}

void MissionController::SetLanguage(std::string_view lan_id)
{
    // Generated missions are given their destination anew, though it is the city they already
    // have. The test for an empty task list comes before front() is used.
    if (auto* taxis = Hook<MissionSheetHooks>::Get())
        for (const auto& mission : missions)
            if (mission->IsGenerated() && !mission->tasks.empty() && mission->tasks.front()->destinationCity)
                taxis->SetDestination(*mission, *mission->tasks.front()->destinationCity);
    // The first language is the fallback, both without a "key" row and for an unknown language.
    // With the header "key, en, de" the texts are {en, de}, so "de" gives index 1.
    current_language_idx = 0;
    const auto keys = translation.find(TranslationKeyRow);
    if (keys == translation.end())
        return;
    const auto found = std::find(keys->second.begin(), keys->second.end(), lan_id);
    if (found == keys->second.end()) {
        engine::Log::Error("Mission translation language '" + std::string(lan_id) + "'not found");
        return;
    }
    current_language_idx = int(found - keys->second.begin());
}

void MissionController::AddTranslationLine(std::string_view, std::string_view) {}

void MissionController::LoadMissionOrder(std::string_view file_name)
{
    auto sheet = SheetReader::Open(file_name);
    if (!sheet)
        return;
    // Steps to the next row before reading, so the first row, which LoadTranslationFile does read
    // with its do loop, is passed over here as the header.
    while (sheet->ReadRow())
        if (sheet->CellCount() >= 2)
            ReadMissionOrder(*sheet);
}

// The stage is settled first, since the spawns below would add characters and change the count. It
// moves by at most one step per call, and once it is past EARLY_STAGE_2 it is left alone here.
void MissionController::SpawnNewMissionMaybe(bool auto_generate_to_fill)
{
    if (CountActiveCharacters() == 0 && GameState::stage <= GameState::Stage::EARLY_STAGE_2)
        GameState::stage = GameState::Stage(int(GameState::stage) + 1);
    SpawnDefaultMissionIfNotAlready();
    if (StoryChainHooks* chains = Hook<StoryChainHooks>::Get())
        chains->SpawnNewMissionsMaybe(auto_generate_to_fill);
}

// Brings in the mission named in the settings, if there is one. Null means that nothing was
// spawned now, which includes the ordinary case that the mission is already on the globe.
Mission* MissionController::SpawnDefaultMissionIfNotAlready()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings || settings->firstMissionOverride.empty())
        return nullptr;
    const std::string& title = settings->firstMissionOverride;
    Mission* mission = FindMissionByTitle(title);
    if (!mission) {
        engine::Log::Warning("Mission named '" + title + "' not found.");
        return nullptr;
    }
    // A completed override mission returns only when the settings ask for it; otherwise each call
    // of SpawnNewMissionMaybe would bring it back.
    if (mission->IsAvailable() || (mission->completed && !settings->showOverrideMissionAgain))
        return nullptr;
    if (!SpawnMission(*mission))
        return nullptr;
    engine::Log::Message("Mission named '" + title + "' added.");
    return mission;
}

// A mission whose character the catalogue does not know has no walker to put on the globe.
bool MissionController::SpawnMission(Mission& mission)
{
    // Without a city there is no place for the character, so the mission is turned down before a
    // character is looked up or created.
    if (!mission.pickupCity)
        return false;
    NPC* npc = mission.npc.Get();
    if (!npc && mission.npcInfo)
        npc = NPCController::FindOrCreateNPCByInfo(*mission.npcInfo);
    if (!npc) {
        engine::Log::Warning("Mission '" + mission.title + "' has no known character, so it is not spawned.");
        return false;
    }
    mission.npc = npc;
    NPCController::PlaceNPC(*npc, mission);
    // Set only after the character stands in its place, so an available mission has a walker. The
    // reservation for the chain follows, and then the start.
    mission.available = true;
    if (mission.IsStartMission())
        if (StoryChainHooks* chains = Hook<StoryChainHooks>::Get())
            chains->ReserveForStartMission(*mission.superMission);
    // Goes straight to the background start and past StartMission, so the accept script is not run
    // for an autostart mission.
    if (mission.autostart)
        StartInBackground(mission);
    return true;
}

void MissionController::StartMission(Mission& mission)
{
    if (mission.in_progress) {
        engine::Log::Error("You should know that the mission '" + mission.title
            + "' is asked to start while already in progress. Maybe you have an unnecessary <ACCEPT>?");
        return;
    }
    StartInBackground(mission);
    // When a script is already current, the accept script is not started on top of it. This is the
    // case when the start itself comes from an action inside a script.
    if (!ActionController::currentActionSequence)
        mission.OnAccept();
}

// Rewinds the missions in place, so pointers held by chains and characters stay valid and no sheet
// has to be read again.
void MissionController::ResetForNewGame()
{
    for (const auto& mission : missions)
        mission->ResetState();
    GameState::activeMissions.Clear();
    for (const auto& chain : SuperMission::superMissions)
        chain->RemoveReservations();
}

void MissionController::ContinueMission(Mission& mission) { StartInBackground(mission); }

void MissionController::CompleteMissionNow(Mission& mission)
{
    if (!instance) {
        engine::Log::Warning("MissionController: no instance to complete '" + mission.title + "' on");
        return;
    }
    // The sequence runs on the controller over several frames and keeps the mission's address,
    // which holds as long as the list does.
    instance->StartSequence(Sequence_CompleteMission(&mission));
}

// Finds titles whose commas were replaced because the place they are written in uses the comma as
// a separator. With ";" as replacement, "Rain; Rain" finds "Rain, Rain". Unlike FindMissionByTitle
// it compares with case.
Mission* MissionController::FindMissionByTitleWithoutComma(std::string_view title, std::string_view comma_replacement)
{
    for (const auto& mission : missions)
        if (ReplaceCommas(mission->title, comma_replacement) == title)
            return mission.get();
    return nullptr;
}

void MissionController::OnBegin() { instance = this; }

void MissionController::OnRemoved()
{
    // If another controller has begun in the meantime, it is the instance now and must not be
    // cleared by the removal of the old one.
    if (instance == this)
        instance = nullptr;
}

void MissionController::StartInBackground(Mission& mission)
{
    if (!instance) {
        engine::Log::Warning("MissionController: no instance to start '" + mission.title + "' on");
        return;
    }
    instance->StartSequence(Sequence_StartMissionInBackground(&mission));
}

engine::Sequence MissionController::Sequence_StartMissionInBackground(Mission* mission)
{
    // A second start ends here, before the items would be created twice. The flag is set below
    // ahead of the first wait, so a sequence begun during that wait already sees it.
    if (mission->in_progress)
        co_return;
    GameState::activeMissions.Insert(mission);
    mission->in_progress = true;
    // The items have to exist before PutTasksOnGlobe, which pops up what each task has recorded as
    // its spawned object.
    CreateTaskItems(*mission);
    if (!mission->tasks.empty()) {
        PutTasksOnGlobe(*mission);
        co_await engine::wait::Seconds {CameraController::CenterCameraOnPlayer()};
    }
    // The handle is read only now because the character may have gone while the camera moved.
    NPC* npc = mission->npc.Get();
    if (!npc)
        co_return;
    if (mission->stationary) {
        npc->Idle();
        co_return;
    }
    npc->WalkToPlayerQueue();
    mission->in_progress = true;
    // Reads the handle afresh each frame, so the loop ends when the character stops walking and
    // also when it vanishes. In the second case npc is null and the call to Idle is skipped.
    while ((npc = mission->npc.Get()) && npc->isWalking)
        co_await engine::wait::NextFrame {};
    if (npc)
        npc->Idle();
}

engine::Sequence MissionController::Sequence_CompleteMission(Mission* mission)
{
    const NPC* npc = mission->npc.Get();
    // The camera flies to where the character stands, and the sequence waits for the duration the
    // call returns. Without a character or a city the mission is completed at once.
    if (const City* city = npc ? npc->current_city : nullptr)
        co_await engine::wait::Seconds {CameraController::StartDefaultGeoPosLerp(city->geopos)};
    mission->CompleteInstantly();
    // Comes after the completion so that the spawner sees the mission as finished and may fill its
    // place.
    SpawnNewMissionMaybe(true);
}

void MissionController::CreateTaskItems(Mission& mission)
{
    // Items are made only for tasks that have a city and an item type and are not marked nospawn.
    // Tasks with a subMission are left out, as their character comes from SpawnMission in
    // PutTasksOnGlobe.
    for (const auto& task : mission.tasks)
        if (task->spawnCity && !task->subMission && task->itemType && !task->nospawn)
            task->spawnedCollectible = ItemController::CreateItem(*task->itemType, *task->spawnCity, Item::heightAboveGroundOnSpot);
}

// A spawned character of a subtask would need the group mission it belongs to, which nothing records.
void MissionController::PutTasksOnGlobe(Mission& mission)
{
    for (const auto& task : mission.tasks) {
        // A task with a subMission passes without a spawn city, since SpawnMission uses the pickup
        // city of that mission.
        if ((!task->spawnCity && !task->subMission) || task->nospawn)
            continue;
        // The task's own item may already hold the city, as CreateItem was given it, and that is
        // no overlap. With a foreign object the warning is logged, the parked characters are
        // dropped from the city's list, and the task is placed all the same.
        if (City* city = task->spawnCity; city && city->collectible && city->collectible != task->spawnedCollectible.Get()) {
            engine::Log::Warning("OVERLAP! City '" + city->Name() + "' is already occupied by another object.");
            city->parkedNPCs.clear();
        }
        // The cast picks out the items, and any other spawned object lands in the error branch. A
        // task that has spawned nothing passes all three tests without effect.
        if (task->subMission)
            SpawnMission(*task->subMission);
        else if (auto* item = dynamic_cast<Item*>(task->spawnedCollectible.Get()))
            item->Popup();
        else if (const Collectible* walker = task->spawnedCollectible.Get())
            engine::Log::Error("No active group mission found for character '" + walker->Name() + "'");
    }
}

// Destroys the missions, where ResetForNewGame only rewinds them, so pointers to them must not be
// used afterwards. With the list empty, LoadFromCSV reads the sheets again, and with no instance,
// starts and completions are refused until another controller begins.
void MissionController::Reset()
{
    missions.clear();
    currentSuperMission = nullptr;
    GeneratedMission::Reset();
    translation.clear();
    current_language_idx = 0;
    instance = nullptr;
}

} // namespace game
