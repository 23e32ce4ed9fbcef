#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class SoundSource;
}

namespace game {

// Plays one of its clips at random on its object's sound source every so often: between half and
// one and a half times the average interval apart. A source disabled at start stays silent.
class randomAudioStarter : public engine::Component {
public:
    engine::Handle<engine::SoundSource> audioSource;
    std::vector<std::shared_ptr<const engine::AudioClip>> someSoundClip;
    std::shared_ptr<const engine::AudioClip> soundClipToPlay;
    float averageInterval = 50;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;

private:
    engine::Sequence PlayNowAndThen();
};

} // namespace game
