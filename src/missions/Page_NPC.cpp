/*
 * Runs the single conversation bubble between the player and a character, and decides which
 * characters on the globe show thought bubbles. OpenConversation ends the previous talk, stores
 * the partner and text type in static state, and starts a sequence that waits for the typing to
 * finish before it shows buttons or a timed close. The button handlers then act on that static
 * state. Tick checks each frame whether the menu state, the city and the partner still allow the
 * talk, and suspends or closes it if not. Thought bubbles have their own timers and give way when
 * a conversation opens.
 */
#include "missions/Page_NPC.h"

#include "missions/ActionController.h"
#include "missions/Mission.h"
#include "missions/Page_CutScene.h"
#include "missions/Task.h"

#include "quiz/Page_Travel.h"

#include "characters/FollowController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"

#include "globe/CameraController.h"
#include "globe/InputController.h"
#include "globe/SoundManager.h"

#include "world/City.h"

#include "core/Analytics.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace game {

namespace {

using State = CharacterController::State;
using TextType = Page_NPC::TextType;

constexpr std::string_view ButtonSound = "SND_BUBBLE_BTN_POPUP";
constexpr std::string_view NoPlaceToSetOff = "I'm sorry, but there is no place to set me off in this city...";

bool IsAnyOf(TextType type, std::initializer_list<TextType> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool IsFollower(const Collectible& walker)
{
    return std::ranges::any_of(FollowController::listFollowers, [&walker](const auto& f) { return f.Get() == &walker; });
}

bool IsParkedAt(const NPC& npc, const City& city)
{
    return std::ranges::find(city.parkedNPCs, &npc) != city.parkedNPCs.end();
}

// The point of the globe under the camera.
GeoPos CameraGeoPos()
{
    // Without a camera this falls back to a default position. The altitude is dropped so that
    // distances to cities are measured from the ground point and don't grow with the zoom.
    GeoPos at = CameraController::instance ? CameraController::instance->cameraGeoPos : GeoPos();
    at.altitude = 0;
    return at;
}

float CameraAltitude() { return CameraController::instance ? CameraController::instance->cameraGeoPos.altitude : 0; }

// Only a walker still in the TALK animation is sent to idle, so sleeping, walking or custom
// animations that began in the meantime are not cut off.
void TalkIdle(CharacterController& walker)
{
    if (walker.GetAnimationState() == State::TALK)
        walker.Idle();
}

void AvatarIdle()
{
    if (CharacterController* avatar = NPCController::player.Get(); avatar && avatar->GetAnimationState() == State::TALK)
        avatar->SetAnimationState(State::IDLE);
}

int ShowableTasks(const Mission& mission)
{
    return int(std::ranges::count_if(mission.tasks, [](const auto& task) { return task->CanVisualize(); }));
}

std::string TaskIcons(const Mission& mission)
{
    // Gives one placeholder for each showable task: three of them yield "@T@T@T", none yields an
    // empty string, which callers take as "no icons".
    std::string icons;
    for (int i = ShowableTasks(mission); i > 0; --i)
        icons += "@T";
    return icons;
}

// Replaces the first "{0}" only, and the 3 is the length of that marker. With the text "Wait {0}"
// and the value "5m" the result is "Wait 5m"; a text without the marker comes back unchanged.
std::string Filled(std::string_view key, const std::string& value)
{
    std::string text = engine::Localization::Get(key);
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

// Each bubble button by the name the scene gives it.
const std::pair<std::string_view, void (Page_NPC::*)()> Handlers[] = {
    {"BTN_YES", &Page_NPC::OnYes}, {"BTN_OK", &Page_NPC::OnOk}, {"BTN_NO", &Page_NPC::OnCancel},
    {"BTN_X", &Page_NPC::OnDismiss}, {"BTN_RETRY", &Page_NPC::OnRetry}, {"BG", &Page_NPC::OnBubble}};

void ForEachNode(engine::Node& node, const std::function<void(engine::Node&)>& visit)
{
    visit(node);
    for (engine::Node* child : node.Children())
        ForEachNode(*child, visit);
}

} // namespace

// Clears the static conversation state only. The timers and the active thought bubble are members
// of the page object and are not touched here.
void Page_NPC::Reset()
{
    instance = nullptr;
    currentNPC = nullptr;
    textType = TextType::MISSION;
    isOKClicked = false;
    canConversationBeDismissed = false;
    isConversationSuspended = false;
}

void Page_NPC::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("speechBubble", speechBubble);
    fields.Ref("thoughtBubbleTemplate", thoughtBubbleTemplate);
}

void Page_NPC::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("speechBubble", speechBubble);
    fields.Ref("thoughtBubbleTemplate", thoughtBubbleTemplate);
}

