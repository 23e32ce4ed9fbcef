#pragma once

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SequenceScheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class FrameSystems;
class SceneObject;

// Owns every scene object and runs the frame:
//   1. time, the frame's input, the Input hooks, scene loads in progress;
//   2. OnBegin of components not yet begun, then Tick of every active component;
//   3. the engine's systems (clips, tweens, particles, triggers, sound), the Update hooks, then
//      LateTick of every active component;
//   4. waiting sequences resume;
//   5. deferred removals;
//   6. the cameras, then the Render hooks;
//   7. sequences waiting for the end of the frame resume.
// One runtime exists at a time; tests make one per test.
class Runtime {
public:
    enum class Phase { Input, Update, Render };

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Get();
    static bool Exists() { return current != nullptr; }
    // The facilities every runtime's frame runs (none until installed; null uninstalls them).
    static void SetFrameSystems(FrameSystems* systems) { frameSystems = systems; }

    void Step(float realSeconds);
    // Removes what Destroy marked, outside a frame.
    void FlushRemovals();
    void AppPause(bool paused);
    void AppQuit();

    SceneManager& Scenes() { return scenes; }
    SequenceScheduler& Sequences() { return sequences; }

    using HookId = uint64_t;
    HookId AddHook(Phase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    // While a hold is open, new objects keep their callbacks back, so a whole tree exists before its
    // first OnCreate. Closing the innermost hold hands its objects to the next one out, or releases
    // them (their callbacks still wait for Awaken).
    void PushHold();
    void PopHold();

    size_t ObjectCount() const { return objects.size(); }
    size_t ComponentCount() const { return components.size(); }

    // Every component of type T in the loaded scenes, scene by scene, depth first in child order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

private:
    friend class SceneObject;
    friend class Component;

    SceneObject& Own(std::unique_ptr<SceneObject> object);
    void Register(Component& component);
    void Unregister(Component& component);
    // Keeps the component's entry in the frame's passes in step with its begun, shown and removal
    // state, so the passes read one byte a component instead of the component and its object.
    void RefreshSteps(const Component& component);
    // The component's type leaves the step out (its empty default ran): the passes skip it from now on.
    void LeaveOut(const Component& component, uint8_t step);
    // Sets a component's entry, keeping the counts of entries waiting to begin and due for LateTick.
    // Every change of an entry (removals too) goes through here.
    void SetStep(size_t index, uint8_t entry);
    void QueueRemoval(SceneObject& object);
    void QueueRemoval(Component& component);
    void RunHooks(Phase phase);
    void BeginPending();
    // Calls the step of every component begun and shown whose type does not leave it out (Skip).
    template <void (Component::*Call)(), uint8_t Skip>
    void RunPass();
    void TickAll();
    void LateTickAll();
    void RemovePending();
    void DeleteTree(SceneObject& object);
    void DeleteObject(SceneObject& object);
    void DeleteComponent(Component& component);

    struct Hook {
        HookId id;
        Phase phase;
        std::function<void()> run;
    };

    static Runtime* current;
    static FrameSystems* frameSystems;

    SequenceScheduler sequences;
    SceneManager scenes;
    std::vector<std::unique_ptr<SceneObject>> objects;
    // Bits of a component's entry in steps.
    static constexpr uint8_t Ready = 1;      // begun, shown, neither it nor its object removed
    static constexpr uint8_t NoTick = 2;     // its type has no Tick
    static constexpr uint8_t NoLateTick = 4; // its type has no LateTick
    static constexpr uint8_t ToBegin = 8;    // shown and not removed, not begun yet

    std::vector<Component*> components;
    std::vector<uint8_t> steps; // beside components, index for index
    std::vector<Handle<SceneObject>> objectRemovals;
    std::vector<Handle<Component>> componentRemovals;
    // Storage of the removal step's lists, kept so a frame that removes something allocates nothing.
    std::vector<Handle<SceneObject>> spareObjectRemovals;
    std::vector<Handle<Component>> spareComponentRemovals;
    std::vector<SceneObject*> spareTree;
    std::vector<SceneObject*> spareStack;
    std::vector<Hook> hooks;
    std::vector<std::vector<SceneObject*>> holds;
    HookId nextHook = 1;
    size_t toBegin = 0;     // entries with ToBegin
    size_t lateTickDue = 0; // entries Ready without NoLateTick
    uint64_t stepChanges = 0; // entries set, so a pass knows when to read them again
};

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> found;
    for (const Scene* scene : scenes.LoadedScenes())
        for (const SceneObject* root : scene->Roots()) {
            auto part = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), part.begin(), part.end());
        }
    return found;
}

} // namespace engine
