#include "ShippedGame.h"
#include "TestRuntime.h"

#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/DependencyNode.h"
#include "missions/GeneratedMission.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/ItemController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/CityController.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using game::Act;
using game::Mission;
using game::MissionController;

namespace {

using Field = MissionController::Field;

// The shipped game started to its title page, the log of the start kept.
class MissionContent : public TestRuntime {
protected:
    MissionContent()
    {
        RegisterGameComponents();
        EXPECT_TRUE(StartShippedGame(Runtime().Scenes()));
        for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
            Step();
    }
    ~MissionContent() override
    {
        runtime.reset();
        ResetGameStatics();
    }

    static std::vector<const game::ActionSequence*> Scripts(const Mission& m)
    {
        return {m.actionsOnApproach.get(), m.actionsOnAccept.get(), m.actionsOnDecline.get(),
            m.actionsOnComplete.get(), m.actionsOnClick.get()};
    }

    Log::Capture log;
};

bool IsCharacter(std::string_view name) { return game::NPCController::FindNPCInfoByName(name) != nullptr; }
bool IsItem(std::string_view name) { return game::ItemController::FindItemTypeByName(name) != nullptr; }
bool IsCity(std::string_view name) { return game::CityController::FindCityByName(name) != nullptr; }
bool IsMission(std::string_view name) { return MissionController::FindMissionByTitle(name) != nullptr; }
bool IsSouvenir(std::string_view name) { return game::WonderController::FindWonderByName(name) != nullptr; }

// What a script's parameter names, by keyword: each name must exist.
struct NamedParam {
    Act::Type type;
    size_t param;
    bool (*exists)(std::string_view);
};

bool IsItemOrCharacter(std::string_view name) { return IsItem(name) || IsCharacter(name); }

constexpr NamedParam NamedParams[] = {
    {Act::Type::SPAWN_MISSION, 0, IsMission}, {Act::Type::START_MISSION, 0, IsMission},
    {Act::Type::SPAWN_ITEM, 0, IsItem}, {Act::Type::SPAWN_ITEM, 1, IsCity},
    {Act::Type::ADD_TO_INVENTORY, 0, IsItemOrCharacter}, {Act::Type::EQUIP_ITEM_FROM_Q, 0, IsItem},
    {Act::Type::GIVE_ITEM_FROM_Q_TO, 0, IsItem}, {Act::Type::CREATE_CONNECTION, 0, IsCity},
    {Act::Type::CREATE_CONNECTION, 1, IsCity}, {Act::Type::SHOW_CONNECTION, 0, IsCity},
    {Act::Type::SHOW_CONNECTION, 1, IsCity}, {Act::Type::REMOVE_CHARACTER, 0, IsCharacter},
    {Act::Type::PARTY, 0, IsCharacter}, {Act::Type::SPAWN_WONDER, 0, IsSouvenir},
    {Act::Type::TURN_CHARACTER_TOWARD, 0, IsCharacter},
};

} // namespace

// A missing sheet is skipped without a word, so a misspelt file would drop a whole region: all ship.
TEST_F(MissionContent, EverySheetShipsAndLoadsWithoutAFinding)
{
    for (const auto& sheet : MissionController::Sheets)
        EXPECT_TRUE(Resources::LoadBytes(sheet.name)) << sheet.name;
    EXPECT_TRUE(Resources::LoadBytes(MissionController::TranslationSheet));
    EXPECT_TRUE(Resources::LoadBytes(MissionController::MissionOrderSheet));
    // Validations, line breaks, unknown names: every finding of the loading is a warning or an error.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
    for (const auto& line : log.Lines())
        if (line.level != LogLevel::Message)
            ADD_FAILURE() << line.text;
}

// The key row names every language the game ships, and each row has a text in each.
TEST_F(MissionContent, EveryDialogueTextExistsInEveryLanguage)
{
    const auto keys = MissionController::translation.find("key");
    ASSERT_NE(keys, MissionController::translation.end());
    const std::vector<std::string>& languages = keys->second;
    for (const game::Language& language : game::GameSettings::Instance()->languages)
        EXPECT_NE(std::find(languages.begin(), languages.end(), language.lan), languages.end()) << language.lan;
    for (const auto& [key, texts] : MissionController::translation) {
        EXPECT_EQ(texts.size(), languages.size()) << key;
        for (const std::string& text : texts)
            EXPECT_FALSE(text.empty()) << key;
    }
    // Every text a script shows has its key.
    Log::Capture lookups;
    for (size_t language = 0; language < languages.size(); ++language) {
        MissionController::SetLanguage(languages[language]);
        for (const auto& mission : MissionController::missions)
            for (const game::ActionSequence* script : Scripts(*mission))
                if (script)
                    for (const auto& action : script->actions)
                        for (size_t p = 0; p < action->listParams.size(); ++p)
                            script->GetActionParam(*action, p);
    }
    EXPECT_EQ(lookups.Count(LogLevel::Error), 0);
    for (const auto& line : lookups.Lines())
        ADD_FAILURE() << line.text;
}

