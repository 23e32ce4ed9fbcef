#pragma once

#include "ShippedGame.h"
#include "TestRuntime.h"

#include "characters/CoinController.h"
#include "characters/GemController.h"
#include "characters/GiftController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/StarController.h"
#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Reset.h"
#include "core/Loader.h"
#include "core/Menu.h"
#include "quiz/DelaunayPicture.h"
#include "quiz/Page_Question.h"
#include "world/City.h"
#include "world/CityController.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

namespace play {

// The player a play starts from: past the tutorial, at the first city, with money to spend.
struct PastTutorial {
    static constexpr game::GameState::Stage stage = game::GameState::Stage::EARLY_STAGE_1;
    static constexpr std::string_view tag = "USA1";
    static constexpr std::string_view avatar = "Explorer";
    // Level 2 (5 stars take level 1) with 9 to go: a round's star never completes the level.
    static constexpr int stars = 6;
    static constexpr int coins = 5000;
    static constexpr int tokens = 10;
    static constexpr int gems = 20;
    static constexpr std::string_view guideMission = "Tutorial 1";
};

// The shipped game started headless to its title page, then a save past the tutorial written by the
// game's own writer into the test's data folder and loaded back as the title page's "continue" does.
// The menu is left on the title page; the entry onto the globe is the test's.
class PlayFixture : public TestRuntime {
protected:
    PlayFixture()
    {
        ResetPlayStatics();
        Start();
        WritePastTutorialSave();
        loaded = LoadSave();
    }
    // The game as a new installation first starts it: an empty data folder, the title page up.
    struct FreshInstall {};
    explicit PlayFixture(FreshInstall)
    {
        ResetPlayStatics();
        Start();
    }
    ~PlayFixture() override
    {
        runtime.reset();
        ResetPlayStatics();
    }

    // Every static the shipped game fills, including those of the pickups and the quiz.
    static void ResetPlayStatics()
    {
        ResetGameStatics();
        game::NPCController::Reset();
        game::CoinController::Reset();
        game::GemController::Reset();
        game::StarController::Reset();
        game::GiftController::Reset();
        game::Page_Question::Reset();
        game::DelaunayPicture::Reset();
    }

    void Start()
    {
        RegisterGameComponents();
        ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
        for (int frame = 0; frame < 600 && !(game::Loader::isReady && game::Menu::IsState(game::Menu::State::FrontPage));
             ++frame)
            Step();
        ASSERT_TRUE(game::Loader::isReady);
        game::GameState::Init();
    }

    // A new game made into one past the tutorial and saved to slot 0 ("GameProfile1.txt"): the guide's
    // chain done as its last completion leaves it, so its first mission never stands on the globe again.
    static void WritePastTutorialSave()
    {
        game::GameState_Reset::ResetGameState(0);
        CompleteChainOf(PastTutorial::guideMission);
        game::GameState::stage = PastTutorial::stage;
        game::GameState::AcquireTag(PastTutorial::tag);
        game::GameState::SetAvatar(game::NPCController::FindNPCInfoByName(PastTutorial::avatar));
        game::GameState::SetStars(PastTutorial::stars);
        game::GameState::SetMoney(PastTutorial::coins);
        game::GameState::SetNumTokens(PastTutorial::tokens);
        game::GameState::SetGems(PastTutorial::gems);
        game::GameState::tokenRegenTime = engine::WallClock::Now();
        game::GameState::SaveGameState();
    }

    static void CompleteChainOf(std::string_view title)
    {
        game::Mission* first = game::MissionController::FindMissionByTitle(title);
        ASSERT_TRUE(first && first->superMission) << title;
        for (game::Mission* mission : first->superMission->missions) {
            mission->completed = true;
            mission->available = false;
            mission->in_progress = false;
        }
    }

    // Slot 0 loaded as the title page's "continue" loads it; false when the game refused it.
    static bool LoadSave() { return game::GameState::LoadGameState(0); }

    // The whole game quit and started again over the same data folder, nothing loaded yet.
    void Restart()
    {
        runtime.reset();
        ResetForNextRun();
        ResetPlayStatics();
        runtime = std::make_unique<engine::Runtime>();
        engine::EngineSystems::Install();
        Start();
    }

    // Runs frames until the condition holds or the frames run out; true when it held.
    template <typename Condition>
    bool StepUntil(Condition condition, int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }

    // One frame of play: the scripted input of its frame, the wall clock running with it as it would for
    // the player.
    virtual void Frame()
    {
        script.Apply(engine::Time::frameCount + 1);
        engine::WallClock::Advance(FrameStep);
        Step();
    }

    // Frames of play until the condition holds or the frames run out; true when it held.
    template <typename Condition>
    bool RunUntil(Condition condition, int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    // A tap at a screen point, and the frame it lands in and the one it is handled in.
    void TapAt(engine::Vec2 at)
    {
        script.Click(engine::Time::frameCount + 1, {std::round(at.x), std::round(at.y)});
        Frame();
        Frame();
    }

    // A tap on an object of the globe, at its collider.
    void TapGround(const engine::SceneObject& object)
    {
        const auto* collider = object.GetComponentInChildren<engine::Collider>();
        ASSERT_NE(collider, nullptr) << object.Name();
        const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(collider->GetNode().Position());
        ASSERT_GT(screen.z, 0) << object.Name() << " is behind the camera";
        TapAt({screen.x, screen.y});
    }

    // A tap where the object shows: a character standing at a city may cover its middle.
    // A screen point where the object's collider is the first thing a tap hits, near its middle; none
    // when other objects cover all of it there.
    static std::optional<engine::Vec2> VisiblePart(const engine::SceneObject& object)
    {
        const engine::Camera& camera = *engine::Camera::Main();
        const auto* collider = object.GetComponentInChildren<engine::Collider>();
        if (!collider)
            return std::nullopt;
        const engine::Vec3 middle = camera.WorldToScreenPoint(collider->GetNode().Position());
        for (int radius = 0; radius <= 80; radius += 4)
            for (int dx = -radius; dx <= radius; dx += 4)
                for (int dy = -radius; dy <= radius; dy += 4) {
                    const engine::Vec2 at {std::round(middle.x) + float(dx), std::round(middle.y) + float(dy)};
                    engine::RaycastHit hit;
                    if (engine::Physics::Raycast(camera.ScreenPointToRay(engine::Vec3(at.x, at.y, 0)), 1000,
                            engine::Layers::Mask({"Click"}), hit) && hit.collider.Get() == collider)
                        return at;
                }
        return std::nullopt;
    }

    void TapVisiblePart(const engine::SceneObject& object)
    {
        const std::optional<engine::Vec2> at = VisiblePart(object);
        ASSERT_TRUE(at) << object.Name() << " is hidden behind other objects";
        TapAt(*at);
    }

    engine::InputScript script;
    bool loaded = false;
};

} // namespace play
