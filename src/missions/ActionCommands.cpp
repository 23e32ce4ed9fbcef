/*
 * Carries out the parsed actions of a mission script on the game world. Run is a coroutine:
 * commands that take time wait inside its switch, and the rest go through RunAtOnce and finish in
 * the same frame. The helpers before them turn parameter names into characters, items, cities and
 * missions, and a command whose target is missing ends without its effect. Longer scenes are
 * started on ActionController::instance and awaited through the handle they return.
 * ExecuteActionSequenceInstantly is the counterpart without waits, applying a few lasting results
 * of a whole sequence at once.
 */
#include "missions/ActionCommands.h"

#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"

#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionController.h"

#include "characters/CharacterController.h"
#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"
#include "globe/PoofController.h"
#include "globe/TemplateSpawner.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/CutSceneHooks.h"
#include "world/GeoPos.h"
#include "world/WonderController.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionPageHooks.h"
#include "core/ShopHooks.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace {

using Type = Act::Type;

// Every command hands over in two halves: the receiver reacts between them.
constexpr float HandOverHalf = 0.5f;
// Seconds the script holds after a mission was spawned, before its next action.
constexpr float SpawnMissionPause = 1.5f;
// Seconds between one character's start and the next, so the animation runs through the crowd as a
// wave: starts at 0, 0.05, 0.10 and so on, rounded up to frames.
constexpr float PlayAllStagger = 0.05f;
// Handed to the animator as it stands, so the spelling has to stay in step with the animator's
// state name.
constexpr std::string_view ReceiveState = "recieve_item";

// An index past the end reads as an empty string, which spares callers a bounds check. The result
// refers into the action, so it is valid as long as the action's list is left unchanged.
const std::string& Param(const Act& action, size_t idx)
{
    static const std::string none;
    return idx < action.listParams.size() ? action.listParams[idx] : none;
}

void NotFound(std::string_view keyword, std::string_view kind, std::string_view name)
{
    Utils::LogError("Error in action command " + std::string(keyword) + ": " + std::string(kind) + " named '"
        + std::string(name) + "' not found");
}

// The lookup's find, or the command's warning naming what it looked for.
template <typename T>
T* Found(T* found, std::string_view keyword, std::string_view kind, std::string_view name)
{
    if (!found)
        NotFound(keyword, kind, name);
    return found;
}

// The keyword serves the log message alone; the search goes by name. The same holds for the three
// lookups that follow.
NPC* FindNPC(std::string_view keyword, const std::string& name)
{
    return Found(NPCController::FindNPCByName(name), keyword, "NPC", name);
}

ItemType* FindItemType(std::string_view keyword, const std::string& name)
{
    return Found(ItemController::FindItemTypeByName(name), keyword, "Item", name);
}

City* FindCity(std::string_view keyword, const std::string& name)
{
    return Found(CityController::FindCityByName(name), keyword, "City", name);
}

Mission* FindMission(std::string_view keyword, const std::string& title)
{
    return Found(MissionController::FindMissionByTitle(title), keyword, "Mission", title);
}

// Null without a mission and also when the mission's character is gone, so callers test one
// pointer for both.
NPC* CharacterOf(Mission* mission) { return mission ? mission->npc.Get() : nullptr; }

void PlayReceive(CharacterController* character)
{
    // Does nothing for a null character or one without an animator, which lets Run pass on a
    // handle that has emptied during a wait.
    if (engine::Animator* animator = character ? character->anim.Get() : nullptr) {
        animator->Play(ReceiveState);
        animator->SetSpeed(1);
    }
}

// The lookups of a connection command; null on either side when a city is unknown (logged).
struct CityPair {
    City* a = nullptr;
    City* b = nullptr;
    explicit operator bool() const { return a && b; }
};

