#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Handle.h"

namespace engine {

class ContentBuild;
class FieldWriter;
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
    // Count copies under parent, in order, the original's fields written once for all of them: a list's
    // rows cost their reading only.
    static std::vector<SceneObject*> Instantiate(const SceneObject& original, Node* parent, size_t count);

private:
    struct WrittenComponent;
    // One object of the original as written, with its children.
    struct Written {
        const SceneObject* source = nullptr;
        std::vector<WrittenComponent> components;
        std::vector<Written> children;
        Written();
        Written(Written&&) noexcept;
        ~Written();
    };
    using Copies = std::map<const SceneObject*, SceneObject*>;

    ObjectCopy() = default;
    Written Write(const SceneObject& source, const std::string& file, const std::string& path);
    SceneObject& Build(const Written& written, Node* parent, const std::string& parentPath, ContentBuild& build, Copies& copies) const;
    std::vector<Handle<SceneObject>> Relinked(const Copies& copies) const;

    // The objects the written fields refer to, as "#n"; re-pointed for each copy once its tree is built.
    std::vector<Handle<SceneObject>> referenced;
};

} // namespace engine
