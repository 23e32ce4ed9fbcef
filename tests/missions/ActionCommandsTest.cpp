/*
 * Runs one action command at a time and checks its effect on the world, its warnings and how long
 * it holds up the script. A cell is parsed by ActionSequence::Parse, its first action goes to
 * ActionCommands::Run as a sequence on the runner, and the frames stepped until that sequence ends
 * measure the wait. Parsing and lookups rest on static state such as Act::currentMission and the
 * connection list, so the fixture sets it up before a test and clears it after. Interface pages
 * are played by one recorder, which the commands reach once a test has called FillFaces.
 */
#include "MissionFixture.h"
#include "ScriptPages.h"

#include "missions/ActionCommands.h"
#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/MissionController.h"

#include "quiz/QuestionController.h"

#include "characters/CharacterController.h"

#include "world/ConnectionController.h"
#include "world/Wonder.h"

#include "core/CoreHooks.h"
#include "core/Hook.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"

#include <memory>
#include <string>
#include <vector>

using game::Act;
using game::City;
using game::Hook;
using game::Item;
using engine::LogLevel;

namespace {

// Bob's mission at Harbour, the player's city, run command by command as the runner does.
class ActionCommandsTest : public MissionFixture {
protected:
    // Old static connections go before the new controller becomes the instance.
    // Act::currentMission has to be set before a cell is parsed, because parsing takes the default
    // speaker from it. The closing Step gives the new objects one frame before the test body
    // begins.
    ActionCommandsTest()
    {
        game::ConnectionController::Reset();
        runner = &engine::SceneObject::Create("Runner").AddComponent<game::ActionController>();
        engine::SceneObject::Create("Missions").AddComponent<game::MissionController>();
        auto& connections = engine::SceneObject::Create("Connections").AddComponent<game::ConnectionController>();
        connections.SetInstance(&connections);
        bob = &Character("Bob");
        mission = &AddMission("Lost map", bob, here);
        bobWalker = &Walker(*bob, here, mission);
        Act::currentMission = mission;
        Step();
    }
    ~ActionCommandsTest() override
    {
        // These statics outlive the fixture. Without the last line, a test that ended after
        // HIDE_QUESTIONS would hand a false flag to the next one.
        Act::Reset();
        game::ConnectionController::Reset();
        game::QuestionController::showQuestions = true;
    }

    // One recorder stands behind all four hooks, so calls from different pages land in a single
    // list in the order they happened. CoreHooks::Reset undoes this.
    void FillFaces()
    {
        Hook<game::CutSceneHooks>::Set(&pages);
        Hook<game::ProgressionPageHooks>::Set(&pages);
        Hook<game::StatusBarHooks>::Set(&pages);
        Hook<game::ShopHooks>::Set(&pages);
    }

    // Runs the cell's first action; the frames until its step ends.
    int Frames(const std::string& cell)
    {
        // The sequence is kept in the fixture and not in a local, so the action handed to Run
        // stays alive for the whole test. The cell must hold an action: an empty one parses to
        // null and "===" to an empty list, and front() works on neither.
        scripts.push_back(game::ActionSequence::Parse(cell, Act::Response::OK, 0));
        const engine::SequenceHandle step = runner->StartSequence(game::ActionCommands::Run(mission, *scripts.back()->actions.front()));
        int frames = 0;
        // A command that finishes without waiting is no longer running here and counts as 0
        // frames. The limit turns a step that hangs into a result of 1000 instead of an endless
        // loop.
        while (step.Running() && frames < 1000) {
            Step();
            ++frames;
        }
        return frames;
    }

    // Measures game time advanced by the steps, not real time. A wait ends on a frame boundary, so
    // callers compare with a tolerance of two frame steps.
    float Seconds(const std::string& cell)
    {
        const float start = float(engine::Time::time);
        Frames(cell);
        return float(engine::Time::time) - start;
    }

    // An item shown on the globe and walking in the follower line.
    Item& InLine(std::string_view type)
    {
        Item& item = Make(type);
        item.Popup();
        // The pop-up gets its time before the item joins the line, so a command measured
        // afterwards starts from a settled item.
        PlayOut();
        Follow(item);
        return item;
    }

    game::NPC& Extra(const std::string& name, City* city = nullptr) { return Walker(Character(name), city); }

