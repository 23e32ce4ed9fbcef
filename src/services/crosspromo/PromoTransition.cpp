/*
 * Runs a screen's opening or closing as a countdown: Start sets it, Step turns the time left into
 * a value, and Fade applies that value to a panel.
 */
#include "services/crosspromo/PromoTransition.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Panel.h"

#include <algorithm>

namespace TXP {

void PromoTransition::Start(float length, bool open)
{
    duration = timer = length;
    active = open;
    running = true;
}

std::optional<PromoTransition::Progress> PromoTransition::Step(float realSeconds)
{
    if (!running)
        return std::nullopt;
    timer -= realSeconds;
    // Opening over 0.2 seconds, a first step of 0.05 leaves 0.15 and gives 0.25; closing gives
    // 0.75. A length of 0 skips the division.
    const float share = duration > 0 ? std::clamp(1 - timer / duration, 0.0f, 1.0f) : 1.0f;
    Progress progress {active ? share : 1 - share, false};
    if (timer <= 0) {
        timer = 0;
        running = false;
        progress.closed = !active;
    }
    return progress;
}

void PromoTransition::Fade(float realSeconds, engine::Panel* group, engine::SceneObject& screen)
{
    const auto progress = Step(realSeconds);
    if (!progress)
        return;
    if (group)
        group->SetAlpha(progress->value);
    if (progress->closed)
        screen.SetActive(false);
}

} // namespace TXP
