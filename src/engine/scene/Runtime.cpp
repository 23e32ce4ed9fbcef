#include "engine/scene/Runtime.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameSystems.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace engine {

Runtime* Runtime::current = nullptr;
FrameSystems* Runtime::frameSystems = nullptr;

Runtime::Runtime()
{
    if (current)
        Log::Error("A second runtime was made while one exists");
    current = this;
}

Runtime::~Runtime()
{
    for (auto& object : objects)
        if (!object->GetNode().Parent() && !object->PendingRemoval())
            SceneObject::Destroy(*object);
    RemovePending();
    sequences.Collect();
    objects.clear();
    current = nullptr;
}

Runtime& Runtime::Get() { return *current; }

void Runtime::Step(float realSeconds)
{
    Time::BeginFrame(realSeconds);
    if (frameSystems)
        frameSystems->BeginFrame();
    RunHooks(Phase::Input);
    scenes.Advance();
    BeginPending();
    TickAll();
    if (frameSystems)
        frameSystems->Update();
    RunHooks(Phase::Update);
    LateTickAll();
    sequences.ResumeWaiting();
    RemovePending();
    if (frameSystems)
        frameSystems->Render();
    RunHooks(Phase::Render);
    sequences.ResumeEndOfFrame();
}

SceneObject& Runtime::Own(std::unique_ptr<SceneObject> object)
{
    SceneObject& owned = *object;
    owned.runtimeIndex = objects.size();
    objects.push_back(std::move(object));
    if (!holds.empty()) {
        owned.building = true;
        holds.back().push_back(&owned);
    }
    return owned;
}

void Runtime::PushHold() { holds.emplace_back(); }

void Runtime::PopHold()
{
    std::vector<SceneObject*> released = std::move(holds.back());
    holds.pop_back();
    if (!holds.empty()) {
        holds.back().insert(holds.back().end(), released.begin(), released.end());
        return;
    }
    for (SceneObject* object : released)
        object->building = false;
}

void Runtime::Register(Component& component)
{
    component.runtimeIndex = components.size();
    components.push_back(&component);
    steps.push_back(0);
}

void Runtime::Unregister(Component& component)
{
    const size_t index = component.runtimeIndex;
    SetStep(index, 0);
    components[index] = components.back();
    components[index]->runtimeIndex = index;
    components.pop_back();
    steps[index] = steps.back();
    steps.pop_back();
    // Frees the frames of its stopped sequences while the component still exists.
    sequences.Collect();
}

void Runtime::RefreshSteps(const Component& c)
{
    const bool live = c.isShown && !c.pendingRemoval && !c.object->pendingRemoval;
    const uint8_t state = live ? (c.hasBegun ? Ready : ToBegin) : 0;
    SetStep(c.runtimeIndex, uint8_t((steps[c.runtimeIndex] & ~(Ready | ToBegin)) | state));
}

void Runtime::LeaveOut(const Component& c, uint8_t step) { SetStep(c.runtimeIndex, steps[c.runtimeIndex] | step); }

void Runtime::SetStep(size_t index, uint8_t entry)
{
    const auto lateDue = [](uint8_t e) { return (e & (Ready | NoLateTick)) == Ready; };
    uint8_t& old = steps[index];
    toBegin = toBegin - bool(old & ToBegin) + bool(entry & ToBegin);
    lateTickDue = lateTickDue - lateDue(old) + lateDue(entry);
    old = entry;
    ++stepChanges;
}

void Runtime::QueueRemoval(SceneObject& object) { objectRemovals.emplace_back(object); }

void Runtime::QueueRemoval(Component& component) { componentRemovals.emplace_back(component); }

Runtime::HookId Runtime::AddHook(Phase phase, std::function<void()> hook)
{
    hooks.push_back({nextHook, phase, std::move(hook)});
    return nextHook++;
}

void Runtime::RemoveHook(HookId id)
{
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; }), hooks.end());
}

void Runtime::RunHooks(Phase phase)
{
    for (size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].phase == phase)
            hooks[i].run();
}

void Runtime::BeginPending()
{
    // Components begun here may add more; those begin in this same pass.
    for (size_t i = 0; toBegin > 0 && i < components.size(); ++i) {
        if (!(steps[i] & ToBegin))
            continue;
        Component& c = *components[i];
        if (c.IsActiveAndEnabled()) {
            c.hasBegun = true;
            RefreshSteps(c);
            c.OnBegin();
        }
    }
}

