#pragma once

#include "engine/scene/Sequence.h"

#include <memory>
#include <vector>

namespace engine {

// What a suspended sequence waits for; set by the awaitables. What the scheduler reads every frame comes
// first, and a record starts a cache line, so checking and resuming a sequence touches one line of it.
struct alignas(64) SequenceRecord {
    enum class Wait : uint8_t { None, NextFrame, EndOfFrame, GameTime, RealTime, Predicate, Other };

    bool stopped = false;
    bool running = false;
    Wait wait = Wait::None;
    bool predicateInverted = false;
    float until = 0;
    int64_t frame = 0;
    Sequence::Handle leaf;
    Sequence::Handle root;
    uint64_t id = 0;
    Component* owner = nullptr;
    uint64_t other = 0;
    std::function<bool()> predicate;

    void WaitFor(Wait kind);
};

// Runs the started sequences: once per frame after LateTick, and again after the frame is drawn for
// those waiting for the end of the frame. A stopped sequence never resumes; its frames are freed at
// the next safe point, never while it runs.
class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    uint64_t Start(Component& owner, Sequence sequence);
    void Stop(uint64_t id);
    void StopAll(Component& owner);
    bool Running(uint64_t id) const;
    size_t Count() const { return live; }

    void ResumeWaiting();
    void ResumeEndOfFrame();
    // A sequence began waiting for the end of the frame; with none waiting the end of the frame
    // looks at no record.
    void NoteEndOfFrameWait() { ++endOfFrameWaits; }
    // Frees the frames of stopped and finished sequences.
    void Collect();

private:
    bool Ready(const SequenceRecord& record) const;
    void Run(SequenceRecord& record);
    void Finish(SequenceRecord& record);
    SequenceRecord* Find(uint64_t id) const;

    // In start order, so by id; a record stays until Collect after its sequence stops.
    std::vector<std::unique_ptr<SequenceRecord>> records;
    // Collected records, reused by Start.
    std::vector<std::unique_ptr<SequenceRecord>> spare;
    uint64_t nextId = 1;
    size_t live = 0;    // records not stopped
    size_t stopped = 0; // records waiting to be freed
    size_t endOfFrameWaits = 0;
    int depth = 0;
};

} // namespace engine
