#pragma once

#include "missions/Act.h"

#include <memory>
#include <vector>

namespace game {

// The script of one mission sheet cell.
class ActionSequence {
public:
    std::vector<std::unique_ptr<Act>> actions;
};

} // namespace game
