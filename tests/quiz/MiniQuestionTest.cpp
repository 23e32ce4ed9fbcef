/*
 * Tests the small question popup on a hand-built scene. The fixture creates the nodes the page
 * works on, Open hands it a question, and the tests read the labels back through the page's static
 * options. Because the answers are placed at random, the tests repeat the draw and compare sets or
 * look up the right slot instead of expecting a fixed order.
 */
#include "quiz/Page_MiniQuestion.h"

#include "TestRuntime.h"

#include "globe/InputController.h"
#include "world/Question.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

#include <set>
#include <string>
#include <vector>

using game::Page_MiniQuestion;

namespace {

// The popup's scene: PIVOT, its answers' group PIVOT_QNA and the four answer buttons with their labels.
class MiniQuestion : public TestRuntime {
protected:
    MiniQuestion()
    {
        game::InputController::Reset();
        engine::SceneObject::Create("Input").AddComponent<game::InputController>();
        auto& object = engine::SceneObject::Create("Page_MiniQuestion");
        page = &object.AddComponent<Page_MiniQuestion>();
        auto& pivot = engine::SceneObject::Create("PIVOT", &object.GetNode());
        auto& qna = engine::SceneObject::Create("PIVOT_QNA", &pivot.GetNode());
        panel = &qna.AddComponent<engine::Panel>();
        for (int slot = 1; slot <= 4; ++slot) {
            auto& answer = engine::SceneObject::Create("Answer" + std::to_string(slot), &qna.GetNode());
            auto& button = engine::SceneObject::Create("Button", &answer.GetNode());
            // The buttons start hidden, so a test that finds one active knows the page switched it
            // on.
            button.SetActive(false);
            engine::SceneObject::Create("Label", &button.GetNode()).AddComponent<engine::Label>();
        }
        // Comes after the whole tree is built, so the page finds its nodes in place.
        page->InitSelf();
        Step();
    }
    ~MiniQuestion() override
    {
        // The scene goes first, then the static state that outlives it and would otherwise reach
        // the next test.
        runtime.reset();
        Page_MiniQuestion::Reset();
        game::InputController::Reset();
        engine::Input::Reset();
    }

    static std::string Shown(int slot)
    {
        // An empty handle gives a text that matches no expected answer, so the comparison fails
        // instead of the test crashing.
        const engine::Label* label = Page_MiniQuestion::options[size_t(slot)].Get();
        return label ? label->Text() : "(none)";
    }

    void Open(std::vector<std::string> options)
    {
        game::Question question;
        question.question = "Which?";
        question.options = std::move(options);
        Page_MiniQuestion::PrepareSpecificQuestion(question, nullptr);
        EXPECT_NEAR(panel->Alpha(), 0.01f, 1e-6f) << "the scene raises it";
        Step(4);
    }

    Page_MiniQuestion* page = nullptr;
    engine::Panel* panel = nullptr;
};

TEST_F(MiniQuestion, AnswersFillRandomSlotsWithPlaceholdersAndTheRightOnesSlotIsKnown)
{
    struct Case {
        std::vector<std::string> options;
        std::set<std::string> shown;
    };
    // The first option is the right one. Placeholders are numbered by their place in the list, not
    // by slot: two answers leave "Option 3" and "Option 4". With no answers at all "Option 1"
    // counts as right.
    const Case cases[] = {
        {{"Right", "Wrong"}, {"Right", "Wrong", "Option 3", "Option 4"}},
        {{"Right", "W1", "W2", "W3"}, {"Right", "W1", "W2", "W3"}},
        {{}, {"Option 1", "Option 2", "Option 3", "Option 4"}},
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw < 8; ++draw) {
            engine::Log::Capture log;
            Open(c.options);
            std::set<std::string> shown;
            for (int slot = 0; slot < 4; ++slot)
                shown.insert(Shown(slot));
            // Each expected set has four different texts, so equality also proves that no answer
            // shows twice in the four slots.
            EXPECT_EQ(shown, c.shown);
            ASSERT_GE(Page_MiniQuestion::correctOptionIndex, 0);
            EXPECT_EQ(Shown(Page_MiniQuestion::correctOptionIndex), c.options.empty() ? "Option 1" : c.options[0]);
            EXPECT_TRUE(page->GetNode().Find("PIVOT/PIVOT_QNA/Answer4/Button")->Object().ActiveSelf());
        }
    }
}

// With more than four answers the right one may not be drawn: it then takes a random slot.
TEST_F(MiniQuestion, TheRightAnswerAlwaysShowsAmongMoreThanFour)
{
    // Six answers compete for four slots. An even draw would miss the right one a third of the
    // time, so 20 draws practically always reach that case.
    for (int draw = 0; draw < 20; ++draw) {
        engine::Log::Capture log;
        Open({"Right", "W1", "W2", "W3", "W4", "W5"});
        EXPECT_EQ(Shown(Page_MiniQuestion::correctOptionIndex), "Right");
        int rights = 0;
        for (int slot = 0; slot < 4; ++slot)
            rights += Shown(slot) == "Right";
        // Putting the right answer into a slot afterwards must not leave it showing twice.
        EXPECT_EQ(rights, 1);
    }
}

TEST_F(MiniQuestion, AnyClickClosesIt)
{
    Open({"Right", "Wrong"});
    ASSERT_TRUE(page->Object().ActiveSelf());
    engine::InputScript script;
    script.Click(engine::Time::frameCount + 1, {300, 300});
    for (int frame = 0; frame < 6 && page->Object().ActiveSelf(); ++frame) {
        // Input is applied for the coming frame number before the step that plays it; the click
        // itself is scripted to begin on the next frame.
        script.Apply(engine::Time::frameCount + 1);
        Step();
    }
    EXPECT_FALSE(page->Object().ActiveSelf());
}

} // namespace
