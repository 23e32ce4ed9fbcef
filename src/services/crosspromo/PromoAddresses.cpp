#include "services/crosspromo/PromoAddresses.h"

#include <algorithm>
#include <array>

namespace TXP {

namespace {

bool IsAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return out;
}

bool HasControlOrBlank(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) <= 0x20 || c == 0x7F; });
}

std::string Join(std::string_view base, std::string_view path)
{
    std::string out(base);
    if (!out.ends_with('/'))
        out += '/';
    return out + std::string(path);
}

std::string Media(std::string_view base, std::string_view folderName, std::string_view kind, std::string_view file)
{
    return std::string(base) + PromoAddresses::EncodeSegment(PromoAddresses::Normalise(folderName)) + "/" +
           std::string(kind) + "/" + PromoAddresses::EncodeSegment(file);
}

} // namespace

std::string PromoAddresses::Normalise(std::string_view id)
{
    std::string out = Lower(id);
    std::erase(out, ' ');
    return out;
}

std::string PromoAddresses::EncodeSegment(std::string_view segment)
{
    static constexpr std::array<char, 16> Hex = {
        '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string out;
    for (const char c : segment) {
        if (IsAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
            continue;
        }
        const auto byte = uint8_t(c);
        out += '%';
        out += Hex[byte >> 4];
        out += Hex[byte & 0xF];
    }
    return out;
}

bool PromoAddresses::IsServerUrl(std::string_view base)
{
    if (HasControlOrBlank(base) || !base.ends_with("xpromo/"))
        return false;
    const std::string lower = Lower(base);
    if (lower.starts_with("https://"))
        return lower.size() > std::string_view("https://").size() && lower[8] != '/';
    return lower.starts_with("http://127.0.0.1:") || lower.starts_with("http://127.0.0.1/");
}

std::string PromoAddresses::GameFeed(std::string_view base, std::string_view gameId)
{
    const std::string g = EncodeSegment(gameId);
    return Join(base, g + "/" + g + ".json");
}

std::string PromoAddresses::GlobalFeed(std::string_view base, bool test)
{
    return std::string(base) + (test ? "testglobal.json" : "global.json");
}

std::string PromoAddresses::Video(std::string_view base, std::string_view folderName, std::string_view file)
{
    return Media(base, folderName, "video", file);
}

std::string PromoAddresses::Image(std::string_view base, std::string_view folderName, std::string_view file)
{
    return Media(base, folderName, "image", file);
}

bool PromoAddresses::IsSafeMediaName(std::string_view name, std::string_view gameId)
{
    if (name.empty() || name.front() == '.')
        return false;
    const bool plain = std::all_of(name.begin(), name.end(),
        [](char c) { return IsAsciiLetterOrDigit(c) || c == '.' || c == '_' || c == '-'; });
    return plain && name != "global.json" && name != std::string(gameId) + ".json";
}

bool PromoAddresses::IsOpenable(std::string_view address)
{
    const std::string lower = Lower(address);
    return lower.starts_with("https://") && lower.size() > 8 && lower[8] != '/' && !HasControlOrBlank(address);
}

} // namespace TXP
