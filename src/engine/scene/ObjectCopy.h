#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Handle.h"

namespace engine {

class ContentBuild;
class Node;
class SceneObject;

// A copy of a live object tree: every object with its name, active flag, layer, tag and local transform,
// every component made by its registered type and given its fields through WriteFields and ReadFields.
// References to objects inside the copied tree are re-pointed to their copies; references outside it are
// kept. Callbacks are held back until the whole copy is built, as for a content file.
class ObjectCopy {
public:
    // The copy under parent (a root of the active scene when null), awakened when active.
    static SceneObject* Instantiate(const SceneObject& original, Node* parent = nullptr);

private:
    explicit ObjectCopy(ContentBuild& build) : build(build) {}
    SceneObject& CopyTree(const SceneObject& source, Node* parent);
    void CopyComponents(const SceneObject& source, SceneObject& copy);
    std::vector<Handle<SceneObject>> Relinked() const;

    ContentBuild& build;
    std::map<const SceneObject*, SceneObject*> copies;
    // The objects the written fields refer to, as "#n"; re-pointed once the tree is built.
    std::vector<Handle<SceneObject>> referenced;
};

} // namespace engine
