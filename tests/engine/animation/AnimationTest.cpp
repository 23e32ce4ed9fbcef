#include "TestRuntime.h"

#include "engine/animation/AnimatedProperty.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimationTarget.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Hears clip events and takes the animated field "progress".
class Listener : public Component, public AnimationEventReceiver, public AnimationTarget {
public:
    std::vector<std::string> heard;
    float progress = 0;

    void OnAnimationEvent(std::string_view function) override { heard.emplace_back(function); }
    bool SetAnimatedFloat(std::string_view property, float value) override
    {
        if (property != "progress")
            return false;
        progress = value;
        return true;
    }
};

void ExpectVec(Vec3 actual, Vec3 expected, std::string_view why = {})
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << why;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << why;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << why;
}

class Animating : public TestRuntime {
protected:
    Animating() { Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine/animation"); }
    ~Animating() override
    {
        AnimationClip::Reset();
        AnimatorController::Reset();
        AnimatedProperty::Reset();
        ComponentRegistry::Reset();
    }

    // A panel with the child path the clips drive.
    SceneObject& Panel()
    {
        SceneObject& panel = SceneObject::Create("Panel");
        SceneObject& anim = SceneObject::Create("ANIM", &panel.GetNode());
        SceneObject::Create("BTN", &anim.GetNode());
        return panel;
    }
    Node& Button(SceneObject& panel) { return *panel.GetNode().Find("ANIM/BTN"); }
};

TEST_F(Animating, ClipSamplesKeysThroughTheirEases)
{
    const auto clip = AnimationClip::Load("clips/panel_open");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "panel_open");
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    EXPECT_EQ(clip, AnimationClip::Load("clips/panel_open")) << "loaded once and kept";
    struct Case {
        size_t track;
        float time;
        float x;
    };
    // Track 0 eases in quadratically; track 1 steps at 0.5 and holds until 1; track 3 is active (a step).
    for (const Case& c : std::vector<Case> {{0, -1, 0}, {0, 0.5f, 0.5f}, {0, 1, 2}, {0, 5, 2}, {1, 0.25f, 5},
             {1, 0.5f, 10}, {1, 0.99f, 10}, {1, 1, 20}, {3, 0.49f, 0}, {3, 0.5f, 1}, {4, 0.25f, 0.25f}})
        EXPECT_NEAR(clip->Sample(c.track, c.time).x, c.x, 1e-5f) << "track " << c.track << " at " << c.time;
    const Vec4 colour = clip->Sample(5, 0.5f);
    EXPECT_NEAR(colour.x, 0.5f, 1e-5f);
    EXPECT_NEAR(colour.w, 0.5f, 1e-5f);
}

TEST_F(Animating, WrapModesMapThePlayhead)
{
    const auto loop = AnimationClip::Load("clips/idle_pulse");
    const auto swing = AnimationClip::Load("clips/swing");
    const auto once = AnimationClip::Load("clips/panel_open");
    EXPECT_FLOAT_EQ(loop->Length(), 0.5f) << "the last key sets the length when none is given";
    EXPECT_FLOAT_EQ(loop->WrapTime(1.2f), 0.2f);
    EXPECT_FLOAT_EQ(swing->WrapTime(1.25f), 0.75f);
    EXPECT_FLOAT_EQ(once->WrapTime(3), 1);
}

