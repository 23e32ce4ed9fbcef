#pragma once

#include "core/Page.h"
#include "world/Question.h"

#include "engine/base/Handle.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
} // namespace engine

namespace game {

class QuestionSpot;

// A small popup with a question's four answers beside its box on the globe. Nothing opens it yet: the
// boxes open the full card. Any click closes it, and it books no answer.
class Page_MiniQuestion : public Page {
public:
    static constexpr int NumOptions = 4;

    static inline Page_MiniQuestion* instance = nullptr;
    static inline engine::Node* staticPivot = nullptr;
    static inline Question currentQuestion;
    static inline engine::Handle<QuestionSpot> currentQuestionSpot;
    // The answers not placed yet.
    static inline std::vector<std::string> unaddedOptions;
    // The slot of the right answer; -1 until it is placed.
    static inline int correctOptionIndex = -1;
    static inline std::array<engine::Handle<engine::Label>, NumOptions> options;

    static void PrepareSpecificQuestion(const Question& question, QuestionSpot* spot);
    static void Reset();

    void InitSelf() override;
    void DeactivatePage() override;

protected:
    void Tick() override;
    void LateTick() override;
    void OnRemoved() override;

private:
    engine::Sequence Async_OpenQuestion(QuestionSpot* spot);
    void PlaceOptions();
};

} // namespace game
