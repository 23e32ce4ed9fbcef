#include "engine/platform/Device.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ifaddrs.h>
#include <limits>
#include <fstream>
#include <net/if.h>
#include <sys/utsname.h>
#include <sys/random.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

constexpr Vec2 DefaultScreenSize(1280, 720);
constexpr std::string_view IdentifierFile = "device_id";
constexpr size_t IdentifierLength = 32;

std::optional<std::string> languageOverride;
std::optional<Device::Reachability> reachabilityOverride;
std::optional<int> processorCountOverride;
Vec2 screenSize = DefaultScreenSize;
std::atomic<bool> quitRequested = false;
bool keepScreenAwake = false;
std::vector<std::function<void()>> lowMemoryListeners;
std::optional<std::string> operatingSystemOverride;
std::optional<std::string> deviceModelOverride;
std::optional<int> systemMemoryOverride;
int graphicsMemory = 0;
bool hasWindow = false;

// ISO 639-1 codes (and the retired ones some systems still report); Chinese is decided by region.
const std::unordered_map<std::string_view, std::string_view>& LanguageNames()
{
    static const std::unordered_map<std::string_view, std::string_view> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"}, {"eu", "Basque"}, {"be", "Belarusian"},
        {"bg", "Bulgarian"}, {"ca", "Catalan"}, {"cs", "Czech"}, {"da", "Danish"},
        {"nl", "Dutch"}, {"en", "English"}, {"et", "Estonian"}, {"fo", "Faroese"},
        {"fi", "Finnish"}, {"fr", "French"}, {"de", "German"}, {"el", "Greek"},
        {"he", "Hebrew"}, {"iw", "Hebrew"}, {"hi", "Hindi"}, {"hu", "Hungarian"},
        {"is", "Icelandic"}, {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
        {"ja", "Japanese"}, {"ko", "Korean"}, {"lv", "Latvian"}, {"lt", "Lithuanian"},
        {"nb", "Norwegian"}, {"nn", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"}, {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
        {"es", "Spanish"}, {"sv", "Swedish"}, {"th", "Thai"}, {"tr", "Turkish"},
        {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
    };
    return names;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "zh_TW.Big5@stroke" -> {"zh", "tw"}; codeset and modifier say nothing about the language.
std::vector<std::string> LocaleParts(std::string_view locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    while (!locale.empty()) {
        const size_t end = locale.find_first_of("_-");
        parts.push_back(Lower(locale.substr(0, end)));
        locale = end == std::string_view::npos ? std::string_view() : locale.substr(end + 1);
    }
    return parts;
}

std::string_view ChineseScript(const std::vector<std::string>& parts)
{
    const bool traditional = std::any_of(parts.begin() + 1, parts.end(), [](const std::string& part) {
        return part == "tw" || part == "hk" || part == "mo" || part == "hant";
    });
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
}

std::string_view EnvironmentLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

bool IsIdentifier(std::string_view text)
{
    return text.size() == IdentifierLength &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}

std::string_view Trimmed(std::string_view text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// Fallback when the kernel's entropy call fails: clock and pid mixed by splitmix64.
uint64_t MixedFallback(uint64_t salt)
{
    uint64_t z = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(::getpid()) << 32) ^ (salt * 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

bool HasNetworkInterface()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        found = up && !(entry->ifa_flags & IFF_LOOPBACK) && entry->ifa_addr;
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace

std::string Device::SystemLanguage()
{
    if (languageOverride)
        return *languageOverride;
    return LanguageFromLocale(EnvironmentLocale());
}

void Device::SetSystemLanguageOverride(std::optional<std::string> language) { languageOverride = std::move(language); }

std::string Device::LanguageFromLocale(std::string_view locale)
{
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return "English";
    const auto parts = LocaleParts(locale);
    if (parts.empty())
        return "Unknown";
    if (parts.front() == "zh")
        return std::string(ChineseScript(parts));
    const auto& names = LanguageNames();
    const auto found = names.find(parts.front());
    return std::string(found == names.end() ? "Unknown" : found->second);
}

std::string Device::UniqueIdentifier() { return StoredIdentifier(IdentifierFile, "device id"); }

std::string Device::StoredIdentifier(std::string_view fileName, std::string_view what)
{
    const auto path = FileSystem::DataPath(fileName);
    if (const auto stored = FileSystem::ReadAllText(path)) {
        const std::string_view id = Trimmed(*stored);
        if (IsIdentifier(id))
            return std::string(id);
        Log::Warning("Replacing malformed " + std::string(what) + " in '" + path.string() + "'");
    }
    std::string id = NewIdentifier();
    if (!FileSystem::WriteAllText(path, id))
        Log::Warning(std::string(what) + " could not be stored; it will change on the next run");
    return id;
}

std::string Device::NewIdentifier()
{
    std::array<uint64_t, 2> words{};
    if (::getrandom(words.data(), sizeof words, 0) != static_cast<ssize_t>(sizeof words))
        words = {MixedFallback(1), MixedFallback(2)};
    constexpr std::string_view Digits = "0123456789abcdef";
    std::string id;
    for (uint64_t word : words)
        for (int shift = 60; shift >= 0; shift -= 4)
            id.push_back(Digits[(word >> shift) & 0xf]);
    return id;
}

int Device::ProcessorCount()
{
    if (processorCountOverride)
        return std::max(1, *processorCountOverride);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void Device::SetProcessorCountOverride(std::optional<int> count) { processorCountOverride = count; }

Device::Reachability Device::InternetReachability()
{
    if (reachabilityOverride)
        return *reachabilityOverride;
    return HasNetworkInterface() ? Reachability::LocalNetwork : Reachability::None;
}

void Device::SetReachabilityOverride(std::optional<Reachability> reachability) { reachabilityOverride = reachability; }

Vec2 Device::ScreenSize() { return screenSize; }
void Device::SetScreenSize(Vec2 size) { screenSize = size; }

void Device::RequestQuit() { quitRequested = true; }
bool Device::QuitRequested() { return quitRequested; }

void Device::SetKeepScreenAwake(bool awake) { keepScreenAwake = awake; }
bool Device::KeepScreenAwake() { return keepScreenAwake; }

void Device::AddLowMemoryListener(std::function<void()> listener)
{
    if (listener)
        lowMemoryListeners.push_back(std::move(listener));
}

void Device::NotifyLowMemory()
{
    // A copy, so a listener that adds another does not invalidate the loop.
    const auto listeners = lowMemoryListeners;
    for (const auto& listener : listeners)
        listener();
}

std::string Device::OperatingSystem()
{
    if (operatingSystemOverride)
        return *operatingSystemOverride;
    utsname names {};
    if (::uname(&names) != 0)
        return "Unknown";
    return std::string(names.sysname) + " " + names.release;
}

void Device::SetOperatingSystemOverride(std::optional<std::string> name) { operatingSystemOverride = std::move(name); }

std::string Device::DeviceModel()
{
    if (deviceModelOverride)
        return *deviceModelOverride;
    std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    std::getline(product, model);
    if (const std::string_view trimmed = Trimmed(model); !trimmed.empty())
        return std::string(trimmed);
    utsname names {};
    return ::uname(&names) == 0 ? std::string(names.machine) : "Unknown";
}

void Device::SetDeviceModelOverride(std::optional<std::string> model) { deviceModelOverride = std::move(model); }

int Device::SystemMemorySize()
{
    if (systemMemoryOverride)
        return *systemMemoryOverride;
    std::ifstream info("/proc/meminfo");
    std::string key;
    long long kilobytes = 0;
    while (info >> key >> kilobytes) {
        if (key == "MemTotal:")
            return int(kilobytes / 1024);
        info.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

void Device::SetSystemMemoryOverride(std::optional<int> megabytes) { systemMemoryOverride = megabytes; }

int Device::GraphicsMemorySize() { return graphicsMemory; }

void Device::SetGraphicsMemorySize(int megabytes) { graphicsMemory = std::max(megabytes, 0); }

bool Device::HasWindow() { return hasWindow; }

void Device::SetHasWindow(bool window) { hasWindow = window; }

std::string Device::AppVersion() { return GLOBETRAIL_VERSION; }

void Device::InitHaptics() {}

void Device::Reset()
{
    languageOverride.reset();
    reachabilityOverride.reset();
    processorCountOverride.reset();
    screenSize = DefaultScreenSize;
    quitRequested = false;
    keepScreenAwake = false;
    lowMemoryListeners.clear();
    operatingSystemOverride.reset();
    deviceModelOverride.reset();
    systemMemoryOverride.reset();
    graphicsMemory = 0;
    hasWindow = false;
}

} // namespace engine
