/*
 * Gathers a run's counters into a one-line progress text and a JSON summary. The counters are
 * public fields that the run raises itself, while the player's level, city and tags are read from
 * GameState at the moment of the call. ToJson joins the two, and Write sends that to stdout on one
 * line and to the data folder indented.
 */
#include "tools/dev/SoakReport.h"

#include "progression/Achievement.h"

#include "missions/SuperMission.h"

#include "world/City.h"

#include "core/GameState.h"

#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace game {

namespace {

int ChainsDone()
{
    return int(std::ranges::count_if(SuperMission::superMissions, [](const auto& chain) { return chain->IsCompleted(); }));
}

int AchievementsUnlocked()
{
    return int(std::ranges::count_if(Achievement::All(), [](const Achievement& a) { return a.IsUnlocked(); }));
}

nlohmann::json RangeJson(const SoakReport::Range& range)
{
    return {{"least", range.least}, {"most", range.most}, {"last", range.last}};
}

} // namespace

void SoakReport::Range::Add(int value)
{
    // The first value replaces the zeros the fields start with: 50, 80, 30 gives least 30, most
    // 80, last 30, not a least of 0.
    least = seen ? std::min(least, value) : value;
    most = seen ? std::max(most, value) : value;
    last = value;
    seen = true;
}

nlohmann::json SoakReport::GameStateNow()
{
    // A null current city is written as an empty name, so this can be called before a city is set.
    return {
        {"coins", GameState::GetMoney()},
        {"tokens", GameState::GetNumTokens()},
        {"gems", GameState::GetNumGems()},
        {"stars", GameState::numTotalStars},
        {"level", GameState::level},
        {"city", GameState::currentCity ? GameState::currentCity->Object().Name() : std::string()},
        {"tags", GameState::acquiredTags},
        {"chainsDone", ChainsDone()},
    };
}

void SoakReport::SampleCounters()
{
    coins.Add(GameState::GetMoney());
    tokens.Add(GameState::GetNumTokens());
    gems.Add(GameState::GetNumGems());
}

std::string SoakReport::Line(double gameSeconds) const
{
    // Minutes are cut down to whole ones (330 seconds print as 5). Coins, tokens and gems are
    // those of the last SampleCounters call, the level is the live one. Text past 255 characters
    // would be cut off.
    char line[256];
    std::snprintf(line, sizeof line,
        "soak %3d min: %d right %d wrong, %d journeys %d km, missions %d accepted %d completed, level %d, %d regions, "
        "coins %d tokens %d gems %d",
        int(gameSeconds / 60), questionsRight, questionsWrong, journeys, kilometres, missionsAccepted,
        missionsCompleted, GameState::level, regionsUnlocked, coins.last, tokens.last, gems.last);
    return line;
}

nlohmann::json SoakReport::ToJson() const
{
    // Made an array at once, so a run without warnings writes [] and not null.
    nlohmann::json warningList = nlohmann::json::array();
    for (const auto& [text, count] : warnings)
        warningList.push_back({{"text", text}, {"count", count}});
    // The mean stays 0 when no frame was counted, which avoids dividing by zero; 6 seconds over
    // 300 frames give 20 ms.
    return {
        {"questions", {{"right", questionsRight}, {"wrong", questionsWrong}}},
        {"journeys", journeys},
        {"kilometres", kilometres},
        {"missions", {{"accepted", missionsAccepted}, {"completed", missionsCompleted}}},
        {"chainsEnded", chainsEnded},
        {"regionsUnlocked", regionsUnlocked},
        {"level", GameState::level},
        {"coins", RangeJson(coins)},
        {"tokens", RangeJson(tokens)},
        {"gems", RangeJson(gems)},
        {"achievements", AchievementsUnlocked()},
        {"saves", {{"written", savesWritten}, {"readBack", savesReadBack}}},
        {"warnings", warningList},
        {"start", start},
        {"end", GameStateNow()},
        {"lastSave", lastSave},
        {"frames", frames},
        {"wallSeconds", wallSeconds},
        {"meanFrameMs", frames > 0 ? wallSeconds * 1000 / double(frames) : 0.0},
        {"worstFrameMs", worstFrameSeconds * 1000},
    };
}

bool SoakReport::Write() const
{
    const nlohmann::json report = ToJson();
    std::cout << "soak summary: " << report.dump() << std::endl;
    return engine::FileSystem::WriteAllText(engine::FileSystem::DataFolder() / "soak.json", report.dump(2) + "\n");
}

} // namespace game
