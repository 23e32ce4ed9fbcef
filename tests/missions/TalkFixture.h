/*
 * Runs mission scripts through the real talking pages rather than recorded ones. The constructor
 * sets up the controllers, camera and settings, then the menu, then the bubbles and slots inside
 * its pages, and ends with the mission and the view, since later steps look up what earlier ones
 * made. Pages and menu are reached through static instances, which the destructor resets for the
 * next case. A case gets a script from Cell, starts it and uses StepUntil to wait for what the
 * pages show.
 */
#pragma once

#include "MissionFixture.h"

#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Page_NPC.h"
#include "missions/Page_NPCQuestion.h"
#include "missions/Page_QuestApproach.h"

#include "characters/SpeechBubble.h"

#include "globe/CameraController.h"

#include "core/CoreComponents.h"
#include "core/GameSettings.h"
#include "core/Menu.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The three talking pages over the missions' bare globe, with the shipped bubbles, four answer slots
// built as the scene lays them out, the camera over Harbour and Ann there with her mission "Lost hat".
class TalkFixture : public MissionFixture {
protected:
    using Response = game::Act::Response;
    using TextType = game::Page_NPC::TextType;

    TalkFixture()
    {
        game::ActionController::Reset();
        game::Page_NPC::Reset();
        game::Page_NPCQuestion::Reset();
        game::Page_QuestApproach::Reset();
        engine::SceneObject::Create("ActionController").AddComponent<game::ActionController>();
        auto& rig = engine::SceneObject::Create("Rig");
        // Assigned by hand, and before LookAt, which writes through this instance.
        game::CameraController::instance = &rig.AddComponent<game::CameraController>();
        game::GameSettings::Reset();
        auto& settings = engine::SceneObject::Create("GameSettings").AddComponent<game::GameSettings>();
        settings.questRetryCooldown = {{100, 30}};
        // MakePages finds its page objects through Menu::instance, so the menu has to exist first.
        MakeMenu();
        MakePages();
        ann = &Character("Ann");
        mission = &AddMission("Lost hat", ann, here);
        mission->id = "hat";
        mission->type = game::Mission::Type::FETCH;
        walker = &Walker(*ann, here, mission);
        walker->GetNode().SetPosition(here->geopos.GetWorldPos());
        // The city's parked list and the walker's position are both written here, so they agree on
        // where Ann stands.
        here->parkedNPCs.push_back(walker);
        Step();
        LookAt(here->geopos);
        game::Menu::SetState(game::Menu::State::Overview_Travel);
    }
    ~TalkFixture() override
    {
        game::ActionController::Reset();
        game::Page_NPC::Reset();
        game::Page_NPCQuestion::Reset();
        game::Page_QuestApproach::Reset();
        game::Act::Reset();
        game::GameSettings::Reset();
        game::Menu::Reset();
    }

    static void LookAt(const game::GeoPos& at, float altitude = 2)
    {
        // The altitude of the given point is dropped, not added to: 2 is used unless the caller
        // names another.
        game::CameraController::instance->cameraGeoPos = game::GeoPos(at.lattitude, at.longitude, altitude);
    }

    // The cell parsed as one of the mission's scripts, its texts shown as written.
    std::unique_ptr<game::ActionSequence> Cell(std::string_view cell, Response response = Response::OK)
    {
        game::Act::currentMission = mission;
        // The index rises with each cell, so two cells of one case do not write to the same
        // translation key.
        auto script = game::ActionSequence::Parse(cell, response, cells++);
        for (const auto& action : script->actions) {
            const auto& p = action->listParams;
            auto& table = game::MissionController::translation;
            if (action->type == game::Act::Type::SAY || action->type == game::Act::Type::SAY_WITHOUT_OK)
                table[mission->id + action->id] = {p[1]};
            // The question takes the bare key and the options a suffix from 1 on. With an action
            // id X and three parameters, the keys are hatX, hatX_1 and hatX_2.
            if (action->type == game::Act::Type::ASK_QUESTION)
                for (size_t n = 0; n < p.size(); ++n)
                    table[mission->id + action->id + (n ? "_" + std::to_string(n) : "")] = {p[n]};
        }
        // The caller owns the script and has to keep it while it runs, as this fixture holds no
        // list of scripts.
        return script;
    }

    // Frames until the predicate holds; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int limit = 900)
    {
        // The check comes before the frame, so a condition that already holds costs none.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Step();
        }
        // One more look after the last frame, without which its effect would go unnoticed.
        return done();
    }

    static engine::Button* ButtonOf(engine::SceneObject* object)
    {
        // A button hidden by itself or by a parent gives null just like a missing one, so a case
        // cannot press what the player would not see.
        return object && object->ActiveInHierarchy() ? object->GetComponent<engine::Button>() : nullptr;
    }
    static game::SpeechBubble& Bubble() { return *game::Page_NPC::instance->speechBubble; }
    static game::Page_NPCQuestion& Question() { return *game::Page_NPCQuestion::instance; }

    game::NPCInfo* ann = nullptr;
    game::Mission* mission = nullptr;
    game::NPC* walker = nullptr;
    int cells = 0;

