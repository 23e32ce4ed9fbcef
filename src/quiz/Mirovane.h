#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace game {

struct Question;

// The translation contribution: opens the translation server's page for the card's question in the
// browser, naming the player by the analytics service's anonymous id, with a checksum over the values
// that the server checks by the constants it shares with the game (GameSettings).
class Mirovane : public engine::Component {
public:
    static constexpr int ChecksumLength = 6;
    static constexpr std::string_view PagePath = "/translate/translate.php";

    static inline Mirovane* instance = nullptr;

    // False when the address could not be made or the opener refused it (both logged).
    static bool OpenURL(const Question& question);
    // The page's address for the question; empty (logged) without a server or checksum alphabet.
    static std::string ContributionAddress(const Question& question);
    // Six characters of the alphabet; empty (logged) without one.
    static std::string CalculateChecksum(std::string_view key);
    static std::string GetUserID();
    // A query value with every byte outside the unreserved set as %XX.
    static std::string PercentEncoded(std::string_view value);
    static void Reset() { instance = nullptr; }

protected:
    void OnBegin() override { instance = this; }
    void OnRemoved() override;
};

} // namespace game
