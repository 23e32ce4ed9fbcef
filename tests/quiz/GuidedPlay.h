/*
 * Steers the game through taps and frames, so that a test can play conversations, question boxes,
 * rewards and journeys as a sequence of steps. Each step waits with a frame limit for the state it
 * needs, taps, and checks the outcome; a failure's message carries the menu, action, city and
 * tutorial missions of that moment. The steps use fatal assertions, which leave just the function
 * they stand in, so a step that calls another has to look at HasFatalFailure before going on.
 * Frames run through the virtual Frame, which also collects the saves the game writes.
 */
#pragma once

#include "quiz/PlayFixture.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/SpeechBubble.h"
#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Page_Popup.h"
#include "missions/Act.h"
#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Page_NPC.h"
#include "quiz/Page_Question.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"
#include "world/City.h"
#include "world/Connection.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

namespace play {

// Play the way a player plays it: every frame may write the save, which is kept for loading later; the
// conversation's buttons are tapped once they show; tickets are bought on the board and walked.
class GuidedPlay : public PlayFixture {
protected:
    GuidedPlay() = default;
    explicit GuidedPlay(FreshInstall fresh) : PlayFixture(fresh) {}

    using Act = game::Act;
    using ActionController = game::ActionController;
    using City = game::City;
    using Connection = game::Connection;
    using GameState = game::GameState;
    using Menu = game::Menu;
    using Mission = game::Mission;
    using MissionController = game::MissionController;
    using Page_NPC = game::Page_NPC;
    using Page_Question = game::Page_Question;
    using Page_Travel = game::Page_Travel;
    using Page_TravelOverview = game::Page_TravelOverview;
    using QuestionController = game::QuestionController;
    using QuestionSpot = game::QuestionSpot;
    using SpeechBubble = game::SpeechBubble;

    static std::filesystem::path SavePath() { return engine::FileSystem::DataPath("GameProfile1.txt"); }

    // One frame of play; a save file written in it is kept.
    void Frame() override
    {
        // The frame runs first, so a save written during it is noticed at once. While no save
        // exists the time query sets the error and nothing is kept; an unchanged write time means
        // the text is already in the list.
        PlayFixture::Frame();
        std::error_code error;
        const auto written = std::filesystem::last_write_time(SavePath(), error);
        if (error || written == lastWrite)
            return;
        lastWrite = written;
        std::ifstream in(SavePath());
        std::stringstream text;
        text << in.rdbuf();
        // The place is taken after the frame, so it describes the state the play had reached when
        // the file was found changed.
        saves.push_back({Where(), text.str()});
    }

