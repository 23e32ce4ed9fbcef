#pragma once

#include "engine/base/Log.h"

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Runs a reader of untrusted content at its edge: whatever it throws (a vector that cannot grow, a
// library's type error) becomes a logged error naming where, and the reader's empty result, so a
// hostile file never ends the game.
template <class Read>
auto NoThrow(std::string_view where, Read&& read) -> decltype(read())
{
    using Result = decltype(read());
    try {
        return read();
    } catch (const std::exception& e) {
        Log::Error(std::string(where) + ": refused (" + e.what() + ")");
    } catch (...) {
        Log::Error(std::string(where) + ": refused");
    }
    if constexpr (!std::is_void_v<Result>)
        return Result {};
}

} // namespace engine
