/*
 * Runs a pool of question boxes around the current city, sorts out what a tap on the ground has
 * hit, and books finished question cards. Each Tick may open a box, take one closed box back into
 * the pool and handle the pointer, in that order. A box is in either the active or the inactive
 * list, moved by AddNewQuestionSpotAt and Recycle. CloseQuestion pays a ground box's answer at the
 * box and sends a postcard's reward through a timed sequence. Nearly all state is static, so Reset
 * has to clear it between boards.
 */
#include "quiz/QuestionController.h"

#include "quiz/Page_Postcard.h"
#include "quiz/QuestionSheet.h"

#include "characters/CharacterController.h"
#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/Entourage.h"
#include "characters/Gem.h"
#include "characters/GemController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/Pickup.h"
#include "characters/Star.h"
#include "characters/StarController.h"

#include "globe/AutoButton.h"
#include "globe/CameraController.h"
#include "globe/Globe.h"
#include "globe/InputController.h"
#include "globe/PoofController.h"
#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/GeoManager.h"
#include "world/GeoSpot.h"
#include "world/Question.h"
#include "world/QuestionSpotHooks.h"
#include "world/Sight.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ProgressionHooks.h"
#include "core/StatusBarHooks.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using Style = QuestionSpot::Style;
using State = QuestionSpot::State;

constexpr float HalfCircleRadius = 0.5f;
constexpr float SpotRadius = 0.1f;
constexpr float AlongMinDist = 0.4f;
constexpr float AlongMaxDist = 0.1f;
constexpr float TwistDegrees = 15;
constexpr float CheerSeconds = 1.75f;
constexpr int FountainCoins = 5;
constexpr float GemLatitudeOffset = 2;

bool Allowed(Menu::Action action) { return Menu::IsActionAllowed(action); }

bool InStates(std::initializer_list<Menu::State> states)
{
    return std::any_of(states.begin(), states.end(), [](Menu::State s) { return Menu::IsState(s); });
}

// Without the hook no tutorial runs. firstPart asks about the first part alone.
bool TutorialRuns(bool firstPart)
{
    ProgressionHooks* tutorial = Hook<ProgressionHooks>::Get();
    return tutorial && (firstPart ? tutorial->IsTutorialInProgress1() : tutorial->IsTutorialInProgress());
}

// May be null, so callers test it before use.
QuestionSpotHooks* Later() { return Hook<QuestionSpotHooks>::Get(); }

// The first-spawn style of a box at the city: checks for the answered questions first, never more
// usable boxes than tokens.
Style SpawnStyle(const City& city, bool single)
{
    // These tests come before single is looked at, so a single box can also come out waiting,
    // answered or unavailable.
    if (!city.IsReady() || city.roundIsWaitingForContinue)
        return Style::WAITING;
    // With 3 questions answered this round and 2 answered boxes standing, the next box is an
    // answered one.
    if (QuestionController::CountQuestionSpots(&city, Style::ANSWERED) < city.progressInRound)
        return Style::ANSWERED;
    // With 2 tokens and 2 normal boxes standing, the next is unavailable; with no tokens this
    // holds from the first box on.
    if (QuestionController::CountQuestionSpots(&city, Style::NORMAL) >= GameState::GetNumTokens())
        return Style::UNAVAILABLE;
    return single ? Style::TUTORIAL : Style::NORMAL;
}

float LandAltitude(const GeoPos& geopos)
{
    // Ground lower than the globe's radius counts as 0, so a box does not sink beneath it.
    return std::max(0.0f, engine::math::Length(Globe::GetSurfacePos(geopos)) - Globe::Radius);
}

} // namespace

