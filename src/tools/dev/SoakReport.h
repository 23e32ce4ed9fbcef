#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace game {

// What a soak run counts and reports: its lines on stdout and "soak.json" in the data folder.
class SoakReport {
public:
    struct Range {
        int least = 0;
        int most = 0;
        int last = 0;
        bool seen = false;
        void Add(int value);
    };

    int questionsRight = 0;
    int questionsWrong = 0;
    int journeys = 0;
    int kilometres = 0;
    int missionsAccepted = 0;
    int missionsCompleted = 0;
    int chainsEnded = 0;
    int regionsUnlocked = 0;
    int savesWritten = 0;
    int savesReadBack = 0;
    int64_t frames = 0;
    double wallSeconds = 0;
    double worstFrameSeconds = 0;
    Range coins;
    Range tokens;
    Range gems;
    std::map<std::string, int> warnings;
    nlohmann::json start;
    // The state when the last save was seen: only the travel board saves, so a run that ends elsewhere
    // leaves the game of that save for the next start.
    nlohmann::json lastSave;

    // The player's state as the save holds it: coins, tokens, gems, stars, level, city, tags, chains done.
    static nlohmann::json GameStateNow();
    void SampleCounters();
    // One line per 5 game minutes.
    std::string Line(double gameSeconds) const;
    nlohmann::json ToJson() const;
    // The summary on stdout and the file in the data folder; false when the file could not be written.
    bool Write() const;
};

} // namespace game
