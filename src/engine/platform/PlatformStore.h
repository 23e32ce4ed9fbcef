#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The platform's small key-value store, apart from the game's own preferences: texts, whole numbers
// and numbers by key in "platform_store.json" in the data folder. Each change is written at once and
// atomically. A file that cannot be read as the store is set aside as "platform_store.json.damaged"
// with a warning, and every key reads its default.
class PlatformStore {
public:
    static constexpr std::string_view FileName = "platform_store.json";
    static constexpr std::string_view DamagedSuffix = ".damaged";

    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static long long GetInt(std::string_view key, long long fallback = 0);
    static double GetFloat(std::string_view key, double fallback = 0.0);
    static bool HasKey(std::string_view key);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, long long value);
    static void SetFloat(std::string_view key, double value);
    static void DeleteKey(std::string_view key);

    // Forgets what was read; the next use reads the file again.
    static void Reset();

private:
    static nlohmann::json& Values();
    static void Set(std::string_view key, nlohmann::json value);
    static void Save();

    static inline nlohmann::json values;
    // The data folder values were read from: a new folder reads its own file.
    static inline std::filesystem::path loadedFrom;
};

} // namespace engine