void QuestionController::SetCurrentCity(City& city)
{
    if (city.sheet) {
        currentQuestionSheet = city.sheet;
    } else {
        QuestionSheet& sheet = QuestionSheet::LoadSheet(city.Object().Name(), &city, "");
        // Skips the questions already played: rounds count from 0, so 2 answers in round 1 start
        // the sheet 2 past the first QuestionsPerRound. This is done only on loading; a sheet the
        // city already holds keeps its own place.
        sheet.nextQuestionIdx = city.progressInRound + city.currentRound * City::QuestionsPerRound;
        city.sheet = &sheet;
        currentQuestionSheet = &sheet;
    }
    // Setting the same city again leaves its open boxes and roundComplete as they are.
    if (currentCityQuestions == &city && question_style == Style::NORMAL)
        return;
    currentCityQuestions = &city;
    QuestionSpot::next_index = 0;
    question_style = Style::NORMAL;
    roundComplete = false;
    CloseAllQuestionSpots();
}

// Closed boxes are not taken off the active list here; Recycle does that once their state is OFF.
// Their ground is released at once, for all boxes together.
void QuestionController::CloseAllQuestionSpots()
{
    for (QuestionSpot* spot : listActiveSpots)
        spot->Close();
    GeoManager::ReleaseGeoSpotsOfType(GeoSpot::Type::QSPOT);
    currentlyPressedSpot = nullptr;
}

QuestionSpot* QuestionController::AddNewQuestionSpot(bool single)
{
    City* city = GameState::currentCity;
    if (!city || listInactiveSpots.empty())
        return nullptr;
    const GeoPos& centre = city->geopos;
    // A single box takes the first free place along one fixed direction from the city, the others
    // any free place the half circle search finds.
    const GeoManager::Spot spot = single
        ? GeoManager::FindFirstFreeGeoSpotAlongVector(centre, {0, -1, 0}, AlongMinDist, AlongMaxDist, SpotRadius)
        : GeoManager::FindFreeGeoSpotInHalfcircle(centre, HalfCircleRadius, SpotRadius);
    if (!spot)
        return nullptr;
    // The type marks the place as a box's, which is how CloseAllQuestionSpots releases it.
    spot->type = GeoSpot::Type::QSPOT;
    // The style is worked out before the box joins the active list, so the box does not count
    // itself.
    QuestionSpot* box = AddNewQuestionSpotAt(nullptr, spot->pos, SpawnStyle(*city, single));
    if (!box)
        return nullptr;
    box->difficulty = city->difficultyLevel;
    SoundManager::PlaySound("SND_QUESTION_SPOT_OPEN");
    return box;
}

QuestionSpot* QuestionController::AddNewQuestionSpotAt(Question* q, const GeoPos& geopos, Style style)
{
    if (listInactiveSpots.empty())
        return nullptr;
    // Taken from the front while Recycle adds at the back, so the boxes are used in turn.
    QuestionSpot* box = listInactiveSpots.front();
    // A pooled box still carries its last use, so the souvenir is cleared and set again only for a
    // sight whose wonder is not yet acquired.
    box->souvenir = nullptr;
    box->city = q ? q->city : GameState::currentCity;
    if (q && q->sight)
        if (WonderInfo* info = WonderController::FindWonderByName(q->sight->name); info && !info->acquired)
            box->souvenir = info;
    box->geopos = geopos.GetElevated(LandAltitude(geopos));
    engine::Node& node = box->GetNode();
    // A random turn of up to 15 degrees either way. Multiplied on the right, it turns the box
    // about its own z axis after it is set upright on the globe.
    const engine::Quat twist = engine::math::AngleAxis(engine::Random::Range(-TwistDegrees, TwistDegrees), {0, 0, 1});
    node.SetPositionAndRotation(box->geopos.GetWorldPos(), box->geopos.GetOrientation() * twist);
    // The box changes lists before Open, so code run from Open already finds it among the active
    // ones.
    listInactiveSpots.erase(listInactiveSpots.begin());
    listActiveSpots.push_back(box);
    box->is_sight = false;
    box->Open(q, style);
    return box;
}

