/*
 * Checks how the graph is drawn: boxes in columns 300 apart and rows 150 apart, with lines between
 * them. The walk places boxes by step; OutputDependencyGraph then moves them to the column of
 * their depth and draws the lines. One fixture derives the graph from a small world, the other
 * sets nodes and depths by hand so that the two placements differ. Removed scene objects go at
 * FlushRemovals, so counts of lines are taken after it.
 */
#include "GraphFixture.h"

#include "core/Menu.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"

#include <cmath>
#include <string>

using game::DependencyNode;
using game::Task;

namespace {

// USA is open; the chain picked up there hands out the tower's three pieces, the tower itself, the
// compass that opens Europe and the tag "explorer"; Asia waits for a boot nobody hands out.
class DependencyViewerTest : public GraphFixture {
protected:
    DependencyViewerTest()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/missions/viewer");
        DependencyNode::outputFolder = engine::FileSystem::DataFolder();
        auto& menu = engine::SceneObject::Create("Menu");
        menu.SetActive(false);
        game::Menu::instance = &menu.AddComponent<game::Menu>();
        game::Region& usa = AddRegion("USA");
        AddRegion("Europe", {{Category::ITEM_ACQUIRED, "Compass"}});
        AddRegion("Asia", {{Category::ITEM_ACQUIRED, "Boot"}});
        game::City& newYork = AddCity("New York", usa);
        game::ItemType& compass = Icon(AddItem("Compass"), "items/", "Compass");
        Icon(AddItem("Boot"), "items/", "Boot");
        game::NPCInfo& ann = AddCharacter("Ann");
        ann.asset_name = "Ann";
        // Also creates the items "Tower 1" to "Tower 3", which the task loop below looks up and
        // dereferences, so it has to come first.
        game::WonderInfo& tower = AddSouvenir("Tower");

        game::Mission& hello = AddMission("Hello", &ann, &newYork);
        for (int n = 1; n <= 3; ++n) {
            const std::string piece = "Tower " + std::to_string(n);
            AddTask(hello, Task::Type::ITEM).itemType =
                &Icon(*game::ItemController::FindItemTypeByName(piece), "souvenirs/", "Tower_" + std::to_string(n));
        }
        hello.rewardItem = &compass;
        hello.tagReward = "explorer";
        hello.souvenir = &tower;
        AddChain("Ann's chain", {&hello});
        // Runs last because the nodes come from the regions, catalogues and chains set up above.
        DependencyNode::CreateDependencyGraph();
    }

    // Runs before the base destructor, so the menu is reset while the scene that owns its
    // component still exists.
    ~DependencyViewerTest() override { game::Menu::Reset(); }

    // What the viewer hands the graph before any output of its own.
    static void HandOver(const game::DependencyGraph& viewer)
    {
        // The template to copy and the parent of the copies; until they are handed over,
        // CreateUINode makes no box.
        DependencyNode::pivotNodeOrig = viewer.pivotNodeOrig;
        DependencyNode::pivotRoot = viewer.pivotRoot;
    }

    // The picture's name is folder, "icons/", file: "items/" and "Compass" give
    // items/icons/Compass. The reference comes back so that this can wrap an Add call.
    static game::ItemType& Icon(game::ItemType& type, const std::string& folder, const std::string& file)
    {
        type.relative_path = folder;
        type.file_name = file;
        return type;
    }

    // The box of the node of that name, whatever its kind (names are unique here).
    static const engine::SceneObject* Box(std::string_view name)
    {
        // A node without a box gives null and no failure, which the check on Ann relies on; an
        // unknown name does record one.
        for (const auto& n : DependencyNode::all_nodes)
            if (n->name == name)
                return n->node.Get();
        ADD_FAILURE() << "no node " << name;
        return nullptr;
    }
};

