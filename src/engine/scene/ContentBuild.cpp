/*
 * Turns JSON entries into live scene objects while a hold on the runtime keeps their callbacks
 * back. Building runs depth first: an object is created, or built from a template, then gets its
 * own keys, its components and its children. References met while component fields are read are
 * only queued, because their targets may not exist yet; Finish binds them and then releases the
 * hold. Bad input is logged and counted, and the build goes on with what remains.
 */
#include "engine/scene/ContentBuild.h"

#include "engine/base/JsonNumbers.h"
#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// The list is checked before out is written, so a bad value leaves out as it was.
bool ReadVec3(const json& value, Vec3& out)
{
    if (!IsNumberList(value, 3))
        return false;
    out = Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    return true;
}

} // namespace

ContentBuild::ContentBuild(std::string file) : ContentBuild(std::move(file), {}, 0) {}

// Copies the outer chain, then appends its own path, so siblings in the outer pass don't see this
// template as an ancestor. Depth carries on from the outer pass's current level: made while a top
// entry is being built (outer depth 1), the nested pass starts at 2.
ContentBuild::ContentBuild(std::string templatePath, const ContentBuild& outer)
    : ContentBuild(templatePath, outer.chain, outer.depth + 1)
{
    chain.push_back(std::move(templatePath));
}

ContentBuild ContentBuild::ForTemplate(std::string templatePath)
{
    // The chain starts with the template's own path, so an entry inside it that names the same
    // template is caught as a cycle at once.
    return ContentBuild(templatePath, {templatePath}, 0);
}

ContentBuild::ContentBuild(std::string file, std::vector<std::string> chain, int depth)
    : file(std::move(file)), chain(std::move(chain)), depth(depth)
{
    // The other constructors delegate to this one, so a pass takes exactly one hold, which either
    // Finish or the destructor gives back.
    Runtime::Get().PushHold();
}

ContentBuild::~ContentBuild()
{
    // A pass dropped before Finish still gives its hold back; its queued references are then never
    // bound.
    if (!finished)
        Runtime::Get().PopHold();
}

void ContentBuild::Error(const std::string& where, const std::string& problem)
{
    ++errors;
    Log::Error(file + ": " + where + ": " + problem);
}

SceneObject* ContentBuild::BuildObject(const json& entry, Node* parent, Scene* scene)
{
    const std::string where = parent ? parent->Path() : std::string();
    SceneObject* root = BuildTree(entry, parent, scene, where);
    // Only the top object of a call becomes a root. Descendants go through BuildTree directly, so
    // "/Name" paths can't start at them.
    if (root)
        roots.push_back(root);
    return root;
}

SceneObject* ContentBuild::BuildTree(const json& entry, Node* parent, Scene* scene, const std::string& parentWhere)
{
    // Entries are built at depths 0 to 255 and refused at 256. The flag keeps a wide tree from
    // logging the same problem for each skipped branch of this pass.
    if (depth >= MaxDepth) {
        if (!depthReported)
            Error(parentWhere.empty() ? "/" : parentWhere,
                "objects nest deeper than " + std::to_string(MaxDepth) + " levels; the deeper ones are skipped");
        depthReported = true;
        return nullptr;
    }
    // The depth is a member and not a parameter so that a nested template pass, made from this one
    // during BuildNode, can read the current level.
    ++depth;
    SceneObject* object = BuildNode(entry, parent, scene, parentWhere);
    --depth;
    return object;
}

