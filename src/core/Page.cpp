#include "core/Page.h"

#include "core/ConversationHooks.h"
#include "core/Hook.h"
#include "core/Page_Popup.h"
#include "core/QuizHooks.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr float PanelOpenSeconds = 0.5f;

void PlayPanelClip(engine::Animation& anim, std::string_view clip, std::string_view sound)
{
    anim.Object().SetActive(true);
    anim.Play(clip);
    anim.Sample();
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound(sound);
}

} // namespace

void Page::ActivatePage(Menu::State) { Object().SetActive(true); }

void Page::CloseOverlays(bool popupInstantly)
{
    if (ConversationHooks* conversations = Hook<ConversationHooks>::Get()) {
        conversations->CloseActiveThoughtBubble();
        conversations->CloseConversation();
        conversations->CloseMissionInfoBubbles();
    }
    Page_Popup::RemovePopup(popupInstantly);
    if (QuizHooks* quiz = Hook<QuizHooks>::Get())
        quiz->CloseAllQuestionSpots();
}

void Page::DeactivatePage() { Object().SetActive(false); }

engine::Sequence Page::Sequence_PanelOpen(engine::Animation& anim)
{
    PlayPanelClip(anim, "panel_open", "SND_PANEL_OPEN");
    co_await engine::wait::Seconds {PanelOpenSeconds};
}

engine::Sequence Page::Sequence_PanelClose(engine::Animation& anim)
{
    PlayPanelClip(anim, "panel_close", "SND_PANEL_CLOSE");
    const engine::Handle<engine::Animation> clip(&anim);
    co_await engine::wait::While {[clip] { return clip && clip->IsPlaying(); }};
}

} // namespace game
