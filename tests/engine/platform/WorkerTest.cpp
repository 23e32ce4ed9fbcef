#include "engine/platform/Worker.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"

#include <future>
#include <memory>
#include <thread>

using engine::Worker;

namespace {

class WorkerTest : public TestRuntime {};

// A job held at a gate: not done until the main thread lets it go, done once it has been waited for.
TEST_F(WorkerTest, AJobRunsOnItsOwnThreadAndItsResultIsTakenAfterTheWait)
{
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::thread::id ranOn;
    int result = 0;
    Worker worker([&] {
        open.wait();
        ranOn = std::this_thread::get_id();
        result = 42;
    });
    EXPECT_FALSE(worker.RanHere());
    EXPECT_FALSE(worker.IsDone()) << "a later frame finds the job still running";
    gate.set_value();
    worker.Wait();
    EXPECT_TRUE(worker.IsDone());
    EXPECT_EQ(result, 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// Without a thread to start the job runs before the constructor returns, so nobody waits for ever.
TEST_F(WorkerTest, AThreadThatCannotStartRunsTheJobHere)
{
    Worker::RefuseThreads(true);
    engine::Log::Capture log;
    std::thread::id ranOn;
    Worker worker([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_TRUE(worker.RanHere());
    EXPECT_TRUE(worker.IsDone());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    worker.Wait();
}

TEST_F(WorkerTest, TheOwnerGoingWaitsForTheJob)
{
    int result = 0;
    {
        const auto worker = std::make_unique<Worker>([&] { result = 7; });
    }
    EXPECT_EQ(result, 7);
}

} // namespace