void Page_NPC::InitSelf()
{
    instance = this;
    if (SpeechBubble* bubble = speechBubble.Get()) {
        bubble->Hide();
        BindButtons(bubble->GetNode());
    }
    // The template is handed to SpeechBubble before any thought can be opened. It is itself
    // switched off, so it doesn't appear as a bubble of its own.
    if (SpeechBubble* thought = thoughtBubbleTemplate.Get()) {
        SpeechBubble::thoughtBubbleTemplate = thought;
        if (engine::Node* pool = thought->GetNode().Parent())
            pool->Object().SetActive(true);
        thought->Object().SetActive(false);
    }
    Object().SetActive(true);
}

void Page_NPC::OnRemoved()
{
    // If another page has registered itself since, it must stay registered, so the pointer is
    // cleared only when it still refers to this one.
    if (instance == this)
        instance = nullptr;
}

// Walks the whole bubble tree and connects a node only when both its name is in Handlers and it
// carries a Button. Renaming a button in the scene therefore leaves it without a handler, with no
// error. The callbacks keep a raw pointer to this page.
void Page_NPC::BindButtons(engine::Node& root)
{
    ForEachNode(root, [this](engine::Node& node) {
        for (const auto& [name, handler] : Handlers)
            if (node.Object().Name() == name)
                if (auto* button = node.Object().GetComponent<engine::Button>())
                    button->onClick.Add([this, handler = handler] { (this->*handler)(); });
    });
}

// Connects only buttons that have no handler yet, so a bubble that passes through here again does
// not react twice to one click.
void Page_NPC::BindThought(SpeechBubble& bubble)
{
    ForEachNode(bubble.GetNode(), [this](engine::Node& node) {
        if (auto* button = node.Object().GetComponent<engine::Button>(); button && button->onClick.Empty())
            button->onClick.Add([this] { OnThoughtBubble(); });
    });
}

// Can be called with no page in the scene: the partner, the flags and the animations are still
// set, but no bubble opens and no sequence runs. The letter time is ignored.
void Page_NPC::OpenConversation(NPC& npc, TextType text_type, std::string_view text, float /*time_per_letter*/,
    bool allow_dismiss, bool turn_towards_player)
{
    // Must come before currentNPC is replaced, because CloseConversation idles whoever is stored
    // there and then clears it.
    CloseConversation();
    canConversationBeDismissed = allow_dismiss && GameState::canBubblesBeDismissed;
    textType = text_type;
    isOKClicked = false;
    isConversationSuspended = false;
    currentNPC = &npc;

    const Mission* mission = npc.currentMission;
    // A sleeper whose mission has failed goes on sleeping while its bubble is open, and the avatar
    // doesn't play the talking animation either.
    const bool talks = !(npc.IsSleeping() && mission && mission->IsFailed());
    CharacterController* avatar = NPCController::player.Get();
    // A CUSTOM animation has priority: such a character is neither switched to talking nor turned.
    if (npc.GetAnimationState() != State::CUSTOM) {
        if (talks)
            npc.SetAnimationState(State::TALK);
        if (turn_towards_player && avatar)
            npc.TurnTowards(avatar->GetNode().Position());
    }
    // The avatar can itself be the speaker, and then it must not be turned towards its own
    // position. While travelling it is left alone as well.
    if (avatar && avatar != &npc && avatar->GetAnimationState() != State::CUSTOM && !Page_Travel::IsTravelling()) {
        if (talks)
            avatar->SetAnimationState(State::TALK);
        if (turn_towards_player)
            avatar->TurnTowards(npc.GetNode().Position());
    }
    if (instance && instance->activeThoughtBubble) {
        instance->activeThoughtBubble->Close();
        instance->activeThoughtBubble = nullptr;
    }
    npc.CloseThought();

    if (!instance)
        return;
    // A sequence left from the previous conversation may still be waiting to call
    // CloseConversation, and without this stop it would close the new one after its delay.
    instance->StopAllSequences();
    if (SpeechBubble* bubble = instance->speechBubble.Get())
        bubble->Open(npc, text, false, false);
    instance->StartSequence(instance->Sequence_Conversation());
}