CityPair FindCities(const Act& action)
{
    // The keyword is taken from the action, because CREATE_CONNECTION and SHOW_CONNECTION share
    // this lookup and the log should name the right one.
    const std::string_view keyword = Act::TypeName(action.type);
    CityPair pair {FindCity(keyword, Param(action, 0)), nullptr};
    // Looked up even when the first city is unknown, so two wrong names are both logged in one
    // run.
    pair.b = FindCity(keyword, Param(action, 1));
    return pair;
}

// Shared by the played and the instant form of CREATE_CONNECTION. Null when no line could be made;
// the stored routes are then left as they are.
Connection* MakeConnection(City& a, City& b)
{
    Connection* line = ConnectionController::CreateNewConnection(a, b, 0);
    if (!line)
        return nullptr;
    line->generated = true;
    // Routes worked out before this line existed can't include it, so they are dropped.
    CityController::InvalidateAllPrecalculatedRoutes();
    return line;
}

// The custom clip's player: the character named p0, else the avatar for exactly "Player"; null (logged).
CharacterController* PlayCharacterAnim(const Act& action)
{
    const std::string& name = Param(action, 0);
    CharacterController* character = NPCController::FindNPCByName(name);
    // The name search goes first, so a character who is really called "Player" takes precedence
    // over the avatar.
    if (!character && name == "Player")
        character = NPCController::player.Get();
    if (!character) {
        // PLAY_CHARACTER_ANIM_NOWAIT is logged under this keyword too.
        NotFound("PLAY_CHARACTER_ANIM", "NPC", name);
        return nullptr;
    }
    character->PlayCustomAnimation(Param(action, 1));
    return character;
}

// The receiver of GIVE_ITEM_FROM_Q_TO: the character named p1, else the mission's character; null (logged).
CharacterController* FindReceiver(Mission* mission, const Act& action)
{
    const std::string& name = Param(action, 1);
    // The mission's character stands in for an empty name only. A name that finds nobody is an
    // error and isn't replaced.
    CharacterController* receiver = name.empty() ? CharacterOf(mission) : NPCController::FindNPCByName(name);
    // The message names the alias whichever of the two keywords the script used.
    if (!receiver)
        NotFound("CONSUME_ITEM_FROM_Q", "NPC", name);
    return receiver;
}

// The outcome of a handover, passed back to Run. The default, done false, means nothing changed
// hands and makes Run skip both pauses.
struct HandOver {
    bool done = false;
    // Plays the receive state half-way; the mission's character when the avatar puts a hat on.
    CharacterController* reacting = nullptr;
};

// The first item of type p0 in the follower line goes onto the avatar's head or into the receiver.
HandOver HandOverFromLine(Mission* mission, const Act& action)
{
    const bool equip = action.type == Type::EQUIP_ITEM_FROM_Q;
    ItemType* type = FindItemType(equip ? "EQUIP_ITEM_FROM_Q" : "CONSUME_ITEM_FROM_Q", Param(action, 0));
    if (!type)
        return {};
    // When equipping, this character merely reacts and may be null. When giving, it is the target,
    // so the command stops without it.
    CharacterController* receiver = equip ? CharacterOf(mission) : FindReceiver(mission, action);
    if (!equip && !receiver)
        return {};
    // An item type missing from the follower line ends the command without a log entry; unlike a
    // wrong name, it depends on the state of play.
    Item* item = FollowController::FindItemInQueue(*type);
    if (!item)
        return {};
    if (equip) {
        CharacterController* avatar = NPCController::player.Get();
        // Without an avatar the item's own node is used, so GiveTo still has a node to work with.
        item->GiveTo(avatar ? avatar->GetNode() : item->GetNode(), Item::Receiver::PLAYER_EQUIP);
    } else {
        item->GiveTo(receiver->GetNode(), Item::Receiver::NPC);
        receiver->LookAt(item->GetNode().Position());
    }
    return {true, receiver};
}

