/*
 * Checks how CharacterController turns its states into animator states, sounds, puffs, skin
 * colours and models. Most tests make a character, set a state, step a number of frames and read
 * the state, the animator or the footstep fields again. Frames are a sixtieth of a second, so
 * frame counts stand for clip time: 30 frames are half a second. The skin test works on a mesh
 * shared between characters, so it also checks that the colours are put back.
 */
#include "CharacterFixture.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

using namespace game;
using State = CharacterController::State;
using engine::Vec3;

namespace {

constexpr engine::Rgba White {1, 1, 1, 1};
constexpr engine::Rgba Red {1, 0, 0, 1};

class CharacterControllerTest : public CharacterFixture {
protected:
    // The state the animator plays or fades to.
    static std::string Target(const engine::Animator& animator)
    {
        // During a fade the current state is still the one being left, so the next one is what was
        // asked for.
        return animator.IsInTransition() ? animator.NextStateName() : animator.CurrentStateName();
    }
};

TEST_F(CharacterControllerTest, EachStateEntersItsAnimatorStateAndActivatesTheCharacter)
{
    struct Case {
        State state;
        const char* animatorState;
        float speed;
    };
    // The names don't always follow the state: LOSE plays "whatever" and TALK plays "listen".
    const Case cases[] = {
        {State::IDLE, "idle", 1},
        {State::IDLE_ALONE, "idle_alone", 1},
        {State::WALK, "walk", 1},
        {State::WIN, "win", 1},
        {State::DANCE, "dance", 1},
        {State::CHEER, "cheer", 1},
        {State::ROUND_COMPLETE, "round_complete", 1},
        {State::LOSE, "whatever", 1},
        {State::TALK, "listen", 1},
        {State::WAVE, "wave", 1},
        {State::STAND_IN_LINE, "stand_in_line", 1},
        {State::SKINCHANGE, "skinchange", 1},
        {State::SLEEP, "sleep", 1},
        {State::NONE, "none", 1},
    };
    CharacterController& character = MakeCharacter();
    engine::Animator& animator = *character.anim.Get();
    for (const Case& c : cases) {
        // Each case starts from a disabled, inactive character, so the active check below proves
        // that the new state switched it on. NONE is left out of that check.
        character.SetAnimationState(State::DISABLED);
        ASSERT_FALSE(character.Object().ActiveSelf());
        character.SetAnimationState(c.state);
        EXPECT_EQ(Target(animator), c.animatorState) << int(c.state);
        EXPECT_EQ(character.GetAnimationState(), c.state);
        EXPECT_EQ(animator.Speed(), c.speed) << int(c.state);
        if (c.state != State::NONE) {
            EXPECT_TRUE(character.Object().ActiveSelf()) << int(c.state);
        }
    }
    // Kept out of the table because either of two clips may be picked.
    character.SetAnimationState(State::UNLOCKPARTY);
    EXPECT_TRUE(Target(animator) == "unlockparty01" || Target(animator) == "unlockparty02");
}

TEST_F(CharacterControllerTest, TheSameStateAgainKeepsTheRunningClip)
{
    CharacterController& character = MakeCharacter();
    character.SetAnimationState(State::IDLE);
    // Half a second moves the clip on from its start, so a restart would show as a changed time.
    Step(30);
    engine::Animator& animator = *character.anim.Get();
    const float time = animator.NormalizedTime();
    character.SetAnimationState(State::IDLE);
    // An exact comparison works because no frame is stepped between the two readings.
    EXPECT_EQ(animator.NormalizedTime(), time);
    EXPECT_FALSE(animator.IsInTransition());
}

TEST_F(CharacterControllerTest, IdleAfterAWinStopsTheWinAndWithoutAnAnimatorOnlyTheStateIsKept)
{
    CharacterController& character = MakeCharacter();
    character.Win();
    character.Idle();
    // Leaving a win takes two calls: the first Idle plays the win's ending, the second reaches
    // IDLE.
    EXPECT_EQ(character.GetAnimationState(), State::STOP_WIN);
    EXPECT_EQ(Target(*character.anim.Get()), "stop_win");
    character.Idle();
    EXPECT_EQ(character.GetAnimationState(), State::IDLE);

    // With no animator the state is stored but the object stays active, unlike the full character,
    // which DISABLED switches off.
    auto& bare = engine::SceneObject::Create("Bare").AddComponent<CharacterController>();
    bare.SetAnimationState(State::DISABLED);
    EXPECT_EQ(bare.GetAnimationState(), State::DISABLED);
    EXPECT_TRUE(bare.Object().ActiveSelf());
}

TEST_F(CharacterControllerTest, UnseenOrInactiveCharactersVanishAtOnce)
{
    CharacterController& character = MakeCharacter();
    character.SetAnimationState(State::IDLE);
    character.DisappearInAPoof(false, false); // no camera sees it
    EXPECT_EQ(character.GetAnimationState(), State::DISABLED);
    EXPECT_FALSE(character.Object().ActiveSelf());

    character.SetAnimationState(State::IDLE);
    // The object is switched off behind the controller's back while its state is still IDLE; the
    // fast disappearance then skips its clip and ends in DISABLED at once.
    character.Object().SetActive(false);
    character.SetAnimationState(State::DISAPPEARING_FAST);
    EXPECT_EQ(character.GetAnimationState(), State::DISABLED);
}

TEST_F(CharacterControllerTest, PlayedOutStatesLeadOnByThemselves)
{
    CharacterController& character = MakeCharacter();
    character.SetAnimationState(State::IDLE);
    Step();

    character.SetAnimationState(State::SKINCHANGE);
    // The follow-up is given by hand here, after the state itself; APPEARING further down brings
    // its own, IDLE.
    character.SetNextAnimationState(State::SLEEP);
    Step(90);
    EXPECT_EQ(character.GetAnimationState(), State::SLEEP);

    character.SetAnimationState(State::WAVE);
    // Half a second in, the wave is still playing; 90 frames later, two seconds after it began, it
    // has led on to IDLE_ALONE.
    Step(30);
    EXPECT_EQ(character.GetAnimationState(), State::WAVE) << "WAVE holds while the wave plays";
    Step(90);
    EXPECT_EQ(character.GetAnimationState(), State::IDLE_ALONE);

    character.SetAnimationState(State::APPEARING);
    EXPECT_EQ(character.GetNextAnimationState(), State::IDLE);
    Step(20);
    EXPECT_EQ(character.GetAnimationState(), State::IDLE) << "an unseen character does not wait for its clip";
    // Appearing must leave the character at full size even when its clip is cut short.
    EXPECT_EQ(character.GetNode().LocalScale(), Vec3(1));
}

TEST_F(CharacterControllerTest, AnUnknownCustomClipIsReportedAndThePlaceholderReturnsToIdle)
{
    CharacterController& character = MakeCharacter();
    character.SetAnimationState(State::IDLE);
    // The capture has to exist before the call, or the message would be missed.
    engine::Log::Capture log;
    character.PlayCustomAnimation("juggle");
    EXPECT_TRUE(log.Contains("Custom animation clip 'juggle' not found! Add custom clips to NPCController."));
    // An unknown name still enters CUSTOM with the placeholder clip, and within a second that has
    // played out and led back to IDLE.
    EXPECT_EQ(character.GetAnimationState(), State::CUSTOM);
    EXPECT_TRUE(character.IsCurrentAnimatorState("custom"));
    Step(60);
    EXPECT_EQ(character.GetAnimationState(), State::IDLE);
}

TEST_F(CharacterControllerTest, WalkingSoundsStepsAndLeavesPuffsSlidingOnlyPuffs)
{
    CharacterController& character = MakeCharacter();
    character.SetAnimationState(State::IDLE);
    Step();
    character.Walk(1);
    EXPECT_EQ(character.anim.Get()->Speed(), 2);
    std::vector<float> puffs;
    int steps = 0;
    float last = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        // Moves the character by hand at one unit a second, so after 60 frames it has covered one
        // unit in one second.
        character.GetNode().SetPosition(Vec3(frame * FrameStep, 0, 0));
        Step();
        // The timer grows until a footstep sets it back, so a drop from one frame to the next
        // counts as a step. One second at 0.125 s a step gives about eight, and the check allows
        // six to eight.
        if (character.timeSinceLastFootstep < last)
            ++steps;
        last = character.timeSinceLastFootstep;
        // The first position read is stored as the start, which is why one is taken off the count
        // below. One unit at 0.1 a puff gives about ten; eight to ten pass.
        if (puffs.empty() || character.lastFootPoofPos.x != puffs.back())
            puffs.push_back(character.lastFootPoofPos.x);
    }
    EXPECT_NEAR(steps, 7, 1) << "a step about every 0.125 s";
    EXPECT_NEAR(int(puffs.size()) - 1, 9, 1) << "a puff every 0.1 units";

