/*
 * Checks that the icon capture scene still matches the item sheet and the shipped icons. The scene
 * is loaded and run briefly under a log capture, then its list of models is compared, index by
 * index, with the items read from the sheet. Position, name and icon size have to agree, because
 * the rig's pictures are matched to items by that order.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "tools/dev/DeveloperTools.h"
#include "tools/dev/DumpTexture.h"
#include "tools/dev/MoveRigCam.h"

#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "globe/RenderStaticObjects.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class IconCaptureContent : public TestRuntime {
protected:
    IconCaptureContent()
    {
        RegisterGameComponents();
        // The scene's rig and texture dump are developer tools, so they are registered on top of
        // the game's own components, and before the scene that needs them is loaded.
        game::DeveloperTools::RegisterComponents();
    }
    ~IconCaptureContent() override
    {
        runtime.reset();
        ResetGameStatics();
    }
};

} // namespace

// The capture scene stands every item of the sheet one unit apart along x, in sheet order, the first
// one unit beyond the rig, with a spawn location per model; the shipped icons are its pictures.
TEST_F(IconCaptureContent, TheCaptureSceneHoldsEveryItemInOrderAndLoadsQuietly)
{
    {
        // The block limits the capture to loading and running the scene; lines logged by the sheet
        // and icon look-ups further down are not judged.
        const Log::Capture log;
        Runtime().Scenes().AddContentSceneToBuild("IconCapture", "scenes/dev/IconCapture");
        ASSERT_NE(Runtime().Scenes().LoadScene("IconCapture"), nullptr);
        // Short of the rig's first picture, which headless runs do not write.
        Step(30);
        for (const auto& line : log.Lines())
            if (line.level != LogLevel::Message) {
                ADD_FAILURE() << line.text;
            }
    }
    const auto lists = Runtime().FindObjectsOfType<game::RenderStaticObjects>();
    const auto rigs = Runtime().FindObjectsOfType<game::MoveRigCam>();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(rigs.size(), 1u);
    const auto& models = lists.front()->staticObjectsInScene;
    const game::MoveRigCam& rig = *rigs.front();
    EXPECT_EQ(rig.spawnLocations.size(), models.size());
    const auto* camera = rig.Object().GetComponentInChildren<Camera>();
    ASSERT_NE(camera, nullptr);
    // The target's width is the measure for the icons at the end of the test.
    ASSERT_NE(camera->TargetTexture(), nullptr);
    EXPECT_NE(rig.Object().GetComponentInChildren<game::DumpTexture>(), nullptr);

    game::ItemController::LoadFromCSV();
    std::vector<const game::ItemType*> items;
    // Only types with this path are expected in the scene, and their order in the sheet is kept.
    for (const auto& type : game::ItemController::itemTypes)
        if (type->relative_path == "items/")
            items.push_back(type.get());
    ASSERT_GE(items.size(), 20u);
    // Asserted rather than expected, since the loop uses one index for both lists.
    ASSERT_EQ(models.size(), items.size());
    for (size_t n = 0; n < items.size(); ++n) {
        const SceneObject* model = models[n].Get();
        ASSERT_NE(model, nullptr) << n;
        EXPECT_EQ(model->Name(), items[n]->file_name);
        // Measured at the centre of the visible bounds, not the node's origin, as a model may be
        // built off-centre.
        const float x = model->GetComponentInChildren<Renderer>()->WorldBounds().center.x;
        // The item at index 0 stands at the rig's x + 1, the one at index 4 at x + 5.
        EXPECT_NEAR(x, rig.Object().GetNode().Position().x + float(n + 1), 0.01f) << model->Name();
        const auto icon = Texture::Find("items/icons/" + items[n]->file_name);
        ASSERT_NE(icon, nullptr) << model->Name();
        // An icon of another width than the camera's target cannot be a picture straight from this
        // rig.
        EXPECT_EQ(icon->Width(), camera->TargetTexture()->Width()) << model->Name() << " is not a captured icon";
    }
}
