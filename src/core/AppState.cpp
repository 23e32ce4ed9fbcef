#include "core/AppState.h"

namespace game {

bool AppState::Init()
{
    if (loaded)
        return false;
    loaded = true;
    return appInfo.Load(FileName, true);
}

SaveFile& AppState::Loaded()
{
    Init();
    return appInfo;
}

bool AppState::GetBool(std::string_view s) { return Loaded().GetBool(s); }
int AppState::GetInt(std::string_view s) { return Loaded().GetInt(s); }
int64_t AppState::GetLong(std::string_view s) { return Loaded().GetLong(s); }
std::string AppState::GetString(std::string_view s) { return Loaded().GetString(s); }
bool AppState::HasKey(std::string_view key) { return Loaded().HasKey(key); }

void AppState::DeleteAll()
{
    Loaded().DeleteAllKeys();
    appInfo.DeleteSaveFile();
}

void AppState::SetBool(std::string_view s, bool b)
{
    Loaded().SetBool(s, b);
    appInfo.Save();
}

void AppState::SetInt(std::string_view s, int i)
{
    Loaded().SetInt(s, i);
    appInfo.Save();
}

void AppState::SetLong(std::string_view s, int64_t i)
{
    Loaded().SetLong(s, i);
    appInfo.Save();
}

void AppState::SetString(std::string_view s, std::string_view v)
{
    Loaded().SetString(s, v);
    appInfo.Save();
}

bool AppState::IsMusicOn() { return !HasKey(Keys::musicEnabled) || GetBool(Keys::musicEnabled); }
bool AppState::IsSoundOn() { return !HasKey(Keys::soundEnabled) || GetBool(Keys::soundEnabled); }
void AppState::ToggleMusic() { SetBool(Keys::musicEnabled, !IsMusicOn()); }
void AppState::ToggleSound() { SetBool(Keys::soundEnabled, !IsSoundOn()); }

void AppState::Reset()
{
    appInfo = SaveFile();
    loaded = false;
}

} // namespace game
