/*
 * Lends out clones of one template and finds waiting ones again through handles, which also show
 * when an object no longer exists.
 */
#include "globe/ObjectPool.h"

#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

size_t ObjectPool::Size() const
{
    return size_t(std::count_if(objects.begin(), objects.end(), [](const auto& handle) { return bool(handle); }));
}

void ObjectPool::End(engine::SceneObject& object)
{
    if (auto* pooled = object.GetComponent<PooledObject>())
        pooled->End();
    else
        engine::SceneObject::Destroy(object);
}

void ObjectPool::Use(const std::string& templatePath)
{
    if (templatePath == path)
        return;
    path = templatePath;
    // Only the handles are dropped here; the objects themselves are not destroyed.
    objects.clear();
}

PooledObject* ObjectPool::Waiting(const engine::Node& parent)
{
    // Empty handles go first, because the loop below uses each pointer unchecked.
    std::erase_if(objects, [](const auto& handle) { return !handle; });
    for (const auto& handle : objects)
        if (PooledObject* pooled = handle.Get(); pooled->Waiting() && pooled->GetNode().Parent() == &parent)
            return pooled;
    return nullptr;
}

engine::SceneObject* ObjectPool::Clone(engine::Node& parent)
{
    if (path.empty())
        return nullptr;
    engine::SceneObject* clone = engine::Resources::Instantiate(path, &parent);
    if (!clone)
        return nullptr;
    auto& pooled = clone->AddComponent<PooledObject>();
    // Recorded before Take places the clone, so the placing is not part of the recorded state.
    pooled.Record();
    objects.emplace_back(pooled);
    return clone;
}

} // namespace game
