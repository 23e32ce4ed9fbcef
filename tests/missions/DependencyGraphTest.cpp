/*
 * Checks the graph that works out which regions, chains, items, characters, tags and souvenirs a
 * game can reach, and how deep each one lies. The fixture fills small catalogues with two regions
 * and two chains that depend on each other, and the tests bend that world before asking for the
 * result. ResetAllAcquisitions builds the graph on its first call and afterwards only clears
 * marks, so a change to the world counts only if it comes before that call or after
 * DependencyNode::Reset. Results are read back from the catalogue entries, the nodes and the log.
 */
#include "GraphFixture.h"

#include "core/DependencyHooks.h"
#include "core/Hook.h"

#include "engine/base/Log.h"

#include <string>
#include <type_traits>

using game::Act;
using game::DependencyNode;
using game::Task;

namespace {

// The depth that stays on an entry the graph never reaches.
constexpr int None = DependencyNode::NoDepth;

// The pointer's type picks the field to fill; what is neither a region nor an item must be a
// mission. The branches have to be constexpr, because assigning one pointer type to another's
// field would not compile.
template <class T>
game::Mission::Prerequisite On(T* what)
{
    game::Mission::Prerequisite p;
    if constexpr (std::is_same_v<T, game::Region>)
        p.region = what;
    else if constexpr (std::is_same_v<T, game::ItemType>)
        p.item = what;
    else
        p.mission = what;
    return p;
}

game::Mission::Prerequisite OnTag(const std::string& tag)
{
    game::Mission::Prerequisite p;
    p.tag = tag;
    return p;
}

// Europe opens with the map that the first chain, picked up in the USA, rewards; the second chain,
// picked up in Europe, hands out the tower's pieces; a boot and a sailor nobody hands out.
class DependencyGraphTest : public GraphFixture {
protected:
    DependencyGraphTest()
    {
        game::Region& usa = AddRegion("USA");
        // Europe stays reachable although it also asks for three city rounds, so the map is what
        // decides when it opens.
        game::Region& europe = AddRegion("Europe", {{Category::ITEM_ACQUIRED, "Map"}, {Category::NUM_CITY_ROUNDS, "3"}});
        newYork = &AddCity("New York", usa);
        boston = &AddCity("Boston", usa);
        paris = &AddCity("Paris", europe);
        map = &AddItem("Map");
        compass = &AddItem("Compass");
        lamp = &AddItem("Lamp");
        boot = &AddItem("Boot");
        ann = &AddCharacter("Ann");
        bob = &AddCharacter("Bob");
        sailor = &AddCharacter("Sailor");
        tower = &AddSouvenir("Tower");

        game::Mission& first = AddMission("First", ann, newYork);
        first.rewardItem = map;
        AddTask(first, Task::Type::ITEM).itemType = compass;
        AddTask(first, Task::Type::ITEM).spawnCity = boston;
        // The continuation has no pickup city, so it is reached through nextMission alone.
        game::Mission& next = AddMission("-Next", ann, nullptr);
        first.nextMission = &next;
        next.tagReward = "explorer";
        AddChain("First chain", {&first, &next});

        game::Mission& second = AddMission("Second", bob, paris);
        // The pieces are looked up by name, so the souvenir has to be added before this chain is
        // built.
        second.rewardItem = game::ItemController::FindItemTypeByName("Tower 1");
        Task& piece = AddTask(second, Task::Type::ITEM);
        piece.itemType = game::ItemController::FindItemTypeByName("Tower 2");
        piece.spawnCity = paris;
        // The lamp appears nowhere but in this script, so it is reachable only if the graph reads
        // scripts too.
        second.actionsOnComplete = Script({{Act::Type::SAY, "Thanks"}, {Act::Type::SPAWN_ITEM, "Lamp"}});
        game::Mission& last = AddMission("-Last", bob, nullptr);
        second.nextMission = &last;
        // The third piece comes from the continuation, so the tower depends on the whole chain
        // being followed.
        last.rewardItem = game::ItemController::FindItemTypeByName("Tower 3");
        AddChain("Second chain", {&second, &last});
    }