// What the sheets name beyond what their loading checks: souvenirs of rewards, the names in scripts and
// the tags that link the chains.
TEST_F(MissionContent, EveryNameInTheSheetsAndScriptsExists)
{
    std::set<std::string> awarded;
    for (const auto& mission : MissionController::missions)
        if (!mission->tagReward.empty())
            awarded.insert(mission->tagReward);
    for (const auto& mission : MissionController::missions) {
        EXPECT_NE(mission->npcInfo, nullptr) << mission->title;
        for (const Mission::Prerequisite& p : mission->prerequisites)
            if (!p.tag.empty()) {
                EXPECT_TRUE(awarded.contains(p.tag)) << mission->title << " needs the tag '" << p.tag << "' nobody awards";
            }
        for (const auto& task : mission->tasks)
            EXPECT_NE(task->type, game::Task::Type::IMPOSSIBLE) << mission->title;
        for (const game::ActionSequence* script : Scripts(*mission))
            if (script)
                for (const auto& action : script->actions)
                    for (const NamedParam& named : NamedParams)
                        if (action->type == named.type && !action->listParams[named.param].empty()) {
                            EXPECT_TRUE(named.exists(action->listParams[named.param]))
                                << mission->title << ": " << Act::TypeName(action->type) << " names '"
                                << action->listParams[named.param] << "'";
                        }
    }
    for (const auto& sheet : MissionController::Sheets) {
        auto bytes = Resources::LoadBytes(sheet.name);
        ASSERT_TRUE(bytes) << sheet.name;
        game::SheetReader reader(std::move(*bytes));
        reader.ReadRow();
        while (reader.ReadRowBeforeStopMarker(0))
            for (const std::string& entry : game::Utils::Split(reader.Cell(size_t(Field::REWARD)), ','))
                if (const size_t at = entry.find('='); at != std::string::npos && entry.find("Wonder") < at) {
                    EXPECT_TRUE(IsSouvenir(game::Utils::Trim(entry.substr(at + 1)))) << sheet.name << ": " << entry;
                }
    }
}

// A piece counts only with the other two: a souvenir that missions hand out in part must come whole,
// each of its pieces and the souvenir itself from some mission.
TEST_F(MissionContent, EverySouvenirAMissionBeginsIsHandedOutWhole)
{
    std::set<const game::ItemType*> pieces;
    std::set<const game::WonderInfo*> souvenirs;
    for (const auto& mission : MissionController::missions) {
        pieces.insert(mission->rewardItem);
        souvenirs.insert(mission->souvenir);
    }
    for (const auto& info : game::WonderController::listWonderInfo) {
        bool begun = souvenirs.contains(info.get());
        for (int n = 0; n < game::WonderInfo::NumParts; ++n)
            begun = begun || pieces.contains(info->GetPartInfo(n));
        if (!begun)
            continue;
        EXPECT_TRUE(souvenirs.contains(info.get())) << info->name << " is never handed out";
        for (int n = 0; n < game::WonderInfo::NumParts; ++n)
            EXPECT_TRUE(pieces.contains(info->GetPartInfo(n))) << info->name << " " << n + 1 << " is never handed out";
    }
}

// Only a mission puts a character on the globe: a subtask asking for a character without a mission of its
// own waits for somebody who never comes, and its chain ends there.
TEST_F(MissionContent, EveryCharacterASubtaskAsksForComesWithAMission)
{
    std::set<const game::NPCInfo*> cast;
    for (const auto& mission : MissionController::missions)
        cast.insert(mission->npcInfo);
    for (const auto& mission : MissionController::missions)
        for (const auto& task : mission->tasks)
            if (task->type == game::Task::Type::NPC) {
                EXPECT_TRUE(cast.contains(task->npcInfo))
                    << mission->title << " asks for " << (task->npcInfo ? task->npcInfo->name : "nobody");
            }
}

// A locked region enters the graph only through its lock's objectives: with every region's panel
// filled from the mission order's recipes, the graph reaches its end.
TEST_F(MissionContent, TheProgressionGraphReachesTheEnd)
{
    ASSERT_FALSE(game::SuperMission::superMissions.empty());
    ASSERT_EQ(game::Page_RegionUnlock::listRegionLocks.size(), game::RegionController::regions.size());
    game::DependencyNode::Reset();
    Log::Capture graph;
    game::DependencyNode::ResetAllAcquisitions();
    std::string unreached;
    for (const auto& line : graph.Lines())
        if (line.text.ends_with("failed to be reached."))
            unreached += "\n" + line.text;
    EXPECT_FALSE(graph.Contains(LogLevel::Error, "Game can not be completed")) << unreached;
    EXPECT_EQ(graph.Count(LogLevel::Error), 0);
    game::DependencyNode::Reset();
}

