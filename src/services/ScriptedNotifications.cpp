#include "services/ScriptedNotifications.h"

#include <algorithm>
#include <utility>

namespace game {

void ScriptedNotifications::After(int frames, std::function<void()> notify)
{
    if (frames >= 0)
        due.push_back({std::max(frames, 1), std::move(notify)});
}

void ScriptedNotifications::Deliver()
{
    std::vector<std::function<void()>> now;
    for (auto it = due.begin(); it != due.end();) {
        if (--it->frames > 0) {
            ++it;
            continue;
        }
        now.push_back(std::move(it->notify));
        it = due.erase(it);
    }
    for (const auto& notify : now)
        notify();
}

} // namespace game
