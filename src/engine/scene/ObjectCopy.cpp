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

SceneObject* ObjectCopy::Instantiate(const SceneObject& original, Node* parent)
{
    ContentBuild build("copy of " + original.GetNode().Path());
    ObjectCopy copy(build);
    SceneObject& root = copy.CopyTree(original, parent);
    build.LinkObjects(copy.Relinked());
    build.Finish();
    root.Awaken();
    return &root;
}

SceneObject& ObjectCopy::CopyTree(const SceneObject& source, Node* parent)
{
    // Taken first: a copy made under its own original must not copy itself.
    const std::vector<Node*> children = source.GetNode().Children();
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
    CopyComponents(source, copy);
    for (const Node* child : children)
        CopyTree(child->Object(), &to);
    return copy;
}

void ObjectCopy::CopyComponents(const SceneObject& source, SceneObject& copy)
{
    for (const auto& component : source.Components()) {
        const std::string type(ComponentRegistry::NameOf(*component));
        if (type.empty()) {
            Log::Warning(build.File() + ": " + source.GetNode().Path() + ": a component of a type not registered (" +
                typeid(*component).name() + ") is not copied");
            continue;
        }
        FieldWriter written(referenced);
        component->WriteFields(written);
        Component& added = copy.AddComponent(ComponentRegistry::Make(type));
        added.SetEnabled(component->Enabled());
        FieldReader fields(written.Fields(), copy.GetNode().Path() + " [" + type + "]", &build, &copy);
        fields.ShareValues(&written.SharedValues());
        added.ReadFields(fields);
        fields.ReportUnknown({});
    }
}

std::vector<Handle<SceneObject>> ObjectCopy::Relinked() const
{
    std::vector<Handle<SceneObject>> links;
    for (const auto& target : referenced) {
        const auto it = copies.find(target.Get());
        links.push_back(it == copies.end() ? target : Handle<SceneObject>(it->second));
    }
    return links;
}

} // namespace engine