    game::City* newYork = nullptr;
    game::City* boston = nullptr;
    game::City* paris = nullptr;
    game::ItemType* map = nullptr;
    game::ItemType* compass = nullptr;
    game::ItemType* lamp = nullptr;
    game::ItemType* boot = nullptr;
    game::NPCInfo* ann = nullptr;
    game::NPCInfo* bob = nullptr;
    game::NPCInfo* sailor = nullptr;
    game::WonderInfo* tower = nullptr;
};

TEST_F(DependencyGraphTest, TheFirstResetWritesWhatCanBeHadAndHowDeepIntoTheCatalogues)
{
    engine::Log::Capture log;
    DependencyNode::ResetAllAcquisitions();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    // Start 0, USA 1, the first chain 2, Europe 4 (after the map), the second chain 5, End 5.
    struct Expected {
        const char* what;
        bool canBeAcquired;
        int depth;
        // Copied when the table is built, so the table has to come after the reset that writes the
        // catalogues.
        bool actual;
        int actualDepth;
    };
    const auto* piece1 = game::ItemController::FindItemTypeByName("Tower 1");
    const auto* piece3 = game::ItemController::FindItemTypeByName("Tower 3");
    // A gift or character lies one step below its chain: 2 + 1 = 3 for the map, 5 + 1 = 6 for the
    // lamp. The tower comes after its pieces, at 6 + 1 = 7.
    const Expected expected[] = {
        {"map", true, 3, map->canBeAcquired, map->dependencyDepth},
        {"compass", true, 3, compass->canBeAcquired, compass->dependencyDepth},
        {"lamp from a script", true, 6, lamp->canBeAcquired, lamp->dependencyDepth},
        {"boot nobody hands out", false, None, boot->canBeAcquired, boot->dependencyDepth},
        {"Ann", true, 3, ann->canBeAcquired, ann->dependencyDepth},
        {"Bob", true, 6, bob->canBeAcquired, bob->dependencyDepth},
        {"sailor nobody brings", false, None, sailor->canBeAcquired, sailor->dependencyDepth},
        {"a piece", true, 6, piece1->canBeAcquired, piece1->dependencyDepth},
        {"a continuation's piece", true, 6, piece3->canBeAcquired, piece3->dependencyDepth},
        {"the tower", true, 7, tower->canBeAcquired, tower->dependencyDepth},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.actual, e.canBeAcquired) << e.what;
        EXPECT_EQ(e.actualDepth, e.depth) << e.what;
    }
    // The tag is awarded by the continuation of the first chain and has no catalogue entry here,
    // so its node is asked.
    EXPECT_TRUE(Reached(Type::TAG, "explorer"));
    EXPECT_TRUE(Reached(Type::END, "End"));

    // Being reachable is not being acquired: working out the depths must leave no mark except on
    // the start node.
    for (const auto& node : DependencyNode::all_nodes)
        EXPECT_EQ(node->acquired, node.get() == DependencyNode::startNode) << node->name;
}

TEST_F(DependencyGraphTest, ALaterLoadOnlyClearsTheMarks)
{
    DependencyNode::ResetAllAcquisitions();
    const size_t nodes = DependencyNode::all_nodes.size();
    // A wrong value planted on purpose: a second calculation would turn it back to true.
    map->canBeAcquired = false;
    // Would add nodes and make the sailor reachable if the graph were built again.
    AddChain("Late chain", {&AddMission("Late", sailor, newYork)});
    // The one change the next call is expected to undo.
    DependencyNode::SetAcquired(Type::REGION, "Europe");

    DependencyNode::ResetAllAcquisitions();
    EXPECT_EQ(DependencyNode::all_nodes.size(), nodes);
    EXPECT_FALSE(map->canBeAcquired);
    EXPECT_FALSE(sailor->canBeAcquired);
    EXPECT_FALSE(DependencyNode::FindNode(Type::REGION, "Europe")->acquired);
    EXPECT_TRUE(DependencyNode::startNode->acquired);
}

TEST_F(DependencyGraphTest, ProgressGrantedInPlayMarksTheNodes)
{
    DependencyNode::ResetAllAcquisitions();
    auto* graph = game::Hook<game::DependencyHooks>::Get();
    ASSERT_NE(graph, nullptr);
    // Regions and tags are marked through the hook, while characters and items mark themselves
    // when acquired.
    graph->SetRegionAcquired("Europe");
    graph->SetTagAcquired("explorer");
    ann->Acquire();
    map->Acquire();
    // The node of a piece has the kind WONDER_PIECE, so a mark looked up as ITEM does not land on
    // it.
    game::ItemController::FindItemTypeByName("Tower 1")->Acquire();
    const std::pair<Type, const char*> marked[] = {
        {Type::REGION, "Europe"}, {Type::TAG, "explorer"}, {Type::CHARACTER, "Ann"}, {Type::ITEM, "Map"}};
    for (const auto& [type, name] : marked)
        EXPECT_TRUE(DependencyNode::FindNode(type, name)->acquired) << name;
    EXPECT_FALSE(DependencyNode::FindNode(Type::WONDER_PIECE, "Tower 1")->acquired) << "marked by kind ITEM";
    EXPECT_FALSE(DependencyNode::FindNode(Type::CHARACTER, "Bob")->acquired);
}

