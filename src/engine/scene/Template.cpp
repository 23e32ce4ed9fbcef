#include "engine/scene/Template.h"

#include "engine/base/Log.h"
#include "engine/scene/ContentBuild.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <map>

namespace engine {

namespace {

std::map<std::string, std::unique_ptr<Template>, std::less<>>& Cache()
{
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> cache;
    return cache;
}

} // namespace

const Template* Template::Load(std::string_view path)
{
    auto& cache = Cache();
    if (const auto it = cache.find(path); it != cache.end())
        return it->second.get();
    const auto text = Resources::LoadText(path);
    if (!text) {
        Log::Warning("Template '" + std::string(path) + "' not found");
        return nullptr;
    }
    auto document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("object")) {
        Log::Error("Template '" + std::string(path) + "' is not a JSON document with key 'object'");
        return nullptr;
    }
    auto made = std::make_unique<Template>(std::string(path), std::move(document["object"]));
    const Template* result = made.get();
    cache.emplace(std::string(path), std::move(made));
    return result;
}

void Template::Reset() { Cache().clear(); }

SceneObject* Template::Instantiate(Node* parent) const
{
    ContentBuild build = ContentBuild::ForTemplate(path);
    SceneObject* root = build.BuildObject(object, parent, nullptr);
    build.Finish();
    if (root)
        root->Awaken();
    return root;
}

SceneObject* Template::Build(ContentBuild& build, Node* parent, Scene* scene) const
{
    ContentBuild nested(path, build);
    SceneObject* root = nested.BuildObject(object, parent, scene);
    nested.FinishInto(build);
    return root;
}

} // namespace engine
