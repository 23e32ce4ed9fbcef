#pragma once

namespace engine {
class Node;
}

namespace game {

// What the game state asks of the status bar after each change of coins, gems, tokens, stars or level.
class StatusBarHooks {
public:
    static constexpr const char* Name = "StatusBarHooks";
    virtual ~StatusBarHooks() = default;

    virtual void UpdateMoney() = 0;
    virtual void PulseMoney() = 0;
    virtual void UpdateGems() = 0;
    // Brings the gem counter in first when it is not shown yet.
    virtual void PulseGems() = 0;
    virtual void UpdateTokens() = 0;
    virtual void PulseTokens(bool largePulse) = 0;
    virtual void ChangeColorOfTokens(bool hasTokens) = 0;
    // The coin counter drawn as affordable or short; a bar without it ignores both.
    virtual void ChangeColorOfMoney(bool /*canAfford*/) {}
    virtual void RattleMoney() {}
    // The stars earned in the level and the stars it needs.
    virtual void UpdateStars() = 0;
    // Animates the star bar to star idx of the level.
    virtual void PulseStar(int idx, bool gold) = 0;
    // Redraws stars, level and the level's star icons from the game state.
    virtual void RefreshFromGameState() = 0;
    virtual void UpdateLevel() = 0;

    // Raises the bar to a phase; lower phases are ignored.
    virtual void EnterPhase(int phase) = 0;
    // Brings the gem counter in the first time; later calls do nothing.
    virtual void ShowGemsUI() = 0;
    // The gem counter rattles: the player has too few gems.
    virtual void ShakeGems() {}
    // The board's ticket panel; a bar without it ignores the call.
    virtual void ShowTicketUI(bool /*show*/) {}
    // Something new went into the trunk.
    virtual void PulseInventory() {}
    // The star area and the trunk button come in; a bar without them ignores the calls.
    virtual void ShowStarUI() {}
    virtual void ShowInventoryUI() {}

    enum class UIElement { COINS, STARS, GEMS, TRUNK, TOKENS };
    // The bar's node for that counter; null when the bar has none.
    virtual engine::Node* GetUINode(UIElement element) = 0;
};

} // namespace game
