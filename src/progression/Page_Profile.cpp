/*
 * Lets the player pick an avatar and a skin colour on live 3D models and stores the pair in
 * GameState on OK. Entering the page runs Sequence_Show, which dresses the models and selects the
 * saved avatar's slot. Button messages come in through OnUiMessage and change the current slot,
 * character and colour, until OnOK starts Sequence_Commit, which writes them out and switches the
 * menu. The state field orders these steps: OK and Escape count only while it is OPEN. Colours are
 * painted on the models as they are tried, so origColors is kept to undo them.
 */
#include "progression/Page_Profile.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/Analytics.h"
#include "core/GameState.h"
#include "core/Utils.h"
#include "globe/PhotoBooth.h"
#include "globe/SoundManager.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FitWidth.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace game {

namespace {

constexpr float MixerSeconds = 0.5f;
constexpr float FirstOpenWait = 0.5f;
constexpr float StandInLineWait = 0.2f;
constexpr float PanelCloseWait = 0.5f;

std::string ColorText(engine::Rgba c)
{
    // Four components between 0 and 1 make a text of 32 characters, such as RGBA(1.000, 1.000,
    // 1.000, 1.000); snprintf cuts anything too long for the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

void SetCamera(const engine::Handle<engine::Camera>& camera, bool on)
{
    if (camera)
        camera->SetEnabled(on);
}

// Sampling straight after Play puts the clip's starting pose on the panel at once, instead of
// leaving the old pose up until the next animation update.
void PlaySampled(const engine::Handle<engine::Animation>& anim, std::string_view clip)
{
    if (!anim)
        return;
    anim->Play(clip);
    anim->Sample();
}

} // namespace

void Page_Profile::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("characters", characters);
    fields.Ref("skinnedMeshes", skinnedMeshes);
    // Four numbers per slot.
    std::vector<float> colours;
    // With two slots the list must hold exactly eight numbers, the second slot taking indices 4 to
    // 7. Any other length is reported and the white defaults stay.
    if (fields.Read("origColors", colours)) {
        if (colours.size() == 4 * NumSlots)
            for (size_t i = 0; i < NumSlots; ++i)
                origColors[i] = {colours[4 * i], colours[4 * i + 1], colours[4 * i + 2], colours[4 * i + 3]};
        else
            fields.Report("origColors", "expected four numbers per avatar");
    }
    fields.Ref("cam3DUI", cam3DUI);
    fields.Ref("fitFrame", fitFrame);
    matOn = Utils::ReadMaterial(fields, "matOn");
    matOff = Utils::ReadMaterial(fields, "matOff");
    texts.Read(fields);
}

void Page_Profile::InitSelf()
{
    instance = this;
    // The models come from templates; they take their root's layer, so only the page's camera draws them.
    for (const auto& avatar : characters)
        if (avatar)
            Utils::SetLayerInSubtree(avatar->GetNode(), avatar->Object().Layer());
    Object().SetActive(false);
    state = State::CLOSED;
}

void Page_Profile::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    texts.Apply();
    // Has to be set before the sequence starts, since Sequence_Show chooses between the opening
    // wait and the player's poof by it.
    ingame = GameState::stage != GameState::Stage::NOT_STARTED;
    StartSequence(Sequence_Show());
}

void Page_Profile::DeactivatePage()
{
    // Sequence_Commit has done both of these already when the page ends with OK, but leaving by
    // Escape skips it, so they are done here too.
    state = State::CLOSED;
    SetCamera(cam3DUI, false);
    Page::DeactivatePage();
}

engine::Sequence Page_Profile::Sequence_Show()
{
    state = State::OPENING;
    if (anim)
        anim->Object().SetActive(false);
    // The 3D view shows the avatars from here on, so they take the player's skin before it does, not
    // half a second later with the panel.
    DressTheAvatars();
    SetCamera(cam3DUI, true);
    SoundManager::TransitionTo("ProfilePanel", MixerSeconds, false);
    if (!ingame)
        co_await engine::wait::Seconds {FirstOpenWait};
    else if (CharacterController* player = NPCController::player.Get())
        player->DisappearInAPoof(false, false);

    if (anim)
        anim->Object().SetActive(true);
    PlaySampled(anim, "panel_open");
    SoundManager::PlaySound("SND_PANEL_OPEN");

    // The second slot is the fallback when no avatar is saved or the saved name matches neither
    // model; a match with the first model gives 0.
    int slot = 1;
    for (int i = 0; i < NumSlots; ++i)
        if (const CharacterController* avatar = Character(i))
            if (GameState::avatar && GameState::avatar->name == avatar->Object().Name())
                slot = i;
    // Both slots start from the saved skin, which is what DressTheAvatars has just painted on the
    // models, so records and picture agree.
    currentColor = GameState::skinColor;
    currentColors.fill(GameState::skinColor);
    // A slot selected at an earlier opening would otherwise still show as selected.
    for (int i = 0; i < NumSlots; ++i)
        SetSlotMaterial(i, matOff);
    // SetCurrentSlot ignores a request for the slot that is already current. With -1 here the
    // selection goes through even when the slot is the same as last time.
    currentSlotIdx = -1;
    SetCurrentSlot(slot);
    reactToSkinChange = true;
    state = State::OPEN;
}