// Waits for the text to finish and then branches on the text type. Response and info types close
// themselves after a delay, while the question and OK types stay open until a handler or Tick ends
// them.
engine::Sequence Page_NPC::Sequence_Conversation()
{
    co_await engine::wait::EndOfFrame {};
    const engine::Handle<SpeechBubble> bubble = speechBubble;
    const auto typing = [bubble] { return bubble && bubble->IsTypingInProgress(); };
    if (typing())
        co_await engine::wait::While {typing};
    // The bubble can be destroyed during the waits above, so the handle has to be checked again
    // before use.
    if (!bubble)
        co_return;
    const bool x = canConversationBeDismissed;
    switch (textType) {
    case TextType::MISSION:
        bubble->ShowButtons(false, true, false, x, false);
        SoundManager::PlaySound(ButtonSound);
        co_await engine::wait::Seconds {0.25f};
        break;
    case TextType::YES_RESPONSE:
        co_await engine::wait::Seconds {2};
        bubble->Close();
        currentNPC = nullptr;
        break;
    case TextType::NO_RESPONSE:
    case TextType::MISSION_SHORT_INFO:
        co_await engine::wait::Seconds {3};
        CloseConversation();
        break;
    case TextType::MISSION_INFO: {
        SoundManager::PlaySound(ButtonSound);
        const NPC* npc = currentNPC.Get();
        const bool cancellable = npc && npc->currentMission && npc->currentMission->CanBeCancelled();
        if (cancellable)
            bubble->ShowButtons(false, false, true, false, false);
        // With a mission that can be cancelled the info stays for 2 seconds with its button
        // showing, otherwise for 4 seconds without one.
        co_await engine::wait::Seconds {cancellable ? 2.0f : 4.0f};
        CloseConversation();
        break;
    }
    // These three look the same here. They differ in OnOk, where WAIT_FOR_OK_DONT_CLOSE leaves the
    // conversation open.
    case TextType::MISSION_RETURN:
    case TextType::WAIT_FOR_OK:
    case TextType::WAIT_FOR_OK_DONT_CLOSE:
        bubble->ShowButtons(true, false, false, x, false);
        SoundManager::PlaySound(ButtonSound);
        break;
    case TextType::DONT_WAIT_FOR_OK:
        bubble->ShowButtons(false, false, false, x, false);
        SoundManager::PlaySound(ButtonSound);
        break;
    case TextType::MISSION_FAILED_UNTIL:
        bubble->ShowButtons(false, false, false, x, true);
        SoundManager::PlaySound(ButtonSound);
        break;
    default:
        break;
    }
}

// Hides the talk without ending it: currentNPC is kept, so IsConversationActive stays true and
// KeepConversation can reopen the bubble once the partner is able to resume.
void Page_NPC::SuspendConversation()
{
    NPC* npc = currentNPC.Get();
    if (!npc)
        return;
    TalkIdle(*npc);
    AvatarIdle();
    if (instance && instance->speechBubble)
        instance->speechBubble->Suspend();
    isConversationSuspended = true;
    if (instance)
        instance->timeSinceLastThought = 0;
}

void Page_NPC::ReopenConversation()
{
    if (!currentNPC || !isConversationSuspended)
        return;
    if (instance && instance->speechBubble)
        instance->speechBubble->Reopen();
    isConversationSuspended = false;
}

