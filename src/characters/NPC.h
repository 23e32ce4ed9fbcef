#pragma once

#include "characters/CharacterController.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"

#include <cstdint>

namespace game {

class City;
class QuestionSheet;
class SpeechBubble;

// A character other than the player's avatar: a mission's giver or guest, the tutorial's guide or a
// tourist. It is parked at a city, follows the player or is gone; the mover places it every frame.
class NPC : public CharacterController {
public:
    // The character's own questions, loaded on the first question.
    QuestionSheet* questionSheet = nullptr;
    int32_t numQuestionsAvailable = 0;
    // The player turned the offer down; cleared on leaving the city, on a tap to approach, on waking.
    bool rejected = false;
    int32_t numQuestionsAnswered = 0;
    engine::Handle<SpeechBubble> thought;
    float sleepTimer = 0;

    static constexpr float SleepParticleEveryMin = 0.9f;
    static constexpr float SleepParticleEveryMax = 1.1f;

    engine::Vec3 GetWorldPos() const;
    bool IsActive() const;
    // At pos, which becomes the walk target, turned toward lookat_pos, appearing.
    void AppearAt(engine::Vec3 pos, engine::Vec3 lookat_pos);
    // Leaves its city and walks to the next free slot of the follower line, listed there once.
    void WalkToPlayerQueue();
    // Stops following and stays at the city.
    void LeaveQueue(City& city);

    bool AreQuestionsComplete() const { return numQuestionsAnswered >= numQuestionsAvailable; }
    // The second test compares with a cap rather than the questions available.
    bool HasUnansweredQuestions() const { return numQuestionsAvailable > 0 && numQuestionsAnswered < 1000; }

    bool IsThinking() const;
    void CloseThought();
    bool IsTalking() const;
    void StopThinkingAndTalking();

    void Idle() override;
    void Hide() override;
    void WalkTo(engine::Vec3 pos) override;
    void DisappearInAPoof(bool and_remove, bool fast) override;

protected:
    void Tick() override;

private:
    void LeaveCity();
    void LeaveFollowerLine();
    void TickSleep();
};

} // namespace game
