#include "engine/scene/SequenceScheduler.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <array>
#include <new>

namespace engine {

void SequenceRecord::WaitFor(Wait kind)
{
    wait = kind;
    frame = Time::frameCount;
}

SequenceScheduler::~SequenceScheduler()
{
    for (auto& record : records)
        if (record->root)
            record->root.destroy();
}

uint64_t SequenceScheduler::Start(Component& owner, Sequence sequence)
{
    if (!sequence.Valid())
        return 0;
    std::unique_ptr<SequenceRecord> record;
    if (spare.empty()) {
        record = std::make_unique<SequenceRecord>();
    } else {
        record = std::move(spare.back());
        spare.pop_back();
    }
    record->id = nextId++;
    record->owner = &owner;
    record->root = sequence.Release();
    record->leaf = record->root;
    record->root.promise().record = record.get();
    SequenceRecord& started = *record;
    records.push_back(std::move(record));
    ++live;
    ++owner.liveSequences;
    Run(started);
    return started.id;
}

// Inline, as the frame's scan runs it for every due sequence.
inline void SequenceScheduler::Run(SequenceRecord& record)
{
    record.wait = SequenceRecord::Wait::None;
    record.running = true;
    ++depth;
    record.leaf.resume();
    --depth;
    record.running = false;
    if (record.root.done())
        Finish(record);
}

void SequenceScheduler::Finish(SequenceRecord& record)
{
    if (record.stopped)
        return;
    if (record.owner)
        --record.owner->liveSequences;
    record.stopped = true;
    ++stopped;
    --live;
}

SequenceRecord* SequenceScheduler::Find(uint64_t id) const
{
    const auto it = std::lower_bound(records.begin(), records.end(), id,
        [](const std::unique_ptr<SequenceRecord>& r, uint64_t wanted) { return r->id < wanted; });
    return it != records.end() && (*it)->id == id ? it->get() : nullptr;
}

void SequenceScheduler::Stop(uint64_t id)
{
    if (SequenceRecord* record = Find(id))
        Finish(*record);
}

void SequenceScheduler::StopAll(Component& owner)
{
    if (owner.liveSequences == 0)
        return;
    for (auto& record : records)
        if (record->owner == &owner && !record->stopped)
            Finish(*record);
}

bool SequenceScheduler::Running(uint64_t id) const
{
    const SequenceRecord* record = Find(id);
    return record && !record->stopped;
}

inline bool SequenceScheduler::Ready(const SequenceRecord& r) const
{
    if (r.stopped || r.running || Time::frameCount <= r.frame)
        return false;
    switch (r.wait) {
    case SequenceRecord::Wait::None:
    case SequenceRecord::Wait::NextFrame: return true;
    case SequenceRecord::Wait::EndOfFrame: return false;
    case SequenceRecord::Wait::GameTime: return Time::time >= r.until;
    case SequenceRecord::Wait::RealTime: return Time::realTime >= r.until;
    case SequenceRecord::Wait::Predicate: return r.predicate() != r.predicateInverted;
    case SequenceRecord::Wait::Other: return !Running(r.other);
    }
    return false;
}

void SequenceScheduler::ResumeWaiting()
{
    // Sequences started during this pass have already run to their first wait.
    // Records and coroutine frames lie apart in memory, so a record is fetched some places ahead and its
    // sequence's frame, read through the record fetched before, a few places ahead.
    constexpr size_t RecordsAhead = 8;
    constexpr size_t FramesAhead = 4;
    const size_t count = records.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + RecordsAhead < count)
            __builtin_prefetch(records[i + RecordsAhead].get());
        if (i + FramesAhead < count)
            __builtin_prefetch(records[i + FramesAhead]->leaf.address());
        if (Ready(*records[i]))
            Run(*records[i]);
    }
    Collect();
}

void SequenceScheduler::ResumeEndOfFrame()
{
    // Waits begun during this pass are for the next frame's end.
    if (std::exchange(endOfFrameWaits, 0) == 0) {
        Collect();
        return;
    }
    const size_t count = records.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceRecord& r = *records[i];
        if (!r.stopped && !r.running && r.wait == SequenceRecord::Wait::EndOfFrame)
            Run(r);
    }
    Collect();
}

void SequenceScheduler::Collect()
{
    if (depth > 0 || stopped == 0)
        return;
    stopped = 0;
    // Live records keep their order (Find relies on it); done in place, as a stable partition would
    // take a buffer.
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        std::unique_ptr<SequenceRecord>& record = records[i];
        if (!record->stopped) {
            if (kept != i)
                records[kept] = std::move(record);
            ++kept;
            continue;
        }
        record->root.destroy();
        *record = SequenceRecord {};
        spare.push_back(std::move(record));
    }
    records.resize(kept);
}

