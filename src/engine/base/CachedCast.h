#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

// dynamic_cast<To*> that remembers, per most-derived type, whether and where that type holds a To. The
// cast walks the type's bases comparing their names; the frame's searches for components and the
// handles' lookups made it a sixth of the board's frame. A type's answer never changes, so one cast per
// type and table slot is enough; a slot taken by another type is simply cast again. From must occur once
// in each type it is asked of (no type holds two Tracked bases), so that the offset is the type's own.
template <class To, class From>
To* CachedCast(From* from)
{
    if (!from)
        return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool castable = false;
    };
    constexpr std::size_t Slots = 64;
    thread_local std::array<Entry, Slots> table {};
    const std::type_info* type = &typeid(*from);
    Entry& entry = table[(reinterpret_cast<std::uintptr_t>(type) / sizeof(std::type_info)) % Slots];
    if (entry.type != type) {
        To* to = dynamic_cast<To*>(from);
        entry.type = type;
        entry.castable = to != nullptr;
        entry.offset = to ? reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from) : 0;
        return to;
    }
    if (!entry.castable)
        return nullptr;
    return reinterpret_cast<To*>(reinterpret_cast<char*>(from) + entry.offset);
}

} // namespace engine
