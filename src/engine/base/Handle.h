#pragma once

#include "engine/base/CachedCast.h"

#include <cstdint>
#include <vector>

namespace engine {

class Tracked;

// Identity of a live engine object: a slot and the slot's generation when the object took it.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
};

// Base of objects that handles may refer to. Registering costs one slot; a removed object's slot gets a
// new generation, so every old handle to it reads as null instead of dangling.
class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    HandleId Id() const { return id; }
    static Tracked* Lookup(HandleId id);

private:
    HandleId id;
};

// A reference that reads as null once its object is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) : id(object ? object->Id() : HandleId {}) {}
    Handle(const T& object) : id(object.Id()) {}

    template <class U>
    Handle(const Handle<U>& other) : id(other.Id())
    {
        static_assert(std::is_base_of_v<T, U>);
    }

    T* Get() const { return CachedCast<T>(Tracked::Lookup(id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    HandleId Id() const { return id; }
    void Reset() { id = {}; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }

private:
    HandleId id;
};

} // namespace engine