// Coroutine frames

namespace {

// Frames in classes of 64 bytes up to 2 KiB, each starting a cache line; larger ones go straight to the
// heap. A thread's pool holds as many frames of a class as were ever alive at once on it.
constexpr std::size_t FrameStep = 64;
constexpr std::align_val_t FrameAlign {FrameStep};
constexpr std::size_t PooledClasses = 32;

// Frames freed after the thread's pool went (at the thread's end) go straight back to the heap.
thread_local bool framesGone = false;

struct FramePool {
    std::array<std::vector<void*>, PooledClasses> spare;
    ~FramePool()
    {
        for (auto& list : spare)
            for (void* block : list)
                ::operator delete(block, FrameAlign);
        framesGone = true;
    }
};

FramePool& Frames()
{
    thread_local FramePool pool;
    return pool;
}

std::size_t FrameClass(std::size_t size) { return (size + FrameStep - 1) / FrameStep; }

// The address sanitizer sees a reused frame as live memory; without the pool it catches a frame used
// after it was freed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool PoolFrames = false;
#else
constexpr bool PoolFrames = true;
#endif
#else
constexpr bool PoolFrames = true;
#endif

} // namespace

void* Sequence::promise_type::operator new(std::size_t size)
{
    const std::size_t kind = FrameClass(size);
    if (!PoolFrames || kind >= PooledClasses)
        return ::operator new(size);
    std::vector<void*>& list = Frames().spare[kind];
    if (list.empty())
        return ::operator new(kind * FrameStep, FrameAlign);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept
{
    const std::size_t kind = FrameClass(size);
    if (!PoolFrames || kind >= PooledClasses) {
        ::operator delete(frame);
        return;
    }
    if (framesGone) {
        ::operator delete(frame, FrameAlign);
        return;
    }
    try {
        Frames().spare[kind].push_back(frame);
    } catch (const std::bad_alloc&) {
        ::operator delete(frame, FrameAlign);
    }
}

// Awaitables

std::coroutine_handle<> Sequence::promise_type::ToParent::await_suspend(std::coroutine_handle<promise_type> self) noexcept
{
    promise_type& p = self.promise();
    if (!p.parent)
        return std::noop_coroutine();
    p.record->leaf = Sequence::Handle::from_address(p.parent.address());
    return p.parent;
}

void Sequence::promise_type::unhandled_exception()
{
    Log::Error("A sequence ended with an exception");
}

Sequence& Sequence::operator=(Sequence&& other) noexcept
{
    if (this != &other) {
        if (handle)
            handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Sequence::~Sequence()
{
    if (handle)
        handle.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<promise_type> caller)
{
    // Control passes straight to the nested sequence; its end passes it straight back.
    SequenceRecord* record = caller.promise().record;
    handle.promise().record = record;
    handle.promise().parent = caller;
    record->leaf = handle;
    return handle;
}

bool SequenceHandle::Running() const
{
    return id != 0 && Runtime::Exists() && Runtime::Get().Sequences().Running(id);
}

void SequenceHandle::await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const
{
    SequenceRecord& r = *caller.promise().record;
    r.WaitFor(SequenceRecord::Wait::Other);
    r.other = id;
}

namespace wait {

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const
{
    caller.promise().record->WaitFor(SequenceRecord::Wait::NextFrame);
}

void EndOfFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const
{
    caller.promise().record->WaitFor(SequenceRecord::Wait::EndOfFrame);
    Runtime::Get().Sequences().NoteEndOfFrameWait();
}

void Seconds::await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const
{
    SequenceRecord& r = *caller.promise().record;
    r.WaitFor(SequenceRecord::Wait::GameTime);
    r.until = Time::time + seconds;
}

void RealSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> caller) const
{
    SequenceRecord& r = *caller.promise().record;
    r.WaitFor(SequenceRecord::Wait::RealTime);
    r.until = Time::realTime + seconds;
}

void Until::await_suspend(std::coroutine_handle<Sequence::promise_type> caller)
{
    SequenceRecord& r = *caller.promise().record;
    r.WaitFor(SequenceRecord::Wait::Predicate);
    r.predicate = std::move(predicate);
    r.predicateInverted = false;
}

void While::await_suspend(std::coroutine_handle<Sequence::promise_type> caller)
{
    SequenceRecord& r = *caller.promise().record;
    r.WaitFor(SequenceRecord::Wait::Predicate);
    r.predicate = std::move(predicate);
    r.predicateInverted = true;
}

} // namespace wait

} // namespace engine
