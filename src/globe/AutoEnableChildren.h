#pragma once

#include "engine/scene/Component.h"

#include <optional>

namespace engine {
class FieldReader;
class FieldWriter;
}

namespace game {

// Shows its object's children while an app condition holds and hides them otherwise.
class AutoEnableChildren : public engine::Component {
public:
    enum class Condition { HIGHLIGHT_MORE_GAMES = 0, OFFERWALL_CONNECTED = 1, SHOW_FRONTPAGE_OPTIONS = 2 };

    Condition condition = Condition::HIGHLIGHT_MORE_GAMES;

    void RefreshNow();
    // Whether the children should show; none leaves them as they are.
    std::optional<bool> Holds() const;

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void OnShown() override { RefreshNow(); }
};

} // namespace game
