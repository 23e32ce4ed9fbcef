/*
 * Checks two picture features: the photo booth that renders a character into a texture, and the
 * city cards that open and close as the globe turns. A single Stubs object answers all the hooks,
 * logging calls and offering flags that tests flip between steps. Portrait installs it and builds
 * the UI root and the booth; Snapshots adds a camera, a city and a card on top. Tests change an
 * input, call Step and then read the resulting state.
 */
#include "globe/GlobeComponents.h"
#include "globe/PhotoBooth.h"
#include "globe/Snapshot.h"

#include "TestRuntime.h"

#include "world/BoothCharacterHooks.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/GameEntryHooks.h"
#include "world/TravelBoardHooks.h"

#include "core/CoreHooks.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using namespace game;
using engine::Vec3;

namespace {

// The booth never reads a record, so an address stands for one.
NPCInfo* Record(std::byte* storage) { return reinterpret_cast<NPCInfo*>(storage); }

// One object serves three hook interfaces, so calls from different hooks would land in one list in
// their true order. The getters return fixed, harmless answers except for the two flags that tests
// change.
class Stubs final : public BoothCharacterHooks, public TravelBoardHooks, public GameEntryHooks {
public:
    void ReplaceModel(engine::SceneObject& character, NPCInfo&) override
    {
        calls.push_back("ReplaceModel");
        // A fresh model, as the character's own replacement makes one.
        auto& model = engine::SceneObject::Create("Model", &character.GetNode());
        engine::SceneObject::Create("Body", &model.GetNode()).AddComponent<engine::SkinnedMeshRenderer>();
    }
    void SetSkinColor(engine::SceneObject&, engine::Rgba color) override
    {
        calls.push_back("SetSkinColor");
        skin = color;
    }
    void StandAtEase(engine::SceneObject&) override { calls.push_back("StandAtEase"); }

    City* CityDestination() override { return nullptr; }
    bool IsBuyButtonEnabled() override { return false; }
    City* CityDeparture() override { return nullptr; }
    float TravelProgress() override { return 0; }
    void HideBuyButton() override {}
    bool IsCenterButtonShown() override { return centerButton; }
    void CancelTicket() override {}
    void SelectCity(City&) override {}
    bool IsTravelling() override { return false; }

    bool IsShowingIntro() override { return intro; }

    std::vector<std::string> calls;
    engine::Rgba skin {0, 0, 0, 0};
    bool centerButton = true;
    bool intro = true;
};

class Portrait : public TestRuntime {
protected:
    Portrait()
    {
        // Clearing comes before the hooks are set, because ResetStatics also removes them.
        ResetStatics();
        RegisterGlobeComponents();
        Hook<BoothCharacterHooks>::Set(&stubs);
        Hook<TravelBoardHooks>::Set(&stubs);
        Hook<GameEntryHooks>::Set(&stubs);
        // Card placement is compared in UI coordinates, so the screen size is fixed here instead
        // of being left to the machine.
        engine::Device::SetScreenSize(engine::Vec2(1920, 1080));
        ui = &engine::SceneObject::Create("UI").AddComponent<engine::UiRoot>();
    }
    ~Portrait() override
    {
        // Components are torn down while the hooks still lead to stubs, which lives until this
        // body ends. Only then are the statics cleared.
        runtime.reset();
        ResetStatics();
    }

    static void ResetStatics()
    {
        PhotoBooth::Reset();
        Menu::Reset();
        CoreHooks::Reset();
        CityController::listCities.clear();
        Hook<BoothCharacterHooks>::Reset();
        Hook<TravelBoardHooks>::Reset();
        Hook<GameEntryHooks>::Reset();
    }

    // The component sits on an active object and gets its references after it is added, so callers
    // must not Step before this returns.
    PhotoBooth& Booth()
    {
        auto& booth = engine::SceneObject::Create("Booth");
        auto& character = engine::SceneObject::Create("Character", &booth.GetNode());
        auto& eye = engine::SceneObject::Create("Camera", &booth.GetNode());
        auto& camera = eye.AddComponent<engine::Camera>();
        camera.SetTargetTexture(std::make_shared<engine::RenderTexture>(64, 64));
        // The photo hangs under the UI and not under the booth, so switching the booth off does
        // not hide the widget along with it.
        auto& photo = engine::SceneObject::Create("Photo", &ui->GetNode()).AddComponent<engine::UiTexture>();
        auto& component = booth.AddComponent<PhotoBooth>();
        component.character = engine::Handle<engine::SceneObject>(character);
        component.photoCamera = engine::Handle<engine::Camera>(&camera);
        component.photo = engine::Handle<engine::UiTexture>(&photo);
        component.material = std::make_shared<engine::Material>();
        return component;
    }