    character.SetAnimationState(State::IDLE);
    // Zeroed so that anything but 0 at the end would show that the timer ran outside WALK.
    character.timeSinceLastFootstep = 0;
    puffs = {character.lastFootPoofPos.x};
    // Carries on from frame 61, so the position doesn't jump between the two halves. Another unit
    // at 0.05 a puff gives about twenty; 16 to 20 pass.
    for (int frame = 61; frame <= 120; ++frame) {
        character.GetNode().SetPosition(Vec3(frame * FrameStep, 0, 0));
        Step();
        if (character.lastFootPoofPos.x != puffs.back())
            puffs.push_back(character.lastFootPoofPos.x);
    }
    EXPECT_EQ(character.timeSinceLastFootstep, 0) << "no footsteps outside WALK";
    EXPECT_NEAR(int(puffs.size()) - 1, 18, 2) << "a puff every 0.05 units";
}

TEST_F(CharacterControllerTest, TheSkinIsRecolouredInTheSharedMeshAndRestoredOnQuit)
{
    NPCInfo info;
    info.name = "DEFAULT";
    CharacterController& character = MakeCharacter();
    CharacterController& other = MakeCharacter();
    character.info = &info;
    const auto& mesh = *character.smr.Get()->SharedMesh();
    ASSERT_EQ(&mesh, other.smr.Get()->SharedMesh().get());
    // A copy, because mesh refers to the live shared mesh, whose colours change below.
    const std::vector<engine::Rgba> before = mesh.Colors();

    character.SetSkinColor(Red);
    ASSERT_FALSE(info.skinVertices.empty());
    const std::vector<engine::Rgba> after = mesh.Colors();
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        // Skin is whatever lay within 0.1 of white before the change; every other vertex must keep
        // its colour exactly.
        const bool skin = CharacterController::ColorDist(before[i], White) <= 0.1f;
        EXPECT_EQ(after[i], skin ? Red : before[i]) << "vertex " << i;
        changed += skin;
    }
    // The vertices recorded in the info must be as many as those that count as skin by colour.
    EXPECT_EQ(changed, info.skinVertices.size());

    character.SetSkinColor(White); // the list is kept, so a second colour finds the skin again
    character.SetSkinColor(Red);
    EXPECT_EQ(mesh.Colors(), after);

    // The mesh is shared, so a colour left in it would reach the other characters that use it;
    // quitting puts the first colours back.
    Runtime().AppQuit();
    EXPECT_EQ(mesh.Colors(), before);
}

