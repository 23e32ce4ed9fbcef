#include "core/MirovaneSwitch.h"

#include "core/Analytics.h"
#include "core/AppState.h"

namespace game {

bool MirovaneSwitch::Store(bool on)
{
    if (on == AppState::GetBool(AppState::Keys::mirovane))
        return false;
    AppState::SetBool(AppState::Keys::mirovane, on);
    Analytics::AddEvent("mirovane", Analytics::SendEvent::ALWAYS, "on", on ? "Yes" : "no");
    return true;
}

} // namespace game
