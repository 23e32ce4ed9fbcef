#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
class FieldReader;
class Node;
}

namespace game {

class SaveFile;

// The clouds' bowl of prizes, its refill over an hour, its place in the save, and the volume kept just
// south of the avatar that dissolves the clouds drifting into it.
class CloudController : public engine::Component {
public:
    static constexpr int maxCoinsInBowl = 20;
    static constexpr int maxTokensInBowl = 3;
    static constexpr int maxGemsInBowl = 0;
    // Blanks are never drawn down, so at least this many of every draw give nothing.
    static constexpr int numBlanksInBowl = 100;
    static constexpr float secondsBetweenFullRepletion = 3600;
    static constexpr float secondsBetweenCoins = secondsBetweenFullRepletion / float(maxCoinsInBowl);
    static constexpr float secondsBetweenTokens = secondsBetweenFullRepletion / float(maxTokensInBowl);
    // Never, with no gems in a full bowl.
    static constexpr float secondsBetweenGems =
        maxGemsInBowl == 0 ? 1e24f : secondsBetweenFullRepletion / float(maxGemsInBowl);
    static constexpr int coinPrize = 100;
    static constexpr int tokenPrize = 1;

    static inline CloudController* instance = nullptr;
    static inline int coinsInBowl = maxCoinsInBowl;
    static inline int tokensInBowl = maxTokensInBowl;
    static inline int gemsInBowl = maxGemsInBowl;
    static inline float coinTimer = 0;
    static inline float tokenTimer = 0;
    static inline float gemTimer = 0;

    engine::Handle<engine::Collider> cloudDissolveCollider;

    // Reads the bowl and adds what came back in the time away; a clock set back takes prizes away.
    static void LoadFromSaveGame(const SaveFile& load, double secondsAway);
    static void SaveToSaveGame(SaveFile& store);
    // The bowl refills by the controller's frames, not by this call.
    static void RefillBowl(float) {}
    static void RemoveAllClouds();
    // Draws from the bowl and drops the prize on the ground below the node; a gem drawn without
    // permission stays in the bowl.
    static void RandomSpawnFromCloud(const engine::Node& cloud, bool allowGem);
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;

private:
    static void Refill(int& count, int max, float& timer, float interval);
    void MoveDissolveVolume() const;
};

} // namespace game
