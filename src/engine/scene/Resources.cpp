#include "engine/scene/Resources.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/Template.h"

namespace engine {

namespace {

std::filesystem::path& Root()
{
    static std::filesystem::path root = GLOBETRAIL_CONTENT_DIR;
    return root;
}

} // namespace

const std::filesystem::path& Resources::ContentRoot() { return Root(); }

void Resources::SetContentRoot(const std::filesystem::path& root)
{
    Root() = root;
    Template::Reset();
}

bool Resources::IsContentPath(std::string_view path)
{
    return !path.empty() && !std::filesystem::path(path).has_root_path() && path.find("..") == std::string_view::npos;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path)
{
    // A modded or broken file may name anything: only paths inside the content folder are looked up.
    if (path.empty())
        return std::nullopt;
    if (!IsContentPath(path)) {
        Log::Error("Resource path '" + std::string(path) + "' refused: paths are relative to the content folder, without '..'");
        return std::nullopt;
    }
    const std::filesystem::path base = Root() / std::filesystem::path(path);
    std::error_code ec;
    for (const char* extension : {"", ".json", ".csv", ".txt", ".bytes"}) {
        std::filesystem::path candidate = base;
        candidate += extension;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

std::string Resources::RequestKey(std::string_view path)
{
    std::string key = Root().native();
    key += '\n';
    key += path;
    return key;
}

std::optional<std::string> Resources::LoadBytes(std::string_view path)
{
    const auto file = Locate(path);
    if (!file)
        return std::nullopt;
    return FileSystem::ReadAllBytes(*file);
}

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    auto text = LoadBytes(path);
    if (text)
        FileSystem::DropByteOrderMark(*text);
    return text;
}

SceneObject* Resources::Instantiate(std::string_view templatePath, Node* parent)
{
    const Template* source = Template::Load(templatePath);
    return source ? source->Instantiate(parent) : nullptr;
}

SceneObject* Resources::Instantiate(const SceneObject& original, Node* parent)
{
    return ObjectCopy::Instantiate(original, parent);
}

void Resources::Reset()
{
    SetContentRoot(GLOBETRAIL_CONTENT_DIR);
    ContentWriter::Reset();
}

} // namespace engine
