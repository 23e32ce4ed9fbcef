#pragma once

namespace game {

// A component of a pooled object that does at each new start what a fresh clone does when it begins:
// a reused object never begins again, so the pool tells these once it has placed and shown it.
class PoolRestart {
public:
    virtual void OnTakenAgain() = 0;

protected:
    ~PoolRestart() = default;
};

} // namespace game