void Party(Mission* mission, const Act& action)
{
    if (!mission)
        return;
    // The new party replaces the old one. Names that find nobody are left out silently, so the
    // party can end up empty.
    mission->party.clear();
    for (size_t i = 0; i < 3; ++i) {
        const std::string& name = Param(action, i);
        // Blank second and third names are usually the padding added by parsing. At most three
        // names are read, and a fourth is ignored.
        if (i > 0 && name.empty())
            continue;
        if (NPC* member = NPCController::FindNPCByName(name))
            mission->party.emplace_back(member);
    }
}

void SpawnItem(const Act& action)
{
    ItemType* type = FindItemType("SPAWN_ITEM", Param(action, 0));
    // Searched only once the item type is known, so an unknown item gives one message and not two.
    City* city = type ? FindCity("SPAWN_ITEM", Param(action, 1)) : nullptr;
    if (!city)
        return;
    if (Item* item = ItemController::CreateItem(*type, *city, 0))
        item->Popup();
}

void CreateConnection(const Act& action)
{
    const CityPair cities = FindCities(action);
    if (!cities)
        return;
    // The unlock starts from the first city and its handle isn't kept, so the script moves on
    // while the line is still unlocking.
    if (Connection* line = MakeConnection(*cities.a, *cities.b))
        ConnectionController::StartUnlockConnection(*line, *cities.a, true);
}

// The connection between p0 and p1 brought to step p2 (1 without a whole number); the fuse's handle
// when it burns.
engine::SequenceHandle ShowConnection(const Act& action)
{
    const CityPair cities = FindCities(action);
    if (!cities)
        return {};
    // The line must already exist: this command changes its display and doesn't create it.
    Connection* line = cities.a->GetConnectionTo(*cities.b);
    if (!line) {
        NotFound("SHOW_CONNECTION", "Connection", Param(action, 0) + " - " + Param(action, 1));
        return {};
    }
    // An empty or non-numeric p2 gives step 1, which makes both cities clickable (unless current)
    // and starts the fuse. "2" gives the normal look and no fuse.
    const int step = Utils::ParseIntWithDefault(Param(action, 2), 1);
    // The current city keeps its selected look whatever the step; the step decides for the other
    // one.
    for (City* city : {cities.a, cities.b})
        city->SetEffect(city == GameState::currentCity ? City::Effect::Selected
                : step < 2                             ? City::Effect::Clickable
                                                       : City::Effect::Normal);
    // Shared by the whole controller and not put back here, so it stays in force after this
    // command.
    ConnectionController::progressSpeed = 4;
    // A hidden line is shown from its last step, while one already visible keeps the step it has.
    // Either way the requested step goes into target_step, not into step.
    if (!line->Object().ActiveSelf()) {
        line->Object().SetActive(true);
        line->step = Connection::LastStep;
    }
    line->target_step = step;
    // From step 2 on there is no fuse, and the empty handle lets Run carry on without a scene to
    // wait for.
    return step <= 1 ? ConnectionController::StartUnlockConnection(*line, *cities.a, false) : engine::SequenceHandle {};
}

// The souvenir acquired quietly and its rise started on the runner; a finished handle without a scene.
engine::SequenceHandle SpawnWonder(const Act& action)
{
    const std::string& name = Param(action, 0);
    WonderInfo* info = WonderController::FindWonderByName(name);
    if (!info) {
        NotFound("SPAWN_WONDER", "Wonder", name);
        return {};
    }
    // Acquired before the scene is started, so the player owns the wonder even when no scene can
    // be played. A null model has its own message, to tell it from an unknown name.
    Wonder* model = WonderController::AcquireWonder(*info, false, false);
    if (!model) {
        NotFound("SPAWN_WONDER", "Wonder model", name);
        return {};
    }
    auto* scenes = Hook<CutSceneHooks>::Get();
    ActionController* runner = ActionController::instance;
    return scenes && runner ? runner->StartSequence(scenes->Sequence_SpawnWonder(*model)) : engine::SequenceHandle {};
}

