#include "services/AdController.h"

#include "engine/base/Log.h"

namespace game {

void AdController::Log(std::string_view msg)
{
    log.emplace_back(msg);
    if (log.size() > MaxLogLines)
        log.pop_front();
}

void AdController::SetPersonalizedAds(bool consent)
{
    personalizedAds = consent;
    engine::Log::Message(consent ? "Personalized ads allowed" : "Personalized ads not allowed");
}

void AdController::Reset()
{
    log.clear();
    personalizedAds = true;
}

} // namespace game
