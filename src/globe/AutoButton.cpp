#include "globe/AutoButton.h"

#include "globe/InputController.h"
#include "globe/SoundManager.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Widget.h"

#include <cmath>

namespace game {

namespace {

void PlaySoundIfSet(const std::string& key)
{
    if (!key.empty())
        SoundManager::PlaySound(key);
}

} // namespace

engine::Animation* AutoButton::Player() const
{
    if (engine::Animation* player = anim.Get())
        return player;
    return Object().GetComponent<engine::Animation>();
}

bool AutoButton::Playing(std::string_view clip) const
{
    const engine::Animation* player = Player();
    return player && !clip.empty() && player->IsPlaying(clip);
}

bool AutoButton::PlayingAnyOf(std::initializer_list<const std::string*> clips) const
{
    for (const std::string* clip : clips)
        if (Playing(*clip))
            return true;
    return false;
}

void AutoButton::Play(const std::string& clip) const
{
    engine::Animation* player = Player();
    if (!player || clip.empty())
        return;
    if (player->Play(clip))
        player->Sample();
}

void AutoButton::PlayQueued(const std::string& clip) const
{
    if (engine::Animation* player = Player(); player && !clip.empty())
        player->PlayQueued(clip);
}

void AutoButton::Open()
{
    if (Player()) {
        const std::string& open = Variant(animOpen, animOpenUnavailable);
        const std::string& idle = Variant(animIdle, animIdleUnavailable);
        if (!open.empty()) {
            Play(open);
            PlayQueued(idle);
        } else {
            Play(idle);
        }
    }
    PlaySoundIfSet(sndOpen);
}

void AutoButton::Close() { Play(animClose); }

bool AutoButton::IsClickValid() const
{
    if (clickTimer > clickTime)
        return false;
    const engine::Vec3 moved = InputController::GetPos() - InputController::GetDownPos();
    const engine::Vec2 screen = engine::Device::ScreenSize();
    const float diagonal = std::hypot(screen.x, screen.y);
    if (diagonal <= 0)
        return true;
    return std::hypot(moved.x, moved.y) / diagonal <= clickRadius;
}

void AutoButton::OnShown()
{
    isDown = false;
    timeSinceEnable = 0;
    if (popupDelay > 0)
        Play(animOff);
    else
        Open();
    if (const engine::Animation* player = anim.Get(); player && &player->Object() != &Object() &&
        player->Object().GetComponent<AutoButton>())
        engine::Log::Error("AUTOBUTTON ANIM INVALID");
}

void AutoButton::Tick()
{
    const float dt = engine::Time::deltaTime;
    if (isDown)
        clickTimer += dt;
    if (popupDelay > 0 && timeSinceEnable < popupDelay) {
        timeSinceEnable += dt;
        if (timeSinceEnable >= popupDelay)
            Open();
    }
    if (allowSizeAnim)
        if (auto* widget = Object().GetComponent<engine::Widget>())
            widget->SetSize({std::round(width), std::round(height)});
    if (!InputController::IsDown() && !InputController::IsReleased())
        currentButtonDown = {};
}

void AutoButton::OnPointerPress(bool down, const Pointer&)
{
    if (down)
        Press();
    else
        Release();
}

void AutoButton::Press()
{
    if (PlayingAnyOf({&animOpen, &animOpenUnavailable, &animPress, &animPressUnavailable, &animRelease,
            &animReleaseUnavailable, &animClose}))
        return;
    InputController::SetCapture(Object().Name());
    Play(Variant(animPress, animPressUnavailable));
    clickTimer = 0;
    click_ok = true;
    isDown = true;
    currentButtonDown = engine::Handle<AutoButton>(this);
}

void AutoButton::Release()
{
    isDown = false;
    if (PlayingAnyOf({&animOpen, &animOpenUnavailable, &animRelease, &animReleaseUnavailable, &animClose}))
        return;
    if (InputController::GetCapture() == Object().Name())
        InputController::SetCapture("");
    if (click_ok)
        click_ok = IsClickValid();
    const std::string& release = Variant(animRelease, animReleaseUnavailable);
    if (!release.empty() && Player()) {
        Play(release);
        PlayQueued(Variant(animIdle, animIdleUnavailable));
    }
}

void AutoButton::OnPointerClick(const Pointer&)
{
    if (!click_ok)
        return;
    if (isAvailable) {
        Play(animReleaseClick.empty() ? animClick : animReleaseClick);
        PlaySoundIfSet(sndClick);
    } else {
        onClickButUnavailable.Invoke();
        PlaySoundIfSet(sndClickUnavailable);
    }
}

void AutoButton::OnHidden() { isDown = false; }

namespace {

template <class Fields, class Button>
void EachText(Button& b, Fields&& visit)
{
    visit("animOff", b.animOff);
    visit("animOpen", b.animOpen);
    visit("animIdle", b.animIdle);
    visit("animClose", b.animClose);
    visit("animPress", b.animPress);
    visit("animRelease", b.animRelease);
    visit("animReleaseClick", b.animReleaseClick);
    visit("animClick", b.animClick);
    visit("animOpenUnavailable", b.animOpenUnavailable);
    visit("animIdleUnavailable", b.animIdleUnavailable);
    visit("animPressUnavailable", b.animPressUnavailable);
    visit("animReleaseUnavailable", b.animReleaseUnavailable);
    visit("sndOpen", b.sndOpen);
    visit("sndClick", b.sndClick);
    visit("sndClickUnavailable", b.sndClickUnavailable);
    visit("isAvailable", b.isAvailable);
    visit("allowSizeAnim", b.allowSizeAnim);
    visit("width", b.width);
    visit("height", b.height);
    visit("popupDelay", b.popupDelay);
    visit("clickTime", b.clickTime);
    visit("clickRadius", b.clickRadius);
}

} // namespace

void AutoButton::ReadFields(engine::FieldReader& f)
{
    f.Ref("anim", anim);
    EachText(*this, [&f](std::string_view key, auto& value) { f.Read(key, value); });
    onClickButUnavailable.Read(f, "onClickButUnavailable");
}

void AutoButton::WriteFields(engine::FieldWriter& f) const
{
    f.Ref("anim", anim);
    EachText(*this, [&f](std::string_view key, const auto& value) { f.Write(key, value); });
}

} // namespace game
