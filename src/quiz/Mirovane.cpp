/*
 * Builds a web address that identifies a question, the player and the current language, and hands
 * it to the platform's link opener. OpenURL asks ContributionAddress for the text, which joins the
 * raw values into a key, has CalculateChecksum reduce it to a short code, and percent-encodes the
 * text values for the query. Server, alphabet and checksum constants come from GameSettings. An
 * empty string signals failure at each step and stops the ones after it.
 */
#include "quiz/Mirovane.h"

#include "core/Analytics.h"
#include "core/GameSettings.h"
#include "core/LanguageFlag.h"
#include "world/City.h"
#include "world/Question.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/LinkOpener.h"
#include "engine/scene/SceneObject.h"

#include <array>
#include <cstdint>

namespace game {

namespace {

// Spelled-out ASCII ranges keep the result independent of the locale, which the standard character
// functions would not.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~';
}

} // namespace

std::string Mirovane::GetUserID() { return Analytics::UserId(); }

// Unsigned and wrapping: a long key overflows the sums, and the remainder must never be negative.
std::string Mirovane::CalculateChecksum(std::string_view key)
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings || settings->checksumAlphabet.empty()) {
        engine::Log::Error("Mirovane: GameSettings.checksumAlphabet is empty, so no checksum can be made");
        return {};
    }
    const std::string& alphabet = settings->checksumAlphabet;
    std::array<uint32_t, ChecksumLength> sums {};
    uint32_t addend = uint32_t(settings->checksumStart);
    const uint32_t mask = uint32_t(settings->checksumMask);
    const std::u16string units = engine::Utf8::ToUtf16(std::string(key) + settings->checksumWord);
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t c = units[i];
        // Units are dealt round the six sums in turn, each with a running addend that depends on
        // the units before it, so order matters. With start 10 and mask 15, units 65 and 66 add 75
        // to the first sum and 77 to the second, as the addend grows by 65 & 15 = 1.
        sums[i % ChecksumLength] += addend + c;
        addend += c & mask;
    }
    std::string checksum;
    // The remainder picks the character: a sum of 75 with an alphabet of 36 takes index 3.
    for (const uint32_t sum : sums)
        checksum.push_back(alphabet[sum % alphabet.size()]);
    return checksum;
}

// Each value is percent-encoded, so a blank or "&" in a city's name stays in its field; the checksum is
// over the values as they are.
std::string Mirovane::ContributionAddress(const Question& question)
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings || settings->urlTranslationServer.empty()) {
        engine::Log::Error("Mirovane: GameSettings.urlTranslationServer is empty, so the page cannot open");
        return {};
    }
    const std::string uid = GetUserID();
    const std::string city = question.city ? question.city->Object().Name() : std::string();
    const std::string idx = std::to_string(question.indexInList);
    // The order id, city, index is part of the result; changing it changes the checksum.
    const std::string checksum = CalculateChecksum(uid + city + idx);
    if (checksum.empty())
        return {};
    const Language* language = LanguageFlag::FindCurrentLanguage();
    std::string server = settings->urlTranslationServer;
    // PagePath begins with a slash, so one trailing slash is dropped to avoid a double one.
    if (server.ends_with('/'))
        server.pop_back();
    return server + std::string(PagePath) + "?uid=" + PercentEncoded(uid) + "&ch=" + PercentEncoded(checksum) +
        "&city=" + PercentEncoded(city) + "&idx=" + idx + "&lan=" + PercentEncoded(language ? language->lan : "");
}

bool Mirovane::OpenURL(const Question& question)
{
    const std::string address = ContributionAddress(question);
    return !address.empty() && engine::LinkOpener::Open(address);
}

std::string Mirovane::PercentEncoded(std::string_view value)
{
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : value) {
        // Plain char may be signed, and a negative value would give a wrong table index below. A
        // blank becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
            continue;
        }
        out.push_back('%');
        out.push_back(Hex[c >> 4]);
        out.push_back(Hex[c & 0xF]);
    }
    return out;
}

void Mirovane::OnRemoved()
{
    // A component that has already been replaced as the instance leaves its successor registered.
    if (instance == this)
        instance = nullptr;
}

} // namespace game