    Stubs stubs;
    engine::UiRoot* ui = nullptr;
};

TEST_F(Portrait, TheBoothShowsARecordOnceOnItsOwnLayerInItsOwnMaterial)
{
    PhotoBooth& booth = Booth();
    Step();
    ASSERT_EQ(PhotoBooth::instance, &booth);
    EXPECT_EQ(booth.photo->GetTexture(), booth.photoCamera->TargetTexture());

    // Only the two different addresses matter; the bytes are never written or read.
    std::byte storage[2][8];
    booth.SetAvatar(Record(storage[0]));
    // The same address a second time must be ignored, so each hook call appears once in the list.
    booth.SetAvatar(Record(storage[0]));
    EXPECT_EQ(stubs.calls, (std::vector<std::string> {"ReplaceModel", "StandAtEase"}));
    // The search includes inactive objects, so it finds the body whether or not the booth is
    // switched on.
    auto* body = booth.character->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->SharedMaterial(), booth.material);
    // The body is created during SetAvatar, so the booth has to set the layer after the model is
    // replaced, not once at start.
    EXPECT_EQ(body->Object().Layer(), engine::Layers::NameToLayer(PhotoBooth::LayerName));
    EXPECT_EQ(booth.character->Layer(), engine::Layers::NameToLayer(PhotoBooth::LayerName));

    booth.SetAvatar(Record(storage[1]));
    booth.SetSkinColor({0.8f, 0.6f, 0.4f, 1});
    EXPECT_EQ(stubs.calls, (std::vector<std::string> {"ReplaceModel", "StandAtEase", "ReplaceModel", "StandAtEase",
                               "SetSkinColor"}));
    EXPECT_EQ(stubs.skin, (engine::Rgba {0.8f, 0.6f, 0.4f, 1}));
    EXPECT_EQ(booth.skinColor, stubs.skin);

    // No Step lies between the two counts, so the extra render must come from the call itself.
    const int renders = booth.photoCamera->RenderCount();
    booth.TakePhotoNow();
    EXPECT_EQ(booth.photoCamera->RenderCount(), renders + 1);
}

