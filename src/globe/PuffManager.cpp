/*
 * Builds a fixed pool of hidden puff copies when it begins, then counts down in Tick and starts a
 * burst sequence each time the timer runs out. A burst looks for an idle puff once a frame and
 * releases it with a random, mostly upward velocity. Nothing is handed back explicitly: a puff
 * counts as idle again as soon as its own IsActive turns false.
 */
#include "globe/PuffManager.h"

#include "globe/PuffCloud.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

void PuffManager::OnBegin()
{
    // The pool is rebuilt from nothing, so a second begin does not keep handles from the first.
    cloudBuffer.clear();
    std::vector<const PuffCloud*> sources;
    for (const auto& source : sourceClouds)
        if (source)
            sources.push_back(source.Get());
    if (sources.empty()) {
        engine::Log::Warning("PuffManager '" + GetNode().Path() + "': no source puffs, no puffs");
        return;
    }
    // bufferSize counts attempts: a copy that fails, or one without a PuffCloud on it, just leaves
    // the pool smaller.
    for (int i = 0; i < bufferSize; ++i) {
        const PuffCloud& source = *sources[size_t(engine::Random::Range(0, int(sources.size())))];
        engine::SceneObject* copy = engine::Resources::Instantiate(source.Object(), &GetNode());
        if (!copy)
            continue;
        // Copies stay hidden until Release shows them.
        copy->SetActive(false);
        if (auto* puff = copy->GetComponent<PuffCloud>())
            cloudBuffer.emplace_back(puff);
    }
}

void PuffManager::Tick()
{
    // puffTime starts at 0, so the first burst comes with the first tick that has a positive delta
    // time. After that the defaults give a wait of 2 * 0.9 to 2 * 1.1, or 1.8 to 2.2 seconds.
    puffTime -= engine::Time::deltaTime;
    if (puffTime >= 0)
        return;
    StartSequence(Sequence_Burst());
    puffTime = puffInterval * engine::Random::Range(puffIntervalRandomRangeMin, puffIntervalRandomRangeMax);
}

engine::Sequence PuffManager::Sequence_Burst()
{
    for (int i = 0; i < puffAmount; ++i) {
        // With no idle puff this turn is dropped, not put off, yet the frame still passes. A burst
        // therefore spans puffAmount frames however many puffs it finds.
        if (PuffCloud* puff = FirstIdle())
            Release(*puff);
        co_await engine::wait::NextFrame {};
    }
}

PuffCloud* PuffManager::FirstIdle() const
{
    // Searches in pool order and skips handles that are now empty. Null means every remaining puff
    // is in use.
    for (const auto& puff : cloudBuffer)
        if (puff && !puff->IsActive())
            return puff.Get();
    return nullptr;
}

void PuffManager::Release(PuffCloud& puff) const
{
    puff.Object().SetActive(true);
    puff.GetNode().SetPosition(spawnPos ? spawnPos->GetNode().Position() : GetNode().Position());
    const engine::Vec3 up = GetNode().Up();
    // The random point is at most 1 long, so the default factor of 10 keeps the direction within
    // about 6 degrees of up; a smaller factor widens the cone.
    const engine::Vec3 spread = engine::Random::InsideUnitSphere() + unitSphereUpFactor * up;
    // A factor of 0 can meet a random point at the centre: no direction then, so straight up.
    const engine::Vec3 normal = engine::math::Normalized(spread);
    const engine::Vec3 direction = normal == engine::Vec3(0) ? up : normal;
    // Must come before DoPuff, whose drift copies the velocity when it starts.
    puff.velocity = direction * engine::Random::Range(puffVelocityRandomRangeMin, puffVelocityRandomRangeMax);
    puff.DoPuff();
}

void PuffManager::ReadFields(engine::FieldReader& fields)
{
    fields.Read("bufferSize", bufferSize);
    // A negative size from content counts as 0, an empty pool.
    bufferSize = std::max(0, bufferSize);
    fields.Ref("sourceClouds", sourceClouds);
    fields.Read("puffInterval", puffInterval);
    fields.Read("puffIntervalRandomRangeMin", puffIntervalRandomRangeMin);
    fields.Read("puffIntervalRandomRangeMax", puffIntervalRandomRangeMax);
    fields.Ref("spawnPos", spawnPos);
    fields.Read("unitSphereUpFactor", unitSphereUpFactor);
    fields.Read("puffAmount", puffAmount);
    fields.Read("puffVelocityRandomRangeMin", puffVelocityRandomRangeMin);
    fields.Read("puffVelocityRandomRangeMax", puffVelocityRandomRangeMax);
}

void PuffManager::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("bufferSize", bufferSize);
    fields.Ref("sourceClouds", sourceClouds);
    fields.Write("puffInterval", puffInterval);
    fields.Write("puffIntervalRandomRangeMin", puffIntervalRandomRangeMin);
    fields.Write("puffIntervalRandomRangeMax", puffIntervalRandomRangeMax);
    fields.Ref("spawnPos", spawnPos);
    fields.Write("unitSphereUpFactor", unitSphereUpFactor);
    fields.Write("puffAmount", puffAmount);
    fields.Write("puffVelocityRandomRangeMin", puffVelocityRandomRangeMin);
    fields.Write("puffVelocityRandomRangeMax", puffVelocityRandomRangeMax);
}

} // namespace game
