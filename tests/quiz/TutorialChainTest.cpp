#include "quiz/PlayFixture.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/SpeechBubble.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ProgressionPageHooks.h"
#include "missions/Act.h"
#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Page_NPC.h"
#include "progression/Page_Tutorial.h"
#include "quiz/Page_Question.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"

#include "engine/input/InputScript.h"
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

using namespace game;

namespace {

// The tutorial page as far as the missions reach it: its calls recorded, its stages and board flags
// written as the page writes them, and its opening reduced to the hand-over to "Tutorial 1".
class TutorialPage final : public ProgressionPageHooks {
public:
    std::vector<std::string> calls;

    // The page's opening: the tutorial runs, the board is locked and the guide's offer starts.
    bool Open(Mission& first)
    {
        Page_Tutorial::isInProgress = true;
        GameState::stage = GameState::Stage::TUTORIAL_STAGE1;
        GameState::canGlobeBeRotated = false;
        GameState::showCitySpots = false;
        GameState::showConnections = false;
        GameState::showQuestionsOnGround = false;
        GameState::canBubblesBeDismissed = false;
        GameState::showConversations = true;
        GameState::showObjectives = true;
        return MissionController::SpawnMission(first) && first.BeginApproach();
    }

    void ShowMessage(std::string_view, std::string_view) override {}
    bool IsMessageShown() override { return false; }
    void ShutDownTutorial() override
    {
        if (Page_Tutorial::isInProgress)
            calls.push_back("shut down");
    }
    void StopTutorialPart1() override
    {
        calls.push_back("part 1 ends");
        GameState::showConnections = true;
        GameState::showCitySpots = true;
        GameState::canGlobeBeRotated = true;
        GameState::showQuestionsOnGround = true;
        if (GameState::stage == GameState::Stage::TUTORIAL_STAGE1)
            GameState::stage = GameState::Stage::TUTORIAL_STAGE2;
    }
    void StopTutorialPart2() override
    {
        calls.push_back("part 2 ends");
        if (GameState::stage != GameState::Stage::TUTORIAL_STAGE2)
            return;
        GameState::canBubblesBeDismissed = true;
        Page_Tutorial::isInProgress = false;
        GameState::stage = GameState::Stage::EARLY_STAGE_1;
    }
    void ShowTutorialLetterbox(bool show) override { calls.push_back(show ? "blinds shown" : "blinds hidden"); }
    void StartRegionTransitionToCurrentState(bool, float) override {}
};

// A new game at the start city, entered from the title page, with the tutorial page's double in place.
class TutorialChain : public play::PlayFixture {
protected:
    TutorialChain()
    {
        std::filesystem::remove(SavePath());
        GameState_Reset::ResetGameState(0);
        Hook<ProgressionPageHooks>::Set(&page);
        first = MissionController::FindMissionByTitle("Tutorial 1");
    }
    ~TutorialChain() override { Hook<ProgressionPageHooks>::Reset(); }

    static std::filesystem::path SavePath() { return engine::FileSystem::DataPath("GameProfile1.txt"); }

    // One frame of play; a save file written in it is kept.
    void Play()
    {
        Frame();
        std::error_code error;
        const auto written = std::filesystem::last_write_time(SavePath(), error);
        if (error || written == lastWrite)
            return;
        lastWrite = written;
        std::ifstream in(SavePath());
        std::stringstream text;
        text << in.rdbuf();
        saves.push_back({Where(), text.str()});
    }

    template <typename Condition>
    bool PlayUntil(Condition condition, int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (condition())
                return true;
            Play();
        }
        return condition();
    }

