/*
 * Builds small dependency graphs by name and pins how DependencyNode stores edges, measures depth,
 * walks, searches, prunes and dumps. The graph lives in static members, so the fixture resets it
 * before and after a test. Build creates the nodes and then links them, Evaluate runs the depth
 * pass, the sort and the walk, and Named and Names read the result back. Tests that skip Evaluate
 * see the dependencies in the order given.
 */
#include "TestRuntime.h"

#include "missions/DependencyNode.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <string>
#include <utility>
#include <vector>

using game::DependencyNode;
using Type = DependencyNode::Type;

namespace {

class DependencyNodeTest : public TestRuntime {
protected:
    DependencyNodeTest()
    {
        DependencyNode::Reset();
        DependencyNode::outputFolder = engine::FileSystem::DataFolder();
    }
    ~DependencyNodeTest() override { DependencyNode::Reset(); }

    // Start first; every name is unique within a graph, "End" is the end node.
    static void Build(const std::vector<std::pair<const char*, Type>>& nodes,
        const std::vector<std::pair<const char*, const char*>>& edges)
    {
        // Start becomes index 0 and Node0, so the first listed node is index 1 and Node1; the
        // lookup and Mermaid tests count on that.
        DependencyNode::startNode = DependencyNode::Create(Type::BEGIN, "Start");
        for (const auto& [name, type] : nodes)
            DependencyNode::Create(type, name);
        DependencyNode::endNode = DependencyNode::FindNode(Type::END, "End");
        // Links come last, so an edge may name a node listed later.
        for (const auto& [node, dependency] : edges)
            Named(node).DependsOn(&Named(dependency));
    }

    // Returns the first node of that name, whatever its kind. A miss records a failure without
    // stopping the test and hands back the start node, so Build must have run.
    static DependencyNode& Named(std::string_view name)
    {
        for (const auto& node : DependencyNode::all_nodes)
            if (node->name == name)
                return *node;
        ADD_FAILURE() << "no node " << name;
        return *DependencyNode::startNode;
    }

    // The sort reorders depends_on in place, so a test that relies on the order given to Build
    // must not call this first.
    static void Evaluate()
    {
        DependencyNode::RefreshAllDependencyDepths();
        DependencyNode::SortAllDependenciesByComplexity();
        DependencyNode::startNode->StartDependencyWalk();
    }

    static std::vector<std::string> Names(const std::vector<DependencyNode*>& nodes)
    {
        std::vector<std::string> names;
        for (const DependencyNode* n : nodes)
            names.push_back(n->name);
        return names;
    }

