/*
 * Tests the running game against rules it has to keep and returns the first breach as a sentence,
 * or an empty string if there is none. Counters, World and TimeScale read the live state, while
 * SaveReadsBack loads a file into a store of its own and compares that with the current one. The
 * checks do not depend on one another.
 */
#include "tools/dev/SoakChecks.h"

#include "missions/Mission.h"

#include "characters/NPC.h"

#include "world/City.h"
#include "world/CityController.h"

#include "core/AdHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/SaveFile.h"

#include "engine/base/Time.h"

#include <algorithm>

namespace game {

std::string SoakChecks::Counters()
{
    if (GameState::GetMoney() < 0)
        return "coins below 0: " + std::to_string(GameState::GetMoney());
    if (GameState::GetNumTokens() < 0)
        return "tokens below 0: " + std::to_string(GameState::GetNumTokens());
    if (GameState::GetNumGems() < 0)
        return "gems below 0: " + std::to_string(GameState::GetNumGems());
    const int byStars = GameState::LevelFromStars(GameState::numTotalStars);
    // Stars may run one level ahead until the level-up is taken. Level 4 with stars for 5 passes
    // if the level is complete; level 3 with stars for 5 is reported.
    const bool levelUpWaits = GameState::level + 1 == byStars && GameState::IsLevelComplete();
    if (GameState::level != byStars && !levelUpWaits)
        return "level " + std::to_string(GameState::level) + " where " + std::to_string(GameState::numTotalStars)
            + " stars give " + std::to_string(byStars);
    return {};
}

std::string SoakChecks::World()
{
    const City* city = GameState::currentCity;
    if (!city)
        return "no current city";
    // Compares pointers, so a different object with the same name does not count as the current
    // city.
    if (std::ranges::find(CityController::listCities, city) == CityController::listCities.end())
        return "the current city is no city of the world";
    if (city->IsRegionLocked())
        return "the current city " + city->Object().Name() + " lies in a locked region";
    for (const Mission* mission : GameState::activeMissions)
        if (!mission->npc.Get())
            return "the active mission '" + mission->title + "' has no character";
    return {};
}

std::string SoakChecks::TimeScale(float expected)
{
    // An ad or the pause screen may hold a time scale of its own, so nothing is judged meanwhile.
    AdHooks* ads = Hook<AdHooks>::Get();
    if ((ads && ads->IsShowingAd()) || Menu::IsState(Menu::State::Pause))
        return {};
    if (engine::Time::timeScale != expected)
        return "time scale " + std::to_string(engine::Time::timeScale) + " where the run asked for " + std::to_string(expected);
    return {};
}

// The checksum is the file's own: a load checks it and keeps it out of the entries.
std::string SoakChecks::SaveReadsBack(const std::string& fileName)
{
    SaveFile fresh;
    if (!fresh.Load(fileName, false))
        return "the save " + fileName + " does not read back";
    const SaveFile& live = *GameState::saveBoxCurrent;
    const auto entries = [](const SaveFile& store) {
        auto keys = store.KeysWithPrefix("");
        std::erase(keys, std::string(SaveFile::ChecksumKey));
        return keys;
    };
    const auto written = entries(live);
    for (const std::string& key : written)
        if (!fresh.HasKey(key) || fresh.GetString(key) != live.GetString(key))
            return "the save " + fileName + " reads back '" + key + "' as '" + fresh.GetString(key) + "', not '"
                + live.GetString(key) + "'";
    // Each live key was found in the file above, so a differing count means extra keys there: 40
    // live and 41 read is one key too many.
    if (const size_t read = entries(fresh).size(); read != written.size())
        return "the save " + fileName + " reads back " + std::to_string(read) + " keys, not " + std::to_string(written.size());
    return {};
}

} // namespace game