// x is 300 times the walk's step, and y drops 150 for each box already in that column. Compass
// comes at step 3 after the three pieces, so it lands at (900, -450). The walk fills steps 0 to 4,
// which puts the unobtainables at 5 * 300 = 1500.
TEST_F(DependencyViewerTest, TheOutputLaysTheBoxesOutByStepAndTheUnobtainablesInAColumnOfTheirOwn)
{
    game::DependencyGraph& viewer = AddViewer();
    engine::Log::Capture log;
    HandOver(viewer);
    DependencyNode::startNode->StartDependencyOutput(true, true, false);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "every picture found";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    struct Placed {
        const char* name;
        float x, y;
    };
    const Placed placed[] = {
        {"Start", 0, 0},
        {"USA", 300, 0},
        {"Ann's chain", 600, 0},
        {"Tower 1", 900, 0},
        {"Tower 2", 900, -150},
        {"Tower 3", 900, -300},
        {"Tower", 1200, 0},
        {"Compass", 900, -450},
        {"Europe", 1200, -150},
        {"explorer", 900, -600},
        // After the walk's five columns: what cannot be had, in creation order.
        {"Asia", 1500, 0},
        {"Boot", 1500, -150},
        {"End", 1500, -300},
    };
    const engine::Node& boxes = viewer.pivotRoot.Get()->GetNode();
    EXPECT_EQ(boxes.ChildCount(), std::size(placed)) << "Ann leads nowhere and is left out";
    EXPECT_EQ(Box("Ann"), nullptr);
    for (const Placed& p : placed) {
        const engine::SceneObject* box = Box(p.name);
        ASSERT_NE(box, nullptr) << p.name;
        EXPECT_EQ(box->Name(), p.name);
        EXPECT_TRUE(box->ActiveSelf()) << p.name;
        EXPECT_EQ(box->GetNode().Parent(), &boxes) << p.name;
        EXPECT_EQ(box->GetNode().LocalPosition(), engine::Vec3(p.x, p.y, 0)) << p.name;
        EXPECT_EQ(box->GetComponentInChildren<engine::Label>()->Text(), p.name);
    }
    EXPECT_EQ(DependencyNode::visualize, false) << "a later walk draws nothing";
}

TEST_F(DependencyViewerTest, LinesJoinEachBoxToTheBoxesOneLevelAboveAndASouvenirToItsChain)
{
    game::DependencyGraph& viewer = AddViewer();
    game::DependencyGraph::OutputDependencyGraph();
    runtime->FlushRemovals();
    // The twelve lines counted below add up as 1 + 1 + 5 + 1 + 4.
    const engine::Node& lines = viewer.pivotLineRoot.Get()->GetNode();
    // USA-Start, the chain-USA, the pieces, compass and tag to the chain, Europe-compass, the tower to
    // its three pieces and (two levels) to its chain.
    EXPECT_EQ(lines.ChildCount(), 12u);
    // The thirteen boxes of the full output, less Asia, Boot and End.
    EXPECT_EQ(viewer.pivotRoot.Get()->GetNode().ChildCount(), 10u) << "no column of unobtainables";

    // The tag's line: from (900, -600) to the chain's box at (600, 0).
    const engine::Node* tagLine = nullptr;
    // A line sits at the middle of its span: (900 + 600) / 2 = 750 and (-600 + 0) / 2 = -300 pick
    // out the tag's line.
    for (const engine::Node* line : lines.Children())
        if (line->LocalPosition() == engine::Vec3(750, -300, 0))
            tagLine = line;
    ASSERT_NE(tagLine, nullptr);
    EXPECT_TRUE(tagLine->Object().ActiveSelf());
    const auto* image = tagLine->Object().GetComponent<engine::UiTexture>();
    EXPECT_NEAR(image->Width(), std::sqrt(300.0f * 300.0f + 600.0f * 600.0f), 0.01f);
    EXPECT_EQ(image->Height(), 4);
    EXPECT_EQ(image->Color(), (engine::Rgba {0, 0, 0, 1}));
    // Turning the x axis by the line's rotation gives its direction. The cross product with the
    // span is zero for parallel vectors pointing either way, so the test doesn't fix which end is
    // the start.
    const engine::Vec3 along = tagLine->LocalRotation() * engine::Vec3(1, 0, 0);
    EXPECT_NEAR(engine::math::Length(glm::cross(along, glm::normalize(engine::Vec3(300, -600, 0)))), 0, 1e-4f);
}

