#include "progression/Page_LanguageDisclaimer.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/GameState.h"
#include "globe/CameraController.h"
#include "globe/SoundManager.h"

#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr float IntroFadeSeconds = 4;
constexpr float MixerSeconds = 0.5f;

} // namespace

void Page_LanguageDisclaimer::InitSelf()
{
    instance = this;
    Object().SetActive(false);
}

void Page_LanguageDisclaimer::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    ingame = GameState::stage != GameState::Stage::NOT_STARTED;
    StartSequence(Sequence_Open());
}

engine::Sequence Page_LanguageDisclaimer::Sequence_Open()
{
    co_await engine::wait::NextFrame {};
    Leave();
}

void Page_LanguageDisclaimer::Leave() const
{
    if (!ingame) {
        Menu::SetState(Menu::State::SpinningTheGlobe);
        return;
    }
    if (CharacterController* player = NPCController::player.Get())
        if (player->GetAnimationState() == CharacterController::State::DISABLED)
            player->Appear();
    CameraController::CenterCameraOnPlayer();
    SoundManager::StartFadeOut("SND_MUSIC_INTRO", IntroFadeSeconds);
    SoundManager::TransitionTo("Game", MixerSeconds, false);
    Menu::SetState(Menu::State::CityArrival);
}

void Page_LanguageDisclaimer::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