    void PlayFor(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Play();
    }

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
        if (const Mission* script = ActionController::currentActionSequence ? ActionController::currentActionSequence->GetMission() : nullptr)
            at += " of " + script->title;
        if (GameState::currentCity)
            at += ", at " + GameState::currentCity->Name();
        for (const auto& mission : MissionController::missions)
            if (mission->IsTutorial() && (mission->in_progress || mission->available))
                at += ", '" + mission->title + "'" + (mission->in_progress ? " running" : " offered");
        return at;
    }

    void TapAt(engine::Vec2 at)
    {
        script.Click(engine::Time::frameCount + 1, {std::round(at.x), std::round(at.y)});
        Play();
        Play();
    }

    void TapUi(const engine::Node& node) { TapAt(engine::UiRoot::Main()->WorldToScreen(node.Position())); }

    void TapGround(const engine::SceneObject& object)
    {
        const auto* collider = object.GetComponentInChildren<engine::Collider>();
        ASSERT_NE(collider, nullptr) << object.Name();
        const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(collider->GetNode().Position());
        ASSERT_GT(screen.z, 0) << object.Name() << " is behind the camera";
        TapAt({screen.x, screen.y});
    }

    // A tap where the object shows: the characters at the city may stand in front of its middle.
    void TapVisiblePart(const engine::SceneObject& object)
    {
        const engine::Camera& camera = *engine::Camera::Main();
        const auto* collider = object.GetComponentInChildren<engine::Collider>();
        ASSERT_NE(collider, nullptr) << object.Name();
        const engine::Vec3 middle = camera.WorldToScreenPoint(collider->GetNode().Position());
        for (int radius = 0; radius <= 40; radius += 4)
            for (int dx = -radius; dx <= radius; dx += 4)
                for (int dy = -radius; dy <= radius; dy += 4) {
                    const engine::Vec2 at {std::round(middle.x) + float(dx), std::round(middle.y) + float(dy)};
                    engine::RaycastHit hit;
                    if (engine::Physics::Raycast(camera.ScreenPointToRay(engine::Vec3(at.x, at.y, 0)), 1000,
                            engine::Layers::Mask({"Click"}), hit) && hit.collider.Get() == collider) {
                        TapAt(at);
                        return;
                    }
                }
        FAIL() << object.Name() << " is hidden behind other objects";
    }

    static SpeechBubble* Bubble() { return Page_NPC::instance ? Page_NPC::instance->speechBubble.Get() : nullptr; }

    // The conversation's button once the text has typed out and the button shows.
    static engine::SceneObject* ShownButton(engine::Handle<engine::SceneObject> SpeechBubble::*button)
    {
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
        ASSERT_TRUE(PlayUntil([&] { return (shown = ShownButton(button)) != nullptr; }, 1200)) << name << " never showed; " << Where() << Talk();
        PlayFor(20);
        TapUi(shown->GetNode());
    }
    void TapOk() { TapBubble(&SpeechBubble::btnOk, "OK"); }

    // OK on every line until the conversation asks for something else.
    void TalkUntil(auto done)
    {
        for (int line = 0; line < 12 && !done(); ++line) {
            if (!PlayUntil([&] { return done() || ShownButton(&SpeechBubble::btnOk); }, 1200))
                FAIL() << "stuck in a conversation; " << Where();
            if (!done())
                TapOk();
            if (HasFatalFailure())
                return;
        }
    }

    static bool HoldsTag(std::string_view tag)
    {
        return std::find(GameState::acquiredTags.begin(), GameState::acquiredTags.end(), tag) != GameState::acquiredTags.end();
    }

    static bool OnBoard() { return Menu::IsState(Menu::State::Overview_Travel); }

    // The connections from the current city to the target, the cheapest number of steps.
    static std::vector<City*> Path(City& target)
    {
        City* start = GameState::currentCity;
        std::map<City*, City*> from {{start, nullptr}};
        std::queue<City*> open;
        open.push(start);
        while (!open.empty()) {
            City* city = open.front();
            open.pop();
            for (Connection* line : city->connections)
                if (City* next = line->GetOtherCity(city); next && !from.count(next) && !next->IsRegionLocked()) {
                    from[next] = city;
                    open.push(next);
                }
        }
        std::vector<City*> path;
        for (City* at = from.count(&target) ? &target : nullptr; at && at != start; at = from[at])
            path.insert(path.begin(), at);
        return path;
    }

    // A ticket bought and walked, city by city, to the target; each arrival's scenes run to the board.
    void TravelTo(City& target)
    {
        const std::vector<City*> path = Path(target);
        ASSERT_FALSE(path.empty()) << "no way to " << target.Name() << "; " << Where();
        for (City* next : path) {
            ASSERT_TRUE(PlayUntil(OnBoard, 1800)) << "no board to buy from; " << Where();
            PlayFor(30);
            TapGround(next->Object());
            ASSERT_EQ(Page_TravelOverview::cityDestination, next) << Where();
            PlayFor(30);
            const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
            ASSERT_NE(buy, nullptr);
            TapUi(*buy);
            ASSERT_TRUE(Menu::IsState(Menu::State::Travel)) << "the ticket to " << next->Name() << " was not bought (coins " << GameState::GetMoney() << ", price "
                << GameState::currentCity->GetConnectionTo(*next)->cost << ", locked " << GameState::currentCity->GetConnectionTo(*next)->locked
                << "); " << Where();
            ASSERT_TRUE(PlayUntil([] { return !Page_Travel::IsTravelling(); }, 3000)) << Where();
        }
    }

    // The one box standing at the city, tapped, answered right and continued.
    void AnswerTheBox()
    {
        QuestionSpot* box = nullptr;
        ASSERT_TRUE(PlayUntil([&] {
            for (QuestionSpot* spot : QuestionController::listActiveSpots)
                if (spot->state == QuestionSpot::State::ON)
                    box = spot;
            return box != nullptr;
        })) << "no question box; " << Where();
        PlayFor(30);
        TapVisiblePart(box->Object());
        ASSERT_TRUE(PlayUntil([] { return Menu::IsState(Menu::State::Question); }, 60)) << "the box did not open; " << Where();
        PlayFor(60);
        const auto& options = Page_Question::options;
        TapUi(*options[size_t(Page_Question::correctOptionIndex)]->GetNode().Parent());
        ASSERT_TRUE(Page_Question::answered) << Where();
        PlayFor(30);
        const engine::Node* next = Page_Question::instance->GetNode().Find("LayoutB_1/SLIDE/QuestionAndAnswers/BTN_CONTINUE");
        ASSERT_NE(next, nullptr);
        TapUi(*next);
        ASSERT_TRUE(PlayUntil([] { return !Menu::IsState(Menu::State::Question); }, 300)) << Where();
    }

    // The character's next mission offered once the scenes before it end: OK on each line, yes on the offer.
    void AcceptOffer(const Mission& mission)
    {
        for (int line = 0; line < 12 && !mission.accepted; ++line) {
            ASSERT_TRUE(PlayUntil([&] { return mission.accepted || ShownButton(&SpeechBubble::btnOk) || ShownButton(&SpeechBubble::btnYes); }, 1800))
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
        ASSERT_TRUE(PlayUntil([&] { return mission.accepted && !Menu::IsState(Menu::State::QuestApproach); }, 1200))
            << mission.title << " was not accepted; " << Where() << Talk();
    }

    struct Save {
        std::string where;
        std::string text;
    };

    TutorialPage page;
    Mission* first = nullptr;
    std::vector<Save> saves;
    std::filesystem::file_time_type lastWrite {};
};

} // namespace

