#include "globe/AutoButton.h"
#include "globe/InputController.h"

#include "TestRuntime.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRoot.h"

#include <memory>
#include <string>

using engine::InputScript;
using engine::Vec2;
using game::AutoButton;
using game::InputController;

namespace {

// A square screen: the diagonal is 1414.2 pixels, so 1 % is about 14 pixels.
constexpr Vec2 Screen(1000, 1000);
constexpr Vec2 Centre(500, 500);

class AutoButtons : public TestRuntime {
protected:
    AutoButtons()
    {
        InputController::Reset();
        engine::Device::SetScreenSize(Screen);
        engine::SceneObject::Create("Input").AddComponent<InputController>();
        auto& ui = engine::SceneObject::Create("UI");
        ui.AddComponent<engine::UiRoot>();
        object = &engine::SceneObject::Create("BTN_START", &ui.GetNode());
        object->SetActive(false);
        object->AddComponent<engine::Widget>().SetSize({1000, 1000});
        anim = &object->AddComponent<engine::Animation>();
        anim->SetPlayAutomatically(false);
        for (const char* clip : {"off", "open", "idle", "close", "press", "release", "click", "press_na", "release_na"})
            anim->AddClip(std::make_shared<engine::AnimationClip>(clip, 1.0f, engine::AnimationClip::Wrap::Once));
        object->AddComponent<engine::Button>().onClick.Add([this] { ++actions; });
        button = &object->AddComponent<AutoButton>();
        button->animOff = "off";
        button->animIdle = "idle";
        button->animClose = "close";
        button->animPress = "press";
        button->animRelease = "release";
        button->animClick = "click";
        button->animPressUnavailable = "press_na";
        button->animReleaseUnavailable = "release_na";
        button->onClickButUnavailable.Add([this] { ++unavailableClicks; });
    }
    ~AutoButtons() override
    {
        engine::UiEvents::Reset();
        engine::UiRoot::Reset();
        engine::Input::Reset();
        engine::Button::Reset();
        InputController::Reset();
        AutoButton::Reset();
    }

    void Show()
    {
        object->SetActive(true);
        Frames(1);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            script.Apply(engine::Time::frameCount + 1);
            Step(1);
        }
    }
    static int64_t NextFrame() { return engine::Time::frameCount + 1; }

    InputScript script;
    engine::SceneObject* object = nullptr;
    engine::Animation* anim = nullptr;
    AutoButton* button = nullptr;
    int actions = 0;
    int unavailableClicks = 0;
};

TEST_F(AutoButtons, APressCountsAsAClickOnlyWhenShortAndStill)
{
    struct Case {
        const char* what;
        int heldFrames; // at 60 frames a second
        float moved;    // pixels
        bool clicks;
    };
    const Case cases[] = {
        {"0.3 s, 0.5 % of the diagonal", 18, 7, true},
        {"0.5 s without moving", 30, 0, false},
        {"quick but 1.5 % of the diagonal", 6, 21, false},
    };
    Show();
    for (const Case& c : cases) {
        anim->Stop();
        const int before = actions;
        if (c.moved > 0)
            script.Drag(NextFrame(), Centre, Centre + Vec2(c.moved, 0), c.heldFrames, InputScript::Pointer::Mouse);
        else
            script.Press(NextFrame(), Centre, c.heldFrames);
        Frames(c.heldFrames + 3);
        EXPECT_EQ(anim->IsPlaying("click"), c.clicks) << c.what;
        EXPECT_EQ(actions, before + 1) << c.what << ": the toolkit button's action runs on every release over it";
        EXPECT_TRUE(InputController::GetCapture().empty()) << c.what;
        EXPECT_FALSE(AutoButton::IsMouseBusy()) << c.what;
    }
}

TEST_F(AutoButtons, APressCapturesThePointerAndMarksTheButtonHeld)
{
    Show();
    script.Press(NextFrame(), Centre, 10);
    Frames(3);
    EXPECT_TRUE(button->isDown);
    EXPECT_TRUE(anim->IsPlaying("press"));
    EXPECT_EQ(InputController::GetCapture(), "BTN_START");
    EXPECT_EQ(AutoButton::CurrentButtonDown(), button);
}

TEST_F(AutoButtons, ADelayedButtonWaitsInItsOffPoseThenOpensOnce)
{
    button->animOpen = "open";
    button->popupDelay = 1.5f;
    Show();
    EXPECT_TRUE(anim->IsPlaying("off"));
    Frames(85); // 1.43 s after showing
    EXPECT_FALSE(anim->IsPlaying("open"));
    Frames(5);
    EXPECT_TRUE(anim->IsPlaying("open"));
    Frames(61); // the open clip ends, the idle clip follows, and nothing opens again
    EXPECT_TRUE(anim->IsPlaying("idle"));
}

TEST_F(AutoButtons, AnUndelayedButtonOpensWhenShown)
{
    button->animOpen = "open";
    Show();
    EXPECT_TRUE(anim->IsPlaying("open"));
}

TEST_F(AutoButtons, PressesDuringTheOpenOrCloseClipDoNotAct)
{
    button->animOpen = "open";
    Show(); // the open clip plays for a second
    script.Click(NextFrame(), Centre);
    Frames(3);
    EXPECT_FALSE(button->isDown) << "a press during the open clip is ignored";
    EXPECT_FALSE(anim->IsPlaying("press"));

    Frames(60);
    script.Press(NextFrame(), Centre, 3);
    Frames(1);
    ASSERT_TRUE(button->isDown);
    button->Close();
    Frames(4);
    EXPECT_FALSE(button->isDown);
    EXPECT_FALSE(anim->IsPlaying("release")) << "a release during the close clip changes only isDown";
}

TEST_F(AutoButtons, AnUnavailableButtonPlaysItsVariantsAndRunsItsOwnCallbacks)
{
    button->isAvailable = false;
    Show();
    script.Press(NextFrame(), Centre, 3);
    Frames(2);
    EXPECT_TRUE(anim->IsPlaying("press_na"));
    Frames(3);
    EXPECT_TRUE(anim->IsPlaying("release_na"));
    EXPECT_EQ(unavailableClicks, 1);
    EXPECT_FALSE(anim->IsPlaying("click"));
}

TEST_F(AutoButtons, AnEmptyClipNameNeverCountsAsPlaying)
{
    // Every clip name but press is empty, so no "open" or "close" may block the press.
    button->animIdle.clear();
    button->animClose.clear();
    anim->SetDefaultClip("idle");
    Show();
    anim->Play("idle");
    script.Press(NextFrame(), Centre, 3);
    Frames(2);
    EXPECT_TRUE(button->isDown);
}

TEST_F(AutoButtons, AClipPlayerOnAnotherButtonIsReportedAndTheButtonStillWorks)
{
    auto& other = engine::SceneObject::Create("Other");
    other.AddComponent<AutoButton>();
    auto& otherAnim = other.AddComponent<engine::Animation>();
    button->anim = engine::Handle<engine::Animation>(&otherAnim);
    engine::Log::Capture log;
    Show();
    EXPECT_TRUE(log.Contains("AUTOBUTTON ANIM INVALID"));
    script.Press(NextFrame(), Centre, 3);
    Frames(2);
    EXPECT_TRUE(button->isDown);
}

} // namespace