TEST_F(DependencyGraphTest, ARegionGatedByItsOwnItemIsNamedOnceAfterTheError)
{
    // The map now waits in Europe itself: Europe needs the map, the chain needs Europe.
    game::SuperMission::superMissions.front()->startMission->pickupCity = paris;
    engine::Log::Capture log;
    DependencyNode::ResetAllAcquisitions();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Game can not be completed"));
    // Exactly one error, so the lines naming the unreached nodes must be logged at another level.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    for (const char* line : {"Europe (REGION) failed to be reached.", "Map (ITEM) failed to be reached.",
             "First chain (MISSION) failed to be reached."}) {
        int count = 0;
        // Compares whole lines and counts them, because in a circle the same node could be come
        // upon, and named, more than once.
        for (const auto& l : log.Lines())
            count += l.text == line;
        EXPECT_EQ(count, 1) << line;
    }
    EXPECT_FALSE(log.Contains("USA (REGION)"));
    EXPECT_FALSE(map->canBeAcquired);
    EXPECT_EQ(map->dependencyDepth, None);
    // The second chain is picked up in Europe, so the tower's pieces are lost along with the
    // region.
    EXPECT_FALSE(tower->canBeAcquired);
}

TEST_F(DependencyGraphTest, ContinuationsAndSubMissionsLeadingBackAreVisitedOnce)
{
    game::Mission& first = *game::SuperMission::superMissions.front()->startMission;
    // Closes a circle from the first mission to its continuation and back, and the next line adds
    // a second way back through a sub-mission. Without a record of visited missions the walk would
    // not end.
    first.nextMission->nextMission = &first;
    AddTask(*first.nextMission, Task::Type::NPC).subMission = &first;
    DependencyNode::ResetAllAcquisitions();
    EXPECT_TRUE(map->canBeAcquired);
    EXPECT_TRUE(Reached(Type::TAG, "explorer"));
}

TEST_F(DependencyGraphTest, AChainWaitsForItsPrerequisites)
{
    // Taken before the pirate chain is added, since back() would then be that chain.
    game::Mission& second = *game::SuperMission::superMissions.back()->startMission;
    game::Mission& late = AddMission("Pirate", sailor, newYork);
    late.prerequisites.push_back(OnTag("pirate"));
    AddChain("Pirate chain", {&late});

    struct Case {
        const char* what;
        game::Mission::Prerequisite prerequisite;
        bool bobReached;
    };
    // A prerequisite holds the chain back until it is reached itself. The pirate chain waits for a
    // tag that nobody awards, so whatever waits for that chain is stuck as well. "Tower 2" is
    // handed out by the very chain that would wait for it, so neither can come first.
    const Case cases[] = {
        {"a region reached", On(game::RegionController::regions.front()), true},
        {"an item reached", On(compass), true},
        {"the mission of a chain reached", On(game::SuperMission::superMissions.front()->startMission), true},
        {"a later chain that waits for a tag", On(&late), false},
        {"a souvenir piece only this chain hands out", On(game::ItemController::FindItemTypeByName("Tower 2")), false},
        {"a tag nobody awards", OnTag("treasure"), false},
    };
    for (const Case& c : cases) {
        // Drops the graph, so that the next call builds it again with this case's prerequisite
        // instead of only clearing marks.
        DependencyNode::Reset();
        second.prerequisites = {c.prerequisite};
        DependencyNode::ResetAllAcquisitions();
        // Bob was reachable in the first three cases, so the later ones also show that a rebuild
        // writes false over an earlier true.
        EXPECT_EQ(bob->canBeAcquired, c.bobReached) << c.what;
        EXPECT_FALSE(sailor->canBeAcquired) << c.what;
    }
    // The graph of the last case is still in place, and that is the one whose prerequisite names
    // this tag.
    EXPECT_FALSE(Reached(Type::TAG, "treasure")) << "made by the prerequisite, awarded by nobody";
}

TEST_F(DependencyGraphTest, AScriptNamingNoItemCostsTheEdgeAndALine)
{
    game::Mission& second = *game::SuperMission::superMissions.back()->startMission;
    // "Tower 2" exists, but as a souvenir piece and not under the kind a spawned item is looked up
    // by; "Lantern" does not exist at all. The souvenir between them is found, so one bad name
    // does not stop the rest of the script.
    second.actionsOnApproach = Script({{Act::Type::SPAWN_ITEM, "Tower 2"}, {Act::Type::SPAWN_WONDER, "Tower"},
        {Act::Type::SPAWN_ITEM, "Lantern"}});
    engine::Log::Capture log;
    DependencyNode::ResetAllAcquisitions();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not find dependency node 'Tower 2'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not find dependency node 'Lantern'"));
    // Two errors and no third: the lost edges do not keep the game from being completed.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(tower->canBeAcquired) << "the souvenir a script raises also needs its pieces";
    // The script alone would put the tower at 5 + 1 = 6; waiting for the pieces at 6 makes it 7.
    EXPECT_EQ(tower->dependencyDepth, 7);
}

} // namespace
