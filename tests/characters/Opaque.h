#pragma once

// Missions, tasks and item types the code under test only passes on: a slot of storage stands for one,
// since only its identity matters.
template <class T, class Slot>
T* Opaque(Slot& slot)
{
    return reinterpret_cast<T*>(&slot);
}