    static std::string Read(const char* file)
    {
        return engine::FileSystem::ReadAllText(engine::FileSystem::DataFolder() / file).value_or("<none>");
    }
};

// Four calls on Map leave two edges: the repeated Chain and the null add nothing. Reverse lists
// follow the order of the calls, so Chain provides Map before Coat.
TEST_F(DependencyNodeTest, EdgesKeepTheirOrderOnceEachWithTheReverseEdges)
{
    Build({{"Chain", Type::MISSION}, {"Map", Type::ITEM}, {"Coat", Type::ITEM}}, {});
    DependencyNode& map = Named("Map");
    map.DependsOn(&Named("Chain"));
    map.DependsOn(&Named("Start"));
    map.DependsOn(&Named("Chain"));
    map.DependsOn(nullptr);
    Named("Coat").DependsOn(&Named("Chain"));
    EXPECT_EQ(Names(map.depends_on), (std::vector<std::string> {"Chain", "Start"}));
    EXPECT_EQ(Names(Named("Chain").provides), (std::vector<std::string> {"Map", "Coat"}));
    EXPECT_EQ(Names(Named("Start").provides), (std::vector<std::string> {"Map"}));

    engine::Log::Capture log;
    Named("Chain").Provides(Type::ITEM, "Coat");
    Named("Chain").Provides(Type::ITEM, "map");
    EXPECT_EQ(Named("Coat").depends_on.size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not find dependency node 'map'"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// Start is index 0, the items named Map are 1 and 3, the character is 2. A lookup matches kind and
// name together and takes the lowest index.
TEST_F(DependencyNodeTest, NodesAreFoundByKindAndExactNameTheFirstOneWins)
{
    Build({{"Map", Type::ITEM}, {"Map", Type::CHARACTER}, {"Map", Type::ITEM}}, {});
    EXPECT_EQ(DependencyNode::FindNode(Type::ITEM, "Map"), DependencyNode::all_nodes[1].get());
    EXPECT_EQ(DependencyNode::FindNode(Type::CHARACTER, "Map"), DependencyNode::all_nodes[2].get());
    EXPECT_EQ(DependencyNode::FindNode(Type::ITEM, "map"), nullptr);
    EXPECT_EQ(DependencyNode::FindNode(Type::TAG, "Map"), nullptr);
    EXPECT_EQ(DependencyNode::FindOrCreateNode(Type::ITEM, "Map"), DependencyNode::all_nodes[1].get());
    // No tag is called Map, so a fifth node is made: index 4, ID Node4.
    DependencyNode* tag = DependencyNode::FindOrCreateNode(Type::TAG, "Map");
    EXPECT_EQ(tag->ID, "Node4");
    EXPECT_EQ(DependencyNode::all_nodes.back().get(), tag);
}

struct Reached {
    const char* name;
    bool acquired;
    int depth;
    int steps;
};

// One graph and the state expected of its nodes after Evaluate. Nodes left out of expected aren't
// checked, as A and B in the souvenir case.
struct GraphCase {
    const char* what;
    std::vector<std::pair<const char*, Type>> nodes;
    // {node, what it depends on}
    std::vector<std::pair<const char*, const char*>> edges;
    std::vector<Reached> expected;
};

constexpr int None = DependencyNode::NoDepth;
constexpr int Never = DependencyNode::Unreached;

// An item takes its nearest provider plus one: Map lists B at depth 2 before A at 1 and still gets
// 2. Souvenirs, regions and the end need all their dependencies and take the deepest plus one:
// pieces at 2, 3 and 2 put Tower at 4. One unreachable dependency blocks such a node, and a ring
// like Asia, Key, C with no way in from Start stays unreached.
TEST_F(DependencyNodeTest, TheDepthPassAndTheWalkFollowTheAnyOfAndAllOfRules)
{
    const GraphCase cases[] = {
        {"an item two chains provide takes the nearer one",
            {{"A", Type::MISSION}, {"B", Type::MISSION}, {"Map", Type::ITEM}},
            {{"A", "Start"}, {"B", "A"}, {"Map", "B"}, {"Map", "A"}},
            {{"Start", true, 0, 0}, {"A", true, 1, 1}, {"B", true, 2, 2}, {"Map", true, 2, 2}}},
        {"a souvenir waits for its last piece and lies one beyond the deepest",
            {{"A", Type::MISSION}, {"B", Type::MISSION}, {"P1", Type::WONDER_PIECE}, {"P2", Type::WONDER_PIECE},
                {"P3", Type::WONDER_PIECE}, {"Tower", Type::WONDER}},
            {{"A", "Start"}, {"B", "A"}, {"P1", "A"}, {"P2", "B"}, {"P3", "A"}, {"Tower", "P1"}, {"Tower", "P2"},
                {"Tower", "P3"}},
            {{"P1", true, 2, 2}, {"P2", true, 3, 3}, {"P3", true, 2, 2}, {"Tower", true, 4, 4}}},
        {"a souvenir a chain also rewards needs that chain, which waits for a tag nobody awards",
            {{"A", Type::MISSION}, {"P1", Type::WONDER_PIECE}, {"P2", Type::WONDER_PIECE}, {"P3", Type::WONDER_PIECE},
                {"pirate", Type::TAG}, {"C", Type::MISSION}, {"Tower", Type::WONDER}},
            {{"A", "Start"}, {"P1", "A"}, {"P2", "A"}, {"P3", "A"}, {"C", "pirate"}, {"Tower", "P1"},
                {"Tower", "P2"}, {"Tower", "P3"}, {"Tower", "C"}},
            {{"P3", true, 2, 2}, {"pirate", false, None, Never}, {"C", false, None, Never},
                {"Tower", false, None, Never}}},
        {"a region gated by an item only a chain inside it provides keeps the end away",
            {{"USA", Type::REGION}, {"Asia", Type::REGION}, {"C", Type::MISSION}, {"Key", Type::ITEM},
                {"End", Type::END}},
            {{"USA", "Start"}, {"Asia", "Key"}, {"C", "Asia"}, {"Key", "C"}, {"End", "USA"}, {"End", "Asia"}},
            {{"USA", true, 1, 1}, {"Asia", false, None, Never}, {"C", false, None, Never}, {"Key", false, None, Never},
                {"End", false, None, Never}}},
        {"the end follows its deepest region",
            {{"USA", Type::REGION}, {"C", Type::MISSION}, {"Key", Type::ITEM}, {"Asia", Type::REGION},
                {"End", Type::END}},
            {{"USA", "Start"}, {"C", "USA"}, {"Key", "C"}, {"Asia", "Key"}, {"End", "USA"}, {"End", "Asia"}},
            {{"Key", true, 3, 3}, {"Asia", true, 4, 4}, {"End", true, 5, 5}}},
        {"a node without a dependency is never reached",
            {{"Boot", Type::ITEM}, {"Nobody", Type::CHARACTER}}, {},
            {{"Boot", false, None, Never}, {"Nobody", false, None, Never}}},
    };
    for (const GraphCase& c : cases) {
        // The fixture resets once per test, not per case; without this, Named would find the
        // previous graph's A first.
        DependencyNode::Reset();
        Build(c.nodes, c.edges);
        Evaluate();
        for (const Reached& r : c.expected) {
            const DependencyNode& n = Named(r.name);
            EXPECT_EQ(n.acquired, r.acquired) << c.what << ": " << r.name;
            EXPECT_EQ(n.depth, r.depth) << c.what << ": " << r.name;
            EXPECT_EQ(n.steps, r.steps) << c.what << ": " << r.name;
        }
    }
}

// Map, Ann and Tower each list B at depth 2 before A at depth 1. The sort swaps the pair where
// either provider will do and leaves Tower, which needs both, as built.
TEST_F(DependencyNodeTest, AnItemsAndACharactersDependenciesAreSortedNearestFirst)
{
    Build({{"A", Type::MISSION}, {"B", Type::MISSION}, {"Map", Type::ITEM}, {"Ann", Type::CHARACTER},
              {"Tower", Type::WONDER}},
        {{"A", "Start"}, {"B", "A"}, {"Map", "B"}, {"Map", "A"}, {"Ann", "B"}, {"Ann", "A"}, {"Tower", "B"},
            {"Tower", "A"}});
    Evaluate();
    EXPECT_EQ(Names(Named("Map").depends_on), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(Names(Named("Ann").depends_on), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(Names(Named("Tower").depends_on), (std::vector<std::string> {"B", "A"})) << "only items and characters";
}

// Asking for a character called A misses the mission of that name. The walk then replaces the old
// marks: Boot has no dependency and loses its mark, while A hangs off Start and gains one.
TEST_F(DependencyNodeTest, TheWalkClearsWhatPlayMarkedAndSetAcquiredFindsByKind)
{
    Build({{"A", Type::MISSION}, {"Boot", Type::ITEM}}, {{"A", "Start"}});
    DependencyNode::SetAcquired(Type::ITEM, "Boot");
    DependencyNode::SetAcquired(Type::CHARACTER, "A");
    EXPECT_TRUE(Named("Boot").acquired);
    EXPECT_FALSE(Named("A").acquired);
    Evaluate();
    EXPECT_FALSE(Named("Boot").acquired);
    EXPECT_TRUE(Named("A").acquired);
}

// Each step indents by three spaces, so Map at step 2 gets six. Asia needs Map and pirate, but its
// line names just pirate, the one still missing; pirate's brackets are empty because nothing
// provides it.
TEST_F(DependencyNodeTest, ThePlainDumpListsTheWalkByStepThenWhatCannotBeHad)
{
    Build({{"A", Type::MISSION}, {"Map", Type::ITEM}, {"Asia", Type::REGION}, {"pirate", Type::TAG}},
        {{"A", "Start"}, {"Map", "A"}, {"Asia", "Map"}, {"Asia", "pirate"}});
    Evaluate();
    DependencyNode::startNode->StartDependencyOutput(false, true, false);
    // The creation stamp is part of the comparison, so the runtime's clock has to stand at a fixed
    // time.
    EXPECT_EQ(Read("dependency.txt"), "File created on 2026-03-14 09:30:00\n"
                                      "Start\n"
                                      "   A\n"
                                      "      Map\n"
                                      "\n\nUnobtainables:\n"
                                      "   Asia (pirate)\n"
                                      "   pirate ()\n");
    EXPECT_FALSE(engine::FileSystem::Exists(engine::FileSystem::DataFolder() / "mermaid_graph.txt"));
    EXPECT_EQ(DependencyNode::textWriter, nullptr);
}

// Evaluate isn't called, as the output call does its own walk. IDs follow creation order and the
// name is written on the target; Asia provides nothing, so no line starts from it.
TEST_F(DependencyNodeTest, TheMermaidDumpWritesAnEdgePerProvidedNodeOfTheWalk)
{
    Build({{"A", Type::MISSION}, {"Map", Type::ITEM}, {"Coat", Type::ITEM}, {"Asia", Type::REGION}},
        {{"A", "Start"}, {"Map", "A"}, {"Coat", "A"}, {"Asia", "Coat"}});
    DependencyNode::startNode->StartDependencyOutput(false, true, true);
    EXPECT_EQ(Read("mermaid_graph.txt"), "graph TD\n"
                                         "Node0 --> Node1(A)\n"
                                         "Node1 --> Node2(Map)\n"
                                         "Node1 --> Node3(Coat)\n"
                                         "Node3 --> Node4(Asia)\n");
    EXPECT_FALSE(engine::FileSystem::Exists(engine::FileSystem::DataFolder() / "dependency.txt"));
}

// Evaluate is left out: its sort would put A before B in Map, and the cycle would no longer lie on
// Map's first dependency.
TEST_F(DependencyNodeTest, SearchesAlongTheDependenciesEndOnACycle)
{
    // Map and Chain B depend on each other; Map's first dependency is B.
    Build({{"A", Type::MISSION}, {"B", Type::MISSION}, {"Map", Type::ITEM}, {"Asia", Type::REGION},
              {"Boot", Type::ITEM}},
        {{"A", "Start"}, {"Map", "B"}, {"Map", "A"}, {"B", "Map"}, {"Asia", "Map"}});
    DependencyNode& asia = Named("Asia");
    DependencyNode& map = Named("Map");

    EXPECT_EQ(asia.FindDependencyOfType(Type::ITEM), &map);
    EXPECT_EQ(asia.FindDependencyOfType(Type::MISSION), nullptr);
    EXPECT_EQ(asia.FindRecursiveDependencyOfType(Type::MISSION), &Named("B")) << "Map's first chain";
    // Map leads to B and B back to Map, so the search ends empty although Map's second dependency,
    // A, leads to Start.
    EXPECT_EQ(map.FindRecursiveDependencyOfType(Type::BEGIN), nullptr) << "only the first dependency, round the cycle";

    EXPECT_EQ(asia.FindDependencyStepsTo(&asia, 5), 5);
    // The second argument is the count to start from and each edge adds one, so three edges give 5
    // + 3 = 8. Unlike the search above, this one tries Map's second dependency after B runs into
    // the cycle.
    EXPECT_EQ(asia.FindDependencyStepsTo(&Named("Start"), 5), 8) << "Asia, Map, A, Start";
    EXPECT_EQ(map.FindDependencyStepsTo(&Named("Start"), 0), 2);
    EXPECT_EQ(asia.FindDependencyStepsTo(&Named("Boot"), 0), DependencyNode::NoDepth);
}

// Marking A also marks the item, character and souvenir piece it provides, but not the tag or the
// region. For these five kinds IsTypeVisualized gives the opposite answer, so one flag checks
// both.
TEST_F(DependencyNodeTest, AcquiredMarksAndTheViewersKinds)
{
    Build({{"A", Type::MISSION}, {"Map", Type::ITEM}, {"Ann", Type::CHARACTER}, {"P1", Type::WONDER_PIECE},
              {"pirate", Type::TAG}, {"Asia", Type::REGION}},
        {});
    DependencyNode& a = Named("A");
    for (const char* name : {"Map", "Ann", "P1", "pirate", "Asia"})
        a.Provides(&Named(name));
    a.Provides(nullptr);
    EXPECT_EQ(Names(a.provides), (std::vector<std::string> {"Map", "Ann", "P1", "pirate", "Asia"}));
    a.SetAcquired();
    EXPECT_TRUE(a.acquired);

    const std::pair<const char*, bool> cases[] = {
        {"Map", true}, {"Ann", true}, {"P1", true}, {"pirate", false}, {"Asia", false}};
    for (const auto& [name, acquired] : cases) {
        EXPECT_EQ(Named(name).IsAcquired(), acquired) << name;
        EXPECT_EQ(DependencyNode::IsTypeVisualized(Named(name).type), !acquired) << name;
    }
    EXPECT_TRUE(DependencyNode::IsTypeVisualized(Type::BEGIN));
}

TEST_F(DependencyNodeTest, ImpliedDependenciesPruneAChainsShortcuts)
{
    // B needs USA, Map, A and Start directly, but Map already implies all three; Coat, an item, keeps its own.
    Build({{"USA", Type::REGION}, {"A", Type::MISSION}, {"Map", Type::ITEM}, {"B", Type::MISSION},
              {"Coat", Type::ITEM}},
        {{"USA", "Start"}, {"A", "USA"}, {"Map", "A"}, {"B", "USA"}, {"B", "Map"}, {"B", "A"}, {"B", "Start"},
            {"Coat", "USA"}, {"Coat", "Map"}});
    DependencyNode::ResetAll(true, false, false);
    DependencyNode::startNode->AddImplicitDependencies();
    // The set holds pointers, whose order says nothing about names, so members are listed in the
    // fixed order below. A node missing from that list, such as Late, would go unnoticed.
    const auto implied = [](std::string_view name) {
        const auto& set = Named(name).depends_on_implicit;
        std::vector<std::string> names;
        for (const char* n : {"Start", "USA", "A", "Map", "B", "Coat"})
            if (set.contains(&Named(n)))
                names.emplace_back(n);
        return names;
    };
    EXPECT_EQ(implied("Map"), (std::vector<std::string> {"Start", "USA", "A"}));
    EXPECT_EQ(implied("B"), (std::vector<std::string> {"Start", "USA", "A", "Map"}));

    // B's edges to USA, A and Start go because each is in Map's set; Map stays because none of
    // those implies it. The reverse edges go too, so B vanishes from what USA and Start provide.
    EXPECT_EQ(DependencyNode::RemoveUnlicitedShortcuts(), 3);
    EXPECT_EQ(Names(Named("B").depends_on), (std::vector<std::string> {"Map"}));
    EXPECT_EQ(Names(Named("USA").provides), (std::vector<std::string> {"A", "Coat"}));
    EXPECT_EQ(Names(Named("Start").provides), (std::vector<std::string> {"USA"}));
    EXPECT_EQ(Names(Named("Coat").depends_on), (std::vector<std::string> {"USA", "Map"}));

    // Made after the pass, so it has to collect its own set. The call merges the sets of the
    // dependencies but not the dependencies themselves, so Map is absent here, unlike in B's set.
    DependencyNode& late = *DependencyNode::Create(Type::MISSION, "Late");
    late.DependsOn(&Named("Map"));
    late.AddRecursiveImplicitDependencies();
    EXPECT_EQ(implied("Late"), (std::vector<std::string> {"Start", "USA", "A"})) << "the sets, not the dependency";
}

// Cutting an item links what it provided to what it depended on: Map sits between A and B, so B
// ends up depending on A.
TEST_F(DependencyNodeTest, ItemsThatLeadToNoRegionAreCutOutAndBridged)
{
    // Map leads to chain B only; Key opens Asia; Coat and chain C need each other.
    Build({{"A", Type::MISSION}, {"Map", Type::ITEM}, {"B", Type::MISSION}, {"Key", Type::ITEM},
              {"Asia", Type::REGION}, {"Coat", Type::ITEM}, {"C", Type::MISSION}},
        {{"A", "Start"}, {"Map", "A"}, {"B", "Map"}, {"Key", "B"}, {"Asia", "Key"}, {"Coat", "A"}, {"Coat", "C"},
            {"C", "Coat"}});
    DependencyNode::RemoveUnimportantNodeTypes();
    EXPECT_EQ(Names(Named("B").depends_on), (std::vector<std::string> {"A"}));
    EXPECT_TRUE(Named("Map").provides.empty());
    // A still lists the cut items, as just their outgoing edges are removed. Bridges are appended,
    // hence B and C at the end.
    EXPECT_EQ(Names(Named("A").provides), (std::vector<std::string> {"Map", "Coat", "B", "C"}));
    EXPECT_EQ(Names(Named("Asia").depends_on), (std::vector<std::string> {"Key"})) << "Key opens a region";
    // Coat depended on A and on C; bridging C to both would make it depend on itself, so it gets A
    // alone.
    EXPECT_EQ(Names(Named("C").depends_on), (std::vector<std::string> {"A"})) << "never its own dependency";
}

// Goes depth first from Asia. A node is tagged on its first visit, so A's edge back to Asia ends
// there, and B, Map's second provider, is never visited.
TEST_F(DependencyNodeTest, TheDependencySearchTagsEachNodeOnceAndItemsFollowTheirFirst)
{
    Build({{"A", Type::MISSION}, {"B", Type::MISSION}, {"Map", Type::ITEM}, {"Asia", Type::REGION}},
        {{"A", "Start"}, {"B", "Start"}, {"Map", "A"}, {"Map", "B"}, {"Asia", "Map"}, {"Asia", "Start"},
            {"A", "Asia"}});
    std::vector<DependencyNode*> found;
    Named("Asia").FindDepenciesRecursive(found, 0);
    EXPECT_EQ(Names(found), (std::vector<std::string> {"Asia", "Map", "A", "Start"}));
    // Counting from Asia at 0, Start is first met through Map and A at step 3. Asia's direct edge
    // would give 1 but is tried later and changes nothing.
    EXPECT_EQ(Named("Start").steps, 3);
    EXPECT_FALSE(Named("B").tagged);
}

} // namespace
