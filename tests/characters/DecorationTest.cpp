/*
 * Checks the small scripts that bring the scene to life: blinking eyes, delayed clips, camera
 * shake from a clip, a banking plane, a restless gull, ambient sounds, a flying coin, a model
 * turned by dragging, a face that follows the camera and a spawner that swaps shaders. Each test
 * builds the few objects its script needs, steps frames and reads the script's public fields or
 * the engine component it drives. Scripts that use chance are held to ranges, over many draws or
 * frames where one sample would say little.
 */
#include "CharacterFixture.h"

#include "characters/AnimController.h"
#include "characters/AnimationEventProxy.h"
#include "characters/CoinTest.h"
#include "characters/EyeController.h"
#include "characters/LookAtScript.h"
#include "characters/RenderNpcSpawner.h"
#include "characters/bankingHandler.h"
#include "characters/dragScript.h"
#include "characters/randomAudioStarter.h"
#include "characters/seagull_animchooser.h"

#include "globe/SkyObjectMover.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace game;

namespace {

class DecorationTest : public CharacterFixture {
protected:
    engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr)
    {
        return engine::SceneObject::Create(name, parent ? &parent->GetNode() : nullptr);
    }

    // An object whose animation knows two short clips, "a" and "b".
    engine::Animation& Animated(engine::SceneObject& object)
    {
        auto& animation = object.AddComponent<engine::Animation>();
        for (const char* name : {"a", "b"})
            animation.AddClip(ShortClip(name));
        // Playing by itself is switched off, so a clip that runs was started by the script under
        // test.
        animation.SetPlayAutomatically(false);
        return animation;
    }

    static std::shared_ptr<engine::AnimationClip> ShortClip(const std::string& name)
    {
        return std::make_shared<engine::AnimationClip>(name, 0.2f, engine::AnimationClip::Wrap::Once);
    }

    // Frames stepped until pred holds; -1 when it does not within limit.
    template <class Pred>
    int FramesUntil(Pred pred, int limit)
    {
        // The condition is asked after each step and not before the first, so the smallest result
        // is 1. Times FrameStep it gives the time waited.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (pred())
                return frame;
        }
        return -1;
    }
};

TEST_F(DecorationTest, EyesBlinkFirstAfterTwoSecondsThenWithinTheLastPausesRange)
{
    engine::SceneObject& face = Make("Face");
    engine::SceneObject& eye = Make("Eye", &face);
    engine::Animation& blink = Animated(eye);
    blink.SetDefaultClip("a");
    auto& eyes = face.AddComponent<EyeController>();
    eyes.eyes = {engine::Handle<engine::SceneObject>(eye)};

    const int first = FramesUntil([&] { return blink.IsPlaying(); }, 300);
    EXPECT_NEAR(first * FrameStep, EyeController::FirstBlink, 2 * FrameStep);
    // The next pause is drawn in the frame of the blink. The pause before counts as 0, so the draw
    // lies in [6 - 0, 10]; the allowance of one frame covers time already taken off.
    EXPECT_GE(eyes.timer, 6 - FrameStep);
    EXPECT_LE(eyes.timer, EyeController::LongestPause);
    // The new pause is kept as the last one, since it sets the lower end of the next draw.
    EXPECT_EQ(eyes.last_time, eyes.timer);

    // The pause after a pause of p lies in [6 - p / 2, 10]: a long one allows a short one.
    for (const float last : {0.f, 4.f, 10.f}) {
        for (int draw = 0; draw < 20; ++draw) {
            eyes.last_time = last;
            eyes.timer = 0;
            Step();
            EXPECT_GE(eyes.timer, 6 - 0.5f * last - FrameStep) << "after " << last;
            EXPECT_LE(eyes.timer, EyeController::LongestPause) << "after " << last;
        }
    }
}

