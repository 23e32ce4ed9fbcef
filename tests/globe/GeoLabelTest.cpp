/*
 * Pins labels and sprites of the interface to places on the globe and checks where they stand and
 * how opaque they are. A place is given as a text of latitude and longitude; stepping the runtime
 * turns it into a screen position seen by the main camera, and that into a point of the interface.
 * The fixture therefore makes the camera and the interface root before a test adds its pins.
 */
#include "globe/GeoLabel.h"
#include "globe/GeoSprite.h"
#include "globe/GlobeComponents.h"
#include "globe/GlobeInteraction.h"

#include "TestRuntime.h"

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <cmath>
#include <string>

using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

// The main camera 20 units before the globe on -z, looking at it (the rim it sees lies near longitude 72);
// the interface root at the origin.
class GeoPinned : public TestRuntime {
protected:
    GeoPinned()
    {
        GlobeInteraction::Reset();
        RegisterGlobeComponents();
        engine::Device::SetScreenSize(Vec2(1920, 1080));
        auto& eye = engine::SceneObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetNode().SetPosition(Vec3(0, 0, -20));
        eye.AddComponent<engine::Camera>();
        ui = &engine::SceneObject::Create("UI").AddComponent<engine::UiRoot>();
    }

    GeoLabel& Label(const std::string& gps)
    {
        auto& object = engine::SceneObject::Create("Label", &ui->GetNode());
        // The slide is measured in printed widths, so the label needs a text to have one.
        object.AddComponent<engine::Label>().SetText("Rio de Janeiro");
        GeoLabel& label = object.AddComponent<GeoLabel>();
        label.gps = gps;
        label.disable_on_backside = true;
        return label;
    }

    // Where the label stands without a shift.
    Vec3 Unshifted(const GeoLabel& label) const
    {
        // Takes the place raised by 1, projects it to the screen and brings it into the interface.
        // What a label's position differs from this is the slide alone.
        return ui->ScreenToWorld(Vec2(label.geo_pos.GetElevated(1).GetScreenPos()));
    }

    engine::UiRoot* ui = nullptr;
};

} // namespace

TEST_F(GeoPinned, ALabelSlidesOutwardNearTheRimLessTowardTheTopOrBottom)
{
    struct Case {
        const char* gps;
        float share; // of half the printed width
    };
    // A positive share is a slide to the right, as at longitude 90, and a negative one to the
    // left. Latitude 36.8699 has sine 0.6 and cosine 0.8; there a third of the slide is left.
    for (const Case c : {Case {"0 0", 0}, Case {"0 90", 1}, Case {"0 -90", -1}, Case {"36.8699 90", 1.0f / 3}}) {
        SCOPED_TRACE(c.gps);
        GeoLabel& label = Label(c.gps);
        Step(2);
        const float half = label.GetComponent<engine::Label>()->PrintedSize().x / 2;
        ASSERT_GT(half, 10);
        EXPECT_NEAR(label.GetNode().Position().x - Unshifted(label).x, c.share * half, 0.05f);
        engine::SceneObject::Destroy(label.Object());
        Step();
    }
}

TEST_F(GeoPinned, ALabelAndASpriteFadeOutOnTheFarSide)
{
    struct Case {
        const char* gps;
        float lowest, highest;
        bool visible;
    };
    // The rim lies at acos(6 / 20), about 72.5 degrees. At 78 both pins are only partly faded, yet
    // IsVisible already says false.
    for (const Case c : {Case {"0 0", 1, 1, true}, Case {"0 78", 0.2f, 0.8f, false}, Case {"0 180", 0, 0, false}}) {
        SCOPED_TRACE(c.gps);
        GeoLabel& label = Label(c.gps);
        auto& pin = engine::SceneObject::Create("Pin", &ui->GetNode());
        pin.AddComponent<engine::UiTexture>();
        GeoSprite& sprite = pin.AddComponent<GeoSprite>();
        sprite.gps = c.gps;
        sprite.disable_on_backside = true;
        Step(2);
        const float labelAlpha = label.GetComponent<engine::Label>()->Alpha();
        const float spriteAlpha = pin.GetComponent<engine::UiTexture>()->Alpha();
        EXPECT_GE(labelAlpha, c.lowest);
        EXPECT_LE(labelAlpha, c.highest);
        EXPECT_GE(spriteAlpha, c.lowest);
        EXPECT_LE(spriteAlpha, c.highest);
        EXPECT_EQ(sprite.IsVisible(), c.visible);
        engine::SceneObject::Destroy(label.Object());
        engine::SceneObject::Destroy(pin);
        Step();
    }
}

TEST_F(GeoPinned, ASpriteMovesWhenItsPlaceTextChanges)
{
    auto& pin = engine::SceneObject::Create("Pin", &ui->GetNode());
    GeoSprite& sprite = pin.AddComponent<GeoSprite>();
    sprite.gps = "0 0";
    Step(2);
    const float before = pin.GetNode().Position().x;
    sprite.gps = "0 20";
    // A single frame has to be enough to take up the new text. Twenty degrees east lies to the
    // right, and z stays 0, in the plane of the interface.
    Step();
    EXPECT_GT(pin.GetNode().Position().x, before + 50);
    EXPECT_FLOAT_EQ(sprite.GetGeoPos().longitude, 20);
    EXPECT_FLOAT_EQ(pin.GetNode().Position().z, 0);
}
