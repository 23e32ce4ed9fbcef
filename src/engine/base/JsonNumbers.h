#pragma once

#include <algorithm>
#include <cstddef>

#include <nlohmann/json.hpp>

namespace engine {

// Whether a content value is a list of lo to hi numbers, the form of vectors and colours in files.
// Either of the library's value types: sorted (nlohmann::json) or in file order (nlohmann::ordered_json).
template <class Json>
bool IsNumberList(const Json& value, size_t lo, size_t hi)
{
    return value.is_array() && value.size() >= lo && value.size() <= hi &&
        std::all_of(value.begin(), value.end(), [](const Json& e) { return e.is_number(); });
}

template <class Json>
bool IsNumberList(const Json& value, size_t count)
{
    return IsNumberList(value, count, count);
}

} // namespace engine
