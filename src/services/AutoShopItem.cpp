#include "services/AutoShopItem.h"

#include "core/Utils.h"

#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/ui/Label.h"

namespace game {

void AutoShopItem::ReadFields(engine::FieldReader& fields)
{
    fields.Read("productID", productID);
    fields.Read("gemPrice", gemPrice);
    fields.Read("coinValue", coinValue);
    fields.Read("tokenValue", tokenValue);
    fields.Read("showGiftScreen", showGiftScreen);
    Gift::ReadList(fields, "gifts", gifts);
    fields.Ref("giftLabels", giftLabels);
    fields.Ref("labelPrice", labelPrice);
    fields.Ref("labelDescription", labelDescription);
}

void AutoShopItem::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("productID", productID);
    fields.Write("gemPrice", gemPrice);
    fields.Write("coinValue", coinValue);
    fields.Write("tokenValue", tokenValue);
    fields.Write("showGiftScreen", showGiftScreen);
    Gift::WriteList(fields, "gifts", gifts);
    fields.Ref("giftLabels", giftLabels);
    fields.Ref("labelPrice", labelPrice);
    fields.Ref("labelDescription", labelDescription);
}

std::string AutoShopItem::GetGiftString(const std::vector<Gift>& list)
{
    std::string text;
    for (const Gift& gift : list) {
        if (!text.empty())
            text += " + ";
        text += gift.GetString(true);
    }
    return text;
}

void AutoShopItem::RefreshLabels()
{
    if (labelPrice)
        labelPrice->SetText(gemPrice == 0 ? engine::Localization::Get("free") : std::to_string(gemPrice));
    if (labelDescription) {
        // An offer of both shows the tokens.
        if (coinValue > 0)
            labelDescription->SetText(Utils::FormatOne("x_coins", std::to_string(coinValue)));
        if (tokenValue > 0)
            labelDescription->SetText(Utils::FormatOne("x_tokens", std::to_string(tokenValue)));
    }
    for (size_t i = 0; i < gifts.size() && i < giftLabels.size(); ++i)
        if (giftLabels[i])
            giftLabels[i]->SetText(gifts[i].GetString(false));
}

} // namespace game