engine::SequenceHandle PopupItems(Mission* mission)
{
    auto* scenes = Hook<CutSceneHooks>::Get();
    ActionController* runner = ActionController::instance;
    // A missing mission, hook or runner gives an empty handle, and SPAWN_TASKS then passes without
    // a scene.
    return mission && scenes && runner ? runner->StartSequence(scenes->Sequence_PopupItems(*mission)) : engine::SequenceHandle {};
}

void SpawnQuestion(const Act& action)
{
    if (City* city = FindCity("SPAWN_QUESTION", Param(action, 0))) {
        // Has to come first: AddNewQuestionSpot is given no city and relies on the current one.
        QuestionController::SetCurrentCity(*city);
        QuestionController::AddNewQuestionSpot(true);
    }
}

// RunAtOnce passes 1 for money, 2 for cooldown and 3 for level. Without a registered status bar
// nothing happens.
void EnterStatusPhase(int phase)
{
    if (auto* bar = Hook<StatusBarHooks>::Get())
        bar->EnterPhase(phase);
}

// The two hooks are independent: with the shop absent the gems are still shown, and the other way
// round.
void Gift()
{
    if (auto* shop = Hook<ShopHooks>::Get())
        shop->MakeDailyGiftReady(true);
    if (auto* bar = Hook<StatusBarHooks>::Get())
        bar->ShowGemsUI();
}

// Takes down both the cut-scene letterbox and the tutorial's, although SHOW_LETTERBOX raises just
// the first.
void HideLetterbox()
{
    if (auto* scenes = Hook<CutSceneHooks>::Get())
        scenes->ShowLetterbox(false);
    if (auto* pages = Hook<ProgressionPageHooks>::Get())
        pages->ShowTutorialLetterbox(false);
}

// The commands that end in the frame they start.
void RunAtOnce(Mission* mission, const Act& action)
{
    const std::string& p0 = Param(action, 0);
    auto* pages = Hook<ProgressionPageHooks>::Get();
    switch (action.type) {
    case Type::REMOVE_CHARACTER:
        if (NPC* npc = FindNPC("REMOVE_CHARACTER", p0))
            npc->DisappearInAPoof(true, false);
        break;
    case Type::TURN_CHARACTER_TOWARD:
        // The second parameter goes through FindPositionFromParam and not the character search, so
        // the target need not be a character.
        if (NPC* npc = FindNPC("TURN_CHARACTER_TOWARD", p0))
            npc->TurnTowards(ActionController::FindPositionFromParam(action, Param(action, 1)));
        break;
    case Type::PARTY: Party(mission, action); break;
    case Type::SLEEP:
        if (NPC* npc = CharacterOf(mission))
            npc->SetAnimationState(CharacterController::State::SLEEP);
        break;
    case Type::ADD_TO_INVENTORY:
        // Uses the plain search without a log, since by the parser's own message this parameter
        // may also be the name of an npc.
        if (ItemType* type = ItemController::FindItemTypeByName(p0))
            type->Acquire();
        break;
    case Type::SPAWN_ITEM: SpawnItem(action); break;
    case Type::COMPLETE:
        if (mission)
            mission->completed = true;
        break;
    case Type::CREATE_CONNECTION: CreateConnection(action); break;
    case Type::SHOW_CONNECTIONS:
        GameState::showConnections = true;
        ConnectionController::StartWebTransformation(true, 2);
        break;
    // Clears the flag alone; the transformation that SHOW_CONNECTIONS starts has no counterpart
    // here.
    case Type::HIDE_CONNECTIONS: GameState::showConnections = false; break;
    case Type::START_CLOUDS:
        if (TemplateSpawner::instance)
            TemplateSpawner::instance->SetEnabled(true);
        break;
    case Type::START_EFFECT: PoofController::StartParticles(p0, ActionController::FindPositionFromParam(action, Param(action, 1))); break;
    case Type::SHOW_LETTERBOX:
        if (auto* scenes = Hook<CutSceneHooks>::Get())
            scenes->ShowLetterbox(true);
        break;
    case Type::HIDE_LETTERBOX: HideLetterbox(); break;
    case Type::HIDE_BUY_BUTTON:
        if (Page_TravelOverview::instance)
            Page_TravelOverview::instance->OnCancelTicket();
        break;
    case Type::SHOW_QUESTIONS: QuestionController::showQuestions = true; break;
    case Type::HIDE_QUESTIONS: QuestionController::showQuestions = false; break;
    case Type::SPAWN_QUESTION: SpawnQuestion(action); break;
    case Type::SHOW_GAMESTATE_MONEY: EnterStatusPhase(1); break;
    case Type::SHOW_GAMESTATE_COOLDOWN: EnterStatusPhase(2); break;
    case Type::SHOW_GAMESTATE_LEVEL: EnterStatusPhase(3); break;
    case Type::SHOW_GAMESTATE_TICKET:
        if (auto* bar = Hook<StatusBarHooks>::Get())
            bar->ShowTicketUI(true);
        break;
    case Type::GIFT: Gift(); break;
    case Type::STOP_TUTORIAL1:
        if (pages)
            pages->StopTutorialPart1();
        break;
    case Type::STOP_TUTORIAL2:
        if (pages)
            pages->StopTutorialPart2();
        break;
    default: break;
    }
}

} // namespace

