/*
 * Declares the coin pool and its operations as statics, so callers need no controller at hand,
 * while the scene's instance supplies the looks and the mini coin size. Functions that return a
 * coin give null when there is none, and callers have to check.
 */
#pragma once

#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
class Node;
}

namespace game {

class Coin;
class GeoPos;

// The scene's coin pool (the coins authored under it, cloned from the first when it runs dry) and every
// spawn and pickup of coins and tokens.
class CoinController : public engine::Component {
public:
    // Set in OnBegin and null again after Reset, so static code tests it before reading the
    // fields.
    static inline CoinController* self = nullptr;
    // In pool order.
    static inline std::vector<Coin*> coins;

    // Scale of the coins in a payout split into two or more.
    float miniCoinSize = 0.5f;
    std::shared_ptr<engine::Material> matCoin;
    std::shared_ptr<engine::Material> matToken;
    std::shared_ptr<engine::Mesh> meshCoin;
    std::shared_ptr<engine::Mesh> meshToken;

    // A payout of 120 thus flies as 50, 50 and 20.
    static constexpr int moneyPerMiniCoin = 50;

    static void SpawnCoinFromSky(const GeoPos& geopos, int amount, bool is_token);
    static void SpawnCoinFromGround(const GeoPos& geopos, int amount);
    static Coin* SpawnFloatingCoin(const GeoPos& geopos, int amount);
    static void SpawnCoinFountain(const GeoPos& geopos, int coins, int amount_per_coin, bool tokens, bool autocollect);
    static Coin* SpawnCoin(const GeoPos& geopos, int amount, bool is_token);

    static void CreateMultiCoinPickup(engine::Node& pivot, int total_amount, int amount_per_mini_coin, bool is_token);
    // False means that no coin was available and the amount is still unpaid.
    static bool CreateMiniCoinPickup(engine::Vec3 pos, float size, int amount, bool is_token);
    static void StartCoinPickup(Coin& main_coin);
    static void OnCoinHitPurse(Coin& c);
    static void HideAllCoins();

    static Coin* FindCoinByPivot(const engine::Node& pivot);
    static Coin* FindCoinAtScreenPos(engine::Vec3 screen_pos, float max_dist);

    static Coin* FindUnusedCoinOrCreateNew();
    static Coin* CreateNewCoin();
    static void SetCoinToken(Coin& coin, bool is_token);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void OnRemoved() override;
};

} // namespace game
