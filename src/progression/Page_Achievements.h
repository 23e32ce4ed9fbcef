#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"

#include <array>

namespace engine {
class FieldReader;
class SceneObject;
} // namespace engine

namespace game {

// The star award panel: three stars pop up on a card and, at the player's tap, fly one by one to the
// status bar's star counter. No flow switches to it yet.
class Page_Achievements : public Page {
public:
    enum class AwardStep : int { OFF = 0, OPEN, SHOW_STARS, LET_USER_COLLECT_STARS, CLOSE, CLOSED };

    static constexpr int StarsToGive = 3;
    static constexpr float StarSpacing = 280;
    static constexpr float CardSeconds = 0.2f;
    static constexpr float StarPopSeconds = 0.3f;
    static constexpr float StarFadeSeconds = 0.15f;
    static constexpr float FlightSeconds = 0.5f;
    static constexpr float FlightScale = 0.2f;
    // From a flight's start to the star's booking and the next flight.
    static constexpr float CollectGapSeconds = 0.15f;

    PageTexts texts;

    AwardStep GetStep() const { return step; }
    int Shown() const { return shown; }
    int Collected() const { return collected; }

    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    static int CheckAchievements() { return 0; }
    void OnCityOpened() {}

    void ReadFields(engine::FieldReader& fields) override { texts.Read(fields); }

protected:
    void OnCreate() override;
    void Tick() override;

private:
    void FindNodes();
    void UpdateStars();
    void ShowNextStar();
    engine::Sequence Sequence_Collect();

    AwardStep step = AwardStep::OFF;
    int toGive = StarsToGive;
    int shown = 0;
    int collected = 0;
    bool cardOpening = false;
    bool collecting = false;
    engine::Handle<engine::SceneObject> pivot;
    std::array<engine::Handle<engine::SceneObject>, StarsToGive> stars;
};

} // namespace game
