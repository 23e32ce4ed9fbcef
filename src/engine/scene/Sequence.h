#pragma once

#include "engine/base/Handle.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct SequenceRecord;

// A resumable sequence: a coroutine that waits for frames, time, predicates or other sequences.
// Start one with Component::StartSequence; it runs at once up to its first wait and is stopped with
// its owner. Awaiting a Sequence inside another runs it as a nested step.
class Sequence {
public:
    struct promise_type {
        SequenceRecord* record = nullptr;
        std::coroutine_handle<> parent;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // A nested sequence hands control back to the one that awaited it.
        struct ToParent {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        ToParent final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from a pool kept per thread, so starting sequences in a steady frame allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Valid() const { return bool(handle); }
    Handle Release() { return std::exchange(handle, {}); }

    // Nested use: co_await Sub();
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller);
    void await_resume() const noexcept {}

private:
    Handle handle;
};

// Names one started sequence; reads as finished once it ends or is stopped.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(uint64_t id) : id(id) {}
    bool Running() const;
    uint64_t Id() const { return id; }
    explicit operator bool() const { return Running(); }

    bool await_ready() const noexcept { return !Running(); }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const;
    void await_resume() const noexcept {}

private:
    uint64_t id = 0;
};

namespace wait {

// Resume in the next frame's sequence step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const;
    void await_resume() const noexcept {}
};

// Resume after this frame has been rendered.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const;
    void await_resume() const noexcept {}
};

// Game seconds: stopped while the time scale is 0.
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const;
    void await_resume() const noexcept {}
};

// Real seconds: run on whatever the time scale.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const;
    void await_resume() const noexcept {}
};

// Checked once per frame in the sequence step, first in the frame after the wait began.
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> caller);
    void await_resume() const noexcept {}
};

struct While {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> caller);
    void await_resume() const noexcept {}
};

} // namespace wait

} // namespace engine