TEST_F(DecorationTest, DelayedClipPlaysOnceWhenItsTimeRunsOutWithItsQueuedFollower)
{
    engine::SceneObject& object = Make("Delayed");
    engine::Animation& animation = Animated(object);
    auto& delayed = object.AddComponent<AnimController>();
    Step(30);
    EXPECT_FALSE(animation.IsPlaying()) << "never given a name, it plays nothing";
    EXPECT_FALSE(delayed.done);

    // The order of these two calls matters: PlayAnimDelayed clears the queued name, as the last
    // check of this test shows, so the follower has to be queued after it.
    delayed.PlayAnimDelayed("a", 0.5f);
    delayed.PlayAnimQueued("b");
    const int frames = FramesUntil([&] { return animation.IsPlaying("a"); }, 120);
    EXPECT_NEAR(frames * FrameStep, 0.5f, 2 * FrameStep);
    EXPECT_TRUE(delayed.done);
    EXPECT_GT(FramesUntil([&] { return animation.IsPlaying("b"); }, 60), 0) << "the queued clip follows";

    delayed.PlayAnimDelayed("a", 0.1f);
    EXPECT_TRUE(delayed.animName2.empty()) << "a new delay forgets the queued clip";
}

TEST_F(DecorationTest, ClipEventShakesTheGlobeCamera)
{
    engine::SceneObject& rig = Make("Rig");
    auto& camera = rig.AddComponent<CameraController>();
    engine::SceneObject& object = Make("Proxy");
    object.AddComponent<AnimationEventProxy>();
    auto clip = std::make_shared<engine::AnimationClip>("shake", 0.2f, engine::AnimationClip::Wrap::Once);
    // The event reaches the proxy by its name, so this string has to match the one the proxy
    // listens for.
    clip->AddEvent({0.05f, "StartCameraRumble"});
    auto& animation = object.AddComponent<engine::Animation>();
    animation.AddClip(clip);
    animation.SetPlayAutomatically(false);
    Step();
    animation.Play("shake");
    // Six frames carry the clip past its event at 0.05 s. The camera's rumble fields then hold the
    // proxy's constants.
    Step(6);
    EXPECT_FLOAT_EQ(camera.rumbleAmount, AnimationEventProxy::RumbleAmount);
    EXPECT_FLOAT_EQ(camera.rumbleFrequency, AnimationEventProxy::RumbleFrequency);
    EXPECT_FLOAT_EQ(camera.rumbleTime, AnimationEventProxy::RumbleSeconds);
}

TEST_F(DecorationTest, PlaneBanksAgainstItsMoversTurnAndLevelsWithoutOne)
{
    engine::SceneObject& plane = Make("Plane");
    plane.GetNode().SetPosition({0, 0, 7});
    auto& mover = plane.AddComponent<SkyObjectMover>();
    engine::SceneObject& body = Make("Body", &plane);
    auto& bank = body.AddComponent<bankingHandler>();
    // This body has no mover above it and starts with a roll of 30 degrees, so the level reading
    // at the end shows that the script took the roll away.
    engine::SceneObject& loose = Make("Loose");
    loose.GetNode().SetLocalEulerAngles({0, 0, 30});
    loose.AddComponent<bankingHandler>();

    bool turned = false;
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        const float expected = -(mover.GetTurnrate() * bank.turnRate);
        // Keeps the test from passing on a plane that flies straight, where the expected roll
        // would be 0 throughout and a script that does nothing would fit as well.
        turned = turned || std::abs(expected) > 0.5f;
        // Angles are compared modulo a full turn: a roll of -10 may be read back as 350, and
        // remainder(350 - (-10), 360) is 0.
        ASSERT_NEAR(std::remainder(body.GetNode().LocalEulerAngles().z - expected, 360.f), 0, 0.01f) << frame;
    }
    EXPECT_TRUE(turned) << "the weave turns the mover";
    EXPECT_NEAR(loose.GetNode().LocalEulerAngles().z, 0, 1e-4f);
}

TEST_F(DecorationTest, SeagullTakesOffAndSettlesNowAndThen)
{
    engine::SceneObject& gull = Make("Gull");
    auto& animator = gull.AddComponent<engine::Animator>();
    ASSERT_TRUE(animator.SetController("clips/life/Gull"));
    auto& chooser = gull.AddComponent<seagull_animchooser>();
    int switches = 0;
    // The starting state is read before the loop, so it does not count as a switch itself.
    bool flying = animator.GetBool("isFlying");
    for (int frame = 0; frame < 6000; ++frame) {
        Step();
        ASSERT_GE(chooser.animSwitch, 0);
        ASSERT_LT(chooser.animSwitch, seagull_animchooser::Odds);
        // A draw of 0 sends the gull up and 1 settles it; the other numbers leave it as it is.
        // That is why the animator is compared for these two draws alone.
        if (chooser.animSwitch <= 1) {
            EXPECT_EQ(animator.GetBool("isFlying"), chooser.animSwitch == 0);
        }
        // Counts real changes, not draws: a second 0 while the gull is already flying adds
        // nothing.
        switches += animator.GetBool("isFlying") != flying;
        flying = animator.GetBool("isFlying");
    }
    EXPECT_GT(switches, 1);
    EXPECT_LT(switches, 30) << "about once in a few hundred frames";
}

