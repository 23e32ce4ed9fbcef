#include "engine/scene/SceneManager.h"

#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/ContentBuild.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// A scene document: {"scene": "Name", "objects": [ object, ... ]}.
void BuildFromDocument(const nlohmann::json& document, Scene& scene, const std::string& file)
{
    NoThrow(file, [&] {
        ContentBuild build(file);
        const auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array())
            build.Error("/", "key 'objects' is missing or not a list");
        else
            for (const auto& entry : *objects)
                build.BuildObject(entry, nullptr, &scene);
        build.Finish();
    });
}

SceneManager::Builder ContentBuilder(std::string contentPath)
{
    return [contentPath](Scene& scene) {
        const auto text = Resources::LoadText(contentPath);
        if (!text) {
            Log::Error("Scene file '" + contentPath + "' not found");
            return;
        }
        const auto document = nlohmann::json::parse(*text, nullptr, false);
        if (document.is_discarded() || !document.is_object()) {
            Log::Error("Scene file '" + contentPath + "' is not a JSON object");
            return;
        }
        BuildFromDocument(document, scene, contentPath);
    };
}

} // namespace

SceneManager::~SceneManager() = default;

void SceneManager::AddToBuild(const std::string& name, Builder builder)
{
    build.push_back({name, std::move(builder), int(build.size())});
}

void SceneManager::AddContentSceneToBuild(const std::string& name, const std::string& contentPath)
{
    AddToBuild(name, ContentBuilder(contentPath));
}

int SceneManager::BuildIndexOf(const std::string& name) const
{
    for (const auto& s : build)
        if (s.name == name)
            return s.buildIndex;
    return -1;
}

const SceneManager::Source* SceneManager::FindSource(const std::string& name) const
{
    for (const auto* list : {&build, &bundled})
        for (const auto& s : *list)
            if (s.name == name)
                return &s;
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadBundleAsync(const std::string& filePath)
{
    if (!FileSystem::Exists(filePath))
        return nullptr;
    Pending p;
    p.operation = std::make_shared<AsyncOperation>();
    p.bundlePath = filePath;
    pending.push_back(p);
    return p.operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name)
{
    if (!FindSource(name)) {
        Log::Error("Scene '" + name + "' is neither in the build nor in a loaded bundle");
        return nullptr;
    }
    Pending p;
    p.operation = std::make_shared<AsyncOperation>();
    p.sceneName = name;
    pending.push_back(p);
    return p.operation;
}

Scene* SceneManager::LoadScene(const std::string& name)
{
    const Source* source = FindSource(name);
    if (!source) {
        Log::Error("Scene '" + name + "' is neither in the build nor in a loaded bundle");
        return nullptr;
    }
    Scene& scene = Build(*source);
    Awaken(scene);
    return &scene;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene)
{
    Pending p;
    p.operation = std::make_shared<AsyncOperation>();
    p.scene = &scene;
    p.unload = true;
    scene.unloading = true;
    for (SceneObject* root : scene.Roots())
        SceneObject::Destroy(*root);
    pending.push_back(p);
    return p.operation;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const
{
    for (const auto& s : scenes)
        if (s->Name() == name && s->IsLoaded() && !s->unloading)
            return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const
{
    std::vector<Scene*> loaded;
    for (const auto& s : scenes)
        if (s->IsLoaded() && !s->unloading)
            loaded.push_back(s.get());
    return loaded;
}

Scene& SceneManager::ActiveScene()
{
    if (!active) {
        for (const auto& s : scenes)
            if (s->IsLoaded() && !s->unloading) {
                active = s.get();
                break;
            }
    }
    return active ? *active : CreateScene("Untitled");
}

void SceneManager::SetActiveScene(Scene& scene) { active = &scene; }

Scene& SceneManager::CreateScene(const std::string& name)
{
    scenes.push_back(std::make_unique<Scene>(name));
    Scene& made = *scenes.back();
    made.loaded = true;
    if (!active)
        active = &made;
    return made;
}

Scene& SceneManager::Build(const Source& source)
{
    scenes.push_back(std::make_unique<Scene>(source.name, source.buildIndex));
    Scene& scene = *scenes.back();
    Runtime::Get().PushHold();
    source.builder(scene);
    Runtime::Get().PopHold();
    return scene;
}

void SceneManager::Awaken(Scene& scene)
{
    scene.loaded = true;
    const std::vector<SceneObject*> roots = scene.Roots();
    for (SceneObject* root : roots)
        root->Awaken();
}

void SceneManager::Forget(Scene& scene)
{
    if (active == &scene)
        active = nullptr;
    scenes.erase(std::remove_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.get() == &scene; }), scenes.end());
}

void SceneManager::Advance()
{
    // Work started by the callbacks below waits for the next frame.
    auto work = std::move(pending);
    pending.clear();
    for (auto& p : work) {
        if (!p.bundlePath.empty())
            AdvanceBundle(p);
        else if (p.unload)
            AdvanceUnload(p);
        else
            AdvanceLoad(p);
        if (!p.operation->done)
            pending.push_back(std::move(p));
    }
}

void SceneManager::AdvanceLoad(Pending& p)
{
    if (p.stage == 0) {
        const Source* source = FindSource(p.sceneName);
        p.scene = source ? &Build(*source) : nullptr;
        p.operation->progress = 0.9f;
        p.stage = 1;
        if (p.scene)
            return;
    }
    if (p.scene)
        Awaken(*p.scene);
    p.operation->progress = 1;
    p.operation->done = true;
}

void SceneManager::AdvanceUnload(Pending& p)
{
    // The roots go in the frame's removal step; the scene is forgotten once they are gone.
    if (!p.scene->Roots().empty())
        return;
    Forget(*p.scene);
    p.operation->progress = 1;
    p.operation->done = true;
}

void SceneManager::AdvanceBundle(Pending& p)
{
    const auto text = FileSystem::ReadAllText(p.bundlePath);
    // Shared by the scenes' builders: a copy of a deeply nested entry would recurse as deep as it nests.
    const auto document = std::make_shared<const nlohmann::json>(
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json());
    const auto list = document->is_object() ? document->find("scenes") : document->end();
    if (!document->is_object() || list == document->end() || !list->is_array()) {
        Log::Error("Bundle '" + p.bundlePath + "' is not a JSON document with a list 'scenes'");
    } else {
        for (const auto& entry : *list) {
            const auto name = entry.is_object() ? entry.find("scene") : entry.end();
            if (!entry.is_object() || name == entry.end() || !name->is_string()) {
                Log::Error("Bundle '" + p.bundlePath + "': a scene without key 'scene'");
                continue;
            }
            const std::string file = p.bundlePath;
            bundled.push_back({name->get<std::string>(),
                [document, &entry, file](Scene& scene) { BuildFromDocument(entry, scene, file); }, -1});
        }
    }
    p.operation->progress = 1;
    p.operation->done = true;
}

} // namespace engine
