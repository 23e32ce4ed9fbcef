#include "engine/scene/ObjectCopy.h"

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentBuild.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

#include <nlohmann/json.hpp>

namespace engine {

struct ObjectCopy::WrittenComponent {
    std::string type;
    bool enabled = true;
    std::unique_ptr<FieldWriter> fields;
};

ObjectCopy::Written::Written() = default;
ObjectCopy::Written::Written(Written&&) noexcept = default;
ObjectCopy::Written::~Written() = default;

SceneObject* ObjectCopy::Instantiate(const SceneObject& original, Node* parent)
{
    return Instantiate(original, parent, 1).front();
}

std::vector<SceneObject*> ObjectCopy::Instantiate(const SceneObject& original, Node* parent, size_t count)
{
    const std::string file = "copy of " + original.GetNode().Path();
    ObjectCopy copy;
    // Written whole before the first copy, so copies made under their own original never copy themselves.
    const Written written = copy.Write(original, file, original.GetNode().Path());
    const std::string parentPath = parent ? parent->Path() : std::string();
    std::vector<SceneObject*> made;
    for (size_t i = 0; i < count; ++i) {
        ContentBuild build(file);
        Copies copies;
        SceneObject& root = copy.Build(written, parent, parentPath, build, copies);
        build.LinkObjects(copy.Relinked(copies));
        build.Finish();
        root.Awaken();
        made.push_back(&root);
    }
    return made;
}

ObjectCopy::Written ObjectCopy::Write(const SceneObject& source, const std::string& file, const std::string& path)
{
    Written written;
    written.source = &source;
    for (const auto& owned : source.Components()) {
        const Component& component = *owned;
        std::string type(ComponentRegistry::NameOf(component));
        if (type.empty()) {
            Log::Warning(file + ": " + path + ": a component of a type not registered (" + typeid(component).name() +
                ") is not copied");
            continue;
        }
        auto fields = std::make_unique<FieldWriter>(referenced);
        component.WriteFields(*fields);
        written.components.push_back({std::move(type), component.Enabled(), std::move(fields)});
    }
    for (const Node* child : source.GetNode().Children())
        written.children.push_back(Write(child->Object(), file, path + "/" + child->Object().Name()));
    return written;
}

SceneObject& ObjectCopy::Build(const Written& written, Node* parent, const std::string& parentPath, ContentBuild& build, Copies& copies) const
{
    const SceneObject& source = *written.source;
    SceneObject& copy = SceneObject::Create(source.Name(), parent);
    copies[&source] = &copy;
    copy.SetActive(source.ActiveSelf());
    copy.SetLayer(source.Layer());
    copy.SetTag(source.Tag());
    const Node& from = source.GetNode();
    Node& to = copy.GetNode();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    // Built down the tree, as a path asked of each node walks up to the top again.
    const std::string path = parentPath.empty() ? source.Name() : parentPath + "/" + source.Name();
    for (const WrittenComponent& component : written.components) {
        Component& added = copy.AddComponent(ComponentRegistry::Make(component.type));
        added.SetEnabled(component.enabled);
        FieldReader fields(component.fields->Fields(), path + " [" + component.type + "]", &build, &copy);
        fields.ShareValues(&component.fields->SharedValues());
        added.ReadFields(fields);
        fields.ReportUnknown({});
    }
    for (const Written& child : written.children)
        Build(child, &to, path, build, copies);
    return copy;
}

std::vector<Handle<SceneObject>> ObjectCopy::Relinked(const Copies& copies) const
{
    std::vector<Handle<SceneObject>> links;
    links.reserve(referenced.size());
    for (const auto& target : referenced) {
        const auto it = copies.find(target.Get());
        links.push_back(it == copies.end() ? target : Handle<SceneObject>(it->second));
    }
    return links;
}

} // namespace engine
