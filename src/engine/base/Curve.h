#pragma once

#include <vector>

namespace engine {

// A keyframed curve from time to value, linear between keys, held flat before the first and after the
// last. An empty curve is 0 everywhere.
class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };

    Curve() = default;
    // Keys are sorted by time.
    explicit Curve(std::vector<Key> keys);

    float Evaluate(float time) const;
    // The time of the last key; 0 when empty.
    float EndTime() const { return keys.empty() ? 0 : keys.back().time; }
    const std::vector<Key>& Keys() const { return keys; }

private:
    std::vector<Key> keys;
};

} // namespace engine
