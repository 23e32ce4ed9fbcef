#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Animation;
class Label;
class UiTexture;
}

namespace game {

class City;

// A picture card with a city's name that pops up beside its city while the game's entry spins the
// globe, and folds away as the city turns toward the rim.
class Snapshot : public engine::Component {
public:
    // The values of mode.
    static constexpr int Closed = 0, Opening = 1, Opened = 2, Closing = 3;
    // The card is open while its city lies in this band of facing: squarely before the camera is 1.
    static constexpr float BandLow = 0.3f;
    static constexpr float BandHigh = 0.7f;

    std::string cityName;
    engine::Handle<engine::Label> label;
    engine::Handle<engine::Animation> anim;
    int mode = Closed;
    engine::Handle<City> city;
    std::string title;
    std::string texFileName;
    engine::Handle<engine::UiTexture> tex;

    void Initialize();
    void Open();
    void Close();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
    void LateTick() override;

private:
    void Play(const char* clip) const;
    bool IsClipPlaying() const;
    void FollowCity(const City& place);
};

} // namespace game