TEST_F(DecorationTest, AmbientSoundPlaysARandomClipWithinHalfToOneAndAHalfIntervals)
{
    struct Case {
        const char* what;
        bool enabled;
    };
    for (const Case& c : {Case {"enabled", true}, Case {"disabled at start", false}}) {
        engine::SceneObject& object = Make(c.what);
        auto& source = object.AddComponent<engine::SoundSource>();
        // The source is switched off before the starter is added, so the starter finds it disabled
        // from its first frame.
        source.SetEnabled(c.enabled);
        auto& ambient = object.AddComponent<randomAudioStarter>();
        ambient.averageInterval = 2;
        for (int i = 0; i < 3; ++i)
            ambient.someSoundClip.push_back(engine::AudioClip::Load("sounds/life/gull_cry" + std::to_string(i)));
        ASSERT_NE(ambient.someSoundClip.back(), nullptr);
        // With an interval of 2 the sound is due between 1 and 3 seconds, and the limit of 240
        // frames has to reach past that. For the disabled source, -1 means it stayed silent for
        // the whole wait.
        const int frames = FramesUntil([&] { return source.IsPlaying(); }, 240);
        if (!c.enabled) {
            EXPECT_EQ(frames, -1) << c.what;
            continue;
        }
        EXPECT_GE(frames * FrameStep, 0.5f * ambient.averageInterval) << c.what;
        EXPECT_LE(frames * FrameStep, 1.5f * ambient.averageInterval + FrameStep) << c.what;
        // The source must hold the clip the script says it picked, and the check after it makes
        // sure that clip comes from the given list.
        EXPECT_EQ(source.Clip(), ambient.soundClipToPlay);
        EXPECT_NE(std::find(ambient.someSoundClip.begin(), ambient.someSoundClip.end(), source.Clip()),
            ambient.someSoundClip.end());
    }
}

TEST_F(DecorationTest, CoinFlightRisesWithSparksThenRestsAndStartsAgain)
{
    engine::SceneObject& coin = Make("Coin");
    engine::SceneObject& sparks = Make("Sparks", &coin);
    auto& emitter = sparks.AddComponent<engine::ParticleSystem>();
    auto settings = emitter.GetSettings();
    // The sparks must not start by themselves, or the emitting checks would say nothing about the
    // flight.
    settings.playOnAwake = false;
    settings.looping = true;
    emitter.SetSettings(settings);
    // This CoinTest is the component from characters/CoinTest.h, not a test fixture.
    auto& flight = coin.AddComponent<CoinTest>();
    flight.psList = {engine::Handle<engine::ParticleSystem>(emitter)};

    struct Case {
        int frames; // since the start
        bool emitting;
        float x;
    };
    const float t30 = 30 * FrameStep;
    // Frame 60 is the flight's last, a hair under one second.
    const std::vector<Case> cases {{30, true, 0.5f * t30}, {90, true, 0.5f}, {121, false, 0}, {151, true, 0.5f * t30}};
    int stepped = 0;
    for (const Case& c : cases) {
        // The cases count frames from the start, so the step is the difference to the previous
        // case: 30, 60, 31 and 30 frames.
        Step(c.frames - stepped);
        stepped = c.frames;
        const engine::Vec3 p = coin.GetNode().LocalPosition();
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.frames;
        EXPECT_NEAR(p.y, 2 * std::pow(2 * c.x, 3.f), 1e-3f) << c.frames;
        EXPECT_EQ(emitter.IsEmitting(), c.emitting) << c.frames;
    }
}

