#pragma once

#include "quiz/QuestionSpot.h"

#include "core/Gift.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Node;
class SceneObject;
} // namespace engine

namespace game {

class City;
class GeoPos;
class QuestionSheet;
struct Question;

// The question boxes round the current city and every tap on the board's ground objects: pickups are
// collected here, boxes pressed and clicked. It books a closed card and runs the postcard's reward.
class QuestionController : public engine::Component {
public:
    static constexpr float SpawnInterval = 0.1f;
    static constexpr int MaxSpots = 5;
    static constexpr float TapRayLength = 100;

    // A box of the pool; every child of its parent is one.
    engine::Handle<engine::SceneObject> origQuestionBox;

    static inline QuestionController* instance = nullptr;
    // In the order they were opened.
    static inline std::vector<QuestionSpot*> listActiveSpots;
    static inline std::vector<QuestionSpot*> listInactiveSpots;
    static inline float popupTimer = 0;
    static inline QuestionSpot* currentlyPressedSpot = nullptr;
    static inline QuestionSheet* currentQuestionSheet = nullptr;
    static inline City* currentCityQuestions = nullptr;
    static inline bool roundComplete = false;
    static inline QuestionSpot::Style question_style = QuestionSpot::Style::NORMAL;
    // A pickup was taken during this press, so sweeping the pointer collects more.
    static inline bool bIsVacuuming = false;
    static inline bool showQuestions = true;
    static inline uint32_t layerMaskClick = 0;

    static void SetCurrentCity(City& city);
    static void CloseAllQuestionSpots();
    // Null when the pool is empty or a single box finds no free ground.
    static QuestionSpot* AddNewQuestionSpot(bool single);
    // Null when the pool is empty.
    static QuestionSpot* AddNewQuestionSpotAt(Question* q, const GeoPos& geopos, QuestionSpot::Style style);
    static int CountQuestionSpots(const City* c, QuestionSpot::Style style);
    static QuestionSpot* FindSouthernmostQuestionSpot();
    // Books a closed card; rewards are its four stacks, the first numWrongAnswers of them fallen.
    static void CloseQuestion(Question& q, const std::array<Gift, 4>& rewards, int numWrongAnswers);
    static void Sequence_GiveGemReward(int gems, int coins, int tokens);
    // The current sheet is forgotten with the sheets: no box opens until the quiz city is set again.
    static void ForgetSheet() { currentQuestionSheet = nullptr; }
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;

private:
    static void Spawn();
    static void Recycle();
    static void HandleTaps();
    static bool TapPickup(const engine::Node& hit);
    static void StartSweep();
    static void TapSpot(QuestionSpot& spot);
    static void LetGoOfPressedSpot();
    static void PayAtBox(QuestionSpot& spot, int coins, int numWrongAnswers);
    engine::Sequence GiveGemReward(int gems, int coins, int tokens);

    static inline bool noCoinsLogged = false;
};

} // namespace game
