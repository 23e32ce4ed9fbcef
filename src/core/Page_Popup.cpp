#include "core/Page_Popup.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/QuizHooks.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

void Show(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void Show(const engine::Handle<engine::Label>& label, bool shown)
{
    if (label)
        label->Object().SetActive(shown);
}

void ShowText(const engine::Handle<engine::Label>& label, const std::string& text)
{
    if (!label)
        return;
    label->Object().SetActive(true);
    label->SetText(text);
}

void PlaceBody(const engine::Handle<engine::SceneObject>& body, float x)
{
    if (body)
        body->GetNode().SetLocalPosition({x, 0, 0});
}

} // namespace

void Page_Popup::Reset()
{
    instance = nullptr;
    currentPopupText.clear();
    worldPos = {0, 0, 0};
    city = nullptr;
    cityButtonClicked = false;
    isQuestionAnswered = false;
    numQuestionsAnswered = 0;
    pointLeft = false;
    timer = 0;
    gameEvent = GameEvent::NONE;
    stage = Stage::CLOSED;
}

void Page_Popup::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotPopup", pivotPopup);
    fields.Ref("anim", anim);
    fields.Ref("labelText_L", labelText_L);
    fields.Ref("labelText_R", labelText_R);
    fields.Ref("labelTapTap", labelTapTap);
    fields.Ref("labelWonderTitle", labelWonderTitle);
    fields.Ref("autoLabelWonderTimer", autoLabelWonderTimer);
    fields.Ref("pivotOffset", pivotOffset);
    fields.Ref("pivotInfoSign", pivotInfoSign);
    texts.Read(fields);
}

void Page_Popup::InitSelf()
{
    instance = this;
    Show(pivotPopup, false);
    Object().SetActive(true);
    stage = Stage::CLOSED;
}

void Page_Popup::StartNewPopup(
    engine::Vec3 pos, std::string_view text, float tipOffset, float delay, GameEvent game_event, Mode side)
{
    if (!instance) {
        engine::Log::Warning("No hint popup in the scene for '" + std::string(text) + "'");
        return;
    }
    RemovePopup(true);
    worldPos = pos;
    currentPopupText = text;
    PlaceBody(instance->pivotOffset, tipOffset);
    StartWatchForGameEvent(game_event, TimerSeconds);
    instance->StartSequence(instance->Sequence_Open(delay, side));
}

void Page_Popup::ShowNote(std::string_view text)
{
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return;
    const engine::Vec2 size = engine::Device::ScreenSize();
    const engine::Vec3 screen(size.x / 2, size.y / 2, 1);
    StartNewPopup(camera->ScreenToWorldPoint(screen), text, 0, 0, GameEvent::TIMER, Mode::CENTER);
}

void Page_Popup::StartWatchForGameEvent(GameEvent game_event, float time)
{
    gameEvent = game_event;
    switch (game_event) {
    case GameEvent::CLICK_CITY: city = GameState::currentCity; break;
    case GameEvent::TAP_CITY: cityButtonClicked = false; break;
    case GameEvent::ANSWER_QUESTION:
        isQuestionAnswered = false;
        numQuestionsAnswered = GameState::numQuestionsAnswered;
        break;
    case GameEvent::TIMER: timer = time; break;
    default: break;
    }
}

bool Page_Popup::HasGameEventHappened(GameEvent game_event)
{
    QuizHooks* quiz = Hook<QuizHooks>::Get();
    switch (game_event) {
    case GameEvent::CLICK_CITY: return GameState::currentCity != city || Menu::IsState(Menu::State::Travel);
    case GameEvent::TAP_CITY: return cityButtonClicked || (quiz && quiz->IsBuyButtonEnabled());
    case GameEvent::CLICK_QUESTION: return quiz && quiz->IsQuestionOpen();
    case GameEvent::ANSWER_QUESTION: return isQuestionAnswered;
    case GameEvent::TIMER: return timer <= 0;
    default: return false;
    }
}