// Boxes that are closing still count until Recycle takes them off the list.
int QuestionController::CountQuestionSpots(const City* c, Style style)
{
    return int(std::count_if(listActiveSpots.begin(), listActiveSpots.end(),
        [&](const QuestionSpot* s) { return s->city == c && s->style == style; }));
}

// Null when no box is active; of equal latitudes the one opened first wins.
QuestionSpot* QuestionController::FindSouthernmostQuestionSpot()
{
    QuestionSpot* best = nullptr;
    for (QuestionSpot* spot : listActiveSpots)
        if (!best || spot->geopos.lattitude < best->geopos.lattitude)
            best = spot;
    return best;
}

void QuestionController::CloseQuestion(Question& q, const std::array<Gift, 4>& rewards, int numWrongAnswers)
{
    int gems = 0, tokens = 0, coins = 0;
    // Wrong answers drop stacks from the front: after 1 the stacks 1, 2 and 3 are paid, after 4
    // none. A negative number counts as 0.
    for (int i = std::max(numWrongAnswers, 0); i < int(rewards.size()); ++i) {
        const Gift& gift = rewards[size_t(i)];
        if (gift.type == Gift::Type::GEMS)
            gems += gift.count * gift.amount_per_count;
        else if (gift.type == Gift::Type::TOKENS)
            tokens += gift.count * gift.amount_per_count;
        else if (gift.type == Gift::Type::GOLDCOINS)
            coins += gift.amount_per_count;
    }
    // A postcard's answer ends here: it costs no token and leaves streak and round alone. The call
    // takes gems, coins, tokens, all of them int, so a mixed-up order would still compile.
    if (q.source == Question::Source::POSTCARD) {
        Sequence_GiveGemReward(gems, coins, tokens);
        return;
    }
    QuestionSpot* spot = QuestionSpot::lastClickedSpot;
    if (!spot)
        return;
    // The token is spent before the coins are looked at, so an answer without coins costs one too.
    GameState::SetNumTokens(GameState::GetNumTokens() - 1);
    if (coins <= 0) {
        if (!noCoinsLogged)
            engine::Log::Warning("QuestionController: an answer with no coins on the card leaves the round where it "
                                 "is; GameSettings.prizeCorrectAnswer needs four prizes above 0");
        noCoinsLogged = true;
        return;
    }
    ++GameState::totalQuestionsAnswered;
    GameState::totalWrongAnswers += numWrongAnswers;
    if (numWrongAnswers > 0) {
        // A wrong try puts the streak at 1, so the next faultless answer makes it 2. The highest
        // streak is not touched.
        GameState::currentStreak = 1;
    } else {
        ++GameState::currentStreak;
        GameState::highestStreak = std::max(GameState::highestStreak, GameState::currentStreak);
    }
    spot->Check();
    // The round belongs to the question's own city, which need not be the current one.
    if (City* city = q.city) {
        ++city->progressInRound;
        city->wrongAnswersInCurrentRound += numWrongAnswers;
    }
    if (!TutorialRuns(true))
        if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
            bar->EnterPhase(2);
    PayAtBox(*spot, coins, numWrongAnswers);
}

void QuestionController::PayAtBox(QuestionSpot& spot, int coins, int numWrongAnswers)
{
    const GameSettings* settings = GameSettings::Instance();
    const int maxStreak = settings ? settings->maxStreak : 0;
    QuestionSpotHooks* later = Later();
    const int standing = later ? later->CountStreakMarkers() : 0;
    const engine::Vec3 at = spot.GetNode().Position();
    // A faultless answer may earn a streak marker in place of the coins. AddStreakPoint stands
    // last because it acts: it is called only while there is room, and if it refuses, the coins
    // are paid. With maxStreak 3 and 3 markers standing, coins are paid; without settings the
    // limit is 0.
    if (numWrongAnswers == 0 && later && standing < maxStreak && later->AddStreakPoint(at, spot.city)) {
        PoofController::ShowShortText(at, "Atlaventura!");
        return;
    }
    CoinController::SpawnCoinFromGround(spot.geopos, coins);
}