TEST_F(CharacterControllerTest, TheModelSwapEmptiesTheHolderAndFallsBackToTheDefault)
{
    NPCInfo explorer;
    // The dot tests the lookup: the model found is "Explorer", while the object keeps the name as
    // written.
    explorer.name = "Exp.lorer";
    NPCInfo missing;
    missing.name = "Nobody";
    CharacterController& character = MakeCharacter();
    // Kept just to compare addresses; it must not be read through after the swap, when the old
    // model may be gone.
    const engine::Animator* old = character.anim.Get();

    character.ReplaceModelFromTemplate(explorer);
    // Removals wait until they are flushed; without this the old model could still count among the
    // children.
    Runtime().FlushRemovals();
    ASSERT_EQ(character.GetNode().ChildCount(), 1u);
    EXPECT_EQ(character.GetNode().Child(0).Name(), "Explorer");
    EXPECT_NE(character.anim.Get(), old);
    EXPECT_EQ(character.Object().Name(), "Exp.lorer");
    EXPECT_EQ(character.info, &explorer);
    EXPECT_NE(character.FindHeadBone(), nullptr);
    EXPECT_EQ(&character.GetSpeekPivot(), character.GetNode().Find("Explorer/ANIM/PIVOT_SPEEK"))
        << "the bubbles sit over the new model's head, not at the avatar's feet";

    engine::Log::Capture log;
    character.ReplaceModelFromTemplate(missing);
    Runtime().FlushRemovals();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
        "Could not find character named 'Nobody' in the 'Resource/characters/' folder"));
    ASSERT_EQ(character.GetNode().ChildCount(), 1u);
    // The fallback concerns the model alone: the child is "DEFAULT", but the object still takes
    // the name that was asked for.
    EXPECT_EQ(character.GetNode().Child(0).Name(), "DEFAULT");
    EXPECT_EQ(character.Object().Name(), "Nobody");
}

} // namespace