// Lists the types that are not run here and answers true for the rest. A type newly added to the
// enum therefore counts as handled until it is put in this list.
bool ActionCommands::Handles(Act::Type type)
{
    switch (type) {
    case Type::UNKNOWN:
    case Type::ACCEPT:
    case Type::ASK_QUESTION:
    case Type::IF_FALSE:
    case Type::IF_TRUE:
    case Type::ENDIF:
    case Type::FAIL:
    case Type::SAY:
    case Type::SAY_WITHOUT_OK:
    case Type::SHOW_ARROW:
    case Type::SHOW_ARROW_L:
    case Type::SHOW_ARROW_R:
    case Type::WAIT:
    case Type::WAIT_FOR_EVENT: return false;
    default: return true;
    }
}

// The coroutine holds action by reference and reads it again after waits, so the action must
// outlive the sequence. Characters needed across a wait are kept as handles and tested again
// afterwards, because they can vanish in between.
engine::Sequence ActionCommands::Run(Mission* mission, const Act& action)
{
    switch (action.type) {
    case Type::PLAY_CHARACTER_ANIM:
    case Type::PLAY_CHARACTER_ANIM_NOWAIT: {
        const engine::Handle<CharacterController> character = PlayCharacterAnim(action);
        if (!character)
            break;
        // Gives the animator a frame to enter the custom state. Without it the loop below could
        // still see the previous state and end at once. The NOWAIT form ends after this frame.
        co_await engine::wait::NextFrame {};
        if (action.type == Type::PLAY_CHARACTER_ANIM)
            while (character && character->IsCurrentAnimatorState(CharacterController::CustomSlot))
                co_await engine::wait::NextFrame {};
        break;
    }
    case Type::PLAY_ANIM_ALL: {
        // A copy, because the loop is suspended between characters and the shared list may change
        // meanwhile, which would invalidate its iterators.
        const std::vector<engine::Handle<NPC>> characters = NPCController::listNPCs;
        for (const engine::Handle<NPC>& npc : characters) {
            // Checked when the character's turn comes, not when the list was copied. An empty or
            // inactive entry costs one frame instead of the stagger.
            if (npc && npc->Object().ActiveInHierarchy()) {
                npc->PlayCustomAnimation(Param(action, 0));
                co_await engine::wait::Seconds {PlayAllStagger};
            } else {
                co_await engine::wait::NextFrame {};
            }
        }
        break;
    }
    case Type::EQUIP_ITEM_FROM_Q:
    case Type::GIVE_ITEM_FROM_Q_TO: {
        const HandOver handed = HandOverFromLine(mission, action);
        // Nothing was handed over, so the script doesn't sit through the pauses.
        if (!handed.done)
            break;
        // Wrapped before the first wait: a raw pointer could dangle half a second later, whereas
        // an emptied handle makes PlayReceive do nothing. The two halves add up to one second.
        const engine::Handle<CharacterController> reacting(handed.reacting);
        co_await engine::wait::Seconds {HandOverHalf};
        PlayReceive(reacting.Get());
        co_await engine::wait::Seconds {HandOverHalf};
        break;
    }
    case Type::SPAWN_TASKS: {
        const engine::SequenceHandle scene = PopupItems(mission);
        co_await scene;
        break;
    }
    case Type::SPAWN_MISSION:
        if (Mission* spawned = FindMission("SPAWN_MISSION", Param(action, 0))) {
            MissionController::SpawnMission(*spawned);
            // The pause belongs to a successful spawn; an unknown title is logged and the script
            // goes on at once.
            co_await engine::wait::Seconds {SpawnMissionPause};
        }
        break;
    case Type::START_MISSION:
        if (Mission* started = FindMission("START_MISSION", Param(action, 0))) {
            MissionController::StartMission(*started);
            co_await engine::wait::NextFrame {};
        }
        break;
    case Type::SHOW_CONNECTION: {
        const engine::SequenceHandle fuse = ShowConnection(action);
        co_await fuse;
        break;
    }
    case Type::SPAWN_WONDER: {
        const engine::SequenceHandle scene = SpawnWonder(action);
        co_await scene;
        break;
    }
    case Type::MOVE_CAMERA: {
        const GeoPos target(ActionController::FindPositionFromParam(action, Param(action, 0)));
        // The call starts the camera move and its result is used as the waiting time in seconds,
        // so the action lasts about as long as the move.
        co_await engine::wait::Seconds {CameraController::StartDefaultGeoPosLerp(target)};
        break;
    }
    case Type::SHAKE_TRUNK: co_await engine::wait::NextFrame {}; break;
    default: RunAtOnce(mission, action); break;
    }
}