void Page_Profile::DressTheAvatars()
{
    for (int i = 0; i < NumSlots; ++i) {
        CharacterController* avatar = Character(i);
        if (!avatar)
            continue;
        avatar->info = NPCController::FindNPCInfoByName(avatar->Object().Name());
        // A missing record is only logged: the model still idles and takes the colour, and
        // Sequence_Commit repeats the lookup before it stores anything.
        if (!avatar->info)
            engine::Log::Error("Page_Profile: no character record named '" + avatar->Object().Name() + "'");
        avatar->SetAnimationState(CharacterController::State::IDLE);
        avatar->SetSkinColor(GameState::skinColor);
    }
}

void Page_Profile::SetSlotMaterial(int slot_idx, const std::shared_ptr<engine::Material>& material) const
{
    if (slot_idx < 0 || size_t(slot_idx) >= skinnedMeshes.size() || !material)
        return;
    if (engine::SkinnedMeshRenderer* mesh = skinnedMeshes[size_t(slot_idx)].Get())
        mesh->SetSharedMaterial(material);
}

void Page_Profile::SetCurrentSlot(int slot_idx)
{
    if (slot_idx == currentSlotIdx || slot_idx < 0 || slot_idx >= NumSlots)
        return;
    // The old slot is switched off while currentSlotIdx still names it. On the first selection
    // that is -1, which SetSlotMaterial ignores.
    SetSlotMaterial(currentSlotIdx, matOff);
    SetSlotMaterial(slot_idx, matOn);
    currentSlotIdx = slot_idx;
    currentCharacter = engine::Handle<CharacterController>(Character(slot_idx));
    // Takes up the colour last recorded for this slot. With a red swatch tapped for slot 0, going
    // to slot 1 and back makes red the current colour again.
    currentColor = currentColors[size_t(slot_idx)];
    reactToSkinChange = true;
}

CharacterController* Page_Profile::Character(int slot_idx) const
{
    // The scene may list fewer models than NumSlots, so loops over the slots go through here and
    // need just one null check.
    return slot_idx >= 0 && size_t(slot_idx) < characters.size() ? characters[size_t(slot_idx)].Get() : nullptr;
}

void Page_Profile::OnSlot1()
{
    // The event is counted even when this slot is already selected, because only SetCurrentSlot
    // filters out the repeat.
    Analytics::AddEvent("profile_change", Analytics::SendEvent::ALWAYS);
    SetCurrentSlot(0);
}

void Page_Profile::OnSlot2()
{
    Analytics::AddEvent("profile_change", Analytics::SendEvent::ALWAYS);
    SetCurrentSlot(1);
}

void Page_Profile::OnColor()
{
    Analytics::AddEvent("profile_skinchange", Analytics::SendEvent::ALWAYS);
    const engine::Button* button = engine::Button::Current();
    // There is no colour table in the code: the tint of a palette button's own sprite is the
    // colour it gives.
    const engine::Sprite* swatch = button ? button->Object().GetComponent<engine::Sprite>() : nullptr;
    if (!swatch || currentSlotIdx < 0)
        return;
    currentColor = swatch->Color();
    currentColors[size_t(currentSlotIdx)] = currentColor;
    CharacterController* avatar = currentCharacter.Get();
    if (!avatar)
        return;
    avatar->SetSkinColor(currentColor);
    // The reaction plays for the first colour after a slot is selected; later taps repaint the
    // model without restarting it. SetCurrentSlot arms it again.
    if (reactToSkinChange) {
        avatar->SetAnimationState(CharacterController::State::SKINCHANGE);
        reactToSkinChange = false;
    }
}

engine::Rgba Page_Profile::ColorFromHSV(float hue, float saturation, float value)
{
    // Only the fraction of the hue counts, so 1.25 equals 0.25. For hue 0.05, saturation 0.5 and
    // value 0.8, h is 0.3, the sector 0 and f 0.3, which gives p 0.4, t 0.52 and the colour 0.8,
    // 0.52, 0.4.
    const float h = (hue - std::floor(hue)) * 6;
    // A hue a hair below zero can round h up to 6; the remainder brings it back to sector 0.
    const int sector = int(h) % 6;
    const float f = h - std::floor(h);
    const float p = value * (1 - saturation);
    const float q = value * (1 - saturation * f);
    const float t = value * (1 - saturation * (1 - f));
    switch (sector) {
    case 0: return {value, t, p, 1};
    case 1: return {q, value, p, 1};
    case 2: return {p, value, t, 1};
    case 3: return {p, q, value, 1};
    case 4: return {t, p, value, 1};
    default: return {value, p, q, 1};
    }
}

void Page_Profile::OnRandomize()
{
    // HueMax keeps six times the hue at 0.6 or less, so ColorFromHSV stays in sector 0: reds to
    // oranges, with red the largest part and blue the smallest.
    const float hue = engine::Random::Range(0.0f, HueMax);
    const float saturation = engine::Random::Range(SaturationMin, SaturationMax);
    const float value = engine::Random::Range(ValueMin, ValueMax);
    currentColor = ColorFromHSV(hue, saturation, value);
    if (CharacterController* avatar = currentCharacter.Get())
        avatar->SetSkinColor(currentColor);
}

