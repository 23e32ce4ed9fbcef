#include "globe/GlobeComponents.h"
#include "globe/PuffCloud.h"
#include "globe/PuffManager.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <vector>

using engine::Vec3;
using game::PuffCloud;
using game::PuffManager;

namespace {

// A manager whose source puff lives four frames a phase, so a puff's whole life is sixteen frames.
class Puffs : public TestRuntime {
protected:
    static constexpr int FramesPerPhase = 4;
    // A step that sums exactly, so phases end on the frame their time says.
    static constexpr float Tick = 1.0f / 64;

    void Frames(int count = 1) { Step(count, Tick); }

    Puffs()
    {
        game::RegisterGlobeComponents();
        auto& sourceObject = engine::SceneObject::Create("Puff");
        sourceObject.SetActive(false);
        source = &sourceObject.AddComponent<PuffCloud>();
        const float phase = FramesPerPhase * Tick;
        source->growTime = source->lifeTime = source->anticipateTime = source->disappearTime = phase;
        source->drag = 0;

        auto& managerObject = engine::SceneObject::Create("Puffs");
        managerObject.SetActive(false);
        managerObject.GetNode().SetPosition(Vec3(0, 6, 0));
        spawn = &engine::SceneObject::Create("Spawn", &managerObject.GetNode());
        spawn->GetNode().SetLocalPosition(Vec3(0, 0.5f, 0));
        manager = &managerObject.AddComponent<PuffManager>();
        manager->sourceClouds = {source};
        manager->spawnPos = spawn;
        manager->bufferSize = 5;
        manager->puffAmount = 3;
        manager->puffInterval = 100;
    }

    int InUse() const
    {
        const auto& pool = manager->Pool();
        return int(std::count_if(pool.begin(), pool.end(), [](const auto& p) { return p && p->IsActive(); }));
    }

    PuffCloud* source = nullptr;
    engine::SceneObject* spawn = nullptr;
    PuffManager* manager = nullptr;
};

TEST_F(Puffs, PoolIsCopiesOfTheSourcesHiddenBelowTheManager)
{
    source->sizeD = 2.5f;
    manager->puffAmount = 0;
    manager->Object().SetActive(true);
    Frames();
    ASSERT_EQ(manager->Pool().size(), 5u);
    for (const auto& puff : manager->Pool()) {
        ASSERT_TRUE(puff);
        EXPECT_NE(puff.Get(), source);
        EXPECT_FALSE(puff->Object().ActiveSelf());
        EXPECT_EQ(puff->GetNode().Parent(), &manager->GetNode());
        EXPECT_FLOAT_EQ(puff->sizeD, 2.5f);
    }
}

TEST_F(Puffs, BurstReleasesOnePuffAFrameFromTheSpawnNode)
{
    manager->Object().SetActive(true);
    std::vector<int> inUse;
    for (int frame = 0; frame < 4; ++frame) {
        Frames();
        inUse.push_back(InUse());
    }
    EXPECT_EQ(inUse, (std::vector<int> {1, 2, 3, 3}));
    // Straight up with a little spread, starting at the spawn node.
    for (const auto& puff : manager->Pool())
        if (puff->IsActive()) {
            EXPECT_NEAR(glm::normalize(puff->velocity).y, 1, 0.02f);
            EXPECT_GE(glm::length(puff->velocity), manager->puffVelocityRandomRangeMin);
            EXPECT_LE(glm::length(puff->velocity), manager->puffVelocityRandomRangeMax);
            EXPECT_GT(puff->GetNode().Position().y, 6.5f);
        }
}

// Each phase starts where the previous one ended, and the puff is idle and hidden once it shrank away.
TEST_F(Puffs, SizePhasesJoinAndThePuffReturnsToThePool)
{
    manager->puffAmount = 1;
    manager->Object().SetActive(true);
    Frames();
    PuffCloud* puff = manager->Pool()[0].Get();
    ASSERT_TRUE(puff->IsActive());
    std::vector<float> scales {puff->GetNode().LocalScale().x};
    while (puff->IsActive() && scales.size() < 40) {
        Frames();
        scales.push_back(puff->GetNode().LocalScale().x);
    }
    const std::vector<float> ends {puff->sizeA, puff->sizeB, puff->sizeC, puff->sizeD};
    ASSERT_EQ(scales.size(), size_t(4 * FramesPerPhase + 1));
    for (size_t phase = 0; phase < 4; ++phase)
        EXPECT_FLOAT_EQ(scales[phase * FramesPerPhase], ends[phase]) << "phase " << phase;
    // The steepest phase, disappearance, moves 1.4 / 4 a frame; a jump at a boundary would be more.
    for (size_t i = 1; i < 4 * FramesPerPhase; ++i)
        EXPECT_LE(std::abs(scales[i] - scales[i - 1]), 0.3501f) << "frame " << i;
    EXPECT_FALSE(puff->Object().ActiveSelf());
}

TEST_F(Puffs, DriftSlowsByTheDrag)
{
    source->drag = 0.9f;
    manager->puffAmount = 1;
    manager->Object().SetActive(true);
    Frames();
    PuffCloud* puff = manager->Pool()[0].Get();
    const Vec3 p0 = puff->GetNode().Position();
    Frames();
    const Vec3 p1 = puff->GetNode().Position();
    Frames();
    const Vec3 p2 = puff->GetNode().Position();
    const float first = glm::length(p1 - p0);
    const float second = glm::length(p2 - p1);
    EXPECT_NEAR(second / first, 1 - Tick * 0.9f, 1e-4f);
    EXPECT_GT(p1.y, p0.y);
}

// Every pooled puff in use: later bursts release nothing, the countdown goes on, and a burst releases
// again once puffs came back.
TEST_F(Puffs, DryPoolReleasesNothingAndTheCountdownGoesOn)
{
    manager->bufferSize = 2;
    manager->puffInterval = 2.5f * Tick;
    manager->puffIntervalRandomRangeMin = manager->puffIntervalRandomRangeMax = 1;
    manager->Object().SetActive(true);
    // A puff spends exactly one frame of each life at the first grow step; a puff that came back may go
    // out again in the frame it returned, so count lives, not hidden frames.
    const float firstStep = source->sizeB / FramesPerPhase;
    int lives = 0;
    for (int frame = 0; frame < 8 * FramesPerPhase; ++frame) {
        Frames();
        ASSERT_LE(InUse(), 2);
        for (const auto& puff : manager->Pool())
            lives += std::abs(puff->GetNode().LocalScale().x - firstStep) < 1e-4f;
    }
    EXPECT_GE(lives, 4);
}

TEST_F(Puffs, NoSourcesLeavesAnEmptyPoolWithAWarning)
{
    manager->sourceClouds = {engine::Handle<PuffCloud>()};
    engine::Log::Capture log;
    manager->Object().SetActive(true);
    Frames(3);
    EXPECT_TRUE(manager->Pool().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Puffs"));
}

} // namespace
