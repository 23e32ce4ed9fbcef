/*
 * Checks the shipped item content from two sides. One test starts the whole game, builds every
 * catalogue entry through the item controller and looks for its pivots, icon and clips, while a
 * log capture must stay empty. The other needs no started game: it loads each mesh in the two
 * model folders and works out from its triangles whether the surface faces outward.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"

#include "core/Loader.h"
#include "core/Utils.h"

#include "engine/animation/AnimationClip.h"
#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>

#include <filesystem>
#include <string>

using namespace engine;

namespace {

class ItemContent : public TestRuntime {
protected:
    ItemContent() { RegisterGameComponents(); }
    ~ItemContent() override
    {
        // The runtime goes before the statics are reset, so anything it still owns is torn down
        // while the game's statics hold their values.
        runtime.reset();
        ResetGameStatics();
    }
};

} // namespace

// Every catalogue entry, sheet rows and souvenir pieces, builds with its sub-nodes and has an icon.
TEST_F(ItemContent, EveryItemHasItsModelSubNodesAndIcon)
{
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    // Stepping stops after 600 frames even if the loader never reports ready, so a stuck start
    // cannot hang the test.
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    // Also guards the loop below, which would pass without checking anything on an empty
    // catalogue.
    ASSERT_GE(game::ItemController::itemTypes.size(), 20u + 90u);
    for (const char* name : {"Compass", "Sextant", "Gem", "Star", "ARROW_CITY"})
        EXPECT_NE(game::ItemController::FindItemTypeByName(name), nullptr) << name;
    // Opened after the start, so the final check sees only what building items and loading
    // textures and clips logs.
    Log::Capture log;
    for (const auto& type : game::ItemController::itemTypes) {
        game::Item* item = game::ItemController::LoadItemFromTemplate(*type, false);
        ASSERT_NE(item, nullptr) << type->name;
        for (const char* pivot : {"Pivot", "PivotAnim", "PivotGround", "PivotCenter"})
            EXPECT_NE(item->GetPivot(pivot), nullptr) << type->name << " " << pivot;
        if (type->wearable) {
            EXPECT_NE(item->GetPivot("PivotHead"), nullptr) << type->name;
        }
        EXPECT_TRUE(Texture::Find(type->relative_path + "icons/" + type->file_name)) << type->name;
        SceneObject::Destroy(item->Object());
    }
    for (const char* icon : {"items/icons/Missing", "souvenirs/icons/Missing", "items/icons/Arrow_City"})
        EXPECT_TRUE(Texture::Find(icon)) << icon;
    for (std::string_view clip : game::ItemController::ClipNames) {
        const auto loaded = AnimationClip::Load("clips/items/" + std::string(clip));
        ASSERT_TRUE(loaded) << clip;
        EXPECT_EQ(loaded->WrapMode(), AnimationClip::Wrap::Once) << clip << " must end";
    }
    // The streamed message is evaluated only on failure, when there is at least one line for
    // front() to return.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

// The item and souvenir models are closed solids seen from outside: wound as the renderer's front faces
// with their normals along the winding, so they enclose a positive volume. Wound the other way, the
// renderer culls the near faces and shows the inside of the far ones (a compass without its needle).
TEST_F(ItemContent, ItemModelsFaceOutward)
{
    int checked = 0;
    for (const char* folder : {"items/models", "souvenirs/models"})
        for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(GLOBETRAIL_CONTENT_DIR) / folder)) {
            const std::string path = std::string(folder) + "/" + file.path().stem().string();
            const auto mesh = Mesh::Load(path);
            ASSERT_TRUE(mesh) << path;
            const auto& p = mesh->Positions();
            const auto& n = mesh->Normals();
            const auto& index = mesh->AllTriangles();
            ASSERT_EQ(n.size(), p.size()) << path;
            double volume = 0;
            int against = 0;
            // Written as t + 2 < size so that an empty index list cannot underflow.
            for (size_t t = 0; t + 2 < index.size(); t += 3) {
                const Vec3 a = p[index[t]], b = p[index[t + 1]], c = p[index[t + 2]];
                const Vec3 face = glm::cross(b - a, c - a);
                // Signed volume of the tetrahedron from the origin to the triangle. Over a closed
                // mesh the sum is the enclosed volume, wherever the origin lies. Corners (1,0,0),
                // (0,1,0), (0,0,1) add 1/6; swapping the last two adds -1/6.
                volume += glm::dot(a, glm::cross(b, c)) / 6;
                // Compares the face with its first corner's normal only; a triangle without area
                // gives 0 and counts as against.
                against += glm::dot(face, n[index[t]]) <= 0;
            }
            EXPECT_GT(volume, 0) << path << " is inside out";
            EXPECT_EQ(against, 0) << path << ": normals against the winding";
            ++checked;
        }
    EXPECT_GE(checked, 20 + 90);
}
