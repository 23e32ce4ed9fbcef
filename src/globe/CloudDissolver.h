#pragma once

#include "engine/base/Handle.h"
#include "engine/physics/TriggerListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiPointerHandler.h"

#include <vector>

namespace engine {
class Animation;
}

namespace game {

// One cloud's life: it opens, flies and closes by its clips, pops when tapped or touched (perhaps with
// a prize from the bowl), or shrinks away when it drifts into the dissolving volume.
class CloudDissolver : public engine::Component, public engine::UiPointerHandler, public engine::TriggerListener {
public:
    enum class State : int { OFF = 0, OPENING = 1, OPEN = 2, CLOSING = 3, DISSOLVING = 4 };

    static constexpr float DissolveSeconds = 3;
    // A tap pops only a cloud the main camera is nearer than this.
    static constexpr float TapDistance = 7.5f;

    engine::Handle<engine::Animation> anim;
    State state = State::OFF;

    // Shown clouds that are neither gone nor dissolving.
    static std::vector<CloudDissolver*> ActiveClouds();
    static void Reset();

    void Pop(bool spawnPrize, bool allowGem);
    void PopWithoutMoney() { Pop(false, false); }
    void Dissolve();
    static void RandomCloudSound();

    void OnPointerClick(const Pointer& pointer) override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void OnShown() override;
    void Tick() override;
    void OnRemoved() override;

private:
    void Play(const char* clip);
    bool ClipPlays() const;
    void Remove();
    engine::Sequence Shrink();

    static inline std::vector<engine::Handle<CloudDissolver>> clouds;
};

} // namespace game
