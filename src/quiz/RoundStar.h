#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiMessageReceiver.h"

#include <cstdint>

namespace engine {
class Label;
class SceneObject;
} // namespace engine

namespace game {

class AutoLabel;

// One round's star in the rounds panel: its colour, its best score, and a gem button to replay it or,
// on the next round while its cooldown runs, to open it now.
class RoundStar : public engine::Component, public engine::UiMessageReceiver {
public:
    engine::Handle<engine::Label> labelPercent;
    engine::Handle<engine::Label> labelRetryOrOpen;
    engine::Handle<engine::SceneObject> pivotRetry;
    engine::Handle<engine::SceneObject> pivotTimer;
    engine::Handle<engine::SceneObject> pivotClock;
    engine::Handle<engine::SceneObject> pivotLock;
    engine::Handle<engine::SceneObject> sprStarGreen;
    engine::Handle<engine::SceneObject> sprStarWhite;
    engine::Handle<engine::SceneObject> sprStarGold;
    engine::Handle<AutoLabel> autoGem;
    int32_t roundIdx = 0;
    // This star offers to open the next round now.
    bool showTimer = false;
    float dx = 250;

    void Hide();
    void Open(int round);
    void OnRetryOrOpen();

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

private:
    engine::Sequence Sequence_Open();
};

} // namespace game