void Page_Profile::OnOK()
{
    // A second tap, or one before the page is open, would commit twice.
    if (state != State::OPEN)
        return;
    const CharacterController* avatar = currentCharacter.Get();
    Analytics::AddEvent("profile_accept", Analytics::SendEvent::ALWAYS, "character",
        avatar ? avatar->Object().Name() : std::string(), "color", ColorText(currentColor));
    StartSequence(Sequence_Commit());
}

engine::Sequence Page_Profile::Sequence_Commit()
{
    // From here on OnOK and the Escape key are ignored, so nothing can interrupt the waits below
    // with a second commit or a trip to the title page.
    state = State::CLOSING;
    if (CharacterController* avatar = currentCharacter.Get())
        avatar->SetAnimationState(CharacterController::State::STAND_IN_LINE);
    co_await engine::wait::Seconds {StandInLineWait};
    PlaySampled(anim, "panel_close");
    SoundManager::PlaySound("SND_PANEL_CLOSE");
    co_await engine::wait::Seconds {PanelCloseWait};

    // The avatar not chosen still wears the player's former colour or one tried on it, and gets
    // its base colour back. The chosen one keeps the new skin.
    for (int i = 0; i < NumSlots; ++i)
        if (i != currentSlotIdx)
            if (CharacterController* other = Character(i))
                other->SetSkinColor(origColors[size_t(i)]);
    const CharacterController* avatar = currentCharacter.Get();
    NPCInfo* info = avatar ? NPCController::FindNPCInfoByName(avatar->Object().Name()) : nullptr;
    // Without a record nothing is stored and GameState keeps the former avatar and colour, yet the
    // page still closes and moves on.
    if (info) {
        GameState::SetAvatar(info);
        GameState::SetSkinColor(currentColor);
        if (PhotoBooth* booth = PhotoBooth::instance) {
            booth->SetAvatar(info);
            booth->SetSkinColor(currentColor);
        }
    } else {
        engine::Log::Error("Page_Profile: the chosen avatar has no character record");
    }
    SetCamera(cam3DUI, false);
    state = State::CLOSED;
    Menu::SetState(Menu::State::LanguageDisclaimer);
}

void Page_Profile::Tick()
{
    FitTheStage();
    if (state == State::OPEN && engine::Input::GetKeyDown(engine::Key::Escape))
        Menu::SetState(Menu::State::FrontPage);
}

// The avatars stand over their tap areas: when the panel shrinks to a narrow window, the view widens so
// they shrink and close up with it.
void Page_Profile::FitTheStage()
{
    if (!fitFrame || !cam3DUI)
        return;
    // Zero means not captured yet. The scene's angle has to be read before the first change below;
    // taken later, it would widen a view already widened.
    if (stageFov == 0)
        stageFov = cam3DUI->FieldOfView();
    const float scale = fitFrame->GetNode().LocalScale().x;
    // The visible half-width grows as the panel shrinks. At scale 1 the angle is unchanged; at
    // scale 0.5 an angle of 60 degrees becomes about 98, since 0.577 / 0.5 is 1.155. The floor of
    // 0.01 prevents a division by zero.
    const float halfTan = std::tan(glm::radians(stageFov) / 2) / std::max(scale, 0.01f);
    cam3DUI->SetFieldOfView(glm::degrees(2 * std::atan(halfTan)));
}

void Page_Profile::OnUiMessage(std::string_view message)
{
    using Handler = void (Page_Profile::*)();
    // The names must match the scene's message texts exactly. A new button needs a row here, or
    // its message ends in the warning below.
    static constexpr std::pair<std::string_view, Handler> handlers[] = {
        {"OnSlot1", &Page_Profile::OnSlot1},
        {"OnSlot2", &Page_Profile::OnSlot2},
        {"OnColor", &Page_Profile::OnColor},
        {"OnRandomize", &Page_Profile::OnRandomize},
        {"OnOK", &Page_Profile::OnOK},
    };
    for (const auto& [name, handler] : handlers)
        if (name == message) {
            (this->*handler)();
            return;
        }
    engine::Log::Warning("Page_Profile has no handler '" + std::string(message) + "'");
}

void Page_Profile::Exit()
{
    if (!instance)
        return;
    for (int i = 0; i < NumSlots; ++i)
        if (CharacterController* avatar = instance->Character(i))
            avatar->SetSkinColor(instance->origColors[size_t(i)]);
}

engine::Rgba Page_Profile::FindOriginalSkinColor(std::string_view npc_name)
{
    // With no page registered, or a name in neither slot, the search falls through to white.
    if (instance)
        for (int i = 0; i < NumSlots; ++i)
            if (const CharacterController* avatar = instance->Character(i))
                if (avatar->Object().Name() == npc_name)
                    return instance->origColors[size_t(i)];
    return {1, 1, 1, 1};
}

void Page_Profile::OnRemoved()
{
    // Leaves the pointer alone if another page has registered in the meantime.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
