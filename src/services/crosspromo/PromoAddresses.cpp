/*
 * Builds feed and media addresses from a base address and feed values, and decides which bases,
 * media names and links are accepted. The builders check nothing themselves, so callers run
 * IsServerUrl on the base first. Ids, folders and file names are encoded as single segments, so a
 * slash inside one cannot add a path level.
 */
#include "services/crosspromo/PromoAddresses.h"

#include "engine/net/WebAddress.h"

#include <algorithm>

namespace TXP {

namespace {

bool IsAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // Changes ASCII letters only, whatever the locale: 'A' (65) plus 32 is 'a' (97), and other
    // bytes stay as they are.
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return out;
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
    // Adds no slash after the base, so the base must already end in one, as IsServerUrl demands.
    return std::string(base) + engine::WebAddress::EncodeSegment(PromoAddresses::Normalise(folderName)) + "/" +
           std::string(kind) + "/" + engine::WebAddress::EncodeSegment(file);
}

} // namespace

std::string PromoAddresses::Normalise(std::string_view id)
{
    std::string out = Lower(id);
    std::erase(out, ' ');
    return out;
}

bool PromoAddresses::IsServerUrl(std::string_view base)
{
    return base.ends_with("xpromo/") && engine::WebAddress::IsAllowed(base);
}

std::string PromoAddresses::GameFeed(std::string_view base, std::string_view gameId)
{
    const std::string g = engine::WebAddress::EncodeSegment(gameId);
    // For the id "abc" the path is "abc/abc.json"; the id is used as given, without Normalise.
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
    // The two refused names belong to the feeds' cache files: with the id "abc", a picture called
    // "abc.json" would overwrite one.
    return plain && name != "global.json" && name != std::string(gameId) + ".json";
}

bool PromoAddresses::IsOpenable(std::string_view address)
{
    return engine::WebAddress::IsHttps(address) && engine::WebAddress::IsAllowed(address);
}

} // namespace TXP