TEST_F(DecorationTest, DraggedModelSpinsAgainstThePointerAndCoastsToAStop)
{
    engine::SceneObject& cam = Make("Camera");
    engine::Camera::SetMain(&cam.AddComponent<engine::Camera>());
    engine::SceneObject& model = Make("Model");
    auto& drag = model.AddComponent<dragScript>();
    // The pointer gets a known place one frame before the press, so the drag does not begin with a
    // jump from wherever it was.
    engine::Input::FeedMouseMove({100, 100});
    Step();

    engine::Log::Capture log;
    engine::Input::FeedMouseButton(0, true);
    // The button state and the press on the model are fed separately: the first goes through
    // Input, the second straight to the script.
    drag.OnPointerPress(true, {});
    for (int frame = 1; frame <= 30; ++frame) {
        engine::Input::FeedMouseMove({100 + 10.f * frame, 100});
        Step();
    }
    EXPECT_TRUE(drag.m_Dragging);
    EXPECT_LT(drag.m_Speed.x, 0) << "a drag to the right turns the speed negative";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Message, "HIT new drag"));
    const float yawWhileDragging = model.GetNode().EulerAngles().y;
    // The yaw is folded into -180 to 180 first. A turn of 2 degrees the other way may read as 358
    // and still counts as 2.
    EXPECT_GT(std::abs(std::remainder(yawWhileDragging, 360.f)), 1);

    // The release comes through the button state alone. No pointer event follows, so the script
    // has to notice it by itself in the next frame.
    engine::Input::FeedMouseButton(0, false);
    Step();
    EXPECT_FALSE(drag.m_Dragging);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Message, "HIT decrease speed"));
    const float released = std::abs(drag.m_Speed.x);
    EXPECT_GT(released, 0) << "it coasts from the drag's average";
    Step(600);
    // The speed fades instead of stopping dead. After 600 frames less than a hundredth of the
    // speed at release is left.
    EXPECT_LT(std::abs(drag.m_Speed.x), released * 0.01f);
}

TEST_F(DecorationTest, FaceTurnsToTheGlobeCamera)
{
    engine::SceneObject& cam = Make("Camera");
    cam.GetNode().SetPosition({3, 4, 10});
    // The script looks for the globe's camera in this static, so the test fills it by hand.
    CameraController::mainCamera = &cam.AddComponent<engine::Camera>();
    engine::SceneObject& face = Make("Face");
    face.GetNode().SetPosition({1, 0, 0});
    face.AddComponent<LookAtScript>();
    Step();
    // Both vectors have length 1, so a dot product of 1 means that the face looks straight at the
    // camera.
    const engine::Vec3 toward = engine::math::Normalized(cam.GetNode().Position() - face.GetNode().Position());
    EXPECT_NEAR(engine::math::Dot(face.GetNode().Forward(), toward), 1, 1e-4f);
}

TEST_F(DecorationTest, ShaderTestSwapsEachModelsLookAtItsSpot)
{
    engine::SceneObject& spawner = Make("Spawner");
    engine::SceneObject& spot = Make("Spot", &spawner);
    spot.GetNode().SetPosition({2, 1, 0});
    spot.GetNode().SetLocalEulerAngles({0, 45, 0});
    engine::SceneObject& unused = Make("NoTemplate", &spawner);
    auto& test = spawner.AddComponent<RenderNpcSpawner>();
    // Two spots meet one template, so the second spot has nothing to spawn.
    test.spawnLocation = {engine::Handle<engine::SceneObject>(spot), engine::Handle<engine::SceneObject>(unused)};
    test.spawnObjectsTemplate = {"characters/Baker"};
    engine::Log::Capture log;
    Step();
    ASSERT_EQ(test.spawnObjectsClone.size(), 2u);
    engine::SceneObject* clone = test.spawnObjectsClone[0].Get();
    ASSERT_NE(clone, nullptr);
    // The empty spot keeps an empty handle in the list, so clones and spots still match by index.
    EXPECT_EQ(test.spawnObjectsClone[1].Get(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RenderNpcSpawner: spawn point 1 has no template"));
    EXPECT_NEAR(engine::math::Length(clone->GetNode().Position() - engine::Vec3(2, 1, 0)), 0, 1e-5f);
    // The spot is turned by 45 degrees and the clone is not: it takes the spot's position and
    // leaves the rotation behind.
    EXPECT_NEAR(clone->GetNode().EulerAngles().y, 0, 1e-4f) << "no rotation of its own";
    const auto* renderer = clone->GetComponentInChildren<engine::Renderer>(true);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial()->Shader(), "Vertex Color Only") << "the avatar's look was swapped";
    // The swap must work on the clone's own material. Changing the shared one would alter the look
    // of everything else that uses it.
    EXPECT_EQ(engine::Material::Load("materials/characters/Avatar")->Shader(), "AvatarShader") << "shared one untouched";
}

} // namespace