TEST_F(DependencyViewerTest, EachKindGetsItsPictureAndNoTemplateMeansNoBox)
{
    // Has to run before HandOver: the template is kept in static members of DependencyNode, so
    // afterwards a box would be made.
    EXPECT_EQ(DependencyNode::startNode->CreateUINode({0, 0, 0}, 0), nullptr);
    HandOver(AddViewer());

    struct Case {
        Type type;
        const char* name;
        const char* picture; // "" for none
    };
    // A chain shows the picture of its character, so it shares one with Ann. Start and End get a
    // box without a texture.
    const Case cases[] = {
        {Type::REGION, "USA", "texTravelIcon"},
        {Type::TAG, "explorer", "texTagIcon"},
        {Type::CHARACTER, "Ann", "character_icons/Ann"},
        {Type::MISSION, "Ann's chain", "character_icons/Ann"},
        {Type::WONDER, "Tower", "souvenirs/icons/Tower"},
        {Type::ITEM, "Compass", "items/icons/Compass"},
        {Type::WONDER_PIECE, "Tower 2", "souvenirs/icons/Tower_2"},
        {Type::BEGIN, "Start", ""},
        {Type::END, "End", ""},
    };
    engine::Log::Capture log;
    for (const Case& c : cases) {
        // FindNode's result is used unchecked, so each row has to name a node of the fixture's
        // graph.
        engine::SceneObject* box =
            DependencyNode::FindNode(c.type, c.name)->CreateUINode({10, 20, 0}, 3);
        ASSERT_NE(box, nullptr) << c.name;
        const auto& texture = box->GetComponentInChildren<engine::UiTexture>()->GetTexture();
        if (*c.picture) {
            ASSERT_NE(texture, nullptr) << c.name;
            EXPECT_EQ(texture->Name(), c.picture);
        } else {
            EXPECT_EQ(texture, nullptr) << c.name;
        }
        EXPECT_EQ(box->GetNode().LocalPosition(), engine::Vec3(10, 20, 0));
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}


// A hand-made graph: tags hung straight off the start, their depths set by hand so that the layout by
// depth shows apart from the walk's columns.
class ViewerLayoutTest : public GraphFixture {
protected:
    // Sets up neither menu nor world; a test that needs the game running calls StartGame itself.
    ViewerLayoutTest()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/missions/viewer");
        DependencyNode::outputFolder = engine::FileSystem::DataFolder();
        DependencyNode::startNode = DependencyNode::Create(Type::BEGIN, "Start");
        DependencyNode::startNode->depth = 0;
    }
    ~ViewerLayoutTest() override { game::Menu::Reset(); }

    static void StartGame()
    {
        auto& menu = engine::SceneObject::Create("Menu");
        menu.SetActive(false);
        game::Menu::instance = &menu.AddComponent<game::Menu>();
    }

    // Hanging off Start puts the tag at step 1 of the walk whatever depth is set, so its walk
    // column and its depth column can differ.
    static DependencyNode& Tag(const std::string& name, int depth)
    {
        DependencyNode& node = *DependencyNode::Create(Type::TAG, name);
        node.DependsOn(DependencyNode::startNode);
        node.depth = depth;
        return node;
    }

    // A missing box is recorded as a failure and gives (-1, -1, -1), which matches no expected
    // place.
    static engine::Vec3 Place(const DependencyNode& node)
    {
        const engine::SceneObject* box = node.node.Get();
        EXPECT_NE(box, nullptr) << node.name;
        return box ? box->GetNode().LocalPosition() : engine::Vec3(-1);
    }
};

// The drawing uses the depths as set and doesn't compute them anew: 2 gives x = 600, 70 gives x =
// 21000. Rows count per column in creation order, so d, made last, is second at depth 3.
TEST_F(ViewerLayoutTest, BoxesStandInColumnsByDepthFilledFromTheTopInNodeOrder)
{
    StartGame();
    const DependencyNode& a = Tag("a", 2);
    const DependencyNode& b = Tag("b", 2);
    const DependencyNode& c = Tag("c", 3);
    const DependencyNode& deep = Tag("deep", 70);
    const DependencyNode& unreached = Tag("unreached", DependencyNode::NoDepth);
    const DependencyNode& beyond = Tag("beyond", 5000);
    const DependencyNode& d = Tag("d", 3);
    AddViewer();
    engine::Log::Capture log;
    game::DependencyGraph::OutputDependencyGraph();

    EXPECT_EQ(Place(*DependencyNode::startNode), engine::Vec3(0, 0, 0));
    EXPECT_EQ(Place(a), engine::Vec3(600, 0, 0));
    EXPECT_EQ(Place(b), engine::Vec3(600, -150, 0));
    EXPECT_EQ(Place(c), engine::Vec3(900, 0, 0));
    EXPECT_EQ(Place(d), engine::Vec3(900, -150, 0));
    EXPECT_EQ(Place(deep), engine::Vec3(21000, 0, 0)) << "a column beyond the first 64 depths";
    // The walk put every tag in its step-1 column; the unreached ones keep their place there.
    EXPECT_EQ(Place(unreached), engine::Vec3(300, -600, 0));
    // Depth 5000 is treated like no depth. As the fifth and sixth tag, the two boxes keep their
    // walk rows, 4 * -150 = -600 and 5 * -150 = -750.
    EXPECT_EQ(Place(beyond), engine::Vec3(300, -750, 0));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

// The span's middle is (150, -75), its length the root of 300 * 300 + 150 * 150, about 335.41, and
// its angle atan2(-150, 300), about -26.57 degrees. The last argument becomes the alpha. DrawLine
// works without a menu when called directly.
TEST_F(ViewerLayoutTest, ALineIsCentredAsLongAsTheSpanFourThickAndTurnedToIt)
{
    const game::DependencyGraph& viewer = AddViewer();
    const engine::SceneObject* line = viewer.DrawLine({0, 0, 0}, {300, -150, 0}, 0.5f);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetNode().Parent(), &viewer.pivotLineRoot.Get()->GetNode());
    EXPECT_TRUE(line->ActiveSelf());
    EXPECT_EQ(line->GetNode().LocalPosition(), engine::Vec3(150, -75, 0));
    const auto* image = line->GetComponent<engine::UiTexture>();
    EXPECT_NEAR(image->Width(), 335.41f, 0.01f);
    EXPECT_EQ(image->Height(), 4);
    EXPECT_EQ(image->Color(), (engine::Rgba {0, 0, 0, 0.5f}));
    const engine::Vec3 along = line->GetNode().LocalRotation() * engine::Vec3(1, 0, 0);
    EXPECT_NEAR(engine::math::Degrees(std::atan2(along.y, along.x)), -26.57f, 0.01f);
}