TEST_F(Portrait, TheBoothIsOffWhileTheBoardsCentreButtonIs)
{
    struct Case {
        bool boardFilled;
        bool centerButton;
        bool on;
    };
    for (const Case c : {Case {true, true, true}, Case {true, false, false}, Case {false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.boardFilled << c.centerButton);
        // A null hook stands for a board that is not there, which must switch the booth off just
        // like a hidden button.
        Hook<TravelBoardHooks>::Set(c.boardFilled ? &stubs : nullptr);
        stubs.centerButton = c.centerButton;
        PhotoBooth& booth = Booth();
        Step(2);
        EXPECT_EQ(booth.Object().ActiveSelf(), c.on);
        EXPECT_EQ(PhotoBooth::instance, &booth) << "the load reaches the booth even while it is off";
        // The booth is destroyed and a frame run before the next case, so that two booths never
        // compete for the static instance.
        engine::SceneObject::Destroy(booth.Object());
        Step();
    }
}

// The main camera 20 units before the globe on -z; the card's city moves from before it toward the rim.
class Snapshots : public Portrait {
protected:
    Snapshots()
    {
        auto& menu = engine::SceneObject::Create("Menu");
        // The menu object is inactive, so the test sets the static instance and the state by hand.
        menu.SetActive(false);
        Menu::instance = &menu.AddComponent<Menu>();
        Menu::SetState(Menu::State::SpinningTheGlobe);
        auto& eye = engine::SceneObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetNode().SetPosition(Vec3(0, 0, -20));
        eye.AddComponent<engine::Camera>();
        auto& place = engine::SceneObject::Create("Quito");
        city = &place.AddComponent<City>();
        CityController::listCities.push_back(city);

        auto& object = engine::SceneObject::Create("Card", &ui->GetNode());
        auto& anim = object.AddComponent<engine::Animation>();
        // No clip may run before the card asks for one, or the card's mode and its animation would
        // disagree from the first frame.
        anim.SetPlayAutomatically(false);
        for (const char* clip : {"snapshot_off", "snapshot_popup", "snapshot_close"})
            anim.AddClip(std::make_shared<engine::AnimationClip>(clip, ClipSeconds, engine::AnimationClip::Wrap::Once), clip);
        card = &object.AddComponent<Snapshot>();
        // The name differs from the city object's "Quito" in case only, so finding the city also
        // proves that case is ignored.
        card->cityName = "quito";
        card->anim = engine::Handle<engine::Animation>(&anim);
        card->label = engine::Handle<engine::Label>(&object.AddComponent<engine::Label>());
    }

    // The city where the camera's forward meets its outward direction at this facing.
    void Face(float f) const
    {
        // f is the cosine of the angle between the city's outward direction and the direction to
        // the camera's side. At 1 the city is at (0, 0, -6), straight before the camera; at 0.5 it
        // is at about (5.2, 0, -3); at 0 it is on the right rim.
        const float s = std::sqrt(1 - f * f);
        city->GetNode().SetPosition(Vec3(s, 0, -f) * 6.0f);
    }

    static constexpr float ClipSeconds = 0.25f;
    City* city = nullptr;
    Snapshot* card = nullptr;
};

TEST_F(Snapshots, ACardOpensInsideTheBandAndClosesOutside)
{
    Face(1);
    card->Initialize();
    EXPECT_EQ(card->label->Text(), "quito");
    EXPECT_EQ(card->city.Get(), city);
    struct Case {
        float f;
        int frames;
        int mode;
    };
    // The rows run on one card, each starting in the mode the row before left. They bracket the
    // lower edge of the band between 0.29 and 0.31 and put 0.69 inside but 0.95 outside. Rows with
    // 30 frames give a quarter-second clip time to finish.
    const Case cases[] = {
        {0.95f, 2, Snapshot::Closed},
        {0.69f, 1, Snapshot::Opening},
        {0.5f, 30, Snapshot::Opened},
        {0.31f, 2, Snapshot::Opened},
        {0.29f, 1, Snapshot::Closing},
        {0.1f, 30, Snapshot::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        Face(c.f);
        Step(c.frames);
        EXPECT_EQ(card->mode, c.mode);
    }
}

TEST_F(Snapshots, ACloseAskedDuringThePopupWaitsForItsEnd)
{
    Face(0.5f);
    card->Initialize();
    Step();
    ASSERT_EQ(card->mode, Snapshot::Opening);
    // The city leaves the band while the popup plays. The mode must hold until the clip ends, and
    // the close must then follow without another change of facing.
    Face(0.2f);
    Step(3);
    EXPECT_EQ(card->mode, Snapshot::Opening) << "the popup clip still plays";
    // These frames cover the rest of the popup and the whole closing clip.
    Step(30);
    EXPECT_EQ(card->mode, Snapshot::Closed) << "closed by the repeated request, its clip played out";
}

TEST_F(Snapshots, ACardClosesOnceTheIntroEndsAndStaysUnplacedWithoutItsCity)
{
    Face(0.5f);
    card->Initialize();
    Step(30);
    ASSERT_EQ(card->mode, Snapshot::Opened);
    // The facing stays at 0.5, inside the band, so only the end of the intro can cause this close.
    stubs.intro = false;
    Step(30);
    EXPECT_EQ(card->mode, Snapshot::Closed);

    card->cityName = "Atlantis";
    card->Initialize();
    // An arbitrary position that placement would overwrite. With no city found it must survive 30
    // frames, even with the intro on again.
    card->GetNode().SetPosition(Vec3(123, 45, 0));
    stubs.intro = true;
    Step(30);
    EXPECT_EQ(card->mode, Snapshot::Closed);
    EXPECT_EQ(card->GetNode().Position(), Vec3(123, 45, 0));
}

TEST_F(Snapshots, ACardLeansAQuarterTowardTheOutwardDirection)
{
    Face(0); // on the rim to the right: outward is +x on screen
    card->Initialize();
    Step();
    // The card's own right axis, turned by its rotation, gives the lean as an angle on screen.
    // Outward is 90 degrees clockwise from upright, and a quarter of that is -22.5.
    const Vec3 right = card->GetNode().Rotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(engine::math::Degrees(std::atan2(right.y, right.x)), -22.5f, 0.1f);
    const Vec3 placed = Utils::GetUiPositionOfUiPivot(card->GetNode());
    const Vec3 wanted = Utils::GetUiPositionFromWorldPos(city->GetNode().Position());
    EXPECT_NEAR(placed.x, wanted.x, 0.5f);
    EXPECT_NEAR(placed.y, wanted.y, 0.5f);
}

} // namespace
