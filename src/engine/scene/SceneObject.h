#pragma once

#include "engine/base/CachedCast.h"
#include "engine/base/Handle.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scene;

// A named object of the scene graph: a node, an active flag, a layer, a tag and components.
// Objects are owned by the runtime; Destroy defers the removal to the end of the frame.
class SceneObject : public Tracked {
public:
    // A new active object: under parent when given, else a root of scene (the active scene when null).
    static SceneObject& Create(std::string name, Node* parent = nullptr, Scene* scene = nullptr);
    static void Destroy(SceneObject& object);
    ~SceneObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    Node& GetNode() { return node; }
    const Node& GetNode() const { return node; }
    Scene* GetScene() const;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);
    bool PendingRemoval() const { return pendingRemoval; }

    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }
    void SetLayerRecursively(int value);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Adopt(std::move(owned));
        return component;
    }
    // Adds a component made elsewhere (by the content loader from a registered type name).
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components)
            if (auto* t = CachedCast<T>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : components)
            if (auto* t = CachedCast<T>(c.get()))
                found.push_back(t);
        return found;
    }
    // Depth first through this object and its descendants; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (const Node* child : node.Children())
            if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // The same into the caller's list, emptied first, so a list kept from frame to frame allocates nothing.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const
    {
        found.clear();
        CollectInChildren(found, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Node* n = &node; n; n = n->Parent())
            if (auto* t = n->Object().GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Internal to the engine: the runtime's bookkeeping.
    int RootIndex() const;
    void SetRootIndex(int index);
    void OnParentChanged(Scene* previousScene);
    // Runs the callbacks held back while this tree was built, depth first.
    void Awaken();

    struct Key {
    private:
        friend class SceneObject;
        Key() = default;
    };
    SceneObject(Key, std::string name);

private:
    friend class Runtime;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy)
            return;
        for (const auto& c : components)
            if (auto* t = CachedCast<T>(c.get()))
                found.push_back(t);
        for (const Node* child : node.Children())
            child->Object().CollectInChildren(found, includeInactive);
    }

    void Adopt(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void NotifyActivation(bool nowActive);
    void MarkPendingRemoval();
    bool ParentActive() const;

    std::string name;
    Node node;
    Scene* scene = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool pendingRemoval = false;
    bool building = false;
    size_t runtimeIndex = 0;
};

} // namespace engine
