#include "core/OutsideLinks.h"

#include "core/GameSettings.h"

#include "engine/base/Log.h"

namespace game {

std::string OutsideLinks::Address(Link)
{
    return {};
}

void OutsideLinks::Open(Link link)
{
    const std::string address = Address(link);
    if (address.empty())
        engine::Log::Warning("No address configured for this link; nothing opened");
}

} // namespace game
