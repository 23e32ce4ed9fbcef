#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Camera;
class FitWidth;
class Material;
class SkinnedMeshRenderer;
} // namespace engine

namespace game {

class CharacterController;

// The choice of avatar and skin colour: two avatars side by side in a small 3D view, a palette and a
// random pick. Confirming stores the choice and goes on to the language disclaimer; the back key leaves
// for the title page storing nothing.
class Page_Profile : public Page, public engine::UiMessageReceiver {
public:
    enum class State : int { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

    static constexpr int NumSlots = 2;
    static constexpr float HueMax = 0.1f;
    static constexpr float SaturationMin = 0.2f, SaturationMax = 0.8f;
    static constexpr float ValueMin = 0.5f, ValueMax = 1;

    static inline Page_Profile* instance = nullptr;
    static void Reset() { instance = nullptr; }

    engine::Handle<engine::Animation> anim;
    std::vector<engine::Handle<CharacterController>> characters;
    std::array<engine::Rgba, NumSlots> origColors {engine::Rgba {1, 1, 1, 1}, engine::Rgba {1, 1, 1, 1}};
    std::array<engine::Rgba, NumSlots> currentColors {};
    std::vector<engine::Handle<engine::SkinnedMeshRenderer>> skinnedMeshes;
    engine::Handle<engine::Camera> cam3DUI;
    // The panel's fit to a narrow window, which the avatars' view follows.
    engine::Handle<engine::FitWidth> fitFrame;
    std::shared_ptr<engine::Material> matOn;
    std::shared_ptr<engine::Material> matOff;
    engine::Rgba currentColor {1, 1, 1, 1};
    engine::Handle<CharacterController> currentCharacter;
    int currentSlotIdx = -1;
    bool ingame = false;
    bool reactToSkinChange = false;
    PageTexts texts;

    State GetState() const { return state; }

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    void OnSlot1();
    void OnSlot2();
    // Bound to every palette button: takes the tapped button's colour.
    void OnColor();
    void OnRandomize();
    void OnOK();
    void OnUiMessage(std::string_view message) override;

    void SetCurrentSlot(int slot_idx);
    // The avatar of a slot; null for a slot the scene left empty.
    CharacterController* Character(int slot_idx) const;

    // At quit: both avatar models get their base skin back, since recolouring writes the shared mesh.
    static void Exit();
    // The base skin colour of the avatar model of that name; white when neither avatar has it.
    static engine::Rgba FindOriginalSkinColor(std::string_view npc_name);
    // Hue, saturation and value (each 0 to 1) as a colour of alpha 1.
    static engine::Rgba ColorFromHSV(float hue, float saturation, float value);

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    // Each avatar with its record, idling, in the saved skin colour.
    void DressTheAvatars();
    engine::Sequence Sequence_Show();
    engine::Sequence Sequence_Commit();
    void SetSlotMaterial(int slot_idx, const std::shared_ptr<engine::Material>& material) const;
    void FitTheStage();

    State state = State::CLOSED;
    // The view's angle as the scene sets it, for a panel at full size.
    float stageFov = 0;
};

} // namespace game