TEST_F(TutorialChain, TheGuideTeachesTheBoardAwardsTheTagAndEverySaveLoads)
{
    ASSERT_NE(first, nullptr);
    City& denver = *CityController::FindCityByName("Denver");
    City& saltLake = *CityController::FindCityByName("Salt Lake City");
    ASSERT_EQ(GameState::currentCity, &denver);

    // The entry of a new game goes to the tutorial, whose page hands over to the guide's offer.
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(PlayUntil([] { return Menu::IsState(Menu::State::Tutorial); }, 600)) << Where();
    ASSERT_TRUE(page.Open(*first)) << Where();
    EXPECT_TRUE(Menu::IsState(Menu::State::QuestApproach));

    // The welcome and the offer to ride along; yes starts the lessons of the board.
    AcceptOffer(*first);
    if (HasFatalFailure())
        return;

    // The question box at Denver answered; the ticket to Salt Lake City bought on the board and walked.
    AnswerTheBox();
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(PlayUntil(OnBoard, 1800)) << Where();
    EXPECT_TRUE(saves.empty()) << "nothing is saved before the first part ends";
    TravelTo(saltLake);
    if (HasFatalFailure())
        return;

    // The arrival completes the ride: the tag, the first part's end, and the guide's next offer.
    TalkUntil([&] { return first->completed; });
    ASSERT_TRUE(first->completed) << Where();
    EXPECT_TRUE(HoldsTag("USA1"));
    ASSERT_TRUE(PlayUntil([&] { return !page.calls.empty(); }, 1800)) << Where();
    EXPECT_EQ(page.calls, std::vector<std::string> {"part 1 ends"});
    EXPECT_EQ(GameState::stage, GameState::Stage::TUTORIAL_STAGE2);
    AcceptOffer(*first->nextMission);
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    PlayFor(120);

    // Every save the play wrote loads.
    ASSERT_FALSE(saves.empty());
    for (const Save& save : saves) {
        SCOPED_TRACE("the save written at " + save.where);
        std::ofstream(SavePath()) << save.text;
        EXPECT_TRUE(GameState::LoadGameState(0));
    }
}
