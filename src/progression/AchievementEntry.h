#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string>

namespace engine {
class Animation;
class Button;
class FieldReader;
class FieldWriter;
class Label;
class Node;
class ProgressBar;
class SceneObject;
class Sprite;
} // namespace engine

namespace game {

class Achievement;

// One row of the achievement list: the entry's progress, its reward and, once reached, its claim.
class AchievementEntry : public engine::Component, public engine::UiMessageReceiver {
public:
    Achievement* achievement = nullptr;
    engine::Handle<engine::Label> labelPercentage;
    engine::Handle<engine::ProgressBar> progressBar;
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::SceneObject> sprCheck;
    engine::Handle<engine::SceneObject> pivotGiftSpot;
    engine::Handle<engine::Label> labelGiftCount;
    // Plays "claim_and_check".
    engine::Handle<engine::Animation> anim;
    // This row's copy of the reward's picture.
    engine::Handle<engine::SceneObject> sprGift;

    void RefreshState();
    void OnClaim();
    // A claim cut short, when the list is left, is booked at once.
    void FinishClaim();
    bool IsClaimable() const;

    // "-" for a binary entry not begun, else the rounded percentage.
    static std::string PercentageText(float progress, bool binary);

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    template <class Fields, class Entry>
    static void Refs(Fields& fields, Entry& entry);

    engine::Sequence Sequence_Claim();
    void MakeGiftPicture();
    engine::SceneObject* CopyGiftPicture(engine::Node& parent) const;
};

} // namespace game