TEST_F(Animating, BadClipFieldsAreReportedAndTheRestLoads)
{
    Log::Capture capture;
    const auto clip = AnimationClip::Load("clips/bad");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown value 'sideways'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "expected a list of three numbers"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown ease 'wobbly'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'property': missing"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'colour': unknown field"));
    EXPECT_EQ(clip->WrapMode(), AnimationClip::Wrap::Once);
    EXPECT_FALSE(AnimationClip::Load("clips/none"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Animation clip 'clips/none' not found"));
}

TEST_F(Animating, PlayedClipDrivesItsTracksAndStopsAtItsEnd)
{
    SceneObject& panel = Panel();
    auto& listener = panel.AddComponent<Listener>();
    float alpha = -1;
    Rgba colour;
    AnimatedProperty::BindFloat("alpha", [&](SceneObject& o, float v) { return &o == &panel && (alpha = v, true); });
    AnimatedProperty::BindColor("color", [&](SceneObject&, Rgba c) { return colour = c, true; });
    auto& animation = panel.AddComponent<Animation>();
    ASSERT_TRUE(animation.AddClip("clips/panel_open"));
    EXPECT_FLOAT_EQ(animation.ClipLength("panel_open"), 1.0f);

    ASSERT_TRUE(animation.Play("panel_open"));
    Animation::AdvanceAll(0.25f);
    EXPECT_TRUE(animation.IsPlaying("panel_open"));
    ExpectVec(panel.GetNode().LocalScale(), Vec3(0.125f));
    ExpectVec(Button(panel).LocalPosition(), Vec3(5, 0, 0));
    EXPECT_FALSE(panel.GetNode().Find("ANIM")->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    EXPECT_FLOAT_EQ(listener.progress, 1.5f);

    Animation::AdvanceAll(0.5f);
    EXPECT_TRUE(panel.GetNode().Find("ANIM")->Object().ActiveSelf());
    ExpectVec(Button(panel).LocalEulerAngles(), Vec3(0, 270, 0));
    EXPECT_FLOAT_EQ(animation.NormalizedTime("panel_open"), 0.75f);

    Animation::AdvanceAll(0.5f);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_FALSE(animation.IsPlaying("panel_open"));
    ExpectVec(panel.GetNode().LocalScale(), Vec3(2), "the last frame is applied");
    ExpectVec(Button(panel).LocalPosition(), Vec3(20, 0, 0));
    EXPECT_FLOAT_EQ(colour.b, 1);
    EXPECT_FLOAT_EQ(colour.a, 0);
    EXPECT_FLOAT_EQ(animation.Time("panel_open"), 0) << "a stopped clip is rewound";

    panel.GetNode().SetLocalScale(Vec3(7));
    Animation::AdvanceAll(0.5f);
    ExpectVec(panel.GetNode().LocalScale(), Vec3(7), "nothing plays any more");
}

TEST_F(Animating, QueuedClipStartsWhenTheCurrentOneEnds)
{
    SceneObject& panel = Panel();
    auto& animation = panel.AddComponent<Animation>();
    animation.AddClip("clips/panel_open");
    animation.AddClip("clips/idle_pulse");

    EXPECT_TRUE(animation.PlayQueued("panel_open")) << "nothing plays, so it starts at once";
    EXPECT_TRUE(animation.IsPlaying("panel_open"));
    EXPECT_TRUE(animation.PlayQueued("idle_pulse"));
    Animation::AdvanceAll(0.75f);
    EXPECT_TRUE(animation.IsPlaying("panel_open"));
    EXPECT_FALSE(animation.IsPlaying("idle_pulse"));

    Animation::AdvanceAll(0.5f);
    EXPECT_TRUE(animation.IsPlaying("idle_pulse"));
    EXPECT_EQ(animation.CurrentClip(), "idle_pulse");
    ExpectVec(panel.GetNode().LocalPosition(), Vec3(0), "the queued clip's first frame");
    Animation::AdvanceAll(0.25f);
    ExpectVec(panel.GetNode().LocalPosition(), Vec3(0, 0.5f, 0));
    Animation::AdvanceAll(10.0f);
    EXPECT_TRUE(animation.IsPlaying("idle_pulse")) << "a loop plays on";

    animation.PlayQueued("panel_open");
    animation.Play("panel_open");
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
    Animation::AdvanceAll(2.0f);
    EXPECT_FALSE(animation.IsPlaying()) << "stopping empties the queue";
}

// A clip that holds one pose: a position, a turn about y and the named value "progress".
std::shared_ptr<const AnimationClip> Pose(std::string name, float x, float yaw, float progress, AnimationClip::Wrap wrap)
{
    auto clip = std::make_shared<AnimationClip>(std::move(name), 1.0f, wrap);
    clip->AddTrack({"", AnimationClip::Property::Position, "", {{0, Vec4(x, 0, 0, 0)}, {1, Vec4(x, 0, 0, 0)}}});
    clip->AddTrack({"", AnimationClip::Property::Rotation, "", {{0, Vec4(0, yaw, 0, 0)}, {1, Vec4(0, yaw, 0, 0)}}});
    clip->AddTrack({"", AnimationClip::Property::Float, "progress", {{0, Vec4(progress)}, {1, Vec4(progress)}}});
    return clip;
}

TEST_F(Animating, CrossFadeBlendsTheNewClipInOverItsTime)
{
    SceneObject& walker = SceneObject::Create("Walker");
    auto& listener = walker.AddComponent<Listener>();
    auto& animation = walker.AddComponent<Animation>();
    animation.AddClip(Pose("stand", 0, 0, 0, AnimationClip::Wrap::Loop));
    animation.AddClip(Pose("walk", 10, 90, 1, AnimationClip::Wrap::Once));
    animation.Play("stand");
    Animation::AdvanceAll(0.5f);

    EXPECT_TRUE(animation.CrossFade("walk", 0.2f));
    EXPECT_TRUE(animation.IsPlaying("walk"));
    EXPECT_TRUE(animation.IsFading());
    for (const float weight : {0.25f, 0.5f, 0.75f}) {
        Animation::AdvanceAll(0.05f);
        ExpectVec(walker.GetNode().LocalPosition(), Vec3(10 * weight, 0, 0), "mixed position");
        EXPECT_NEAR(walker.GetNode().LocalEulerAngles().y, 90 * weight, 1e-3f) << "the shorter arc";
        EXPECT_NEAR(listener.progress, weight, 1e-5f) << "a named value both clips drive";
    }
    Animation::AdvanceAll(0.05f);
    EXPECT_FALSE(animation.IsFading());
    ExpectVec(walker.GetNode().LocalPosition(), Vec3(10, 0, 0), "fully the new clip");
    EXPECT_NEAR(animation.Time("walk"), 0.2f, 1e-5f) << "the new clip ran from its start";

    EXPECT_TRUE(animation.CrossFade("walk", 0.2f));
    EXPECT_NEAR(animation.Time("walk"), 0.2f, 1e-5f) << "the clip that plays goes on";
    Animation::AdvanceAll(1.0f);
    EXPECT_FALSE(animation.IsPlaying()) << "a clip played once still ends";

    EXPECT_TRUE(animation.CrossFade("stand", 0.2f));
    EXPECT_FALSE(animation.IsFading()) << "nothing played, so it is a plain play";
    Animation::AdvanceAll(0.05f);
    ExpectVec(walker.GetNode().LocalPosition(), Vec3(0), "");
    EXPECT_FALSE(animation.CrossFade("run", 0.2f));
}

TEST_F(Animating, FirstFrameIsAppliedOnRequest)
{
    SceneObject& panel = Panel();
    auto& animation = panel.AddComponent<Animation>();
    animation.AddClip("clips/panel_open");
    animation.AddClip("clips/idle_pulse");
    panel.GetNode().SetLocalScale(Vec3(5));

    ASSERT_TRUE(animation.Play("panel_open"));
    ExpectVec(panel.GetNode().LocalScale(), Vec3(5), "playing alone applies nothing yet");
    animation.Sample();
    ExpectVec(panel.GetNode().LocalScale(), Vec3(0));

    animation.Play("idle_pulse");
    panel.GetNode().SetLocalScale(Vec3(5));
    EXPECT_TRUE(animation.SampleFirstFrame("panel_open"));
    ExpectVec(panel.GetNode().LocalScale(), Vec3(0));
    EXPECT_TRUE(animation.IsPlaying("idle_pulse")) << "sampling leaves what plays alone";

    Log::Capture capture;
    EXPECT_FALSE(animation.Play("missing"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no clip 'missing' to play"));
    EXPECT_TRUE(animation.IsPlaying("idle_pulse"));
}

TEST_F(Animating, EventsFireOnceEachTimeThePlayheadPassesThem)
{
    SceneObject& panel = Panel();
    auto& listener = panel.AddComponent<Listener>();
    auto& animation = panel.AddComponent<Animation>();
    animation.AddClip("clips/panel_open");
    animation.AddClip("clips/idle_pulse");
    animation.AddClip("clips/swing");

    animation.Play("panel_open");
    Animation::AdvanceAll(0.25f);
    Animation::AdvanceAll(0.25f);
    EXPECT_THAT(listener.heard, ElementsAre("Opening"));
    Animation::AdvanceAll(0.6f);
    Animation::AdvanceAll(0.6f);
    EXPECT_THAT(listener.heard, ElementsAre("Opening", "Halfway", "Opened")) << "the end event fires as the clip ends";

    listener.heard.clear();
    animation.Play("idle_pulse");
    Animation::AdvanceAll(1.3f);
    EXPECT_EQ(listener.heard.size(), 3u) << "a long frame crosses the beat of three loops";

    listener.heard.clear();
    animation.Play("swing");
    Animation::AdvanceAll(1.0f);
    Animation::AdvanceAll(1.0f);
    Animation::AdvanceAll(0.5f);
    EXPECT_THAT(listener.heard, ElementsAre("Left", "Right", "Left")) << "each turn fires once";
    ExpectVec(panel.GetNode().LocalPosition(), Vec3(2, 0, 0));
}

TEST_F(Animating, PlayersAdvanceInTheFrameOnlyWhileActive)
{
    SceneObject& panel = Panel();
    auto& animation = panel.AddComponent<Animation>();
    animation.AddClip("clips/idle_pulse");
    animation.Play("idle_pulse");
    Step(15, 1.0f / 60);
    EXPECT_NEAR(panel.GetNode().LocalPosition().y, 0.5f, 1e-4f);
    panel.SetActive(false);
    Step(6, 1.0f / 60);
    panel.SetActive(true);
    EXPECT_NEAR(animation.Time("idle_pulse"), 0.25f, 1e-4f) << "an inactive player holds its time";
}

TEST_F(Animating, ContentBuildsTheComponentsWithTheirFields)
{
    RegisterAnimationComponents();
    Log::Capture capture;
    SceneObject* panel = Resources::Instantiate("templates/panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no clip 'clips/missing'"));

    auto* animation = panel->GetComponent<Animation>();
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->HasClip("panel_open"));
    EXPECT_EQ(animation->DefaultClip(), "idle_pulse");
    EXPECT_TRUE(animation->IsPlaying("idle_pulse")) << "the default clip plays when shown";

    auto* animator = panel->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    EXPECT_EQ(animator->Controller()->Name(), "panel");
    EXPECT_EQ(animator->CurrentStateName(), "opening");
    EXPECT_FLOAT_EQ(animator->Speed(), 0.5f);
    animator->Update(0.5f);
    EXPECT_FLOAT_EQ(panel->GetNode().Find("ANIM/BTN")->LocalPosition().x, 5)
        << "paths resolve once the children exist";
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "no object"));

    auto* particles = panel->GetComponent<ParticleSystem>();
    ASSERT_TRUE(particles);
    const auto& s = particles->GetSettings();
    EXPECT_FLOAT_EQ(s.duration, 2);
    EXPECT_FALSE(s.looping);
    EXPECT_FLOAT_EQ(s.startLifetime.min, 1);
    EXPECT_FLOAT_EQ(s.startLifetime.max, 2);
    EXPECT_FLOAT_EQ(s.startSize.max, 0.5f);
    EXPECT_EQ(s.startColor.max, (Rgba {1, 0, 0, 1}));
    EXPECT_EQ(s.simulationSpace, ParticleSystem::Space::World);
    EXPECT_EQ(s.maxParticles, 50);
    ASSERT_EQ(s.bursts.size(), 1u);
    EXPECT_EQ(s.bursts[0].count, 5);
    EXPECT_EQ(s.shape, ParticleSystem::Shape::Sphere);
    EXPECT_FLOAT_EQ(s.shapeRadius, 0.25f);
    EXPECT_FALSE(particles->IsPlaying()) << "playOnAwake false";
}