void QuestionController::Sequence_GiveGemReward(int gems, int coins, int tokens)
{
    // The sequence runs on the controller's object, so that must exist and be active. Either way
    // OnQuestionDone is called once the reward is given.
    if (instance && instance->Object().ActiveInHierarchy()) {
        instance->StartSequence(instance->GiveGemReward(gems, coins, tokens));
        return;
    }
    // Without the board the ceremony cannot play: the reward is booked at once.
    GameState::AddMoney(coins);
    GameState::AddGems(gems);
    GameState::SetNumTokens(GameState::GetNumTokens() + tokens);
    Page_Postcard::OnQuestionDone();
}

engine::Sequence QuestionController::GiveGemReward(int gems, int coins, int tokens)
{
    City* city = GameState::currentCity;
    // Copied before the first wait, so a change of current city during the sequence does not move
    // the reward.
    const GeoPos at = city ? city->geopos : GeoPos();
    co_await engine::wait::Seconds {CameraController::StartDefaultGeoPosLerp(at)};

    CharacterController* avatar = NPCController::player.Get();
    Entourage::SetReactions(nullptr, CharacterController::State::WIN, avatar ? &avatar->GetNode() : nullptr, false);
    // The fountain pays five equal coins and the gem pickup one gem: what they cannot carry is credited now.
    const int perCoin = coins / FountainCoins;
    if (coins > 0 && perCoin > 0)
        CoinController::SpawnCoinFountain(at, FountainCoins, perCoin, false, true);
    // 23 coins make five of 4, and the other 3 are credited here. With only 3 coins perCoin is 0,
    // no fountain plays and all 3 are credited.
    GameState::AddMoney(coins - (perCoin > 0 ? perCoin * FountainCoins : 0));
    if (tokens > 0)
        CoinController::SpawnCoinFountain(at, tokens, 1, true, true);
    if (gems > 0) {
        // The pickup stands for one gem: of 3 gems 2 are credited now, or all 3 if no pickup could
        // be made.
        const bool popped = GemController::SpawnGemAbovePlayer(GeoPos(at.lattitude - GemLatitudeOffset, at.longitude)) != nullptr;
        GameState::AddGems(popped ? gems - 1 : gems);
        CameraController::CenterCameraOnPlayer();
    }
    co_await engine::wait::Seconds {CheerSeconds};

    Entourage::SetReactions(nullptr, CharacterController::State::IDLE, nullptr, false);
    Page_Postcard::OnQuestionDone();
}

void QuestionController::Spawn()
{
    City* city = GameState::currentCity;
    if (!Allowed(Menu::Action::SHOW_QUESTION_SPOTS) || !GameState::showQuestionsOnGround ||
        !Menu::IsState(Menu::State::Overview_Travel) || !city || !city->IsReady() ||
        (city->IsComplete() && city->IsRoundDone()))
        return;
    // The timer runs only while boxes may open. It starts at 0, so the first box comes without
    // delay.
    popupTimer -= engine::Time::deltaTime;
    if (popupTimer > 0)
        return;
    // Sight boxes do not use up the MaxSpots places.
    const auto standing = std::count_if(
        listActiveSpots.begin(), listActiveSpots.end(), [](const QuestionSpot* s) { return !s->is_sight; });
    if (!listInactiveSpots.empty() && standing < MaxSpots && !roundComplete)
        AddNewQuestionSpot(false);
    // Restarted even if no box was added, so a failed search for ground is repeated every
    // SpawnInterval and not every frame.
    popupTimer = SpawnInterval;
}

