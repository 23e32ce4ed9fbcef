#pragma once

#include "quiz/GuidedPlay.h"

#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"
#include "progression/Page_Profile.h"
#include "progression/Page_Tutorial.h"
#include "quiz/Page_Round.h"
#include "world/City.h"
#include "world/CityController.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace play {

inline bool Near(engine::Rgba a, engine::Rgba b, float within = 0.01f)
{
    return std::abs(a.r - b.r) < within && std::abs(a.g - b.g) < within && std::abs(a.b - b.b) < within;
}

// A new installation's first play: the title page, the profile, the tutorial page's opening, the guide's
// chain through both parts of the tutorial, then the board on the player's own up to the first level's
// gift.
class FirstPlay : public GuidedPlay {
protected:
    FirstPlay() : GuidedPlay(FreshInstall {}) {}

    static City& CityNamed(const char* name) { return *game::CityController::FindCityByName(name); }
    static Mission& Titled(const char* title) { return *game::MissionController::FindMissionByTitle(title); }

    static bool TutorialBarsShown()
    {
        const game::Page_Tutorial* page = game::Page_Tutorial::instance;
        return page && page->pivotBlinds.Get() && page->pivotBlinds->ActiveInHierarchy();
    }

    void TapButton(const engine::Component& page, std::string_view path)
    {
        const engine::Node* node = page.GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->Object().ActiveInHierarchy()) << path << " is not shown; " << Where();
        TapUi(*node);
    }

    // "Start" on the title page once it takes taps.
    void Start()
    {
        game::Page_FrontPage& title = *game::Page_FrontPage::instance;
        ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }, 900)) << Where();
        TapButton(title, "ANIM/BTN_START");
    }

    // A slot, a colour and OK on the profile page; the colour chosen comes back.
    engine::Rgba ChooseTheAvatar()
    {
        const auto open = [] { return game::Page_Profile::instance && game::Page_Profile::instance->GetState() == game::Page_Profile::State::OPEN; };
        EXPECT_TRUE(RunUntil(open, 300)) << "the profile page never opened; " << Where();
        game::Page_Profile& profile = *game::Page_Profile::instance;
        TapButton(profile, "ANIM/FRAME/BTN_SLOT1");
        TapButton(profile, "ANIM/FRAME/PALETTE/COLOR_06");
        const engine::Rgba chosen = profile.currentColor;
        TapButton(profile, "ANIM/FRAME/BTN_OK");
        return chosen;
    }

    // The guide's errand: the walk to Boise and back to Salt Lake City, talked through until it is done.
    void RunTheErrand(const Mission& errand)
    {
        TravelTo(CityNamed("Boise"));
        if (HasFatalFailure())
            return;
        TalkUntil(OnBoard);
        TravelTo(CityNamed("Salt Lake City"));
        if (HasFatalFailure())
            return;
        TalkUntil([&] { return errand.completed && !game::Page_Tutorial::IsTutorialInProgress(); });
        ASSERT_TRUE(errand.completed) << Where();
    }

    // One round of five answers at the current city, its panel closed with OK.
    void AnswerARound()
    {
        for (int answer = 0; answer < 5; ++answer) {
            SCOPED_TRACE("answer " + std::to_string(answer + 1));
            ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
            AnswerTheBox();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(RunUntil([] { return game::Page_Round::instance && game::Page_Round::instance->state == game::Page_Round::State::OPEN; }, 1200))
            << "no round panel; " << Where();
        PlayFor(30);
        TapButton(*game::Page_Round::instance, "PIVOT/BTN_OK");
    }
};

} // namespace play