TEST_F(Animating, ExamplesInTheContentFolderLoad)
{
    Resources::SetContentRoot(GLOBETRAIL_CONTENT_DIR);
    Log::Capture capture;
    const auto clip = AnimationClip::Load("engine-examples/clips/panel_open");
    const auto controller = AnimatorController::Load("engine-examples/animators/door");
    ASSERT_TRUE(clip);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->FindClip("panel_open"), clip.get());
    EXPECT_EQ(capture.Count(LogLevel::Error) + capture.Count(LogLevel::Warning), 0);
}

// --- Animator ---

class Animated : public Animating {
protected:
    Animated() : character(SceneObject::Create("Character")), animator(character.AddComponent<Animator>())
    {
        EXPECT_TRUE(animator.SetController("animators/character"));
        animator.SetStateChangedListener([this](std::string_view from, std::string_view to) {
            changes.push_back(std::string(from) + ">" + std::string(to));
        });
    }

    Vec3 Position() const { return character.GetNode().LocalPosition(); }

    SceneObject& character;
    Animator& animator;
    std::vector<std::string> changes;
};

TEST_F(Animated, CrossFadeBlendsBothClipsForItsFixedTime)
{
    EXPECT_TRUE(animator.HasState("walk"));
    EXPECT_FALSE(animator.HasState("swim"));
    ASSERT_TRUE(animator.Play("idle"));
    EXPECT_TRUE(changes.empty()) << "already in the default state";
    ASSERT_TRUE(animator.CrossFade("walk", 1.0f));
    EXPECT_TRUE(animator.IsInTransition());

    animator.Update(0.5f);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.CurrentStateName(), "idle");
    EXPECT_EQ(animator.NextStateName(), "walk");
    ExpectVec(Position(), Vec3(5, 0, 0));
    EXPECT_NEAR(math::Angle(character.GetNode().LocalRotation(), math::Euler(0, 45, 0)), 0, 0.01f);

    animator.Update(0.5f);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.CurrentStateName(), "walk");
    EXPECT_EQ(animator.CurrentStateHash(), Animator::StringToHash("walk"));
    ExpectVec(Position(), Vec3(10, 0, 0));
    EXPECT_THAT(changes, ElementsAre("idle>walk"));
    EXPECT_NEAR(animator.NormalizedTime(), 1.0f, 1e-5f) << "walk runs at speed 2 over a 2 s clip";
}