SceneObject* ContentBuild::BuildNode(const json& entry, Node* parent, Scene* scene, const std::string& parentWhere)
{
    if (!entry.is_object()) {
        Error(parentWhere.empty() ? "/" : parentWhere, "an object entry must be a JSON object");
        return nullptr;
    }
    const auto nameIt = entry.find("name");
    if (nameIt == entry.end() || !nameIt->is_string()) {
        Error(parentWhere + "/?", "key 'name' is missing or not a string");
        return nullptr;
    }
    const std::string where = parentWhere + "/" + nameIt->get<std::string>();

    // Both ways lead into the same steps below, so an entry that uses a template overrides the
    // template's values with its own keys and adds its components and children to those the
    // template made.
    SceneObject* object = entry.contains("template") ? BuildFromTemplate(entry, parent, scene, where)
                                                     : &SceneObject::Create(nameIt->get<std::string>(), parent, scene);
    // When the template fails, the entry's own components and children are dropped with it.
    if (!object)
        return nullptr;
    ApplyObjectKeys(entry, *object, where);
    if (const auto c = entry.find("components"); c != entry.end())
        BuildComponents(*c, *object, where);
    if (const auto children = entry.find("children"); children != entry.end()) {
        if (!children->is_array())
            Error(where, "key 'children' must be a list");
        else
            for (const auto& child : *children)
                BuildTree(child, &object->GetNode(), scene, where);
    }
    return object;
}

SceneObject* ContentBuild::BuildFromTemplate(const json& entry, Node* parent, Scene* scene, const std::string& where)
{
    const json& path = entry["template"];
    // Checked before loading, so a cycle ends here and not in endless nesting. With the chain a, b
    // and an entry naming a, the message reads "a -> b -> a".
    if (path.is_string() && std::find(chain.begin(), chain.end(), path.get<std::string>()) != chain.end()) {
        std::string cycle;
        for (const std::string& link : chain)
            cycle += link + " -> ";
        Error(where, "template cycle " + cycle + path.get<std::string>());
        return nullptr;
    }
    const Template* source = path.is_string() ? Template::Load(path.get<std::string>()) : nullptr;
    if (!source) {
        Error(where, "key 'template' does not name a loadable template");
        return nullptr;
    }
    SceneObject* object = source->Build(*this, parent, scene);
    // The entry's name replaces the one from the template, so paths in the outer file find the
    // object under the name written there.
    if (object)
        object->SetName(entry["name"].get<std::string>());
    return object;
}

void ContentBuild::ApplyObjectKeys(const json& entry, SceneObject& object, const std::string& where)
{
    static const std::set<std::string> known {"name", "active", "layer", "tag", "position", "rotation", "scale",
        "template", "components", "children"};
    // An unknown key is reported but doesn't stop the known ones from being applied. A new object
    // key must be added to this set as well as handled below.
    for (const auto& [key, value] : entry.items())
        if (!known.count(key))
            Error(where, "unknown key '" + key + "'");
    Node& node = object.GetNode();
    Vec3 v;
    if (const auto it = entry.find("active"); it != entry.end()) {
        if (it->is_boolean())
            object.SetActive(it->get<bool>());
        else
            Error(where, "key 'active' must be true or false");
    }
    if (const auto it = entry.find("layer"); it != entry.end()) {
        if (it->is_string())
            object.SetLayer(Layers::NameToLayer(it->get<std::string>()));
        else
            Error(where, "key 'layer' must be a layer name");
    }
    if (const auto it = entry.find("tag"); it != entry.end() && it->is_string())
        object.SetTag(it->get<std::string>());
    // Each key is paired with the setter for its local value, so the loop below can share one
    // check and one message among the three.
    const std::pair<const char*, std::function<void(Vec3)>> transforms[] = {
        {"position", [&](Vec3 p) { node.SetLocalPosition(p); }},
        {"rotation", [&](Vec3 r) { node.SetLocalEulerAngles(r); }},
        {"scale", [&](Vec3 s) { node.SetLocalScale(s); }},
    };
    for (const auto& [key, apply] : transforms) {
        const auto it = entry.find(key);
        if (it == entry.end())
            continue;
        if (ReadVec3(*it, v))
            apply(v);
        else
            Error(where, std::string("key '") + key + "' must be a list of three numbers");
    }
}

