#include "engine/scene/SceneObject.h"

#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// A copy of a node's children to walk while activation callbacks may add or remove children. The
// copies' storage is kept for the next walk (one list per level of nesting), so switching an object on
// or off in a steady frame allocates nothing.
class ChildrenCopy {
public:
    explicit ChildrenCopy(const std::vector<Node*>& children) : list(Take())
    {
        list.assign(children.begin(), children.end());
    }
    ~ChildrenCopy()
    {
        list.clear();
        Spare().push_back(std::move(list));
    }
    ChildrenCopy(const ChildrenCopy&) = delete;
    ChildrenCopy& operator=(const ChildrenCopy&) = delete;

    const std::vector<Node*>& Nodes() const { return list; }

private:
    static std::vector<std::vector<Node*>>& Spare()
    {
        thread_local std::vector<std::vector<Node*>> spare;
        return spare;
    }
    static std::vector<Node*> Take()
    {
        std::vector<std::vector<Node*>>& spare = Spare();
        if (spare.empty())
            return {};
        std::vector<Node*> taken = std::move(spare.back());
        spare.pop_back();
        return taken;
    }

    std::vector<Node*> list;
};

} // namespace

SceneObject::SceneObject(Key, std::string name) : name(std::move(name)), node(*this) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, Node* parent, Scene* scene)
{
    Runtime& runtime = Runtime::Get();
    SceneObject& object = runtime.Own(std::make_unique<SceneObject>(Key {}, std::move(name)));
    if (parent) {
        object.node.Attach(parent, parent->ChildCount());
        object.activeInHierarchy = parent->Object().activeInHierarchy;
        object.building = object.building || parent->Object().building;
    } else {
        object.scene = scene ? scene : &runtime.Scenes().ActiveScene();
        object.scene->AddRoot(object);
    }
    return object;
}

void SceneObject::Destroy(SceneObject& object)
{
    if (object.pendingRemoval)
        return;
    object.MarkPendingRemoval();
    Runtime::Get().QueueRemoval(object);
}

void SceneObject::MarkPendingRemoval()
{
    pendingRemoval = true;
    for (const auto& c : components)
        Runtime::Get().RefreshSteps(*c);
    for (Node* child : node.Children())
        child->Object().MarkPendingRemoval();
}

Scene* SceneObject::GetScene() const
{
    const SceneObject* top = this;
    while (top->node.Parent())
        top = &top->node.Parent()->Object();
    return top->scene;
}

bool SceneObject::ParentActive() const { return !node.Parent() || node.Parent()->Object().activeInHierarchy; }

void SceneObject::SetActive(bool active)
{
    if (activeSelf == active)
        return;
    activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy()
{
    const bool now = activeSelf && ParentActive();
    if (now == activeInHierarchy)
        return;
    activeInHierarchy = now;
    if (!building)
        NotifyActivation(now);
    // Children may be added or removed by the callbacks above; walk a copy.
    const ChildrenCopy children(node.Children());
    for (Node* child : children.Nodes())
        child->Object().RefreshActiveInHierarchy();
}

void SceneObject::NotifyActivation(bool nowActive)
{
    for (size_t i = 0; i < components.size() && activeInHierarchy == nowActive; ++i) {
        Component& c = *components[i];
        if (nowActive) {
            c.RunCreateAndShow();
        } else {
            Runtime::Get().Sequences().StopAll(c);
            c.RunHide();
        }
    }
}

void SceneObject::Awaken()
{
    building = false;
    if (!activeInHierarchy)
        return;
    NotifyActivation(true);
    const ChildrenCopy children(node.Children());
    for (Node* child : children.Nodes())
        child->Object().Awaken();
}

void SceneObject::SetLayerRecursively(int value)
{
    layer = value;
    for (Node* child : node.Children())
        child->Object().SetLayerRecursively(value);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component)
{
    Component& added = *component;
    Adopt(std::move(component));
    return added;
}

void SceneObject::Adopt(std::unique_ptr<Component> component)
{
    Component& added = *component;
    added.Attach(*this);
    components.push_back(std::move(component));
    Runtime::Get().Register(added);
    if (!building && activeInHierarchy && !pendingRemoval)
        added.RunCreateAndShow();
}

int SceneObject::RootIndex() const
{
    const Scene* s = GetScene();
    if (!s)
        return 0;
    const auto& roots = s->Roots();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == this)
            return int(i);
    return 0;
}

void SceneObject::SetRootIndex(int index)
{
    if (!scene)
        return;
    scene->RemoveRoot(*this);
    scene->AddRoot(*this, index);
}

void SceneObject::OnParentChanged(Scene* previousScene)
{
    if (node.Parent()) {
        if (scene)
            scene->RemoveRoot(*this);
        scene = nullptr;
    } else {
        scene = previousScene ? previousScene : &Runtime::Get().Scenes().ActiveScene();
        scene->AddRoot(*this);
    }
    RefreshActiveInHierarchy();
}

} // namespace engine