// Six tags and Start make 7 boxes and 6 lines. A second drawing adds 7 more boxes, giving 14, but
// drops the old lines, so 6 remain instead of 12.
TEST_F(ViewerLayoutTest, ARepeatedDrawingKeepsTheBoxesAndReplacesTheLines)
{
    StartGame();
    for (int n = 0; n < 6; ++n)
        Tag("t" + std::to_string(n), 1);
    game::DependencyGraph& viewer = AddViewer();
    EXPECT_TRUE(game::DependencyGraph::IsCreated());
    game::DependencyGraph::OutputDependencyGraph();
    runtime->FlushRemovals();
    EXPECT_FALSE(game::DependencyGraph::IsWalked()) << "7 boxes";
    EXPECT_EQ(viewer.pivotLineRoot.Get()->GetNode().ChildCount(), 6u);

    game::DependencyGraph::OutputDependencyGraph();
    // Without the flush the old lines would still be counted beside the new ones.
    runtime->FlushRemovals();
    // IsWalked follows the number of boxes: 7 are too few, 14 are enough.
    EXPECT_TRUE(game::DependencyGraph::IsWalked()) << "the first drawing's boxes stay";
    EXPECT_EQ(viewer.pivotRoot.Get()->GetNode().ChildCount(), 14u);
    EXPECT_EQ(viewer.pivotLineRoot.Get()->GetNode().ChildCount(), 6u);

    game::DependencyGraph::LogDependenciesToFile();
    runtime->FlushRemovals();
    EXPECT_EQ(viewer.pivotLineRoot.Get()->GetNode().ChildCount(), 0u);
    const auto dump = engine::FileSystem::ReadAllText(engine::FileSystem::DataFolder() / "mermaid_graph.txt");
    ASSERT_TRUE(dump);
    EXPECT_TRUE(dump->starts_with("graph TD\nNode0 --> Node1(t0)\n")) << *dump;
    EXPECT_EQ(viewer.pivotRoot.Get()->GetNode().ChildCount(), 14u) << "the dump makes no boxes";
}

TEST_F(ViewerLayoutTest, NothingHappensWithoutAGameAViewerOrAStart)
{
    Tag("t", 1);
    EXPECT_TRUE(game::DependencyGraph::IsCreated());
    game::DependencyGraph& viewer = AddViewer();
    const engine::Node& boxes = viewer.pivotRoot.Get()->GetNode();

    // No game: the graph is neither rebuilt, walked, drawn nor written.
    game::DependencyGraph::CreateDependencyGraph();
    // A rebuild would take its nodes from the empty world and lose this hand-made tag.
    EXPECT_NE(DependencyNode::FindNode(Type::TAG, "t"), nullptr);
    game::DependencyGraph::WalkDependencyGraph();
    EXPECT_FALSE(DependencyNode::startNode->acquired);
    game::DependencyGraph::OutputDependencyGraph();
    game::DependencyGraph::LogDependenciesToFile();
    EXPECT_EQ(boxes.ChildCount(), 0u);
    EXPECT_FALSE(engine::FileSystem::Exists(engine::FileSystem::DataFolder() / "mermaid_graph.txt"));

    // The same call walks once a menu exists, which shows that its absence was what stopped it.
    StartGame();
    game::DependencyGraph::WalkDependencyGraph();
    EXPECT_TRUE(DependencyNode::FindNode(Type::TAG, "t")->acquired);

    // A graph without its start: one warning each, nothing drawn.
    DependencyNode::Reset();
    // Keeps the graph from being empty, so the missing start is what stops the two calls.
    DependencyNode::Create(Type::TAG, "t");
    {
        engine::Log::Capture log;
        game::DependencyGraph::OutputDependencyGraph();
        game::DependencyGraph::LogDependenciesToFile();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no \"Start\" node"));
    }
    EXPECT_EQ(boxes.ChildCount(), 0u);

    // No viewer: drawing and writing do nothing.
    engine::SceneObject::Destroy(viewer.Object());
    // The viewer goes here and instance becomes null; the references viewer and boxes must not be
    // used from this point on.
    runtime->FlushRemovals();
    EXPECT_EQ(game::DependencyGraph::instance, nullptr);
    game::DependencyGraph::OutputDependencyGraph();
    EXPECT_FALSE(game::DependencyGraph::IsWalked());
}

} // namespace