private:
    // The menu with the three pages as plain objects; their bubbles and slots are added below.
    static void MakeMenu()
    {
        // The position in this array is the state's number, so each state needs an entry, and
        // those without a page here get null.
        nlohmann::json slots = nlohmann::json::array();
        for (int s = 0; s < game::Menu::NumStates; ++s)
            slots.push_back(s == int(game::Menu::State::QuestApproach) ? nlohmann::json("PAGES/Page_QuestApproach")
                    : s == int(game::Menu::State::NPCQuestion)        ? nlohmann::json("PAGES/Page_NPCQuestion")
                                                                     : nlohmann::json());
        nlohmann::json pages = nlohmann::json::array();
        // Page_NPC is built like the other two but has no slot above, so no menu state leads to
        // it.
        for (const char* page : {"Page_QuestApproach", "Page_NPC", "Page_NPCQuestion"})
            pages.push_back({{"name", page}, {"components", {{{"type", page}}}}});
        const nlohmann::json menu = {{"name", "Menu"},
            {"components", {{{"type", "Menu"}, {"pageRootPivot", "PAGES"}, {"pages", slots}}}},
            {"children", {{{"name", "PAGES"}, {"components", {{{"type", "UiRoot"}}}}, {"children", pages}}}}};
        // The template names its components by type, so the types have to be registered before it
        // is instantiated.
        game::RegisterCoreComponents();
        // The menu's start-up loads sheets this globe has no controllers for.
        engine::Log::SetQuiet(true);
        engine::Template("test/TalkMenu", menu).Instantiate();
    }

    template <class T>
    static T& PageObject(std::string_view name)
    {
        // The name must be one of the pages made in MakeMenu, as the result is dereferenced
        // without a check.
        return *game::Menu::instance->GetNode().Find("PAGES/" + std::string(name))->Object().GetComponent<T>();
    }

    void MakePages()
    {
        engine::SceneObject& ui = game::Menu::instance->GetNode().Find("PAGES")->Object();
        // The bubbles and the answer clips come from the shipped content, so this root has to stay
        // set until they are loaded.
        engine::Resources::SetContentRoot(GLOBETRAIL_CONTENT_DIR);
        auto& pool = engine::SceneObject::Create("ThoughtBubbles", &ui.GetNode());
        engine::SceneObject* thought = engine::Resources::Instantiate("templates/ThoughtBubble", &pool.GetNode());

        auto& npcPage = PageObject<game::Page_NPC>("Page_NPC");
        engine::SceneObject* speech = engine::Resources::Instantiate("templates/SpeechBubble", &npcPage.GetNode());
        npcPage.speechBubble = speech->GetComponent<game::SpeechBubble>();
        // The page gets this one as a template, and it lives under its own parent, apart from the
        // speech bubble the page uses directly.
        npcPage.thoughtBubbleTemplate = thought->GetComponent<game::SpeechBubble>();

        auto& questionPage = PageObject<game::Page_NPCQuestion>("Page_NPCQuestion");
        engine::SceneObject& asking = questionPage.Object();
        asking.SetActive(true);
        engine::SceneObject* bubble = engine::Resources::Instantiate("templates/SpeechBubble", &asking.GetNode());
        auto& options = engine::SceneObject::Create("OPTIONS", &asking.GetNode());
        for (int n = 1; n <= 4; ++n) {
            // Slots count from 1 to 4, each holding BTN, which in turn holds LABEL. The names and
            // the nesting follow the scene's layout, so keep both when changing this loop.
            auto& slot = engine::SceneObject::Create("ANSWER_SLOT_" + std::to_string(n), &options.GetNode());
            auto& button = engine::SceneObject::Create("BTN", &slot.GetNode());
            button.AddComponent<engine::Button>();
            auto& anim = button.AddComponent<engine::Animation>();
            for (const char* clip : {"option_reset", "option_open", "option_close", "option_true", "option_false"})
                anim.AddClip(std::string("clips/npcquestion/") + clip);
            engine::SceneObject::Create("LABEL", &button.GetNode()).AddComponent<engine::Label>();
        }
        questionPage.questionBubble = bubble->GetComponent<game::SpeechBubble>();
        questionPage.pivotOptions = &options;

        auto& approach = PageObject<game::Page_QuestApproach>("Page_QuestApproach");
        Step();
        // Switched only now that the bubbles and clips are made, so later loads read the test's
        // own files.
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters/globe");
        // The pages are initialised last, when their bubbles and the options pivot have been
        // assigned.
        npcPage.InitSelf();
        questionPage.InitSelf();
        approach.InitSelf();
        engine::Log::SetQuiet(false);
    }
};
