#include "core/Gift.h"

#include "core/GameState.h"
#include "core/Utils.h"

#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <cctype>

namespace game {

namespace {

using T = Gift::Type;

Gift::Type TypeOfCode(char letter, int32_t count)
{
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 't':
        return count == 10 ? T::TOKENROLLS : count == 100 ? T::SUPERTOKENS : T::TOKENS;
    case 'g':
        return count == 10 ? T::DIAMONDS : T::GEMS;
    case 'c':
        return count == 1000 ? T::GREENCOINS : count == 10000 ? T::BANKNOTES : T::GOLDCOINS;
    default:
        return T::UNKNOWN;
    }
}

std::string Format(std::string_view key, const std::string& number)
{
    std::string text = engine::Localization::Get(key);
    const auto at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, number);
    return text;
}

} // namespace

const std::initializer_list<std::pair<std::string_view, Gift::Type>> Gift::TypeNames {{"UNKNOWN", T::UNKNOWN},
    {"SILVERCOINS", T::SILVERCOINS}, {"GOLDCOINS", T::GOLDCOINS}, {"GREENCOINS", T::GREENCOINS},
    {"BANKNOTES", T::BANKNOTES}, {"TOKENS", T::TOKENS}, {"TOKENROLLS", T::TOKENROLLS},
    {"SUPERTOKENS", T::SUPERTOKENS}, {"GEMS", T::GEMS}, {"DIAMONDS", T::DIAMONDS}, {"ITEM", T::ITEM},
    {"CONNECTION", T::CONNECTION}};

Gift::Gift(Type t, int32_t c, int32_t a, std::string n) : type(t), count(c), amount_per_count(a), name(std::move(n)) {}

Gift::Gift(std::string_view code, std::string n) : amount_per_count(1), name(std::move(n))
{
    if (code.empty())
        return;
    count = Utils::ParseIntWithDefault(code.substr(1), 1);
    type = TypeOfCode(code.front(), count);
}

void Gift::ReadList(engine::FieldReader& f, std::string_view key, std::vector<Gift>& out)
{
    f.ReadList(key, [&out](engine::FieldReader& e) {
        Gift gift;
        e.ReadEnum("type", gift.type, TypeNames);
        e.Read("count", gift.count);
        e.Read("amount_per_count", gift.amount_per_count);
        e.Read("name", gift.name);
        out.push_back(gift);
    });
}

void Gift::WriteList(engine::FieldWriter& f, std::string_view key, const std::vector<Gift>& gifts)
{
    f.WriteList(key, gifts.size(), [&gifts](size_t i, engine::FieldWriter& e) {
        e.WriteEnum("type", gifts[i].type, TypeNames);
        e.Write("count", int(gifts[i].count));
        e.Write("amount_per_count", int(gifts[i].amount_per_count));
        e.Write("name", gifts[i].name);
    });
}

int32_t Gift::Value() const { return int32_t(uint32_t(count) * uint32_t(amount_per_count)); }

std::string Gift::GetString(bool with_currency) const
{
    const std::string number = Utils::SplitThousands(Value());
    if (!with_currency)
        return number;
    if (IsCoins(type))
        return Format("x_coins", number);
    if (IsTokens(type))
        return Format("x_tokens", number);
    if (IsGems(type))
        return Format("x_gems", number);
    if (type == Type::ITEM)
        return name;
    return "";
}

void Gift::AddToGameState() const
{
    if (IsCoins(type))
        GameState::AddMoney(Value());
    else if (IsTokens(type))
        GameState::SetNumTokens(GameState::GetNumTokens() + Value());
    else if (IsGems(type))
        GameState::AddGems(Value());
}

} // namespace game
