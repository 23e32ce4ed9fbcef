#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <vector>

namespace engine {
class Animation;
class FieldReader;
class ScrollView;
class SceneObject;
} // namespace engine

namespace game {

class AchievementEntry;

// The achievement list, opened from the status bar on the board: one row per table entry, rebuilt at
// every opening, with the claims; it scrolls to the first unclaimed reward past the fourth row and
// closes back to the arrival checks.
class Page_AchievementList : public Page, public engine::UiMessageReceiver {
public:
    enum class State : int { CLOSED = 0, OPENING, TRACKING, OPEN, CLOSING };

    // Rows up to this index are in sight without scrolling.
    static constexpr int RowsInSight = 4;
    static constexpr float CenteringSeconds = 1;

    static inline Page_AchievementList* instance = nullptr;

    // The rows' parent; its first child is the row template.
    engine::Handle<engine::SceneObject> root;
    engine::Handle<engine::SceneObject> pivotOrig;
    std::vector<engine::Handle<AchievementEntry>> entries;
    // "panel_off", "panel_open", "panel_close".
    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::ScrollView> scrollView;
    float y0 = 0;
    float dy = -146;
    PageTexts texts;

    State GetState() const { return state; }
    // The row that centring brings into sight; -1 for none.
    static int RowToCenter();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    void RefreshList();
    void DestroyList();
    // Refused while a claim runs.
    void OnExit();

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

    static void Reset() { instance = nullptr; }

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close();
    bool AnyClaimRuns() const;
    void ResetScroll();

    State state = State::CLOSED;
};

} // namespace game
