#pragma once

#include "world/GeoPos.h"

#include "engine/animation/AnimationTarget.h"
#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Material;
class SceneObject;
} // namespace engine

namespace game {

class City;
struct Question;
class WonderInfo;

// One question box on the ground by a city: it opens, waits for a tap, opens the card on its question,
// shows a check once answered and leaves by closing or by flying into the city's round mark. Its clips
// drive the share of the way to its target.
class QuestionSpot : public engine::Component, public engine::AnimationTarget {
public:
    enum class State : int32_t {
        OFF = 0,
        TURNING_ON = 1,
        ON = 2,
        PRESSED = 3,
        CLICKED = 4,
        ANSWERED = 5,
        UNAVAILABLE = 6,
        TURNING_TO_MONEY = 7,
        MONEY = 8,
        COLLECTING_MONEY = 9,
        TURNING_TO_ROUND = 10,
        TURNING_OFF = 11,
    };
    enum class Style : int32_t {
        NORMAL = 0,
        THUMBNAIL = 1,
        TUTORIAL = 2,
        NPC = 3,
        SIGHT = 4,
        ANSWERED = 5,
        UNAVAILABLE = 6,
        WAITING = 7,
    };

    Question* question = nullptr;
    City* city = nullptr;
    GeoPos geopos;
    bool is_sight = false;
    engine::Handle<engine::SceneObject> pivotQ;
    int difficulty = 0;
    engine::Handle<engine::SceneObject> pivotAnimTarget;
    float progressToTargetPos = 0;
    float progressToTargetRot = 0;
    State state = State::OFF;
    engine::Handle<engine::Animation> anim;
    int money = 0;
    WonderInfo* souvenir = nullptr;
    std::shared_ptr<engine::Material> sprNormal;
    std::shared_ptr<engine::Material> sprUnavailable;
    std::shared_ptr<engine::Material> sprWaiting;
    std::vector<std::shared_ptr<engine::Material>> sprNumbered;
    Style style = Style::NORMAL;
    engine::Vec3 pivotOrigPos {0, 0, 0};
    engine::Quat pivotOrigRot {1, 0, 0, 0};

    // The box last tapped; the booking pays at it.
    static inline QuestionSpot* lastClickedSpot = nullptr;
    // The next numbered picture.
    static inline int next_index = 0;

    void Open(Question* q, Style newStyle);
    void Close();
    void Press(bool down);
    // True when a card opened.
    bool Click();
    void Check();
    void CollectMoney();
    void SetStyle(Style newStyle);
    void RefreshStyle();
    void ApplyAnimTarget();
    void TurnToRound();
    void WaitThenTurnToRound(float time);

    // The style a box of the city would take now: WAITING, else NORMAL while fewer usable boxes stand
    // than the player has tokens, else UNAVAILABLE.
    static Style UsableStyle(const City& boxCity);
    static void Reset();

    bool SetAnimatedFloat(std::string_view property, float value) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Animation* Anim();
    bool IsAnimating();
    void Play(std::string_view clip, bool sampled = false);
    void Queue(std::string_view clip);
    void ScaleQuestionMark();
    void RememberPoseAndTarget(engine::SceneObject* target);
    void Hide();
    void ReleaseSpot();
    bool TakeQuestion();
    engine::Sequence Sequence_TurnToRound(float time);
};

} // namespace game