TEST_F(Animated, ExitTimeTransitionFollowsWhenTheStatePlayedOut)
{
    animator.Play("appear");
    EXPECT_THAT(changes, ElementsAre("idle>appear"));
    ExpectVec(character.GetNode().LocalScale(), Vec3(0), "Play applies at once");
    animator.Update(0.25f);
    ExpectVec(character.GetNode().LocalScale(), Vec3(0.5f));
    EXPECT_EQ(animator.CurrentStateName(), "appear");
    EXPECT_FLOAT_EQ(animator.StateLength(), 0.5f);
    animator.Update(0.3f);
    EXPECT_EQ(animator.CurrentStateName(), "idle");
    EXPECT_THAT(changes, ElementsAre("idle>appear", "appear>idle"));
    ExpectVec(character.GetNode().LocalScale(), Vec3(1));
}

TEST_F(Animated, ParameterConditionsStartTransitions)
{
    animator.Update(0.1f);
    EXPECT_FALSE(animator.IsInTransition());
    animator.SetBool("isFlying", true);
    EXPECT_TRUE(animator.GetBool("isFlying"));
    animator.Update(0.1f);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.NextStateName(), "fly");
    animator.Update(0.2f);
    EXPECT_EQ(animator.CurrentStateName(), "fly");

    animator.SetBool("isFlying", false);
    animator.Update(0.1f);
    animator.Update(0.2f);
    EXPECT_EQ(animator.CurrentStateName(), "idle");

    animator.SetFloat("speed", 1);
    animator.Update(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "walk") << "a zero-time transition switches in the same update";

    animator.SetTrigger("jump");
    animator.Update(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "jump");
    EXPECT_FALSE(animator.GetBool("jump")) << "the transition used the trigger up";
    animator.Update(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "jump") << "no second any-state jump";
    EXPECT_THAT(changes, ElementsAre("idle>fly", "fly>idle", "idle>walk", "walk>jump"));

    Log::Capture capture;
    animator.SetBool("isSwimming", true);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no parameter 'isSwimming'"));
}