void QuestionController::Recycle()
{
    if (!InStates({Menu::State::Overview_Travel, Menu::State::CityArrival, Menu::State::Travel}))
        return;
    // One box at most goes back per call; others that are OFF wait for later frames.
    const auto off = std::find_if(
        listActiveSpots.begin(), listActiveSpots.end(), [](const QuestionSpot* s) { return s->state == State::OFF; });
    if (off == listActiveSpots.end())
        return;
    QuestionSpot* spot = *off;
    listActiveSpots.erase(off);
    spot->Object().SetActive(false);
    listInactiveSpots.push_back(spot);
    // Otherwise a later release would act on a box that is back in the pool.
    if (currentlyPressedSpot == spot)
        currentlyPressedSpot = nullptr;
    // Puts the next opening off by a full interval after a box has gone.
    popupTimer = SpawnInterval;
}

void QuestionController::HandleTaps()
{
    // A pointer captured elsewhere is left alone, except during a sweep, which goes on until
    // release.
    if (!bIsVacuuming && !InputController::GetCapture().empty())
        return;
    const auto ray = Pickup::ScreenRay(InputController::GetPos());
    engine::RaycastHit hit;
    const engine::Node* hitNode = nullptr;
    if (ray && engine::Physics::Raycast(*ray, TapRayLength, layerMaskClick, hit) && hit.object)
        hitNode = &hit.object->GetNode();
    // Pickups come before boxes, and a sweep never reaches the boxes.
    if (hitNode && TapPickup(*hitNode))
        return;
    if (bIsVacuuming)
        return;
    // The object hit may lie anywhere below its box, so the search goes up the parents. Boxes not
    // on the active list are ignored.
    QuestionSpot* spot = hitNode ? hitNode->Object().GetComponentInParent<QuestionSpot>() : nullptr;
    if (spot && std::find(listActiveSpots.begin(), listActiveSpots.end(), spot) == listActiveSpots.end())
        spot = nullptr;
    if (spot) {
        TapSpot(*spot);
    } else if (currentlyPressedSpot) {
        LetGoOfPressedSpot();
    }
}

// Returns true if the hit belongs to a coin, star, gem or wonder, even when it cannot be taken
// now, so the tap does not go on to the boxes. The pickups are looked up by the parent of the
// object hit.
bool QuestionController::TapPickup(const engine::Node& hit)
{
    const engine::Node* parent = hit.Parent();
    if (!parent)
        return false;
    // Collecting starts on the press itself or goes on during a sweep; a wonder below waits for a
    // click instead.
    const bool pickupTime = Allowed(Menu::Action::CLICK_GROUND_PICKUP) && (InputController::IsPressed() || bIsVacuuming);
    if (Coin* coin = CoinController::FindCoinByPivot(*parent)) {
        if (pickupTime && coin->CanCollect()) {
            coin->Collect();
            StartSweep();
        }
        return true;
    }
    if (Star* star = StarController::FindStarByPivot(*parent)) {
        if (pickupTime && star->state != Star::State::COLLECTED) {
            star->Collect();
            StartSweep();
        }
        return true;
    }
    if (Gem* gem = GemController::FindGemByPivot(*parent)) {
        if (pickupTime && gem->state != Gem::State::COLLECTED)
            gem->CollectFromGround();
        return true;
    }
    if (Wonder* wonder = parent->Object().GetComponent<Wonder>()) {
        if (Allowed(Menu::Action::SHOW_WONDER_STATUS) && InputController::IsClicked())
            wonder->OnClick();
        return true;
    }
    QuestionSpotHooks* later = Later();
    // Unlike the others, a streak marker counts as hit only if it is collected.
    return pickupTime && later && later->CollectStreakByPivot(*parent);
}

// Called for coins and stars, not gems. The flag lets HandleTaps pass its capture test on the next
// frames; Tick clears it when the pointer is up.
void QuestionController::StartSweep()
{
    bIsVacuuming = true;
    InputController::BreakDrag();
}