void ContentBuild::BuildComponents(const json& list, SceneObject& object, const std::string& where)
{
    if (!list.is_array()) {
        Error(where, "key 'components' must be a list");
        return;
    }
    // A bad component entry is skipped alone; the rest of the list is still built.
    for (const auto& entry : list) {
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || type == entry.end() || !type->is_string()) {
            Error(where, "a component needs a key 'type'");
            continue;
        }
        const std::string typeName = type->get<std::string>();
        auto component = ComponentRegistry::Make(typeName);
        if (!component) {
            Error(where, "unknown component type '" + typeName + "'");
            continue;
        }
        // The component joins its object and gets its enabled state before its fields are read, so
        // ReadFields already runs on an attached component.
        Component& added = object.AddComponent(std::move(component));
        if (const auto e = entry.find("enabled"); e != entry.end() && e->is_boolean())
            added.SetEnabled(e->get<bool>());
        FieldReader fields(entry, file + ": " + where + " [" + typeName + "]", this, &object);
        NoThrow(file + ": " + where + " [" + typeName + "]", [&] { added.ReadFields(fields); });
        // Must follow ReadFields, which is what marks keys as used. The two ignored keys were
        // consumed here and not through the reader.
        fields.ReportUnknown({"type", "enabled"});
    }
}

void ContentBuild::AddReference(SceneObject& self, std::string path, std::string where, std::function<bool(SceneObject&)> bind)
{
    // The bind function runs only in ResolveReferences, so whatever it captures by reference, such
    // as a component's handle field, must stay in place until then.
    references.push_back({&self, std::move(path), std::move(where), std::move(bind)});
}

// Tries the forms in order: "." for the object itself, "#n" for a linked object, "/Root/..." from
// this pass's roots, and otherwise a path relative to the object that holds the reference.
SceneObject* ContentBuild::Resolve(const Reference& r) const
{
    if (r.path == ".")
        return r.self;
    if (size_t index = 0; !links.empty() && r.path.size() > 1 && r.path[0] == '#') {
        const char* end = r.path.data() + r.path.size();
        // The whole rest of the text must be digits: "#3" takes links[3], while "#3a" falls
        // through and is looked up as a relative path. A number past the end gives null without
        // trying it as a path.
        if (std::from_chars(r.path.data() + 1, end, index).ptr == end)
            return index < links.size() ? links[index].Get() : nullptr;
    }
    if (!r.path.empty() && r.path.front() == '/') {
        const std::string rest = r.path.substr(1);
        const size_t slash = rest.find('/');
        const std::string first = rest.substr(0, slash);
        // Several roots may share a name. For "/Root/A/B" each root named Root is searched for
        // "A/B" until one has it, while a bare "/Root" takes the first.
        for (SceneObject* root : roots) {
            // A root path starts at the topmost object of the file, even when it was built under a parent.
            if (root->Name() != first)
                continue;
            if (slash == std::string::npos)
                return root;
            if (Node* n = root->GetNode().Find(rest.substr(slash + 1)))
                return &n->Object();
        }
        return nullptr;
    }
    Node* n = r.self->GetNode().Find(r.path);
    return n ? &n->Object() : nullptr;
}

void ContentBuild::Finish()
{
    // References are bound before the hold is released, so no callback held back by it sees a
    // handle that is still waiting for its target.
    ResolveReferences();
    finished = true;
    Runtime::Get().PopHold();
}

void ContentBuild::FinishInto(ContentBuild& outer)
{
    // Finishing comes first because resolving references can add errors, and the outer pass has to
    // count those too.
    Finish();
    outer.errors += errors;
}

void ContentBuild::ResolveReferences()
{
    // The where text of a reference already starts with the file, so these problems are counted
    // and logged directly and not through Error, which would prefix it again.
    for (const auto& r : references) {
        SceneObject* target = Resolve(r);
        if (!target) {
            ++errors;
            Log::Error(r.where + ": reference '" + r.path + "' names no object");
        } else if (!r.bind(*target)) {
            ++errors;
            Log::Error(r.where + ": object '" + r.path + "' lacks the referenced component");
        }
    }
    references.clear();
}

} // namespace engine
