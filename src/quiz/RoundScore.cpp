/*
 * Computes a round's score, its star reward and its place in the star row, storing nothing and
 * only reading the city.
 */
#include "quiz/RoundScore.h"

#include "world/City.h"

#include <algorithm>

namespace game {

// The clamp bounds both the percentage and the verdict key: 18 wrong count as 15, -1 counts as 0.
int RoundScore::CountedWrong(int wrong) { return std::clamp(wrong, 0, MaxCountedWrong); }

// Multiplies before dividing, since 17 / 20 in integers would be 0: 3 wrong give 1700 / 20 = 85.
int RoundScore::Percentage(int wrong) { return (Points - CountedWrong(wrong)) * 100 / Points; }

std::string RoundScore::VerdictKey(int wrong) { return "round_" + std::to_string(CountedWrong(wrong)) + "_wrong"; }

int RoundScore::StarReward(const City& city)
{
    if (city.difficultyLevel != 0)
        return 0;
    int reward = 0;
    // Two independent stars: one for a round not completed before, one for a faultless run where
    // the recorded count is not zero.
    if (city.currentRound >= city.numCompletedRounds)
        ++reward;
    if (city.wrongAnswersInCurrentRound == 0 && city.GetNumWrongAnswersInRound(city.currentRound) != 0)
        ++reward;
    return reward;
}

float RoundScore::StarSpacing(int numRoundsAvailable) { return numRoundsAvailable == 5 ? SpacingFive : SpacingOther; }

float RoundScore::StarX(int roundIdx, int numRoundsAvailable)
{
    // With 5 rounds, index 0 gives 250 * (0 - 2.5 + 0.5) = -500 and index 2 gives 0, the centre.
    return StarSpacing(numRoundsAvailable) * (float(roundIdx) - float(numRoundsAvailable) * 0.5f + 0.5f);
}

} // namespace game