// The fares are paid in coins, which come in fives; every taxi text reads as plain dialogue, whatever
// tourist and city it names, in every language.
TEST_F(MissionContent, TaxiFaresAndTextsFitEveryTouristAndCity)
{
    const game::GameSettings& settings = *game::GameSettings::Instance();
    EXPECT_GT(settings.taxiFareStartup, 0);
    EXPECT_GT(settings.taxiFarePerStep, 0);
    EXPECT_EQ(settings.taxiFareStartup % 5, 0);
    EXPECT_EQ(settings.taxiFarePerStep % 5, 0);
    std::vector<game::NPCInfo*> tourists;
    for (const auto& info : game::NPCController::listInfos)
        if (info->type == game::NPCInfo::Type::TOURIST)
            tourists.push_back(info.get());
    ASSERT_FALSE(tourists.empty());
    game::City* pickup = game::CityController::listCities.front();
    Mission* taxi = game::GeneratedMission::CreateTaxiQuest(*tourists.front(), *pickup, nullptr);
    for (const game::Language& language : settings.languages) {
        Localization::SetCurrentLanguage(language.lan);
        for (const char* key : {"tourist_approach", "tourist_decline", "tourist_accept_1", "tourist_accept_2", "tourist_complete"})
            EXPECT_NE(Localization::Get(key), key) << key << " in " << language.lan;
        for (game::NPCInfo* tourist : tourists) {
            taxi->npcInfo = tourist;
            for (game::City* city : game::CityController::listCities) {
                for (const bool rulesShown : {false, true}) {
                    game::GeneratedMission::hasShownRules = rulesShown;
                    game::GeneratedMission::SetDestination(*taxi, *city);
                    for (const game::ActionSequence* script : Scripts(*taxi)) {
                        if (!script)
                            continue;
                        for (const auto& action : script->actions)
                            EXPECT_EQ(action->type, Act::Type::SAY) << tourist->name << " to " << city->Name() << " in " << language.lan;
                    }
                }
            }
        }
    }
}

// The sheets' own rules: round coins, no tourist with a sheet mission (its first mission becomes its taxi
// quest), and chain titles whose key prefixes differ, or two chains would share their dialogue keys.
TEST_F(MissionContent, EveryChainKeepsItsOwnKeysHasItsTitleTranslatedAndPaysRoundCoins)
{
    std::set<std::string> prefixes;
    for (const auto& chain : game::SuperMission::superMissions) {
        std::string prefix;
        for (const char c : chain->title)
            if (c != ' ')
                prefix += char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(prefixes.insert(prefix.substr(0, 10)).second) << chain->title;
        // The chain's banner shows its title translated.
        EXPECT_TRUE(engine::Localization::HasKey(chain->title)) << chain->title;
    }
    for (const auto& mission : MissionController::missions) {
        EXPECT_EQ(mission->moneyReward % 5, 0) << mission->title;
        if (mission->npcInfo) {
            EXPECT_NE(mission->npcInfo->type, game::NPCInfo::Type::TOURIST) << mission->title;
        }
    }
}

// No save may come before the tag every save needs: the first part of the tutorial ends only in a
// completion script, from "Tutorial 1"'s on, and the second part ends the chain.
// The offer runs in the approach state, where neither a question box nor a city takes a tap, so a wait for
// either there never ends; the tutorial's lessons wait in the accept script.
TEST_F(MissionContent, TheTutorialOfferWaitsForNoTap)
{
    const Mission* first = MissionController::FindMissionByTitle("Tutorial 1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->actionsOnApproach, nullptr);
    ASSERT_NE(first->actionsOnAccept, nullptr);
    const auto waits = [](const game::ActionSequence& script) {
        return std::count_if(script.actions.begin(), script.actions.end(),
            [](const auto& action) { return action->type == Act::Type::WAIT_FOR_EVENT; });
    };
    EXPECT_EQ(waits(*first->actionsOnApproach), 0);
    EXPECT_GT(waits(*first->actionsOnAccept), 0);
}

TEST_F(MissionContent, TheTutorialChainAwardsItsTagBeforeItsFirstPartEnds)
{
    const Mission* first = MissionController::FindMissionByTitle("Tutorial 1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->npcInfo, nullptr);
    EXPECT_EQ(first->npcInfo->name, "Cowboy");
    EXPECT_EQ(first->tagReward, "USA1");
    ASSERT_NE(first->superMission, nullptr);
    EXPECT_EQ(first->superMission->startMission, first);

    const auto uses = [](const game::ActionSequence* script, Act::Type type) {
        return script && std::any_of(script->actions.begin(), script->actions.end(),
                             [type](const auto& action) { return action->type == type; });
    };
    const Mission* last = first;
    bool firstPartEnded = false;
    for (const Mission* m = first; m; m = m->nextMission) {
        for (const game::ActionSequence* script : {m->actionsOnApproach.get(), m->actionsOnAccept.get(),
                 m->actionsOnDecline.get(), m->actionsOnClick.get()})
            EXPECT_FALSE(uses(script, Act::Type::STOP_TUTORIAL1) || uses(script, Act::Type::STOP_TUTORIAL2)) << m->title;
        firstPartEnded = firstPartEnded || uses(m->actionsOnComplete.get(), Act::Type::STOP_TUTORIAL1);
        last = m;
    }
    EXPECT_TRUE(firstPartEnded);
    ASSERT_NE(last->actionsOnComplete, nullptr);
    ASSERT_FALSE(last->actionsOnComplete->actions.empty());
    EXPECT_EQ(last->actionsOnComplete->actions.back()->type, Act::Type::STOP_TUTORIAL2);
}