TEST_F(Animated, OverrideClipReplacesTheStatesClip)
{
    const auto dance = AnimationClip::Load("clips/dance");
    EXPECT_EQ(animator.StateClip("custom")->Name(), "custom");
    animator.SetOverride("custom", dance);
    EXPECT_EQ(animator.StateClip("custom"), dance.get());
    animator.Play("custom");
    ExpectVec(Position(), Vec3(0, 7, 0));
    EXPECT_FLOAT_EQ(animator.StateLength(), 3);
    EXPECT_EQ(animator.CurrentClip(), dance.get());

    animator.ClearOverrides();
    animator.Update(0.1f);
    ExpectVec(Position(), Vec3(0, -1, 0), "the playing state follows the override's removal");
}

TEST_F(Animated, CrossFadeStartsAtAnOffsetAndPlayJumpsAtOnce)
{
    animator.CrossFadeInFixedTime("walk", 0, 0, 0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "walk") << "a zero-time fade switches at once";
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);

    animator.CrossFade("idle", 1.0f);
    animator.Update(0.6f);
    animator.CrossFade("appear", 1.0f);
    EXPECT_EQ(animator.CurrentStateName(), "idle") << "interrupting past halfway continues from the state faded to";
    animator.Play("appear", 0.5f);
    EXPECT_FALSE(animator.IsInTransition());
    ExpectVec(character.GetNode().LocalScale(), Vec3(0.5f));

    Log::Capture capture;
    EXPECT_FALSE(animator.Play("swim"));
    EXPECT_FALSE(animator.CrossFade("walk", 0.2f, 1));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
}

