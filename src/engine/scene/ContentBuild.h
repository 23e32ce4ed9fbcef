#pragma once

#include "engine/base/Handle.h"

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Node;
class Scene;
class SceneObject;

// One pass of building objects from a content file. Callbacks are held back while the trees are built;
// references between objects are resolved at the end, before anything is awakened.
//
// An object: {"name": "...", "active": true, "layer": "Default", "tag": "...", "position": [x,y,z],
//   "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z], "template": "path",
//   "components": [{"type": "TypeName", "enabled": true, <fields>...}], "children": [objects]}
class ContentBuild {
public:
    // Objects nest at most this deep, templates included: deeper trees would exhaust the stack.
    static constexpr int MaxDepth = 256;

    explicit ContentBuild(std::string file);
    // A pass over a template built inside outer: it carries on outer's chain of templates and depth.
    ContentBuild(std::string templatePath, const ContentBuild& outer);
    // A pass over a template built on its own.
    static ContentBuild ForTemplate(std::string templatePath);
    ~ContentBuild();
    ContentBuild(const ContentBuild&) = delete;
    ContentBuild& operator=(const ContentBuild&) = delete;

    // Builds an object and its subtree under parent, or as a root of scene. Null when the entry is bad.
    SceneObject* BuildObject(const nlohmann::json& entry, Node* parent, Scene* scene);
    // Resolves references and leaves the built trees ready to awaken.
    void Finish();
    // A nested pass (a template inside a file) finishes into its outer pass: its objects stay held
    // back until the outer pass finishes.
    void FinishInto(ContentBuild& outer);
    const std::vector<SceneObject*>& Roots() const { return roots; }
    int Errors() const { return errors; }
    const std::string& File() const { return file; }
    // The templates being built around this pass, outermost first; this pass's own template last.
    const std::vector<std::string>& TemplateChain() const { return chain; }

    void Error(const std::string& where, const std::string& problem);
    // Objects that references written "#n" name, by n (a copy's re-pointed references).
    void LinkObjects(std::vector<Handle<SceneObject>> objects) { links = std::move(objects); }
    void AddReference(SceneObject& self, std::string path, std::string where, std::function<bool(SceneObject&)> bind);

private:
    struct Reference {
        SceneObject* self;
        std::string path;
        std::string where;
        std::function<bool(SceneObject&)> bind;
    };

    ContentBuild(std::string file, std::vector<std::string> chain, int depth);
    SceneObject* BuildTree(const nlohmann::json& entry, Node* parent, Scene* scene, const std::string& where);
    SceneObject* BuildNode(const nlohmann::json& entry, Node* parent, Scene* scene, const std::string& where);
    SceneObject* BuildFromTemplate(const nlohmann::json& entry, Node* parent, Scene* scene, const std::string& where);
    void ApplyObjectKeys(const nlohmann::json& entry, SceneObject& object, const std::string& where);
    void BuildComponents(const nlohmann::json& list, SceneObject& object, const std::string& where);
    SceneObject* Resolve(const Reference& reference) const;
    void ResolveReferences();

    std::string file;
    std::vector<std::string> chain;
    int depth = 0;
    bool depthReported = false;
    std::vector<SceneObject*> roots;
    bool finished = false;
    std::vector<Reference> references;
    std::vector<Handle<SceneObject>> links;
    int errors = 0;
};

} // namespace engine