// Does nothing without a partner, so it can be called repeatedly. isOKClicked is deliberately not
// cleared here; it can still be read after the close and is reset by the next OpenConversation.
void Page_NPC::CloseConversation()
{
    NPC* npc = currentNPC.Get();
    if (!npc)
        return;
    TalkIdle(*npc);
    AvatarIdle();
    if (instance && instance->speechBubble)
        instance->speechBubble->Close();
    currentNPC = nullptr;
    isConversationSuspended = false;
    // Restarts the pause before the next thought, so characters don't start thinking the moment a
    // talk ends.
    if (instance)
        instance->timeSinceLastThought = 0;
}

// Opens nothing when the mission yields no thought text. On success the bubble is recorded both on
// the page and on the character, and code that closes it has to clear both links.
void Page_NPC::OpenThoughtBubble(NPC& npc)
{
    const Mission* mission = npc.currentMission;
    const std::string text = mission ? GetMissionThoughtString(*mission) : std::string();
    if (text.empty() || !instance)
        return;
    SpeechBubble* bubble = SpeechBubble::CreateNewThoughtBubble(npc);
    if (!bubble)
        return;
    instance->BindThought(*bubble);
    bubble->Open(npc, text, false, true);
    instance->activeThoughtBubble = bubble;
    instance->activeThoughtOpenFor = 0;
    npc.thought = bubble;
}

SpeechBubble* Page_NPC::GetActiveThoughtBubble() { return instance ? instance->activeThoughtBubble.Get() : nullptr; }

void Page_NPC::CloseActiveThoughtBubble()
{
    SpeechBubble* bubble = GetActiveThoughtBubble();
    if (!bubble)
        return;
    // The character's link is cleared first so that it doesn't keep pointing at a bubble that has
    // been closed.
    if (NPC* npc = bubble->npc.Get())
        npc->thought = nullptr;
    bubble->Close();
    instance->activeThoughtBubble = nullptr;
    instance->timeSinceLastThought = 0;
}

void Page_NPC::CloseMissionInfoBubbles()
{
    for (Mission* mission : GameState::activeMissions)
        if (NPC* npc = mission->npc.Get(); npc && npc->thought)
            npc->CloseThought();
}

// Searches the mission and its successors for a prize, and the first mission that has one decides.
// If the second in a chain has a reward item and the third a souvenir, the result is the "@R"
// text; within one mission the souvenir wins. Without a prize, the icons of the first mission's
// own tasks are used, then a single "@T" for a generated mission. An empty result means no bubble.
std::string Page_NPC::GetMissionThoughtString(const Mission& mission)
{
    for (const Mission* m = &mission; m; m = m->nextMission) {
        if (m->souvenir)
            return "\n\n@W";
        if (m->rewardItem)
            return "\n\n@R";
    }
    if (ShowableTasks(mission) > 0)
        return "\n\n" + TaskIcons(mission);
    return mission.IsGenerated() ? "\n\n@T" : "";
}

// Builds the text for a mission by its type, and returns an empty string when there is nothing to
// show. For a FETCH mission with two showable tasks, status and short info give "\n\n@T@T", while
// other types put the localized request and three line breaks before the icons.
std::string Page_NPC::GetMissionDescription(const Mission& mission, TextType type)
{
    using Type = Mission::Type;
    const bool status = type == TextType::MISSION_STATUS;
    const bool shortInfo = type == TextType::MISSION_SHORT_INFO;
    const std::string icons = TaskIcons(mission);
    switch (mission.type) {
    case Type::FETCH:
    case Type::GROUP:
        if (icons.empty())
            return "";
        return (status || shortInfo ? std::string("\n\n") : engine::Localization::Get("fetch_me_these_things") + "\n\n\n") + icons;
    case Type::GUIDE_ITEMS:
    case Type::TAXI_GENERATED: {
        if (!icons.empty()) {
            const std::string help = engine::Localization::Get("help_me_find") + "\n\n\n";
            return (status ? "\n\n" + help : shortInfo ? std::string("\n\n") : help) + icons;
        }
        // With several tasks that name a city, the last one wins. Short info gets no text for a
        // destination, so UpdateShortInfoThoughts opens no bubble for it.
        const City* destination = nullptr;
        for (const auto& task : mission.tasks)
            if (task->destinationCity)
                destination = task->destinationCity;
        if (!destination || shortInfo)
            return "";
        const std::string text = Filled("please_take_me_to_x", " [008000]" + engine::Localization::Get(destination->Object().Name()) + "[-]");
        return status ? "\n\n" + text : text;
    }
    default:
        return "";
    }
}

