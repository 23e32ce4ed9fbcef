#pragma once

#include "core/Gift.h"
#include "core/Language.h"
#include "core/Singleton.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class FieldReader;
}

namespace game {

// The game's tuning values. One object in the "Main" scene carries them; every value is content read
// from the scene, and the defaults below are the only ones the code fixes.
class GameSettings : public Singleton<GameSettings> {
public:
    // A cooldown that applies while at most maxUnlockedRegions regions are unlocked.
    struct CooldownLevel {
        int maxUnlockedRegions = 0;
        int minutesCooldown = 0;
    };

    int moneyFromStart = 0;
    int gemsFromStart = 0;
    int tokenFromStart = 0;
    std::string startCity;
    int numPrevCitiesToStore = 0;
    std::vector<Language> languages;
    int priceForTravel = 0;
    int pricePerKm = 0;
    std::vector<CooldownLevel> nextRoundCooldown;
    std::vector<CooldownLevel> questRetryCooldown;
    int tokenRegenerateSeconds = 0;
    int tokenRegenerateCap = 0;
    int tokenWatchVideoReward = 0;
    int coinWatchVideoReward = 400;
    std::vector<int> prizeCorrectAnswer;
    std::vector<Gift> prizeDailyChallenge;
    float hoursBetweenDailyChallenge = 0;
    int maxStreak = 0;
    int gemsToUnlockNewRound = 0;
    int gemsToReplayRound = 0;
    int tokenGiftOnBuyRound = 0;
    int tokenGiftOnRetry = 0;
    int gemsToWakeUpNPC = 0;
    int gemsToUnlockRegion = 0;
    int taxiFareStartup = 0;
    int taxiFarePerStep = 0;
    int wonderMinutesBetweenIncome = 0;
    int wonderIncomeCoins = 0;
    std::string firstMissionOverride;
    bool showOverrideMissionAgain = false;
    bool allowMoreThanOneMission = false;
    bool fixedSun = false;
    // The four characters that begin the key of the old enciphered save files. Content, so that the
    // key is not written into the program.
    std::string legacySaveKeyPiece;
    // The install-attribution SDK's developer key and the app's package id. Content, so that the key is
    // not written into the program; never logged.
    std::string attributionDeveloperKey;
    std::string appPackageId;
    // The offer-wall SDK's key, likewise content and never logged.
    std::string offerwallSdkKey;
    // The web pages the title and settings pages open in the browser. Content, so that no publisher's
    // address is written into the program.
    std::string urlPrivacyPolicy;
    std::string urlTermsOfService;
    std::string urlShortMessagePage;
    std::string urlSocialNetworkPage;
    std::string urlVideoChannel;
    std::string urlDeveloperContact;
    // The app's page in the app store, opened with the package id as its query key "id".
    std::string urlAppStore;
    // The translation server's base address and the checksum's constants it shares with the game: a word
    // of 8 letters, the running addend's start, the mask taken of each unit and a 58-character alphabet.
    std::string urlTranslationServer;
    // The social network's service the login talks to; empty (the shipped default): no social login.
    std::string urlSocialNetworkService;
    // The publisher's cross-promotion feed (https, ending in "xpromo/"); empty keeps the library off.
    std::string urlCrossPromoFeed;
    std::string checksumWord;
    int checksumStart = 0;
    int checksumMask = 0;
    std::string checksumAlphabet;

    // Developer switches; the start step turns them off and nothing in the game turns them on.
    static inline bool skipTutorial = false;
    static inline bool skipTutorial2 = false;
    static inline bool autoPlay = false;
    static inline bool showMissionDebugInfo = false;

    // The prize of a correct answer by rank (0 to 3); 0 where the list has no such entry, logged once.
    int PrizeCorrectAnswer(int index) const;
    // The daily challenge's gift by index; null where the list has none, logged once.
    const Gift* PrizeDailyChallenge(int index) const;

    float GetNextRoundCooldownMinutes() const;
    float GetQuestCooldownMinutes() const;

    // Where the number of unlocked regions comes from; the world model connects it. Until then the
    // count is 1, the start region that is always open.
    using RegionCounter = std::function<int()>;
    static void SetUnlockedRegionCounter(RegionCounter counter);

    void ReadFields(engine::FieldReader& f) override;

    // Clears the registered instance, the switches and the region counter.
    static void Reset();

protected:
    void OnBegin() override;

private:
    static float GetCooldown(const std::vector<CooldownLevel>& list);
    static void TurnOffDeveloperSwitches();

    static inline RegionCounter unlockedRegions;
    mutable bool shortPrizeLogged = false;
    mutable bool shortChallengeLogged = false;
};

} // namespace game