void QuestionController::TapSpot(QuestionSpot& spot)
{
    const bool iconsAllowed = Allowed(Menu::Action::CLICK_GROUND_ICONS);
    if (InputController::IsPressed() && iconsAllowed) {
        spot.Press(true);
        currentlyPressedSpot = &spot;
    }
    // Press, click and release are tested apart, as a click needs more than a release does. If the
    // icons are not allowed or an AutoButton holds the mouse, a release only lifts the box again.
    if (InputController::IsClicked() && iconsAllowed && !AutoButton::IsMouseBusy()) {
        if (CharacterController* avatar = NPCController::player.Get())
            avatar->SetAnimationState(CharacterController::State::IDLE);
        // A question opens only in the overview or on arrival, or in any menu state during the
        // tutorial; money can also be collected while travelling.
        if ((spot.state == State::ON || spot.state == State::PRESSED) &&
            (InStates({Menu::State::Overview_Travel, Menu::State::CityArrival}) || TutorialRuns(false)))
            spot.Click();
        else if (spot.state == State::MONEY && InStates({Menu::State::Overview_Travel, Menu::State::CityArrival, Menu::State::Travel}))
            spot.CollectMoney();
    } else if (InputController::IsReleased()) {
        spot.Press(false);
    }
}

void QuestionController::LetGoOfPressedSpot()
{
    // A click may have moved the box on to another state, so only one still PRESSED is lifted.
    if (currentlyPressedSpot && currentlyPressedSpot->state == State::PRESSED)
        currentlyPressedSpot->Press(false);
    currentlyPressedSpot = nullptr;
}

void QuestionController::Tick()
{
    if (!engine::Camera::Main())
        return;
    // Runs each frame until Recycle has emptied the list, so closing a box must bear being
    // repeated.
    if (!listActiveSpots.empty() && !Allowed(Menu::Action::SHOW_QUESTION_SPOTS))
        CloseAllQuestionSpots();
    Spawn();
    Recycle();
    HandleTaps();
    // Comes after HandleTaps, so the frame of the release still sees the pressed box and the
    // sweep.
    if (!InputController::IsDown()) {
        if (currentlyPressedSpot)
            LetGoOfPressedSpot();
        bIsVacuuming = false;
    }
}

void QuestionController::ReadFields(engine::FieldReader& fields) { fields.Ref("origQuestionBox", origQuestionBox); }

void QuestionController::OnBegin()
{
    instance = this;
    // The lists are static and may hold boxes of an earlier board, so they are emptied before the
    // pool is read.
    listActiveSpots.clear();
    listInactiveSpots.clear();
    currentlyPressedSpot = nullptr;
    layerMaskClick = engine::Layers::Mask({"Click"});
    const engine::SceneObject* box = origQuestionBox.Get();
    const engine::Node* pool = box ? box->GetNode().Parent() : nullptr;
    // Without a pool both lists stay empty, and every request for a box returns null.
    if (!pool) {
        engine::Log::Warning("QuestionController: no question box pool");
        return;
    }
    // The box referred to is itself one of these children, so it joins the pool too. Children
    // without a QuestionSpot are not touched.
    for (engine::Node* child : pool->Children())
        if (QuestionSpot* spot = child->Object().GetComponent<QuestionSpot>()) {
            child->Object().SetActive(false);
            listInactiveSpots.push_back(spot);
        }
}

void QuestionController::OnRemoved()
{
    // If a newer controller has already taken over, its state must not be wiped by the old one
    // leaving.
    if (instance == this)
        Reset();
}

// Only forgets the pointers; boxes, sheet and city are not destroyed here. A new static field
// needs its starting value set here too.
void QuestionController::Reset()
{
    instance = nullptr;
    listActiveSpots.clear();
    listInactiveSpots.clear();
    popupTimer = 0;
    currentlyPressedSpot = nullptr;
    currentQuestionSheet = nullptr;
    currentCityQuestions = nullptr;
    roundComplete = false;
    question_style = Style::NORMAL;
    bIsVacuuming = false;
    showQuestions = true;
    layerMaskClick = 0;
    noCoinsLogged = false;
    QuestionSpot::Reset();
}

} // namespace game