// Keeps the closest candidate so far and lowers the limit to its distance, starting from 2.0. A
// city at exactly 2.0 doesn't qualify, and of two equally near characters the first in the list
// stays chosen.
NPC* Page_NPC::ChooseThinker(const GeoPos& camera, float time_since_last_thought)
{
    NPC* chosen = nullptr;
    float nearest = ThoughtWantedDistance;
    for (const auto& handle : NPCController::listNPCs) {
        NPC* npc = handle.Get();
        const City* city = npc ? npc->current_city : nullptr;
        const Mission* mission = npc ? npc->currentMission : nullptr;
        // A missing character leaves city and mission null, so the first tests end the condition
        // before npc is dereferenced.
        if (!city || !mission || mission->in_progress || !npc->IsIdle() || !IsParkedAt(*npc, *city) || mission->IsExecutingActions())
            continue;
        // Until more than 2 seconds have passed since the last thought, only a rejected character
        // in the current city may think. At 1.5 seconds others are skipped; at 2.1 seconds they
        // are considered too.
        if (time_since_last_thought <= ThoughtEverySeconds && !(city == GameState::currentCity && npc->rejected))
            continue;
        if (const float dist = city->geopos.GetDistTo(camera); dist < nearest) {
            nearest = dist;
            chosen = npc;
        }
    }
    return chosen;
}

// A tap on the bubble completes the typing but never closes the talk. For text types not listed
// here, such as DONT_WAIT_FOR_OK, the typing runs to its end.
void Page_NPC::OnBubble()
{
    InputController::BreakClick();
    SpeechBubble* bubble = speechBubble.Get();
    if (!bubble || !bubble->IsTypingInProgress())
        return;
    if (textType == TextType::TUTORIAL
        || IsAnyOf(textType, {TextType::MISSION, TextType::YES_RESPONSE, TextType::NO_RESPONSE, TextType::QUESTIONS,
               TextType::MISSION_SHORT_INFO, TextType::MISSION_INFO, TextType::MISSION_RETURN, TextType::WAIT_FOR_OK,
               TextType::WAIT_FOR_OK_DONT_CLOSE}))
        bubble->CompleteTypingInstantly();
}

void Page_NPC::OnOk()
{
    isOKClicked = true;
    if (textType != TextType::WAIT_FOR_OK_DONT_CLOSE)
        CloseConversation();
}

// Marks a mission as accepted only if it isn't under way and the partner isn't already following
// the player. In other cases the click counts as a plain confirmation.
void Page_NPC::OnYes()
{
    NPC* npc = currentNPC.Get();
    if (!npc)
        return;
    isOKClicked = true;
    if (Mission* mission = npc->currentMission; mission && !IsFollower(*npc) && !mission->in_progress)
        mission->accepted = true;
    CloseConversation();
}

// The rejected flag lets ChooseThinker pick this character without the 2 second pause while its
// city is the current one. Running mission actions are stopped as well, so the script doesn't
// carry on after the player has left the talk.
void Page_NPC::OnDismiss()
{
    NPC* npc = currentNPC.Get();
    if (!npc)
        return;
    npc->rejected = true;
    CloseConversation();
    ActionController::StopExecuting();
}

void Page_NPC::OnCancel()
{
    NPC* npc = currentNPC.Get();
    if (!npc || !npc->currentMission || !npc->currentMission->in_progress)
        return;
    if (SpeechBubble* bubble = speechBubble.Get())
        bubble->Close();
    const City* here = GameState::currentCity;
    // A follower can't be set down in a city that already has a parked character. The player then
    // gets an explanation to confirm and the mission goes on.
    if (IsFollower(*npc) && here && !here->parkedNPCs.empty()) {
        OpenConversation(*npc, TextType::WAIT_FOR_OK, NoPlaceToSetOff, 0, true, true);
        return;
    }
    Page_CutScene::StartMissionCancel(*npc);
}

