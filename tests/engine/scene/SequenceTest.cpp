#include "TestRuntime.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Owner : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;

    Sequence Frames()
    {
        log.push_back("start");
        co_await wait::NextFrame {};
        log.push_back("frame " + std::to_string(Time::frameCount));
        co_await wait::EndOfFrame {};
        log.push_back("end " + std::to_string(Time::frameCount));
    }

    Sequence GameWait(float seconds)
    {
        co_await wait::Seconds {seconds};
        log.push_back("game");
    }

    Sequence RealWait(float seconds)
    {
        co_await wait::RealSeconds {seconds};
        log.push_back("real");
    }

    Sequence Predicate()
    {
        co_await wait::Until {[this] { return flag; }};
        log.push_back("until");
    }

    Sequence Inner()
    {
        log.push_back("inner start");
        co_await wait::NextFrame {};
        log.push_back("inner end");
    }

    Sequence Outer()
    {
        co_await Inner();
        log.push_back("outer after inner");
        co_await Immediate();
        log.push_back("outer done");
    }

    Sequence Immediate()
    {
        log.push_back("immediate");
        co_return;
    }

    Sequence Forever()
    {
        for (;;) {
            log.push_back("tick");
            co_await wait::NextFrame {};
        }
    }

    Sequence WaitFor(SequenceHandle other)
    {
        co_await other;
        log.push_back("other finished");
    }

    Sequence StopsItself()
    {
        log.push_back("before");
        StopAllSequences();
        co_await wait::NextFrame {};
        log.push_back("never");
    }
};

class Sequences : public TestRuntime {
protected:
    SceneObject& object = SceneObject::Create("owner");
    Owner& owner = object.AddComponent<Owner>();
};

} // namespace

TEST_F(Sequences, NextFrameAndEndOfFrame)
{
    owner.StartSequence(owner.Frames());
    EXPECT_EQ(owner.log, (std::vector<std::string> {"start"})) << "a sequence runs at once up to its first wait";
    Step();
    Step();
    EXPECT_EQ(owner.log, (std::vector<std::string> {"start", "frame 1", "end 1"}));
}

TEST_F(Sequences, TimeScaleZeroFreezesGameWaitsOnly)
{
    owner.StartSequence(owner.GameWait(0.5f));
    owner.StartSequence(owner.RealWait(0.5f));
    Time::timeScale = 0;
    Step(60);
    EXPECT_EQ(owner.log, (std::vector<std::string> {"real"}));
    Time::timeScale = 1;
    Step(29);
    EXPECT_EQ(owner.log.size(), 1u);
    Step(2);
    EXPECT_EQ(owner.log, (std::vector<std::string> {"real", "game"}));
}

TEST_F(Sequences, PredicateIsCheckedEachFrame)
{
    owner.StartSequence(owner.Predicate());
    Step(3);
    EXPECT_TRUE(owner.log.empty());
    owner.flag = true;
    Step();
    EXPECT_EQ(owner.log, (std::vector<std::string> {"until"}));
}

TEST_F(Sequences, NestedSequencesRunInLine)
{
    const SequenceHandle h = owner.StartSequence(owner.Outer());
    EXPECT_EQ(owner.log, (std::vector<std::string> {"inner start"}));
    Step();
    EXPECT_EQ(owner.log, (std::vector<std::string> {"inner start", "inner end", "outer after inner", "immediate", "outer done"}));
    EXPECT_FALSE(h.Running());
}

TEST_F(Sequences, AwaitingAnotherSequence)
{
    const SequenceHandle game = owner.StartSequence(owner.GameWait(0.06f));
    owner.StartSequence(owner.WaitFor(game));
    Step(3);
    EXPECT_TRUE(owner.log.empty());
    Step(3);
    EXPECT_EQ(owner.log, (std::vector<std::string> {"game", "other finished"}));
}

TEST_F(Sequences, StoppedWhenOwnerHiddenOrRemoved)
{
    owner.StartSequence(owner.Forever());
    Step(2);
    object.SetActive(false);
    Step(3);
    object.SetActive(true);
    Step(2);
    EXPECT_EQ(owner.log.size(), 3u) << "a hidden owner's sequence never resumes";
    EXPECT_EQ(Runtime().Sequences().Count(), 0u);

    owner.StartSequence(owner.Forever());
    SceneObject::Destroy(object);
    Step(3);
    EXPECT_EQ(Runtime().Sequences().Count(), 0u);
}

TEST_F(Sequences, StopFromInsideEndsAtNextWait)
{
    owner.StartSequence(owner.StopsItself());
    Step(2);
    EXPECT_EQ(owner.log, (std::vector<std::string> {"before"}));
}

TEST_F(Sequences, RefusedOnInactiveObject)
{
    object.SetActive(false);
    Log::Capture capture;
    const SequenceHandle h = owner.StartSequence(owner.Forever());
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(owner.log.empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(Sequences, HandlesStayTrueAcrossReusedRecords)
{
    // Stopped sequences' records and frames are reused by later starts; old handles must still read
    // as finished and stopping them must leave the new sequences alone.
    std::vector<SequenceHandle> old;
    for (int i = 0; i < 5; ++i)
        old.push_back(owner.StartSequence(owner.Forever()));
    owner.StopSequence(old[1]);
    owner.StopSequence(old[3]);
    Step();
    const SequenceHandle fresh = owner.StartSequence(owner.GameWait(0.05f));
    const SequenceHandle second = owner.StartSequence(owner.Forever());
    owner.StopSequence(old[1]);
    owner.StopSequence(old[3]);
    EXPECT_FALSE(old[1].Running());
    EXPECT_FALSE(old[3].Running());
    EXPECT_TRUE(old[0].Running() && old[2].Running() && old[4].Running());
    EXPECT_TRUE(fresh.Running() && second.Running());
    EXPECT_EQ(Runtime().Sequences().Count(), 5u);
    Step(4);
    EXPECT_FALSE(fresh.Running());
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "game"), 1);
    EXPECT_EQ(Runtime().Sequences().Count(), 4u);
}
