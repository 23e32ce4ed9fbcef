#pragma once

#include "engine/scene/Component.h"

#include <optional>
#include <string>

namespace engine {
class FieldReader;
class FieldWriter;
}

namespace game {

// A label bound to one value of the game: it writes the value's text into the Label and the TextMesh
// on its object, whichever exist. Time-based kinds refresh every frame; the others when shown or asked.
class AutoLabel : public engine::Component {
public:
    enum class LabelType {
        CurrentCity = 0,
        CurrentCityIfKnown = 1,
        EnableChildrenIfCityUnknown = 2,
        RuntimeStats = 3,
        MoneyEarned = 4,
        DestinationCity = 5,
        TravelPrice = 6,
        TravelPriceWithPassengers = 7,
        CoinReward1 = 8,
        CoinReward2 = 9,
        CoinReward3 = 10,
        CoinReward4 = 11,
        TotalTravelledKM = 12,
        CityTiersCompleted = 13,
        BuildVersion = 14,
        ItemCount = 15,
        CharacterCount = 16,
        WonderCount = 17,
        QuestionCount = 18,
        CityClock = 19,
        GemsToUnlockRegion = 20,
        GemsToUnlockNewRound = 21,
        GemsToReplayRound = 22,
        TimeToDailyGift = 23,
        GemsToWakeUpNPC = 24,
        CityTimer = 25,
        CityPercentage = 26,
        WonderTimer = 27,
        TimeToDailyChallenge = 28,
        CoinVideoReward = 29,
        TokenVideoReward = 30,
    };
    enum class Currency { COIN = 0, GEM = 1, CLOCK = 2 };

    LabelType type = LabelType::CurrentCity;
    bool capitalise = false;
    std::string prefix;
    std::string suffix;
    std::string translation_key;
    std::string alternativeText;

    void RefreshNow();
    // The text the label shows now.
    std::string Text() const;

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void OnShown() override { RefreshNow(); }
    void Tick() override;

private:
    // The value's text; none where the value is not available.
    std::optional<std::string> Value() const;
    bool RefreshesEveryFrame() const;
    void ShowCurrency(Currency currency) const;
    void ShowChildren(bool show) const;
    void Write(const std::string& text) const;
};

} // namespace game