void Page_Popup::RemovePopup(bool instantly)
{
    if (stage == Stage::CLOSED || !instance)
        return;
    if (engine::Animation* clips = instance->anim.Get()) {
        if (instantly) {
            clips->Play("set_popup_off");
            clips->Sample();
        } else {
            clips->Play("close_popup");
        }
    }
    instance->StopAllSequences();
    currentPopupText.clear();
    stage = Stage::CLOSED;
}

void Page_Popup::StartWonderStatus(engine::Vec3 top, std::string_view name, float delay)
{
    const std::string text = "[008000]" + engine::Localization::Get(name) + "[-]";
    StartNewPopup(top, text, 0, delay, GameEvent::TIMER, Mode::INFO_SIGN);
}

engine::Sequence Page_Popup::Sequence_Open(float delay, Mode side)
{
    stage = Stage::OPEN_AFTER_DELAY;
    if (delay > 0)
        co_await engine::wait::Seconds {delay};
    if (HasGameEventHappened(gameEvent)) {
        stage = Stage::CLOSED;
        co_return;
    }
    Show(pivotPopup, true);
    texts.Apply();
    FollowPoint();
    if (side == Mode::UNDECIDED)
        side = Utils::GetUiPositionFromWorldPos(worldPos).x < 0 ? Mode::LEFT : Mode::RIGHT;
    mode = side;
    ShowSide(side, engine::Localization::Get(currentPopupText));
    stage = Stage::OPEN;
    if (gameEvent != GameEvent::NONE)
        StartSequence(Sequence_Watch());
}

void Page_Popup::ShowSide(Mode side, const std::string& text)
{
    Show(labelText_L, false);
    Show(labelText_R, false);
    Show(labelTapTap, false);
    Show(pivotInfoSign, false);
    switch (side) {
    case Mode::LEFT:
        pointLeft = true;
        if (pivotOffset) {
            engine::Node& body = pivotOffset->GetNode();
            body.SetLocalPosition({-body.LocalPosition().x, 0, 0});
        }
        ShowText(labelText_R, text);
        PlayOpen("arrow_idle_R");
        break;
    case Mode::RIGHT:
        pointLeft = false;
        ShowText(labelText_L, text);
        PlayOpen("arrow_idle_L");
        break;
    case Mode::CENTER:
        PlaceBody(pivotOffset, 0);
        ShowText(labelTapTap, text);
        // The last bubble's close left the body at scale 0: without its opening the note stays unseen.
        PlayOpen({});
        break;
    default:
        if (SoundHooks* sounds = Hook<SoundHooks>::Get())
            sounds->PlaySound("SND_WONDER_INFO");
        PlaceBody(pivotOffset, 0);
        Show(pivotInfoSign, true);
        ShowText(labelWonderTitle, text);
        PlayOpen({});
        break;
    }
}

void Page_Popup::PlayOpen(std::string_view idle)
{
    if (!anim)
        return;
    anim->Play("open_popup");
    anim->Sample();
    if (!idle.empty())
        anim->PlayQueued(idle);
}

engine::Sequence Page_Popup::Sequence_Watch()
{
    while (true) {
        if (HasGameEventHappened(gameEvent)) {
            // Stops this sequence too; it ends here without reaching another wait.
            RemovePopup(false);
            co_return;
        }
        timer -= engine::Time::deltaTime;
        co_await engine::wait::NextFrame {};
    }
}

void Page_Popup::FollowPoint()
{
    if (pivotPopup)
        Utils::SetUiPositionOfUiPivot(pivotPopup->GetNode(), Utils::GetUiPositionFromWorldPos(worldPos));
}

void Page_Popup::LateTick()
{
    if (pivotPopup && pivotPopup->ActiveSelf())
        FollowPoint();
}

void Page_Popup::OnUiMessage(std::string_view message)
{
    if (message == "OnOK")
        OnOK();
    else if (message == "OnCityClick")
        OnCityClick();
    else if (message == "OnQuestionAnswered")
        OnQuestionAnswered();
    else
        engine::Log::Warning("Page_Popup has no handler '" + std::string(message) + "'");
}

void Page_Popup::OnRemoved()
{
    if (instance == this)
        Reset();
}

} // namespace game
