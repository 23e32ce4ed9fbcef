#include "engine/platform/PlatformStore.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <string>

namespace engine {

namespace {

bool IsStoreValue(const nlohmann::json& value) { return value.is_string() || value.is_number(); }

} // namespace

nlohmann::json& PlatformStore::Values()
{
    const FileSystem::Path path = FileSystem::DataPath(FileName);
    if (!loadedFrom.empty() && loadedFrom == path)
        return values;
    loadedFrom = path;
    values = nlohmann::json::object();
    const std::optional<std::string> text = FileSystem::ReadAllText(path);
    if (!text)
        return values;
    nlohmann::json read = nlohmann::json::parse(*text, nullptr, false);
    bool whole = read.is_object();
    if (whole) {
        for (const auto& [key, value] : read.items())
            whole = whole && IsStoreValue(value);
    }
    if (!whole) {
        FileSystem::Path aside = path;
        aside += DamagedSuffix;
        FileSystem::Move(path, aside);
        Log::Warning(path.string() + ": damaged; set aside as " + aside.filename().string() +
            ", the platform's stored values start from their defaults");
        return values;
    }
    values = std::move(read);
    return values;
}

std::string PlatformStore::GetString(std::string_view key, std::string_view fallback)
{
    const nlohmann::json& all = Values();
    const auto found = all.find(key);
    return found != all.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

long long PlatformStore::GetInt(std::string_view key, long long fallback)
{
    const nlohmann::json& all = Values();
    const auto found = all.find(key);
    return found != all.end() && found->is_number_integer() ? found->get<long long>() : fallback;
}

double PlatformStore::GetFloat(std::string_view key, double fallback)
{
    const nlohmann::json& all = Values();
    const auto found = all.find(key);
    return found != all.end() && found->is_number() ? found->get<double>() : fallback;
}

bool PlatformStore::HasKey(std::string_view key) { return Values().contains(key); }

void PlatformStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PlatformStore::SetInt(std::string_view key, long long value) { Set(key, value); }

void PlatformStore::SetFloat(std::string_view key, double value) { Set(key, value); }

void PlatformStore::DeleteKey(std::string_view key)
{
    if (Values().erase(std::string(key)) > 0)
        Save();
}

void PlatformStore::Reset()
{
    values = nlohmann::json::object();
    loadedFrom.clear();
}

void PlatformStore::Set(std::string_view key, nlohmann::json value)
{
    Values()[std::string(key)] = std::move(value);
    Save();
}

void PlatformStore::Save()
{
    FileSystem::WriteAllText(FileSystem::DataPath(FileName), values.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace engine
