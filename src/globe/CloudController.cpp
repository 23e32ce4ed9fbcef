#include "globe/CloudController.h"

#include "globe/CloudDissolver.h"

#include "world/AvatarHooks.h"
#include "world/GeoPos.h"
#include "world/SkyPrizeHooks.h"

#include "core/Analytics.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/SaveFile.h"

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Rounded to the nearest whole number, halves to the even one (the default rounding mode). Kept in
// double: a clock thousands of years off is far beyond an int.
double RefillsOver(double seconds, float interval) { return interval > 0 ? std::nearbyint(seconds / double(interval)) : 0; }

int LoadCount(const SaveFile& load, const char* key, double secondsAway, float interval, int max)
{
    return int(std::clamp(double(load.GetInt(key)) + RefillsOver(secondsAway, interval), 0.0, double(std::max(max, 0))));
}

} // namespace

void CloudController::LoadFromSaveGame(const SaveFile& load, double secondsAway)
{
    coinsInBowl = LoadCount(load, "cloudcoins", secondsAway, secondsBetweenCoins, maxCoinsInBowl);
    tokensInBowl = LoadCount(load, "cloudtokens", secondsAway, secondsBetweenTokens, maxTokensInBowl);
    gemsInBowl = LoadCount(load, "cloudgems", secondsAway, secondsBetweenGems, maxGemsInBowl);
    coinTimer = tokenTimer = gemTimer = 0;
}

void CloudController::SaveToSaveGame(SaveFile& store)
{
    store.SetInt("cloudcoins", coinsInBowl);
    store.SetInt("cloudtokens", tokensInBowl);
    store.SetInt("cloudgems", gemsInBowl);
}

void CloudController::RemoveAllClouds()
{
    for (CloudDissolver* cloud : CloudDissolver::ActiveClouds())
        cloud->Dissolve();
}

void CloudController::RandomSpawnFromCloud(const engine::Node& cloud, bool allowGem)
{
    const int prizes = coinsInBowl + tokensInBowl + gemsInBowl;
    const int total = prizes + numBlanksInBowl;
    const int r = int((engine::Random::Range(0, total) + engine::Time::frameCount) % total);
    if (r >= prizes)
        return;
    auto* sky = Hook<SkyPrizeHooks>::Get();
    const GeoPos ground(cloud.Position());
    if (r < coinsInBowl) {
        if (sky)
            sky->SpawnCoinFromSky(ground, coinPrize, false);
        --coinsInBowl;
    } else if (r - coinsInBowl < tokensInBowl) {
        if (sky)
            sky->SpawnCoinFromSky(ground, tokenPrize, true);
        --tokensInBowl;
    } else if (allowGem) {
        Analytics::AddEvent("gem_from_cloud", Analytics::SendEvent::ALWAYS);
        if (sky)
            sky->SpawnGemFromSky(ground);
        --gemsInBowl;
    }
}

void CloudController::Reset()
{
    instance = nullptr;
    coinsInBowl = maxCoinsInBowl;
    tokensInBowl = maxTokensInBowl;
    gemsInBowl = maxGemsInBowl;
    coinTimer = tokenTimer = gemTimer = 0;
}

void CloudController::ReadFields(engine::FieldReader& fields) { fields.Ref("cloudDissolveCollider", cloudDissolveCollider); }

void CloudController::OnBegin()
{
    instance = this;
    coinsInBowl = maxCoinsInBowl;
    tokensInBowl = maxTokensInBowl;
    gemsInBowl = maxGemsInBowl;
}

void CloudController::Tick()
{
    Refill(coinsInBowl, maxCoinsInBowl, coinTimer, secondsBetweenCoins);
    Refill(tokensInBowl, maxTokensInBowl, tokenTimer, secondsBetweenTokens);
    Refill(gemsInBowl, maxGemsInBowl, gemTimer, secondsBetweenGems);
    if (Menu::IsActionAllowed(Menu::Action::AUTO_DISSOLVE_CLOUDS))
        MoveDissolveVolume();
}

void CloudController::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void CloudController::Refill(int& count, int max, float& timer, float interval)
{
    if (count >= max)
        return;
    timer += engine::Time::deltaTime;
    if (timer > interval) {
        ++count;
        timer = 0;
    }
}

void CloudController::MoveDissolveVolume() const
{
    auto* avatars = Hook<AvatarHooks>::Get();
    const engine::Node* player = avatars ? avatars->Player() : nullptr;
    engine::Collider* volume = cloudDissolveCollider.Get();
    if (!player || !volume)
        return;
    GeoPos south(player->Position());
    south.lattitude -= 4;
    south.altitude = 1;
    volume->GetNode().SetPosition(south.GetWorldPos());
}

} // namespace game
