#include "engine/platform/Worker.h"

#include "engine/base/Log.h"

#include <system_error>
#include <utility>

namespace engine {

namespace {

std::atomic<bool> refuseThreads {false};

} // namespace

Worker::Worker(std::function<void()> work) : job(std::move(work))
{
    auto run = [this] {
        job();
        done.store(true, std::memory_order_release);
    };
    try {
        if (refuseThreads.load())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        thread = std::thread(run);
    } catch (const std::system_error& e) {
        Log::Warning(std::string("No worker thread could start (") + e.what() + "); the job runs here");
        ranHere = true;
        run();
    }
}

Worker::~Worker() { Wait(); }

void Worker::Wait()
{
    if (thread.joinable())
        thread.join();
}

void Worker::RefuseThreads(bool refuse) { refuseThreads.store(refuse); }

} // namespace engine
