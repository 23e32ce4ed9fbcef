#pragma once

#include "core/Gift.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

namespace game {

// One offer of the shop, on its button: what it costs in gems and what it gives, booked at once or
// handed to the gift screen under its product id.
class AutoShopItem : public engine::Component {
public:
    std::string productID;
    int gemPrice = 0;
    int coinValue = 0;
    int tokenValue = 0;
    bool showGiftScreen = false;
    // What the offer holds, for display; the label at the same place in giftLabels shows a gift's value.
    std::vector<Gift> gifts;
    std::vector<engine::Handle<engine::Label>> giftLabels;
    engine::Handle<engine::Label> labelPrice;
    engine::Handle<engine::Label> labelDescription;

    // The gifts with their units, joined by " + "; "" for none.
    static std::string GetGiftString(const std::vector<Gift>& list);
    std::string GetGiftString() const { return GetGiftString(gifts); }
    bool CanDoubleUp() const { return gemPrice == 0; }
    void RefreshLabels();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnShown() override { RefreshLabels(); }
};

} // namespace game
