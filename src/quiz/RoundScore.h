#pragma once

#include <string>

namespace game {

class City;

// A round's score and star: 20 points, one off per wrong answer (counted up to 15), and the stars a
// completion earns.
class RoundScore {
public:
    static constexpr int Points = 20;
    static constexpr int MaxCountedWrong = 15;
    // Star spacing in the rounds panel: tighter for a row of five.
    static constexpr float SpacingFive = 250;
    static constexpr float SpacingOther = 300;

    // Wrong answers as they count: 0 to 15.
    static int CountedWrong(int wrong);
    // 100, 95 ... 25.
    static int Percentage(int wrong);
    // "round_0_wrong" to "round_15_wrong".
    static std::string VerdictKey(int wrong);
    // The stars that completing the city's current round now earns; read before the round is completed.
    static int StarReward(const City& city);
    static float StarSpacing(int numRoundsAvailable);
    // A round's star in a row centred on the panel.
    static float StarX(int roundIdx, int numRoundsAvailable);
};

} // namespace game
