#pragma once

#include "engine/base/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the game asks of the device and operating system. Everything here is static so any subsystem
// can ask without being handed an object; the overrides let tests pin what the machine would say.
class Device {
public:
    enum class Reachability { None, Carrier, LocalNetwork };

    // The user's language as the engine's language names spell it ("German", "ChineseSimplified",
    // "Unknown", ...), from LC_ALL, else LC_MESSAGES, else LANG; the C and POSIX locales are English.
    static std::string SystemLanguage();
    static void SetSystemLanguageOverride(std::optional<std::string> language);
    // The mapping behind SystemLanguage, e.g. "pt_BR.UTF-8" -> "Portuguese", "zh_TW" -> "ChineseTraditional".
    static std::string LanguageFromLocale(std::string_view locale);

    // 32 lower-case hex digits, made once per installation and kept in "device_id" in the data folder.
    static std::string UniqueIdentifier();
    // 32 lower-case hex digits made once per installation and kept in that file of the data folder;
    // what names the id in the log.
    static std::string StoredIdentifier(std::string_view fileName, std::string_view what);

    static int ProcessorCount();
    static void SetProcessorCountOverride(std::optional<int> count);

    // LocalNetwork when any network interface other than loopback is up; the device has no carrier.
    static Reachability InternetReachability();
    static void SetReachabilityOverride(std::optional<Reachability> reachability);

    // The window's size in pixels; the window backend sets it, headless runs keep 1280x720.
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 size);

    // Safe to call from any thread (a signal handler's thread included); the main loop polls it.
    static void RequestQuit();
    static bool QuitRequested();

    static void SetKeepScreenAwake(bool awake);
    static bool KeepScreenAwake();

    // Main thread only; listeners run in the order they were added and stay until Reset.
    static void AddLowMemoryListener(std::function<void()> listener);
    static void NotifyLowMemory();

    // For the developer overlays: the system's name and release ("Linux 6.1.0"), the machine's model
    // (its firmware's product name, else the processor architecture), the installed memory in MB from
    // /proc/meminfo and the graphics memory in MB the window backend found (0 where unknown or headless).
    static std::string OperatingSystem();
    static void SetOperatingSystemOverride(std::optional<std::string> name);
    static std::string DeviceModel();
    static void SetDeviceModelOverride(std::optional<std::string> model);
    static int SystemMemorySize();
    static void SetSystemMemoryOverride(std::optional<int> megabytes);
    static int GraphicsMemorySize();
    static void SetGraphicsMemorySize(int megabytes);
    // The window backend says so when its window is open; headless runs have none.
    static bool HasWindow();
    static void SetHasWindow(bool window);

    static std::string AppVersion();
    // The game's feedback calls do nothing, so there is nothing to set up.
    static void InitHaptics();

    // Clears overrides, listeners, the quit request, the screen size, the graphics memory, the window and
    // keep-awake; keeps the id file.
    static void Reset();

private:
    static std::string NewIdentifier();
};

} // namespace engine