    game::ActionController* runner = nullptr;
    game::NPCInfo* bob = nullptr;
    game::Mission* mission = nullptr;
    game::NPC* bobWalker = nullptr;
    ScriptPages pages;
    // Holds the cells run so far; nothing is removed before the fixture goes.
    std::vector<std::unique_ptr<game::ActionSequence>> scripts;
};

// The keyword is passed in because it can differ from the one in the cell: GIVE_ITEM_FROM_Q_TO
// reports as CONSUME_ITEM_FROM_Q, and PLAY_CHARACTER_ANIM_NOWAIT drops its suffix.
// NotFound("SPAWN_ITEM", "City", "Atlantis") gives "Error in action command SPAWN_ITEM: City named
// 'Atlantis' not found".
std::string NotFound(const std::string& keyword, const std::string& kind, const std::string& name)
{
    return "Error in action command " + keyword + ": " + kind + " named '" + name + "' not found";
}

TEST_F(ActionCommandsTest, AFailedLookupWarnsInTheCommandsFormAndEndsWithoutEffect)
{
    // The lamp, Ann and the wonder without a model let a case pass its first lookup and fail on
    // the second. "Lamp,Zed" finds the lamp and stops at Zed, and "Lost Tower" is known by name
    // but has nothing to show.
    Item& lamp = InLine("Lamp");
    Extra("Ann");
    game::WonderController::listWonderInfo.push_back(std::make_unique<game::WonderInfo>());
    game::WonderController::listWonderInfo.back()->name = "Lost Tower";
    const size_t connections = game::ConnectionController::listConnections.size();
    // An empty warning means the log must stay empty. Kite is no known item type, so handing it
    // over is reported, while Cap is a known type that is merely not in the line.
    struct Case {
        std::string cell;
        std::string warning;
    } cases[] = {
        {"<EQUIP_ITEM_FROM_Q:Kite>", NotFound("EQUIP_ITEM_FROM_Q", "Item", "Kite")},
        {"<GIVE_ITEM_FROM_Q_TO:Kite>", NotFound("CONSUME_ITEM_FROM_Q", "Item", "Kite")},
        {"<GIVE_ITEM_FROM_Q_TO:Lamp,Zed>", NotFound("CONSUME_ITEM_FROM_Q", "NPC", "Zed")},
        {"<PLAY_CHARACTER_ANIM:Zed,wave>", NotFound("PLAY_CHARACTER_ANIM", "NPC", "Zed")},
        {"<PLAY_CHARACTER_ANIM_NOWAIT:Zed,wave>", NotFound("PLAY_CHARACTER_ANIM", "NPC", "Zed")},
        {"<PLAY_CHARACTER_ANIM:player,wave>", NotFound("PLAY_CHARACTER_ANIM", "NPC", "player")},
        {"<REMOVE_CHARACTER:Zed>", NotFound("REMOVE_CHARACTER", "NPC", "Zed")},
        {"<TURN_CHARACTER_TOWARD:Zed,Fort>", NotFound("TURN_CHARACTER_TOWARD", "NPC", "Zed")},
        {"<SPAWN_ITEM:Kite,Fort>", NotFound("SPAWN_ITEM", "Item", "Kite")},
        {"<SPAWN_ITEM:Lamp,Atlantis>", NotFound("SPAWN_ITEM", "City", "Atlantis")},
        {"<SPAWN_WONDER:Moon Gate>", NotFound("SPAWN_WONDER", "Wonder", "Moon Gate")},
        {"<SPAWN_WONDER:Lost Tower>", NotFound("SPAWN_WONDER", "Wonder model", "Lost Tower")},
        {"<SPAWN_MISSION:Nowhere>", NotFound("SPAWN_MISSION", "Mission", "Nowhere")},
        {"<START_MISSION:Nowhere>", NotFound("START_MISSION", "Mission", "Nowhere")},
        {"<SPAWN_QUESTION:Atlantis>", NotFound("SPAWN_QUESTION", "City", "Atlantis")},
        {"<CREATE_CONNECTION:Harbour,Atlantis>", NotFound("CREATE_CONNECTION", "City", "Atlantis")},
        {"<SHOW_CONNECTION:Atlantis,Fort>", NotFound("SHOW_CONNECTION", "City", "Atlantis")},
        {"<SHOW_CONNECTION:Harbour,Fort>", NotFound("SHOW_CONNECTION", "Connection", "Harbour - Fort")},
        // Nothing to find is no content error: silent.
        {"<ADD_TO_INVENTORY:Kite>", ""},
        {"<EQUIP_ITEM_FROM_Q:Cap>", ""},
        {"<GIVE_ITEM_FROM_Q_TO:Cap,Ann>", ""},
        {"<PARTY:Zed,Yul>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // A new capture per case keeps the lines of one command from satisfying the check of the
        // next.
        engine::Log::Capture log;
        EXPECT_EQ(Frames(c.cell), 0);
        if (c.warning.empty())
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        else
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    }
    // Checked after all cases, since a half-done command would leave its mark here. The handover
    // to Zed must not take the lamp, and showing the missing Harbour - Fort line must not light up
    // Harbour although both cities were found.
    EXPECT_TRUE(lamp.IsInFollowerLine());
    EXPECT_EQ(here->GetEffect(), City::Effect::Off);
    EXPECT_EQ(game::ConnectionController::listConnections.size(), connections);
}

TEST_F(ActionCommandsTest, HandOversFromTheLineTakeASecondAndGoToTheirReceiver)
{
    Extra("Ann", here);
    struct Case {
        std::string cell;
        Item::Receiver how;
    } cases[] = {
        {"<GIVE_ITEM_FROM_Q_TO:Lamp>", Item::Receiver::NPC},
        {"<GIVE_ITEM_FROM_Q_TO:Lamp,ann>", Item::Receiver::NPC},
        {"<CONSUME_ITEM_FROM_Q:Lamp>", Item::Receiver::NPC},
        {"<EQUIP_ITEM_FROM_Q:Cap>", Item::Receiver::PLAYER_EQUIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The handle turns false once the item is destroyed, where a plain pointer would dangle.
        // Each case needs its own item because the one before was given away.
        const engine::Handle<Item> item(&InLine(c.how == Item::Receiver::PLAYER_EQUIP ? "Cap" : "Lamp"));
        EXPECT_NEAR(Seconds(c.cell), 1.0f, 2 * RuntimeSetUp::FrameStep);
        // A character takes its item out of play once it arrives; a hat stays on the avatar.
        if (item) {
            EXPECT_EQ(item->receiver, c.how);
            EXPECT_FALSE(item->IsInFollowerLine());
        } else {
            // Being gone is accepted for a character's item alone; a vanished hat fails here.
            EXPECT_EQ(c.how, Item::Receiver::NPC);
        }
        // Lets the rest of this handover finish before another item of the same type enters the
        // line.
        PlayOut();
    }
}

TEST_F(ActionCommandsTest, PlayCharacterAnimReachesTheAvatarByExactNameAndWaitsOnlyForTheClip)
{
    engine::Resources::SetContentRoot(GLOBETRAIL_CONTENT_DIR);
    game::CharacterController& player = MakeCharacter();
    // The order matters: the avatar is made while the game's content is the root, and whatever is
    // loaded from here on is looked up among the fixtures.
    engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters/globe");
    player.SetAnimationState(game::CharacterController::State::IDLE);
    // The command finds the avatar through this static pointer, under the name "Player" with its
    // capital; the lower-case "player" is looked up as an ordinary character and fails.
    game::NPCController::player = &player;
    Step();

    EXPECT_EQ(Frames("<PLAY_CHARACTER_ANIM_NOWAIT:Player,juggle>"), 1);
    EXPECT_TRUE(player.IsCurrentAnimatorState("custom"));
    // Gives the clip started above time to end, so the waiting form below is measured from its own
    // start.
    Step(120);

    const int frames = Frames("<PLAY_CHARACTER_ANIM:Player,juggle>");
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(player.IsCurrentAnimatorState("custom"));
}

TEST_F(ActionCommandsTest, PlayAnimAllStaggersActiveCharactersAndSpendsAFrameOnEachInactiveOne)
{
    // Bob's walker and nine extras make ten characters. With all of them inactive, the command
    // takes ten frames, one for each.
    std::vector<game::NPC*> cast {bobWalker};
    for (int i = 1; i < 10; ++i)
        cast.push_back(&Extra("Extra " + std::to_string(i)));
    for (game::NPC* npc : cast)
        npc->Object().SetActive(false);
    EXPECT_EQ(Frames("<PLAY_ANIM_ALL:wave>"), 10);

    for (size_t i = 0; i < 4; ++i)
        cast[i]->Object().SetActive(true);
    // Six characters are still inactive and cost one frame each, so those are taken off. What
    // remains is four pauses of 0.05 seconds, 0.2 in all; each may run over by up to a frame, and
    // 0.001 allows for float rounding.
    const float staggered = float(Frames("<PLAY_ANIM_ALL:wave>") - 6) * RuntimeSetUp::FrameStep;
    EXPECT_GE(staggered, 4 * 0.05f - 0.001f);
    EXPECT_LE(staggered, 4 * 0.05f + 4 * RuntimeSetUp::FrameStep);
}

TEST_F(ActionCommandsTest, CharacterCommandsActOnTheNamedCharacterOrTheMissions)
{
    game::NPC& ann = Extra("Ann", here);
    game::NPC& cy = Extra("Cy", here);
    // Bob is in the party beforehand to show that PARTY replaces the list and does not add to it.
    // The empty middle name is skipped, "ann" matches Ann, and the order of the cell is kept.
    mission->party.emplace_back(bobWalker);
    EXPECT_EQ(Frames("<PARTY:Cy,,ann>"), 0);
    ASSERT_EQ(mission->party.size(), 2u);
    EXPECT_EQ(mission->party[0].Get(), &cy);
    EXPECT_EQ(mission->party[1].Get(), &ann);

    // With no name given, the command falls on the mission's own character.
    Frames("<SLEEP>");
    EXPECT_TRUE(bobWalker->IsSleeping());

    Frames("<REMOVE_CHARACTER:cy>");
    EXPECT_EQ(cy.GetAnimationState(), game::CharacterController::State::DISAPPEARING_FAST);
    // The character leaves its city at once, while it is still disappearing.
    EXPECT_EQ(cy.current_city, nullptr);
}

TEST_F(ActionCommandsTest, ItemsAreAcquiredOrSpawnedAtTheCity)
{
    Frames("<ADD_TO_INVENTORY:lamp>");
    EXPECT_EQ(Type("Lamp").num_acquired, 1);

    // The command does not wait for the pop-up, which is why the item is still in the POPUP state
    // below.
    EXPECT_EQ(Frames("<SPAWN_ITEM:Cap,fort>"), 0);
    Item* cap = game::ItemController::FindItemByType(Type("Cap"));
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->current_city, there);
    EXPECT_EQ(cap->state, Item::State::POPUP);
}

TEST_F(ActionCommandsTest, MissionCommandsCompleteSpawnAndStartWithTheirPauses)
{
    game::NPCInfo& ann = Character("Ann");
    game::Mission& ferry = AddMission("Ferry", &ann, there);
    // Ferry can be spawned because its character has a walker, though in no city yet; Ghost has no
    // character at all.
    Walker(ann, nullptr, &ferry);
    game::Mission& ghost = AddMission("Ghost", nullptr, there);

    EXPECT_EQ(Frames("<COMPLETE>"), 0);
    EXPECT_TRUE(mission->completed);

    EXPECT_NEAR(Seconds("<SPAWN_MISSION:ferry>"), 1.5f, 2 * RuntimeSetUp::FrameStep);
    EXPECT_TRUE(ferry.available);
    // Without a known character there is no walker: nothing is spawned.
    Frames("<SPAWN_MISSION:Ghost>");
    EXPECT_FALSE(ghost.available);

    // Capturing starts after the spawns, so anything they log does not count against
    // START_MISSION.
    engine::Log::Capture log;
    EXPECT_EQ(Frames("<START_MISSION:Ferry>"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Lines().front().text;
    EXPECT_TRUE(ferry.in_progress);
}

TEST_F(ActionCommandsTest, CreateConnectionBurnsANewGeneratedLineWithoutWaiting)
{
    game::City& inn = AddCity("Inn", open);
    EXPECT_EQ(Frames("<CREATE_CONNECTION:Harbour,Inn>"), 0);
    game::Connection* line = here->GetConnectionTo(inn);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->generated);
    EXPECT_FALSE(line->locked);
    // The command has returned while the line is still burning, unlike SHOW_CONNECTION at step
    // one, which holds the script until the fuse is done.
    EXPECT_TRUE(line->unlockInProgress);
}

TEST_F(ActionCommandsTest, ShowConnectionSetsTheStepAndWaitsForTheFuseOnlyAtStepOne)
{
    Connect(*here, *there);
    game::Connection* line = here->GetConnectionTo(*there);
    // p2 is the third parameter as text. An empty or non-numeric one gives step 1, and so does
    // "1.5".
    struct Case {
        std::string p2;
        int step;
        City::Effect look;
        bool waits;
    } cases[] = {
        {"3", 3, City::Effect::Normal, false},
        {"", 1, City::Effect::Clickable, true},
        {"two", 1, City::Effect::Clickable, true},
        {"1.5", 1, City::Effect::Clickable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p2);
        // Hidden again in each round, so that finding it active proves this command showed it. The
        // cell names the cities in the reverse order of Connect, and the line is found all the
        // same.
        line->Object().SetActive(false);
        const int frames = Frames("<SHOW_CONNECTION:Fort,Harbour," + c.p2 + ">");
        EXPECT_EQ(line->target_step, c.step);
        EXPECT_TRUE(line->Object().ActiveSelf());
        EXPECT_EQ(there->GetEffect(), c.look);
        // The player's own city stands out whatever the step.
        EXPECT_EQ(here->GetEffect(), City::Effect::Selected);
        EXPECT_EQ(game::ConnectionController::progressSpeed, 4);
        EXPECT_EQ(frames > 1, c.waits);
        // Holds for both kinds: at step 3 no fuse is burning, and at step 1 the command has waited
        // for it to finish.
        EXPECT_FALSE(line->unlockInProgress);
    }
}

TEST_F(ActionCommandsTest, FlagCommandsOnlySetTheirFlag)
{
    Frames("<SHOW_CONNECTIONS>");
    EXPECT_TRUE(game::GameState::showConnections);
    Frames("<HIDE_CONNECTIONS>");
    EXPECT_FALSE(game::GameState::showConnections);
    // Hiding comes first because the flag is normally true; this way both commands have something
    // to change.
    Frames("<HIDE_QUESTIONS>");
    EXPECT_FALSE(game::QuestionController::showQuestions);
    Frames("<SHOW_QUESTIONS>");
    EXPECT_TRUE(game::QuestionController::showQuestions);
}

TEST_F(ActionCommandsTest, InterfaceCommandsReachTheirPagesAndSkipThemWhenAbsent)
{
    struct Case {
        std::string cell;
        std::vector<std::string> calls;
    } cases[] = {
        {"<SHOW_LETTERBOX>", {"letterbox shown"}},
        {"<HIDE_LETTERBOX>", {"letterbox hidden", "tutorial blinds hidden"}},
        {"<SHOW_GAMESTATE_MONEY>", {"status phase 1"}},
        {"<SHOW_GAMESTATE_COOLDOWN>", {"status phase 2"}},
        {"<SHOW_GAMESTATE_LEVEL>", {"status phase 3"}},
        {"<SHOW_GAMESTATE_TICKET>", {"ticket panel shown"}},
        {"<GIFT>", {"gift ready", "gems shown"}},
        {"<STOP_TUTORIAL1>", {"tutorial part 1 ends"}},
        {"<STOP_TUTORIAL2>", {"tutorial ends"}},
        {"<START_TUTORIAL>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(Frames(c.cell), 0);
        // First run without pages: the command must end at once and reach nothing. The second run,
        // after FillFaces, must produce exactly the listed calls in that order.
        EXPECT_TRUE(pages.calls.empty());
        FillFaces();
        EXPECT_EQ(Frames(c.cell), 0);
        EXPECT_EQ(pages.calls, c.calls);
        pages.calls.clear();
        // Empties the hooks again. Otherwise the next cell's first run would find the pages and
        // record calls.
        game::CoreHooks::Reset();
    }
}

TEST_F(ActionCommandsTest, SceneCommandsWaitUntilTheirSceneEnds)
{
    auto info = std::make_unique<game::WonderInfo>();
    info->name = "Windmill";
    info->wonder = &engine::SceneObject::Create("Windmill").AddComponent<game::Wonder>();
    // The reference is taken before the move and stays valid, since moving the unique_ptr leaves
    // the object where it is.
    game::WonderInfo& windmill = *info;
    game::WonderController::listWonderInfo.push_back(std::move(info));

    // With no page to play the scene there is nothing to wait for; with one, the wait lasts as
    // long as sceneSeconds.
    EXPECT_EQ(Frames("<SPAWN_TASKS>"), 0);
    FillFaces();
    pages.sceneSeconds = 0.5f;
    EXPECT_NEAR(Seconds("<SPAWN_TASKS>"), 0.5f, 2 * RuntimeSetUp::FrameStep);
    EXPECT_NEAR(Seconds("<SPAWN_WONDER:windmill>"), 0.5f, 2 * RuntimeSetUp::FrameStep);
    EXPECT_EQ(pages.calls, (std::vector<std::string> {"items of Lost map pop up", "souvenir rises"}));
    EXPECT_TRUE(windmill.acquired);
}

} // namespace