// Lets the player pay gems to end the waiting time of a failed mission. Without settings the price
// is 0. With a price of 5 and 4 gems the bar shakes and nothing else changes; with 5 the gems are
// taken and the retry goes ahead.
void Page_NPC::OnRetry()
{
    NPC* npc = currentNPC.Get();
    Mission* mission = npc ? npc->currentMission : nullptr;
    if (!mission)
        return;
    Analytics::AddEvent("retry_quest", Analytics::SendEvent::ALWAYS, "quest", mission->title);
    const GameSettings* settings = GameSettings::Instance();
    const int price = settings ? settings->gemsToWakeUpNPC : 0;
    if (GameState::GetNumGems() < price) {
        if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
            bar->ShakeGems();
        return;
    }
    GameState::AddGems(-price);
    // Moving the deadline to the present ends the wait that the countdown text shows.
    mission->failedUntil = engine::WallClock::Now();
    npc->rejected = false;
    CloseConversation();
    if (Menu::IsState(Menu::State::Overview_Travel))
        Menu::SetState(Menu::State::CityArrival);
}

// Thought bubbles share this one handler, so the bubble is found by climbing from the pressed
// button to the nearest ancestor that has a SpeechBubble.
void Page_NPC::OnThoughtBubble()
{
    const engine::Button* pressed = engine::Button::Current();
    for (engine::Node* node = pressed ? &pressed->GetNode() : nullptr; node; node = node->Parent())
        if (const SpeechBubble* bubble = node->Object().GetComponent<SpeechBubble>()) {
            if (NPC* npc = bubble->npc.Get())
                NPCController::OnClickInfo(*npc);
            return;
        }
}

void Page_NPC::Tick()
{
    if (!GameState::currentCity)
        return;
    // While the menu forbids talking, the timer is held at 0 on each frame, even with no
    // conversation to close. Ordinary thoughts therefore wait their full pause after talking is
    // allowed again.
    if (!Menu::IsActionAllowed(Menu::Action::CAN_CONTINUE_CONVERSATION)) {
        CloseConversation();
        timeSinceLastThought = 0;
    }
    if (Menu::IsState(Menu::State::Overview_Travel))
        UpdateShortInfoThoughts();
    UpdateThoughts();
    SpeechBubble::SortBubbles();
    // The countdown must run only after KeepConversation has returned true, since that call may
    // have closed or suspended the talk.
    if (IsConversationActive() && KeepConversation())
        UpdateCountdown();
}

// Shows the short mission text over the characters of active missions near the camera and closes
// it when they are out of range or a conversation or action starts. The current partner is skipped
// because the conversation bubble already belongs to it.
void Page_NPC::UpdateShortInfoThoughts()
{
    const engine::Vec3 ground = CameraGeoPos().GetWorldPos();
    const bool allowed = CameraController::IsGameBoardActive() && !IsConversationActive() && !ActionController::IsExecuting();
    for (Mission* mission : GameState::activeMissions) {
        NPC* npc = mission->npc.Get();
        if (!npc || npc == currentNPC.Get())
            continue;
        const bool wanted = allowed && glm::distance(npc->GetNode().Position(), ground) < ThoughtWantedDistance;
        if (npc->thought && npc->thought->IsOpen()) {
            if (!wanted)
                npc->CloseThought();
            continue;
        }
        if (!wanted)
            continue;
        const std::string text = GetMissionDescription(*mission, TextType::MISSION_SHORT_INFO);
        if (text.empty())
            continue;
        // A bubble the character still holds but that is closed is opened again instead of
        // creating a second one.
        if (!npc->thought)
            npc->thought = SpeechBubble::CreateNewThoughtBubble(*npc);
        if (SpeechBubble* bubble = npc->thought.Get())
            bubble->Open(*npc, text, true, true);
    }
}

