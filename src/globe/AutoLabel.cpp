/*
 * Turns one value of the game, chosen by type, into text and writes it to the text components on
 * the same object. RefreshNow is the main path: Value fetches the raw text, Text adds the fallback
 * and the wording, and Write passes it on where it differs. Tick repeats that path for the kinds
 * that RefreshesEveryFrame accepts, and handles RuntimeStats by itself. The values come from game
 * state held elsewhere and from hooks that may be absent, so most lookups test for null first.
 */
#include "globe/AutoLabel.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/ObjectiveHooks.h"
#include "world/TravelBoardHooks.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/PostcardClockHooks.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/base/WallClock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace game {

namespace {

using T = AutoLabel::LabelType;

// Entries must stand in the order of the enum's numbers: ReadFields searches by name, but
// WriteFields uses the type as an index. CityTimer, for example, is 25 and has to stay at index
// 25, or a saved label would load as another kind.
constexpr std::array<std::pair<std::string_view, T>, 31> TypeNames {{{"CurrentCity", T::CurrentCity},
    {"CurrentCityIfKnown", T::CurrentCityIfKnown}, {"EnableChildrenIfCityUnknown", T::EnableChildrenIfCityUnknown},
    {"RuntimeStats", T::RuntimeStats}, {"MoneyEarned", T::MoneyEarned}, {"DestinationCity", T::DestinationCity},
    {"TravelPrice", T::TravelPrice}, {"TravelPriceWithPassengers", T::TravelPriceWithPassengers},
    {"CoinReward1", T::CoinReward1}, {"CoinReward2", T::CoinReward2}, {"CoinReward3", T::CoinReward3},
    {"CoinReward4", T::CoinReward4}, {"TotalTravelledKM", T::TotalTravelledKM},
    {"CityTiersCompleted", T::CityTiersCompleted}, {"BuildVersion", T::BuildVersion}, {"ItemCount", T::ItemCount},
    {"CharacterCount", T::CharacterCount}, {"WonderCount", T::WonderCount}, {"QuestionCount", T::QuestionCount},
    {"CityClock", T::CityClock}, {"GemsToUnlockRegion", T::GemsToUnlockRegion},
    {"GemsToUnlockNewRound", T::GemsToUnlockNewRound}, {"GemsToReplayRound", T::GemsToReplayRound},
    {"TimeToDailyGift", T::TimeToDailyGift}, {"GemsToWakeUpNPC", T::GemsToWakeUpNPC}, {"CityTimer", T::CityTimer},
    {"CityPercentage", T::CityPercentage}, {"WonderTimer", T::WonderTimer},
    {"TimeToDailyChallenge", T::TimeToDailyChallenge}, {"CoinVideoReward", T::CoinVideoReward},
    {"TokenVideoReward", T::TokenVideoReward}}};

// Indexed by Currency, so the order here must match COIN, GEM, CLOCK.
constexpr std::array<std::string_view, 3> CurrencySprites {"SPR_COIN", "SPR_GEM", "SPR_CLOCK"};

std::string Digits(int value) { return std::to_string(value); }

// The name of the city's object serves as the localization key, so renaming that object changes
// which text is looked up.
std::string CityName(const City& city, bool capitalise)
{
    std::string name = engine::Localization::Get(city.Object().Name());
    if (capitalise)
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

City* Destination()
{
    auto* board = Hook<TravelBoardHooks>::Get();
    return board ? board->CityDestination() : nullptr;
}

// The city whose clock shows: the one the walk left while travelling, else the current one.
City* ClockCity()
{
    // A missing board or departure city falls through to the current city, which may itself be
    // null, so callers must test the result.
    if (Menu::IsState(Menu::State::Travel))
        if (auto* board = Hook<TravelBoardHooks>::Get())
            if (City* departure = board->CityDeparture())
                return departure;
    return GameState::currentCity;
}

std::string TwoDigits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Empty while the gift is due, that is when it was last taken before today's local midnight.
std::string TimeToDailyGift()
{
    const engine::DateTime now = engine::WallClock::Now();
    const engine::DateTime today = now.Date();
    if (GameState::lastDailyGift < today)
        return {};
    // Time left until the next local midnight. At 14:54:53 it is 32707 seconds, which prints as
    // 9:05:07; the hours are not padded.
    const int64_t seconds = (today.Ticks() + engine::DateTime::TicksPerDay - now.Ticks()) / engine::DateTime::TicksPerSecond;
    return std::to_string(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

// Gives 0 without settings, so the coin reward labels then show a number, whereas Setting returns
// none and lets the alternative text appear.
int Prize(int index) { return GameSettings::Instance() ? GameSettings::Instance()->PrizeCorrectAnswer(index) : 0; }

// Takes a pointer to member so that each settings-based kind can share one null check.
std::optional<std::string> Setting(int GameSettings::*field)
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings)
        return std::nullopt;
    return Digits(settings->*field);
}

} // namespace

// None makes Text fall back to alternativeText, while an empty string counts as a value and shows
// as empty. Although const, the travel price and city clock cases also switch the currency sprites
// beside the label, so merely asking for the text can change what is on screen.
std::optional<std::string> AutoLabel::Value() const
{
    City* const current = GameState::currentCity;
    switch (type) {
    case T::CurrentCity:
        if (!current)
            return std::nullopt;
        return CityName(*current, capitalise);
    case T::CurrentCityIfKnown:
        // A city that was never visited counts as unknown here, so the label shows its alternative
        // text instead of the name.
        if (!current || current->numVisits == 0)
            return std::nullopt;
        return CityName(*current, capitalise);
    // These two have no value of their own: RefreshNow writes the alternative text for them, then
    // switches the children for the first, while Tick overwrites the text for the second.
    case T::EnableChildrenIfCityUnknown:
    case T::RuntimeStats:
        return std::nullopt;
    case T::MoneyEarned:
        return " " + Digits(GameState::moneyEarnedButNotYetAdded);
    case T::DestinationCity:
        if (City* destination = Destination())
            return CityName(*destination, capitalise);
        return std::nullopt;
    case T::TravelPrice:
    case T::TravelPriceWithPassengers: {
        City* destination = Destination();
        // A price needs both ends of the trip and a connection between them; lacking any of these,
        // the currency sprites stay untouched as well.
        const Connection* connection =
            current && destination ? ConnectionController::FindConnection(*current, *destination) : nullptr;
        if (!connection)
            return std::nullopt;
        ShowCurrency(Currency::COIN);
        return Digits(connection->cost);
    }
    case T::CoinReward1:
    case T::CoinReward2:
    case T::CoinReward3: {
        // Relies on CoinReward1 to CoinReward3 being consecutive in the enum. Each shows the step
        // down to the next prize: with prizes of 100, 60, 30 and 10 the labels read 40, 30 and 20,
        // and CoinReward4 shows the last 10, so together the four add up to the first prize.
        const int rank = int(type) - int(T::CoinReward1);
        return Digits(Prize(rank) - Prize(rank + 1));
    }
    case T::CoinReward4:
        return Digits(Prize(3));
    case T::TotalTravelledKM:
        return Digits(GameState::distTravelled);
    case T::CityTiersCompleted:
        return Digits(CityController::CountTotalCityTiers());
    case T::BuildVersion:
        return engine::Device::AppVersion();
    case T::ItemCount:
    case T::CharacterCount: {
        auto* collections = Hook<ObjectiveHooks>::Get();
        if (!collections)
            return std::nullopt;
        return Digits(type == T::ItemCount ? collections->CountAcquiredItems() : collections->CountCharactersAcquired());
    }
    case T::WonderCount:
        return Digits(WonderController::GetNumAcquiredSouvenirs());
    case T::QuestionCount:
        return Digits(CityController::CountTotalAnsweredQuestions());
    case T::CityClock:
    case T::CityTimer: {
        const City* city = ClockCity();
        if (!city)
            return std::nullopt;
        // Both kinds print the same timer, but only CityClock changes the currency sprites.
        if (type == T::CityClock)
            ShowCurrency(Currency::CLOCK);
        return city->GetTimerString(true);
    }
    case T::GemsToUnlockRegion:
        return Setting(&GameSettings::gemsToUnlockRegion);
    case T::GemsToUnlockNewRound:
        return Setting(&GameSettings::gemsToUnlockNewRound);
    case T::GemsToReplayRound:
        return Setting(&GameSettings::gemsToReplayRound);
    case T::TimeToDailyGift:
        return TimeToDailyGift();
    case T::GemsToWakeUpNPC:
        return Setting(&GameSettings::gemsToWakeUpNPC);
    case T::CityPercentage:
        if (!current)
            return std::nullopt;
        return Digits(current->GetPercentage());
    case T::WonderTimer:
        // A wonder without info has no next income time to count towards.
        if (!Wonder::currentWonder || !Wonder::currentWonder->info)
            return std::nullopt;
        return Utils::GetTimeStringUntil(Wonder::currentWonder->info->GetTimeOfNextIncome());
    case T::TimeToDailyChallenge:
        if (auto* postcard = Hook<PostcardClockHooks>::Get())
            return Utils::GetTimeStringUntil(postcard->TimeOfNextChallenge());
        return std::nullopt;
    case T::CoinVideoReward:
        return Setting(&GameSettings::coinWatchVideoReward);
    case T::TokenVideoReward:
        return Setting(&GameSettings::tokenWatchVideoReward);
    }
    return std::nullopt;
}

// Without a translation key the value, or its alternative, stands between prefix and suffix. With
// a key both of those are ignored and the value goes into the translated text: "Win {0} coins"
// with 50 becomes "Win 50 coins". Only the first {0} is replaced, and a translation without one is
// shown as it is.
std::string AutoLabel::Text() const
{
    const std::string value = Value().value_or(alternativeText);
    if (translation_key.empty())
        return prefix + value + suffix;
    std::string text = engine::Localization::Get(translation_key);
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

void AutoLabel::RefreshNow()
{
    Write(Text());
    // With no current city the children are hidden, just as for a city already visited.
    if (type == T::EnableChildrenIfCityUnknown)
        ShowChildren(GameState::currentCity && GameState::currentCity->numVisits == 0);
}

// Covers the countdowns and also the travel prices, since the destination can change while the
// label is visible. Once the destination, city or wonder is gone the label is no longer rewritten,
// so the last text stays until something calls RefreshNow.
bool AutoLabel::RefreshesEveryFrame() const
{
    switch (type) {
    case T::CityClock:
    case T::CityTimer:
        return GameState::currentCity != nullptr;
    case T::TimeToDailyGift:
    case T::TimeToDailyChallenge:
        return true;
    case T::WonderTimer:
        return Wonder::currentWonder != nullptr;
    case T::TravelPrice:
    case T::TravelPriceWithPassengers:
        return Destination() != nullptr;
    default:
        return false;
    }
}

void AutoLabel::Tick()
{
    // Bypasses Text, so prefix, suffix and translation do not apply to the frame rate.
    if (type == T::RuntimeStats) {
        char fps[32];
        std::snprintf(fps, sizeof fps, "fps %.1f", Menu::instance ? double(Menu::instance->LastFps()) : 0.0);
        Write(fps);
    } else if (RefreshesEveryFrame()) {
        RefreshNow();
    }
}

// Looks for the sprites under the label's parent, because the icons sit next to the label and not
// below it. Exactly the one matching the currency is activated, and names that are not found are
// skipped.
void AutoLabel::ShowCurrency(Currency currency) const
{
    const engine::Node* parent = Object().GetNode().Parent();
    // Kinds that refresh each frame come through here every time, so the search is skipped while
    // the currency stays the same.
    if (!parent || shownCurrency == currency)
        return;
    shownCurrency = currency;
    for (size_t i = 0; i < CurrencySprites.size(); ++i)
        if (engine::Node* sprite = Utils::Find(*parent, CurrencySprites[i]))
            sprite->Object().SetActive(i == size_t(currency));
}

void AutoLabel::ShowChildren(bool show) const
{
    for (engine::Node* child : Object().GetNode().Children())
        child->Object().SetActive(show);
}

// Comparing first spares the component a SetText on each frame when the text is unchanged, as with
// a countdown that moves once a second.
void AutoLabel::Write(const std::string& text) const
{
    if (auto* label = Object().GetComponent<engine::Label>(); label && label->Text() != text)
        label->SetText(text);
    if (auto* mesh = Object().GetComponent<engine::TextMesh>(); mesh && mesh->Text() != text)
        mesh->SetText(text);
}

void AutoLabel::ReadFields(engine::FieldReader& f)
{
    std::string name;
    // The type is stored under the name "kind". If the field is absent the current type stays
    // without a report; an unknown name is reported and also leaves the type alone.
    if (f.Has("kind") && f.Read("kind", name)) {
        bool known = false;
        for (const auto& [typeName, value] : TypeNames)
            if (typeName == name) {
                type = value;
                known = true;
            }
        if (!known)
            f.Report("kind", "unknown value '" + name + "'");
    }
    f.Read("capitalise", capitalise);
    f.Read("prefix", prefix);
    f.Read("suffix", suffix);
    f.Read("translation_key", translation_key);
    f.Read("alternativeText", alternativeText);
}

void AutoLabel::WriteFields(engine::FieldWriter& f) const
{
    f.Write("kind", std::string(TypeNames[size_t(type)].first));
    f.Write("capitalise", capitalise);
    f.Write("prefix", prefix);
    f.Write("suffix", suffix);
    f.Write("translation_key", translation_key);
    f.Write("alternativeText", alternativeText);
}

} // namespace game
