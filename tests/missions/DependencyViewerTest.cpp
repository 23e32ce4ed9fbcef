#include "GraphFixture.h"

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
        game::Region& usa = AddRegion("USA");
        AddRegion("Europe", {{Category::ITEM_ACQUIRED, "Compass"}});
        AddRegion("Asia", {{Category::ITEM_ACQUIRED, "Boot"}});
        game::City& newYork = AddCity("New York", usa);
        game::ItemType& compass = Icon(AddItem("Compass"), "items/", "Compass");
        Icon(AddItem("Boot"), "items/", "Boot");
        game::NPCInfo& ann = AddCharacter("Ann");
        ann.asset_name = "Ann";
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
        DependencyNode::CreateDependencyGraph();
    }

    static game::ItemType& Icon(game::ItemType& type, const std::string& folder, const std::string& file)
    {
        type.relative_path = folder;
        type.file_name = file;
        return type;
    }

    // The box of the node of that name, whatever its kind (names are unique here).
    static const engine::SceneObject* Box(std::string_view name)
    {
        for (const auto& n : DependencyNode::all_nodes)
            if (n->name == name)
                return n->node.Get();
        ADD_FAILURE() << "no node " << name;
        return nullptr;
    }
};

TEST_F(DependencyViewerTest, TheOutputLaysTheBoxesOutByStepAndTheUnobtainablesInAColumnOfTheirOwn)
{
    game::DependencyGraph& viewer = AddViewer();
    engine::Log::Capture log;
    viewer.ShowOutput(true, true, false);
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
    viewer.ShowOutput(true, false, false);
    const engine::Node& lines = viewer.lineRoot.Get()->GetNode();
    // USA-Start, the chain-USA, the pieces, compass and tag to the chain, Europe-compass, the tower to
    // its three pieces and (two levels) to its chain.
    EXPECT_EQ(lines.ChildCount(), 12u);
    EXPECT_EQ(viewer.pivotRoot.Get()->GetNode().ChildCount(), 10u) << "no column of unobtainables";

    // The tag's line: from (900, -600) to the chain's box at (600, 0).
    const engine::Node* tagLine = nullptr;
    for (const engine::Node* line : lines.Children())
        if (line->LocalPosition() == engine::Vec3(750, -300, 0))
            tagLine = line;
    ASSERT_NE(tagLine, nullptr);
    EXPECT_TRUE(tagLine->Object().ActiveSelf());
    const auto* image = tagLine->Object().GetComponent<engine::UiTexture>();
    EXPECT_NEAR(image->Width(), std::sqrt(300.0f * 300.0f + 600.0f * 600.0f), 0.01f);
    EXPECT_EQ(image->Height(), 4);
    EXPECT_EQ(image->Color(), (engine::Rgba {0, 0, 0, 1}));
    const engine::Vec3 along = tagLine->LocalRotation() * engine::Vec3(1, 0, 0);
    EXPECT_NEAR(engine::math::Length(glm::cross(along, glm::normalize(engine::Vec3(300, -600, 0)))), 0, 1e-4f);
}

TEST_F(DependencyViewerTest, EachKindGetsItsPictureAndNoTemplateMeansNoBox)
{
    EXPECT_EQ(DependencyNode::startNode->CreateUINode({0, 0, 0}, 0), nullptr);
    AddViewer().ShowOutput(false, false, false);

    struct Case {
        Type type;
        const char* name;
        const char* picture; // "" for none
    };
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

} // namespace
