#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace engine {

// One job run on a thread of its own. The owner takes the result at once (Wait) or looks in a later
// frame (IsDone); the job hands its result over through what it captured. The destructor waits, so an
// owner that goes at quit leaves no thread running. When no thread can be started the job runs on the
// calling thread before the constructor returns, so nobody waits for a thread that never came.
class Worker {
public:
    explicit Worker(std::function<void()> job);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool IsDone() const { return done.load(std::memory_order_acquire); }
    // Blocks until the job has ended; its writes are visible afterwards.
    void Wait();
    // The job ran on the thread that made the worker.
    bool RanHere() const { return ranHere; }

    // Tests: every thread start fails from now on, as on a system that has none to give.
    static void RefuseThreads(bool refuse);
    static void Reset() { RefuseThreads(false); }

private:
    std::function<void()> job;
    std::atomic<bool> done {false};
    bool ranHere = false;
    std::thread thread;
};

} // namespace engine
