#include "engine/base/Curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::vector<Key> values) : keys(std::move(values))
{
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::Evaluate(float time) const
{
    if (keys.empty())
        return 0;
    if (time <= keys.front().time)
        return keys.front().value;
    const auto next = std::upper_bound(
        keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    if (next == keys.end())
        return keys.back().value;
    const Key& a = *(next - 1);
    const Key& b = *next;
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

} // namespace engine