namespace {

// The step bytes from at, eight in one word (the first in the lowest byte); bytes past the end read as zero.
uint64_t StepWord(const std::vector<uint8_t>& steps, size_t at)
{
    static_assert(std::endian::native == std::endian::little, "the passes read step bytes in memory order");
    uint64_t word = 0;
    if (at + sizeof word <= steps.size())
        std::memcpy(&word, steps.data() + at, sizeof word);
    else
        for (size_t k = at; k < steps.size(); ++k)
            word |= uint64_t(steps[k]) << (8 * (k - at));
    return word;
}

// Bit 0 of each byte is set where that entry is Ready (bit 0) without the Skip bit.
template <uint8_t Skip>
uint64_t DueBytes(uint64_t word)
{
    constexpr uint64_t Ones = 0x0101010101010101;
    return word & ~(word >> std::countr_zero(Skip)) & Ones;
}

// The bytes of a word after the byte at (0 to 7).
uint64_t BytesAfter(size_t at) { return at >= 7 ? 0 : ~uint64_t(0) << (8 * (at + 1)); }

} // namespace

template <void (Component::*Call)(), uint8_t Skip>
void Runtime::RunPass()
{
    // The step bytes are read eight at a time, so components that leave the step out cost next to nothing,
    // and read again when a call changed any entry (it may have hidden or shown a later component). The
    // one due a few places on is fetched meanwhile: reaching each component in memory is what the passes
    // wait for. Components added during the pass wait for the next frame.
    static_assert(Ready == 1, "the due bit of each step byte is its lowest");
    constexpr size_t Ahead = 16;
    const size_t count = components.size();
    for (size_t base = 0; base < count && base < steps.size(); base += sizeof(uint64_t)) {
        uint64_t due = DueBytes<Skip>(StepWord(steps, base));
        while (due != 0) {
            const size_t at = size_t(std::countr_zero(due)) / 8;
            const size_t i = base + at;
            if (i >= count || i >= components.size())
                break;
            if (const size_t next = i + Ahead; next < components.size() && (steps[next] & (Ready | Skip)) == Ready)
                __builtin_prefetch(components[next]);
            const uint64_t seen = stepChanges;
            (components[i]->*Call)();
            due &= due - 1;
            if (stepChanges != seen)
                due = DueBytes<Skip>(StepWord(steps, base)) & BytesAfter(at);
        }
    }
}

void Runtime::TickAll() { RunPass<&Component::Tick, NoTick>(); }

void Runtime::LateTickAll()
{
    // Most types have no LateTick: with none due the pass reads nothing.
    if (lateTickDue > 0)
        RunPass<&Component::LateTick, NoLateTick>();
}

void Runtime::FlushRemovals() { RemovePending(); }

void Runtime::RemovePending()
{
    // Removal callbacks may destroy more; keep going until nothing is left.
    while (!componentRemovals.empty() || !objectRemovals.empty()) {
        auto componentBatch = std::exchange(componentRemovals, std::move(spareComponentRemovals));
        for (const auto& handle : componentBatch)
            if (Component* c = handle.Get(); c && !c->object->pendingRemoval)
                DeleteComponent(*c);
        componentBatch.clear();
        spareComponentRemovals = std::move(componentBatch);
        auto objectBatch = std::exchange(objectRemovals, std::move(spareObjectRemovals));
        for (const auto& handle : objectBatch)
            if (SceneObject* o = handle.Get())
                DeleteTree(*o);
        objectBatch.clear();
        spareObjectRemovals = std::move(objectBatch);
    }
}

void Runtime::DeleteComponent(Component& c)
{
    sequences.StopAll(c);
    c.RunHide();
    if (c.isCreated)
        c.OnRemoved();
    sequences.Collect();
    Unregister(c);
    auto& list = c.object->components;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == &c; });
    list.erase(it);
}

void Runtime::DeleteTree(SceneObject& root)
{
    std::vector<SceneObject*> tree = std::move(spareTree);
    std::vector<SceneObject*> stack = std::move(spareStack);
    tree.clear();
    stack.assign(1, &root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        const auto& children = o->GetNode().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->Object());
    }
    for (SceneObject* o : tree)
        for (auto& c : o->components) {
            sequences.StopAll(*c);
            c->RunHide();
        }
    for (SceneObject* o : tree)
        for (auto& c : o->components)
            if (c->isCreated)
                c->OnRemoved();
    sequences.Collect();
    if (Scene* s = root.GetScene(); s && !root.GetNode().Parent())
        s->RemoveRoot(root);
    root.GetNode().Detach();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        DeleteObject(**it);
    spareTree = std::move(tree);
    spareStack = std::move(stack);
}

void Runtime::DeleteObject(SceneObject& object)
{
    for (auto& c : object.components)
        Unregister(*c);
    object.GetNode().children.clear();
    const size_t index = object.runtimeIndex;
    std::unique_ptr<SceneObject> doomed = std::move(objects[index]);
    if (index + 1 != objects.size()) {
        objects[index] = std::move(objects.back());
        objects[index]->runtimeIndex = index;
    }
    objects.pop_back();
}

void Runtime::AppPause(bool paused)
{
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->isShown)
            components[i]->OnAppPause(paused);
}

void Runtime::AppQuit()
{
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->isShown)
            components[i]->OnAppQuit();
}

} // namespace engine
