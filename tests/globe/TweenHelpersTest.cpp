#include "globe/AnimationSequence.h"
#include "globe/GlobeComponents.h"
#include "globe/MiniTween.h"
#include "globe/MultiLerp.h"

#include "TestRuntime.h"

#include "world/AvatarHooks.h"

#include "core/CoreHooks.h"
#include "core/Hook.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <memory>
#include <string>

using namespace game;
using engine::Quat;
using engine::Vec3;

namespace {

Quat Ry(float degrees) { return engine::math::AngleAxis(degrees, Vec3(0, 1, 0)); }

class TweenHelpers : public TestRuntime {
protected:
    TweenHelpers()
    {
        MiniTween::Reset();
        CoreHooks::Reset();
        RegisterGlobeComponents();
    }
    ~TweenHelpers() override
    {
        runtime.reset();
        MiniTween::Reset();
        CoreHooks::Reset();
    }

    // One player with one-second clips of the given names.
    static engine::Animation& Player(const std::string& name, std::initializer_list<const char*> clips)
    {
        auto& anim = engine::SceneObject::Create(name).AddComponent<engine::Animation>();
        for (const char* clip : clips)
            anim.AddClip(std::make_shared<engine::AnimationClip>(clip, 1.0f, engine::AnimationClip::Wrap::Once), clip);
        return anim;
    }
};

} // namespace

TEST_F(TweenHelpers, RotateToRestartsFromWhereTheFirstTurnBroughtTheNode)
{
    engine::SceneObject::Create("Tweens").AddComponent<MiniTween>();
    Step();
    engine::Node& walker = engine::SceneObject::Create("Walker").GetNode();
    MiniTween::RotateTo(walker, Ry(90), 0.1f);
    Step(3);
    const float halfway = engine::math::Angle(walker.Rotation(), engine::math::Identity());
    EXPECT_GT(halfway, 10);
    EXPECT_LT(halfway, 80);
    MiniTween::RotateTo(walker, Ry(-90), 0.1f);
    EXPECT_EQ(MiniTween::currentRotTweens.size(), 1u);
    EXPECT_EQ(MiniTween::currentRotTweens.at(&walker).rot0, walker.Rotation());
    Step(5);
    EXPECT_FALSE(MiniTween::currentRotTweens.empty()); // 5 frames are under 0.1 s
    Step(2);
    EXPECT_TRUE(MiniTween::currentRotTweens.empty());
    EXPECT_LT(engine::math::Angle(walker.Rotation(), Ry(-90)), 1e-3f);
}

TEST_F(TweenHelpers, RotateToWithTimeZeroSetsTheTargetAtOnce)
{
    engine::SceneObject::Create("Tweens").AddComponent<MiniTween>();
    Step();
    engine::Node& walker = engine::SceneObject::Create("Walker").GetNode();
    MiniTween::RotateTo(walker, Ry(45), 0);
    const Quat q = walker.Rotation();
    EXPECT_FALSE(std::isnan(q.w));
    EXPECT_LT(engine::math::Angle(q, Ry(45)), 1e-3f);
    EXPECT_TRUE(MiniTween::currentRotTweens.empty());
}

TEST_F(TweenHelpers, AnimationSequencePlaysEntriesAtTheirTimesWithQueuedClips)
{
    engine::Animation& first = Player("First", {"intro"});
    engine::Animation& second = Player("Second", {"pop", "idle"});
    engine::Animation& third = Player("Third", {"glow"});
    auto& sequence = engine::SceneObject::Create("Sequence").AddComponent<AnimationSequence>();
    sequence.animNodes = {engine::Handle<engine::Animation>(&first), engine::Handle<engine::Animation>(&second),
        engine::Handle<engine::Animation>(&third)};
    sequence.animNames = {"intro", "pop,idle", "glow"};
    sequence.animTimes = {0, 0.5f, 0.5f};
    Step();
    sequence.StartAnimationSequence();
    EXPECT_TRUE(first.IsPlaying("intro"));
    EXPECT_FALSE(second.IsPlaying());
    Step(28);
    EXPECT_FALSE(second.IsPlaying());
    Step(2);
    EXPECT_TRUE(second.IsPlaying("pop"));
    EXPECT_TRUE(third.IsPlaying("glow"));
    EXPECT_EQ(sequence.num_played, 3);
    Step(61); // "pop" ends, the queued "idle" follows
    EXPECT_TRUE(second.IsPlaying("idle"));
}

TEST_F(TweenHelpers, AnimationSequencePlaysOnlyAsManyEntriesAsItsShortestList)
{
    engine::Animation& anim = Player("Anim", {"a", "b", "c", "d"});
    auto& sequence = engine::SceneObject::Create("Sequence").AddComponent<AnimationSequence>();
    const engine::Handle<engine::Animation> h(&anim);
    sequence.animNodes = {h, h, h, h};
    sequence.animNames = {"a", "b"};
    sequence.animTimes = {0, 0, 0};
    Step();
    sequence.StartAnimationSequence();
    Step(2);
    EXPECT_EQ(sequence.num_anims_in_current_sequence, 2);
    EXPECT_EQ(sequence.num_played, 2);
    // A restart plays them again.
    sequence.StartAnimationSequence();
    EXPECT_EQ(sequence.num_played, 2);
}

namespace {

class Avatar final : public AvatarHooks {
public:
    engine::Node* player = nullptr;
    engine::Node* Player() override { return player; }
};

} // namespace

TEST_F(TweenHelpers, MultiLerpBlendsTowardLaterTargetsByTheirWeights)
{
    // No interface root: the counters stand at (1, 1, 1).
    Avatar avatar;
    auto& player = engine::SceneObject::Create("Player");
    player.GetNode().SetPosition(Vec3(0, 0, 6));
    avatar.player = &player.GetNode();
    Hook<AvatarHooks>::Set(&avatar);
    auto& coin = engine::SceneObject::Create("Coin").AddComponent<MultiLerp>();
    coin.distAroundPlayer = 2; // rotAroundPlayer 0: the offset (2, 0, 0)
    auto& pivot = engine::SceneObject::Create("Pivot");
    pivot.GetNode().SetPosition(Vec3(1, 0, 0));
    coin.targetPivot = &pivot;
    Step();
    struct Case {
        float money, player, pivot;
        Vec3 expected;
    };
    for (const Case c : {Case {1, 0.5f, 0, Vec3(1.5f, 0.5f, 3.5f)}, Case {1, 0, 0, Vec3(1)},
             Case {0, 1, 0, Vec3(2, 0, 6)}, Case {0, 0, 2, Vec3(2, 0, 0)}, Case {3, 0, 0, Vec3(1)}}) {
        coin.progressToMoney = c.money;
        coin.progressToPlayer = c.player;
        coin.progressToPivot = c.pivot;
        Step();
        const Vec3 p = coin.GetNode().Position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.money << " " << c.player;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.money << " " << c.player;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.money << " " << c.player;
    }
}
