#pragma once

#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Label;
class UiTexture;
} // namespace engine

namespace TXP {

// One row of the more-games list: a banner, an icon and the game's name on a button.
class TolvoCrossPromo_MoreGames_Template : public engine::Component {
public:
    engine::Handle<engine::Button> button;
    engine::Handle<engine::UiTexture> banner;
    engine::Handle<engine::UiTexture> icon;
    engine::Handle<engine::Label> label;
    TolvoCrossPromo::PromoGame game;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;
};

} // namespace TXP
