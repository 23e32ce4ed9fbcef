#include "core/GameSettings.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"

namespace game {

namespace {

void ReadCooldowns(engine::FieldReader& f, std::string_view key, std::vector<GameSettings::CooldownLevel>& out)
{
    f.ReadList(key, [&out](engine::FieldReader& e) {
        GameSettings::CooldownLevel level;
        e.Read("maxUnlockedRegions", level.maxUnlockedRegions);
        e.Read("minutesCooldown", level.minutesCooldown);
        out.push_back(level);
    });
}

void ReadLanguages(engine::FieldReader& f, std::vector<Language>& out)
{
    f.ReadList("languages", [&out](engine::FieldReader& e) {
        Language language;
        e.Read("lan", language.lan);
        e.Read("texFlag", language.texFlag);
        e.Read("isBeta", language.isBeta);
        out.push_back(language);
    });
}

// Logs the first read past a short list of the content.
void LogShortList(bool& logged, std::string_view list, int index, size_t size)
{
    if (logged)
        return;
    logged = true;
    engine::Log::Warning("GameSettings: " + std::string(list) + " has " + std::to_string(size) + " entries, no entry " +
        std::to_string(index));
}

} // namespace

int GameSettings::PrizeCorrectAnswer(int index) const
{
    if (index >= 0 && size_t(index) < prizeCorrectAnswer.size())
        return prizeCorrectAnswer[size_t(index)];
    LogShortList(shortPrizeLogged, "prizeCorrectAnswer", index, prizeCorrectAnswer.size());
    return 0;
}

const Gift* GameSettings::PrizeDailyChallenge(int index) const
{
    if (index >= 0 && size_t(index) < prizeDailyChallenge.size())
        return &prizeDailyChallenge[size_t(index)];
    LogShortList(shortChallengeLogged, "prizeDailyChallenge", index, prizeDailyChallenge.size());
    return nullptr;
}

float GameSettings::GetNextRoundCooldownMinutes() const { return GetCooldown(nextRoundCooldown); }

float GameSettings::GetQuestCooldownMinutes() const { return GetCooldown(questRetryCooldown); }

// The list's order in the scene decides, not the size of its thresholds.
float GameSettings::GetCooldown(const std::vector<CooldownLevel>& list)
{
    const int unlocked = unlockedRegions ? unlockedRegions() : 1;
    for (const CooldownLevel& level : list)
        if (level.maxUnlockedRegions >= unlocked)
            return static_cast<float>(level.minutesCooldown);
    return 1;
}

void GameSettings::SetUnlockedRegionCounter(RegionCounter counter) { unlockedRegions = std::move(counter); }

void GameSettings::ReadFields(engine::FieldReader& f)
{
    f.Read("moneyFromStart", moneyFromStart);
    f.Read("gemsFromStart", gemsFromStart);
    f.Read("tokenFromStart", tokenFromStart);
    f.Read("startCity", startCity);
    f.Read("numPrevCitiesToStore", numPrevCitiesToStore);
    ReadLanguages(f, languages);
    f.Read("priceForTravel", priceForTravel);
    f.Read("pricePerKm", pricePerKm);
    ReadCooldowns(f, "nextRoundCooldown", nextRoundCooldown);
    ReadCooldowns(f, "questRetryCooldown", questRetryCooldown);
    f.Read("tokenRegenerateSeconds", tokenRegenerateSeconds);
    f.Read("tokenRegenerateCap", tokenRegenerateCap);
    f.Read("tokenWatchVideoReward", tokenWatchVideoReward);
    f.Read("coinWatchVideoReward", coinWatchVideoReward);
    f.Read("prizeCorrectAnswer", prizeCorrectAnswer);
    Gift::ReadList(f, "prizeDailyChallenge", prizeDailyChallenge);
    f.Read("hoursBetweenDailyChallenge", hoursBetweenDailyChallenge);
    f.Read("maxStreak", maxStreak);
    f.Read("gemsToUnlockNewRound", gemsToUnlockNewRound);
    f.Read("gemsToReplayRound", gemsToReplayRound);
    f.Read("tokenGiftOnBuyRound", tokenGiftOnBuyRound);
    f.Read("tokenGiftOnRetry", tokenGiftOnRetry);
    f.Read("gemsToWakeUpNPC", gemsToWakeUpNPC);
    f.Read("gemsToUnlockRegion", gemsToUnlockRegion);
    f.Read("taxiFareStartup", taxiFareStartup);
    f.Read("taxiFarePerStep", taxiFarePerStep);
    f.Read("wonderMinutesBetweenIncome", wonderMinutesBetweenIncome);
    f.Read("wonderIncomeCoins", wonderIncomeCoins);
    f.Read("firstMissionOverride", firstMissionOverride);
    f.Read("showOverrideMissionAgain", showOverrideMissionAgain);
    f.Read("allowMoreThanOneMission", allowMoreThanOneMission);
    f.Read("fixedSun", fixedSun);
    f.Read("legacySaveKeyPiece", legacySaveKeyPiece);
    f.Read("attributionDeveloperKey", attributionDeveloperKey);
    f.Read("offerwallSdkKey", offerwallSdkKey);
    f.Read("appPackageId", appPackageId);
    f.Read("urlPrivacyPolicy", urlPrivacyPolicy);
    f.Read("urlTermsOfService", urlTermsOfService);
    f.Read("urlShortMessagePage", urlShortMessagePage);
    f.Read("urlSocialNetworkPage", urlSocialNetworkPage);
    f.Read("urlVideoChannel", urlVideoChannel);
    f.Read("urlDeveloperContact", urlDeveloperContact);
    f.Read("urlAppStore", urlAppStore);
    f.Read("urlTranslationServer", urlTranslationServer);
    f.Read("urlSocialNetworkService", urlSocialNetworkService);
    f.Read("urlCrossPromoFeed", urlCrossPromoFeed);
    f.Read("checksumWord", checksumWord);
    f.Read("checksumStart", checksumStart);
    f.Read("checksumMask", checksumMask);
    f.Read("checksumAlphabet", checksumAlphabet);
}

void GameSettings::OnBegin() { TurnOffDeveloperSwitches(); }

void GameSettings::TurnOffDeveloperSwitches()
{
    skipTutorial = false;
    skipTutorial2 = false;
    autoPlay = false;
    showMissionDebugInfo = false;
}

void GameSettings::Reset()
{
    Singleton<GameSettings>::Reset();
    TurnOffDeveloperSwitches();
    unlockedRegions = nullptr;
}

} // namespace game