TEST_F(Animated, EventsOfLoopingStatesFireEachLoop)
{
    auto& listener = character.AddComponent<Listener>();
    animator.Play("walk");
    Animator::AdvanceAll(0.25f);
    EXPECT_TRUE(listener.heard.empty());
    Animator::AdvanceAll(0.5f);
    Animator::AdvanceAll(1.0f);
    EXPECT_THAT(listener.heard, ElementsAre("Step", "Step"));
}

TEST_F(Animated, ACullingAnimatorWaitsWhileNoCameraSeesItsRenderers)
{
    auto& body = SceneObject::Create("Body", &character.GetNode());
    auto& mesh = body.AddComponent<MeshRenderer>();
    auto cube = std::make_shared<Mesh>("cube");
    cube->SetPositions({Vec3(-1, -1, -1), Vec3(1, 1, 1), Vec3(1, -1, 1)});
    mesh.SetSharedMesh(cube);
    animator.SetCullingMode(Animator::CullingMode::CullCompletely);
    animator.Play("walk");
    Animator::AdvanceAll(0.5f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0) << "no camera";

    auto& eye = SceneObject::Create("Eye");
    eye.GetNode().SetPosition(Vec3(0, 0, -10));
    eye.AddComponent<Camera>();
    Animator::AdvanceAll(0.5f);
    EXPECT_GT(animator.NormalizedTime(), 0) << "seen";

    mesh.SetDrawing(false);
    const float seen = animator.NormalizedTime();
    Animator::AdvanceAll(0.5f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), seen) << "its only renderer undrawn";
    animator.SetCullingMode(Animator::CullingMode::AlwaysAnimate);
    Animator::AdvanceAll(0.5f);
    EXPECT_GT(animator.NormalizedTime(), seen);
}

} // namespace