// Runs through without waiting and ignores types not listed, such as dialogue, camera moves and
// animations. Names that find nothing are passed over without a log.
void ActionCommands::ExecuteActionSequenceInstantly(const ActionSequence& actions)
{
    for (const auto& action : actions.actions) {
        const std::string& p0 = Param(*action, 0);
        switch (action->type) {
        case Type::ADD_TO_INVENTORY:
        case Type::SPAWN_ITEM:
            // SPAWN_ITEM doesn't place the item in its city here; the type goes straight to the
            // player and the second parameter is unused.
            if (ItemType* type = ItemController::FindItemTypeByName(p0))
                type->Acquire();
            break;
        case Type::SPAWN_WONDER:
            if (WonderInfo* info = WonderController::FindWonderByName(p0))
                WonderController::AcquireWonder(*info, true, false);
            break;
        case Type::SPAWN_MISSION:
            // The mission is completed on the spot, whereas Run merely spawns it.
            if (Mission* spawned = MissionController::FindMissionByTitle(p0))
                spawned->CompleteInstantly();
            break;
        case Type::CREATE_CONNECTION: {
            City* a = CityController::FindCityByName(p0);
            City* b = CityController::FindCityByName(Param(*action, 1));
            // The cities are dereferenced only when both were found; otherwise no line is made.
            if (Connection* line = a && b ? MakeConnection(*a, *b) : nullptr) {
                // Jumps to the final step, in place of the unlock sequence that the played command
                // starts.
                line->step = Connection::LastStep;
                ConnectionController::StartWebTransformation(true, 2);
            }
            break;
        }
        default: break;
        }
    }
}

} // namespace game