// Handles one active thought at a time: while it is open only its closing is considered, and the
// pause timer stands still.
void Page_NPC::UpdateThoughts()
{
    if (SpeechBubble* bubble = activeThoughtBubble.Get()) {
        activeThoughtOpenFor += engine::Time::deltaTime;
        const NPC* npc = bubble->npc.Get();
        const City* city = npc ? npc->current_city : nullptr;
        // The closing distance of 2.5 is larger than the opening distance of 2.0, so a camera
        // hovering near the limit doesn't make the bubble flicker. At 2.3 an open thought stays,
        // but a new one wouldn't start. After 6 seconds it closes too, unless its character is in
        // the current city.
        if (!city || CameraGeoPos().GetDistTo(city->geopos) > ThoughtKeepDistance
            || (activeThoughtOpenFor >= ThoughtKeepSeconds && city != GameState::currentCity))
            CloseActiveThoughtBubble();
        return;
    }
    timeSinceLastThought += engine::Time::deltaTime;
    if (!Menu::IsState(Menu::State::Overview_Travel) || IsConversationActive() || CameraAltitude() >= ThinkingAltitude)
        return;
    NPC* thinker = ChooseThinker(CameraGeoPos(), timeSinceLastThought);
    if (thinker && !SpeechBubble::FindNearestActiveBubble(thinker->GetNode().Position(), BubbleSpacing))
        OpenThoughtBubble(*thinker);
}

// Needs a live partner, which Tick makes sure of through IsConversationActive, as npc is used
// without a null check.
bool Page_NPC::KeepConversation()
{
    NPC* npc = currentNPC.Get();
    const bool tutorial = npc->info && npc->info->type == NPCInfo::Type::TUTORIAL;
    // Being in another city ends the talk, except for followers, tutorial characters, missions in
    // progress and the two text types named below.
    if (npc->current_city != GameState::currentCity && !IsFollower(*npc) && !tutorial) {
        const Mission* mission = npc->currentMission;
        if (!mission) {
            // A partner without a mission would be reported every frame with its bubble left open.
            engine::Log::Error("NPC " + npc->Object().Name() + " has lost its mission");
            CloseConversation();
            return false;
        }
        if (!IsAnyOf(textType, {TextType::MISSION_SHORT_INFO, TextType::MISSION_ALREADY_ON_A_MISSION}) && !mission->in_progress) {
            npc->Idle();
            CloseConversation();
            return false;
        }
    }
    if (isConversationSuspended) {
        if (npc->CanPerformAction(Collectible::Action::RESUME_CONVERSATION))
            ReopenConversation();
        return true;
    }
    // When the partner is busy, texts that await the player's reaction are suspended so they can
    // come back, and the others are closed. A sleeping partner isn't sent to idle, which would
    // wake it.
    if (!npc->CanPerformAction(Collectible::Action::CONTINUE_CONVERSATION)) {
        if (!npc->IsSleeping())
            npc->Idle();
        if (IsAnyOf(textType, {TextType::MISSION, TextType::TUTORIAL, TextType::WAIT_FOR_OK, TextType::WAIT_FOR_OK_DONT_CLOSE}))
            SuspendConversation();
        else
            CloseConversation();
        return false;
    }
    return true;
}

// Rewrites the remaining time on every frame, but only after the typing has ended, as both write
// to the same label. Once the mission is no longer failed the bubble closes, and from the travel
// overview the menu moves on to the city arrival.
void Page_NPC::UpdateCountdown()
{
    SpeechBubble* bubble = speechBubble.Get();
    const NPC* npc = currentNPC.Get();
    const Mission* mission = npc ? npc->currentMission : nullptr;
    if (textType != TextType::MISSION_FAILED_UNTIL || !bubble || bubble->IsTypingInProgress() || !mission)
        return;
    if (!mission->IsFailed()) {
        CloseConversation();
        if (Menu::IsState(Menu::State::Overview_Travel))
            Menu::SetState(Menu::State::CityArrival);
        return;
    }
    if (engine::Label* label = bubble->label.Get())
        label->SetText(bubble->RemoveEmoticonPlaceholdersFromString(
            "\n@K\n" + Filled("come_back_in_x", Utils::GetTimeStringUntil(mission->failedUntil))));
}

} // namespace game
