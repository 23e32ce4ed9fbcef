/*
 * Takes a snapshot of a newly built clone's tree and later rewinds the clone to it for another
 * use. Record has to come first, since Restore and Show work from its lists; a reuse then runs
 * End, a wait until Waiting is true, Restore and Show.
 */
#include "globe/PooledObject.h"

#include "globe/PoolRestart.h"

#include "engine/base/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void PooledObject::Record()
{
    fresh.clear();
    restarts.clear();
    RecordTree(Object());
}

void PooledObject::RecordTree(engine::SceneObject& object)
{
    const engine::Node& node = object.GetNode();
    fresh.push_back({engine::Handle<engine::SceneObject>(object), node.LocalPosition(), node.LocalRotation(), node.LocalScale(),
        object.ActiveSelf()});
    for (const auto& component : object.Components())
        if (engine::CachedCast<PoolRestart>(component.get()))
            restarts.emplace_back(component.get());
    for (engine::Node* child : node.Children())
        RecordTree(child->Object());
}

bool PooledObject::Waiting() const
{
    return !out && endedFrame < engine::Time::frameCount && !Object().PendingRemoval();
}

void PooledObject::End()
{
    out = false;
    endedFrame = engine::Time::frameCount;
    Object().SetActive(false);
}

void PooledObject::Restore()
{
    for (const Fresh& entry : fresh)
        if (engine::SceneObject* object = entry.object.Get()) {
            engine::Node& node = object->GetNode();
            node.SetLocalPosition(entry.position);
            node.SetLocalRotation(entry.rotation);
            node.SetLocalScale(entry.scale);
            // The root's flag is left alone so that the tree stays hidden until Show.
            if (object != &Object())
                object->SetActive(entry.active);
        }
}

void PooledObject::Show()
{
    out = true;
    Object().SetActive(true);
    // Told only after the root is active, because the active test would fail for the whole tree
    // while it is hidden.
    for (const auto& handle : restarts)
        if (auto* restart = engine::CachedCast<PoolRestart>(handle.Get()); restart && handle->IsActiveAndEnabled())
            restart->OnTakenAgain();
}

} // namespace game