    void PlayFor(int frames)
    {
        // Goes through the virtual Frame, so an override in a derived fixture sees these frames
        // too.
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    // The conversation's state for a failure's message. The four digits stand for OK, yes, no and
    // X in that order: 1000 means that OK alone shows.
    static std::string Talk()
    {
        const SpeechBubble* bubble = Bubble();
        if (!bubble)
            return ", no bubble";
        const auto on = [](const engine::Handle<engine::SceneObject>& b) { return b.Get() && b.Get()->ActiveInHierarchy() ? "1" : "0"; };
        return std::string(", talking ") + (Page_NPC::IsConversationActive() ? "yes" : "no") + ", text type " +
            std::to_string(int(Page_NPC::textType)) + ", typing " + (bubble->IsTypingInProgress() ? "yes" : "no") +
            ", ok/yes/no/x " + on(bubble->btnOk) + on(bubble->btnYes) + on(bubble->btnNo) + on(bubble->btnX) + ", '" +
            bubble->textTypeString + "'";
    }

    // What the play stands at, for a failure's message.
    static std::string Where()
    {
        std::string at = "menu " + std::to_string(int(Menu::GetState()));
        if (const Act* act = ActionController::currentAction)
            at += ", action " + std::string(Act::TypeName(act->type)) + (act->listParams.empty() ? "" : ":" + act->listParams[0]);
        // A script can run without a mission, and an action without a script, so each part is
        // added just when it is there.
        if (const Mission* script = ActionController::currentActionSequence ? ActionController::currentActionSequence->GetMission() : nullptr)
            at += " of " + script->title;
        if (GameState::currentCity)
            at += ", at " + GameState::currentCity->Name();
        for (const auto& mission : MissionController::missions)
            if (mission->IsTutorial() && (mission->in_progress || mission->available))
                at += ", '" + mission->title + "'" + (mission->in_progress ? " running" : " offered");
        return at;
    }

    void TapUi(const engine::Node& node) { TapAt(engine::UiRoot::Main()->WorldToScreen(node.Position())); }

    static SpeechBubble* Bubble() { return Page_NPC::instance ? Page_NPC::instance->speechBubble.Get() : nullptr; }

    // The conversation's button once the text has typed out and the button shows.
    static engine::SceneObject* ShownButton(engine::Handle<engine::SceneObject> SpeechBubble::*button)
    {
        // The member pointer picks which of the bubble's buttons is meant. Null covers a missing
        // page or bubble, a conversation that is not active, text still typing, and a button that
        // is hidden, so callers can poll this from the first frame on.
        SpeechBubble* bubble = Bubble();
        if (!bubble || !Page_NPC::IsConversationActive() || bubble->IsTypingInProgress())
            return nullptr;
        engine::SceneObject* shown = (bubble->*button).Get();
        return shown && shown->ActiveInHierarchy() ? shown : nullptr;
    }

    // Waits for the conversation's button and taps it.
    void TapBubble(engine::Handle<engine::SceneObject> SpeechBubble::*button, const char* name)
    {
        engine::SceneObject* shown = nullptr;
        // The condition stores the button it finds, so the one that ended the wait is the one
        // tapped 20 frames later.
        ASSERT_TRUE(RunUntil([&] { return (shown = ShownButton(button)) != nullptr; }, 1200)) << name << " never showed; " << Where() << Talk();
        PlayFor(20);
        TapUi(shown->GetNode());
    }
    void TapOk() { TapBubble(&SpeechBubble::btnOk, "OK"); }

    // OK on every line until the conversation asks for something else.
    void TalkUntil(auto done)
    {
        // The condition is asked before each wait and again before the tap, so no OK is tapped
        // once it holds. After 12 lines the loop ends without a failure: a caller that depends on
        // the condition checks it afterwards.
        for (int line = 0; line < 12 && !done(); ++line) {
            if (!RunUntil([&] { return done() || ShownButton(&SpeechBubble::btnOk); }, 1200))
                FAIL() << "stuck in a conversation; " << Where();
            if (!done())
                TapOk();
            // A failed assertion in TapOk returns from TapOk alone; without this check the loop
            // would go on tapping.
            if (HasFatalFailure())
                return;
        }
    }

    static bool HoldsTag(std::string_view tag)
    {
        return std::find(GameState::acquiredTags.begin(), GameState::acquiredTags.end(), tag) != GameState::acquiredTags.end();
    }

    static bool OnBoard() { return Menu::IsState(Menu::State::Overview_Travel); }

    // The coins of a reward that the player picks up by hand, from their spawning on.
    static std::vector<game::Coin*> CoinsToCollect()
    {
        std::vector<game::Coin*> lying;
        // Coins still spawning count as well, so the list is not empty between a coin's appearance
        // and its landing. Coins in another collecting mode are left out, since no tap is due for
        // them.
        for (game::Coin* coin : game::CoinController::coins)
            if (coin->Object().ActiveInHierarchy() && coin->mode == game::Coin::Mode::MANUAL_COLLECT &&
                (coin->state == game::Coin::State::SPAWNING || coin->state == game::Coin::State::ON))
                lying.push_back(coin);
        return lying;
    }

    // Once the reward's coins have landed, the player taps them up one by one, each where it shows: a coin
    // still rolling behind a character is taken once it is in sight.
    void CollectCoins()
    {
        ASSERT_TRUE(RunUntil([] { return !CoinsToCollect().empty(); }, 600)) << "no coins landed; " << Where();
        // The list is built anew for each tap, because a collected coin drops out of it. The limit
        // of 20 taps keeps a coin that ignores its tap from looping forever; the check after the
        // loop then reports it.
        for (int tap = 0; tap < 20 && !CoinsToCollect().empty(); ++tap) {
            game::Coin* coin = nullptr;
            ASSERT_TRUE(RunUntil([&] {
                const auto lying = CoinsToCollect();
                const auto ready = std::find_if(lying.begin(), lying.end(),
                    [](const game::Coin* c) { return c->CanCollect() && VisiblePart(c->Object()); });
                // Null keeps the wait going: coins may be lying there while none can be collected
                // and seen yet.
                coin = ready == lying.end() ? nullptr : *ready;
                return coin != nullptr;
            }, 300)) << "no landed coin in sight; " << Where();
            TapVisiblePart(coin->Object());
            if (HasFatalFailure())
                return;
            PlayFor(10);
        }
        EXPECT_TRUE(CoinsToCollect().empty()) << "coins left on the ground; " << Where();
        PlayFor(120);
    }

    // The connections from the current city to the target, the cheapest number of steps.
    static std::vector<City*> Path(City& target)
    {
        // A breadth-first search: cities leave the queue in order of their distance, so the first
        // way found to a city has the fewest connections. Prices play no part. The map holds the
        // city each one was reached from and also marks it as visited, which stops the search from
        // running in circles.
        City* start = GameState::currentCity;
        std::map<City*, City*> from {{start, nullptr}};
        std::queue<City*> open;
        open.push(start);
        while (!open.empty()) {
            City* city = open.front();
            open.pop();
            // Region-locked cities are never entered, neither as a stop nor as the target.
            for (Connection* line : city->connections)
                if (City* next = line->GetOtherCity(city); next && !from.count(next) && !next->IsRegionLocked()) {
                    from[next] = city;
                    open.push(next);
                }
        }
        std::vector<City*> path;
        // Walks back from the target and puts each city in front. With A joined to B and B to C,
        // the way from A to C is found as C, B and returned as B, C. The start is left out, so the
        // result is empty both for an unreachable target and for the current city itself.
        for (City* at = from.count(&target) ? &target : nullptr; at && at != start; at = from[at])
            path.insert(path.begin(), at);
        return path;
    }

    // A ticket bought and walked, city by city, to the target; each arrival's scenes run to the board.
    void TravelTo(City& target)
    {
        // The way is worked out once, before the first ticket. An empty one fails here, so the
        // target has to differ from the current city.
        const std::vector<City*> path = Path(target);
        ASSERT_FALSE(path.empty()) << "no way to " << target.Name() << "; " << Where();
        for (City* next : path) {
            TravelToNeighbour(*next);
            if (HasFatalFailure())
                return;
        }
    }

    // The ticket to a connected city bought on the board, and its walk.
    virtual void TravelToNeighbour(City& next)
    {
        // Waiting for the board here also lets the scenes of the previous arrival finish. After
        // the last ticket of a journey the caller does that waiting, because this method ends with
        // the walk.
        ASSERT_TRUE(RunUntil(OnBoard, 1800)) << "no board to buy from; " << Where();
        PlayFor(30);
        TapGround(next.Object());
        // The tap on the city has to select it as the destination before the buy button is
        // pressed, or the ticket would lead elsewhere.
        ASSERT_EQ(Page_TravelOverview::cityDestination, &next) << Where();
        PlayFor(30);
        const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
        ASSERT_NE(buy, nullptr);
        TapUi(*buy);
        // Checked without a wait: the purchase switches the menu within the tap. The message gives
        // the coins, price and lock, the values to look at when a ticket is refused.
        ASSERT_TRUE(Menu::IsState(Menu::State::Travel)) << "the ticket to " << next.Name() << " was not bought (coins " << GameState::GetMoney() << ", price "
            << GameState::currentCity->GetConnectionTo(next)->cost << ", locked " << GameState::currentCity->GetConnectionTo(next)->locked
            << "); " << Where();
        ASSERT_TRUE(RunUntil([] { return !Page_Travel::IsTravelling(); }, 3000)) << Where();
    }

    // A box standing at the city, tapped, and its card open.
    void OpenTheBox()
    {
        QuestionSpot* box = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            // There is no break, so with several boxes standing the last one in the list is taken.
            for (QuestionSpot* spot : QuestionController::listActiveSpots)
                if (spot->state == QuestionSpot::State::ON)
                    box = spot;
            return box != nullptr;
        })) << "no question box; " << Where();
        PlayFor(30);
        TapVisiblePart(box->Object());
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Question); }, 60)) << "the box did not open; " << Where();
        PlayFor(60);
    }

    // The one box standing at the city, tapped, answered right and continued.
    void AnswerTheBox()
    {
        OpenTheBox();
        if (HasFatalFailure())
            return;
        // A popup over the card could take the tap meant for the answer, so it is reported before
        // the tap.
        EXPECT_TRUE(game::Page_Popup::IsPopupClosed()) << "a hint stands over the card: '" << game::Page_Popup::currentPopupText << "'";
        const auto& options = Page_Question::options;
        // The option's parent node is the place to tap, not the option itself.
        TapUi(*options[size_t(Page_Question::correctOptionIndex)]->GetNode().Parent());
        ASSERT_TRUE(Page_Question::answered) << Where();
        PlayFor(30);
        const engine::Node* next = Page_Question::instance->GetNode().Find("LayoutB_1/SLIDE/QuestionAndAnswers/BTN_CONTINUE");
        ASSERT_NE(next, nullptr);
        TapUi(*next);
        ASSERT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::Question); }, 300)) << Where();
    }

    // The character's next mission offered once the scenes before it end: OK on each line, yes on the offer.
    void AcceptOffer(const Mission& mission)
    {
        // One turn handles one line of the conversation. The buttons are looked up again after the
        // 20 frames, and yes is tried before OK, since yes is what accepts the offer and ends the
        // loop.
        for (int line = 0; line < 12 && !mission.accepted; ++line) {
            ASSERT_TRUE(RunUntil([&] { return mission.accepted || ShownButton(&SpeechBubble::btnOk) || ShownButton(&SpeechBubble::btnYes); }, 1800))
                << "no offer of " << mission.title << "; " << Where() << Talk();
            PlayFor(20);
            if (engine::SceneObject* yes = ShownButton(&SpeechBubble::btnYes)) {
                TapUi(yes->GetNode());
                break;
            }
            if (engine::SceneObject* ok = ShownButton(&SpeechBubble::btnOk)) {
                TapUi(ok->GetNode());
            }
        }
        // Acceptance alone is not enough: the approach has to be over as well, so that the next
        // step starts outside it.
        ASSERT_TRUE(RunUntil([&] { return mission.accepted && !Menu::IsState(Menu::State::QuestApproach); }, 1200))
            << mission.title << " was not accepted; " << Where() << Talk();
    }

    // One kept save: where the play stood and the file's full text, enough to load it again later.
    struct Save {
        std::string where;
        std::string text;
    };

    std::vector<Save> saves;
    // Starts at the clock's epoch, so the first save found counts as new.
    std::filesystem::file_time_type lastWrite {};
};

} // namespace play
