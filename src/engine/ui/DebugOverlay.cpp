#include "engine/ui/DebugOverlay.h"

#include "engine/scene/Component.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Entry {
    DebugOverlay::Id id;
    Handle<Component> owner;
    DebugOverlay::Draw draw;
};

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

DebugOverlay::Id nextId = 1;
DebugOverlay::LabelDrawer labelDrawer;

void DropRemoved()
{
    auto& entries = Entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.owner; }), entries.end());
}

} // namespace

DebugOverlay::Id DebugOverlay::Add(const Component& owner, Draw draw)
{
    Entries().push_back({nextId, Handle<Component>(owner), std::move(draw)});
    return nextId++;
}

void DebugOverlay::Remove(Id id)
{
    auto& entries = Entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }), entries.end());
}

bool DebugOverlay::HasAny()
{
    DropRemoved();
    return !Entries().empty();
}

void DebugOverlay::DrawAll()
{
    DropRemoved();
    // A draw call may add or remove overlays; walk a copy.
    const std::vector<Entry> entries = Entries();
    for (const Entry& e : entries)
        if (const Component* owner = e.owner.Get(); owner && owner->IsActiveAndEnabled())
            e.draw();
}

void DebugOverlay::Label(float x, float y, float width, float height, std::string_view text)
{
    if (labelDrawer)
        labelDrawer(x, y, width, height, text);
}

void DebugOverlay::SetLabelDrawer(LabelDrawer drawer) { labelDrawer = std::move(drawer); }

void DebugOverlay::Reset()
{
    Entries().clear();
    nextId = 1;
}

} // namespace engine
