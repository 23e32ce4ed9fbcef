#pragma once

#include "core/SaveFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The app's preferences and one-time flags in "appinfo.txt", apart from the player's progress. The
// file is read on first use and rewritten by every setter, so a preference survives even when the
// game itself is never saved.
class AppState {
public:
    static constexpr std::string_view FileName = "appinfo.txt";

    // Values of Keys::gameStage.
    enum class GameStage { NOT_STARTED = 0, TUTORIAL1 = 1, TUTORIAL2 = 2, GAME_IN_PROGRESS = 3 };

    // Every key of the file. All read as false, 0 or "" when absent, except the music and sound
    // switches, which are on until switched off.
    struct Keys {
        static constexpr std::string_view sessions = "sessions";
        static constexpr std::string_view language = "language";
        static constexpr std::string_view musicEnabled = "music_enabled";
        static constexpr std::string_view soundEnabled = "sound_enabled";
        static constexpr std::string_view gameStage = "game_stage";
        static constexpr std::string_view gdprAccepted = "gdpr_accepted";
        static constexpr std::string_view firstInteraction = "first_interaction";
        static constexpr std::string_view disclaimerShown = "disclaimer_shown";
        static constexpr std::string_view dontRate = "dontrate";
        static constexpr std::string_view gameRated = "game_rated";
        static constexpr std::string_view launched = "launched";
        static constexpr std::string_view moreGamesClicked = "more_games_clicked";
        static constexpr std::string_view personalizedAdsOff = "personalized_ads_off";
        static constexpr std::string_view regionsUnlocked = "regions_unlocked";
        static constexpr std::string_view mirovane = "mirovane";
        // Offer-wall currency reported and not paid yet.
        static constexpr std::string_view offerwallPending = "offerwall_pending";
    };

    AppState() = delete;

    // Reads the file on the first call of the run and gives whether a valid file was read; later calls
    // read nothing and give false.
    static bool Init();

    static bool GetBool(std::string_view s);
    static int GetInt(std::string_view s);
    static int64_t GetLong(std::string_view s);
    static std::string GetString(std::string_view s);
    static bool HasKey(std::string_view key);

    // Each stores the value and rewrites the file at once.
    static void SetBool(std::string_view s, bool b);
    static void SetInt(std::string_view s, int i);
    static void SetLong(std::string_view s, int64_t i);
    static void SetString(std::string_view s, std::string_view v);

    // Every key removed and the file deleted, as on a fresh install; later writes start a new file.
    static void DeleteAll();

    static bool IsMusicOn();
    static bool IsSoundOn();
    static void ToggleMusic();
    static void ToggleSound();

    // Forgets the store, so the next use reads the file again.
    static void Reset();

private:
    // Every access loads first, so a write never replaces a file that was not read.
    static SaveFile& Loaded();

    static inline SaveFile appInfo;
    static inline bool loaded = false;
};

} // namespace game
