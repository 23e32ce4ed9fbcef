#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/ui/UiMessageReceiver.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animation;
class SceneObject;
} // namespace engine

namespace game {

class RoundStar;

// The rounds panel of the current city: a star per available round with its best score, the next round
// opened early and imperfect rounds replayed for gems, and the rounds started over once all are done.
class Page_Rounds : public Page, public engine::UiMessageReceiver {
public:
    enum class State : int32_t { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };
    enum class Stage : int32_t { INCOMPLETE = 0, COMPLETE = 1, COMPLETE_AND_PERFECT = 2 };

    static inline Page_Rounds* instance = nullptr;
    static void Reset() { instance = nullptr; }

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::SceneObject> pivot;
    engine::Handle<engine::SceneObject> pivotOK;
    engine::Handle<engine::SceneObject> pivotContinue;
    engine::Handle<engine::SceneObject> pivotIncomplete;
    engine::Handle<engine::SceneObject> pivotComplete;
    engine::Handle<engine::SceneObject> pivotCompleteAndPerfect;
    // One per round slot, in round order.
    std::vector<engine::Handle<RoundStar>> roundStars;
    State state = State::CLOSED;
    Stage stage = Stage::INCOMPLETE;

    PageTexts texts;

    static void OpenByUser();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    void OnOK();
    void OnOpenRoundNow();
    void OnRetryRound(int roundIdx);
    void OnClaim() {}

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close(bool increaseRound);
    void Close(bool increaseRound);
};

} // namespace game
