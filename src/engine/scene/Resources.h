#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Node;
class SceneObject;

// Content loaded by path from the content folder, the way the game names it ("data/translation",
// "items/Camera"): the path without an extension finds the first of .json, .csv, .txt, .bytes.
class Resources {
public:
    static const std::filesystem::path& ContentRoot();
    static void SetContentRoot(const std::filesystem::path& root);
    // Whether a path stays inside the content folder: relative, without "..".
    static bool IsContentPath(std::string_view path);
    // The file behind a resource path, if any; any other path is refused with a logged error.
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    // The file's bytes as they are, a byte-order mark included (the data sheets keep it).
    static std::optional<std::string> LoadBytes(std::string_view path);
    // The file as text: its bytes without a leading byte-order mark.
    static std::optional<std::string> LoadText(std::string_view path);
    static bool Exists(std::string_view path) { return Locate(path).has_value(); }
    // The path as asked under the current content root: a key for loaders that remember what a path
    // gave, so a repeated load skips the file look-up.
    static std::string RequestKey(std::string_view path);
    // A template instantiated under parent (a root of the active scene when null). Null, with a
    // logged warning, when the template is missing or bad.
    static SceneObject* Instantiate(std::string_view templatePath, Node* parent = nullptr);
    // A copy of a live object tree under parent (ObjectCopy): references inside it re-pointed, others kept.
    static SceneObject* Instantiate(const SceneObject& original, Node* parent = nullptr);
    static void Reset();
};

} // namespace engine
