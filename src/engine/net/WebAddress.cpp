#include "engine/net/WebAddress.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// The host of "scheme://host[:port]/...", brackets of an IPv6 literal kept.
std::string_view HostOf(std::string_view afterScheme)
{
    const std::string_view authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    if (authority.starts_with('['))
        return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

bool IsLoopback(std::string_view host)
{
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

} // namespace

bool WebAddress::IsHttps(std::string_view address) { return StartsWithNoCase(address, "https://"); }

std::string WebAddress::Refusal(std::string_view address)
{
    for (const char c : address) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "the address holds a space or control character";
    }
    std::string_view rest;
    bool https = false;
    if (StartsWithNoCase(address, "https://")) {
        rest = address.substr(8);
        https = true;
    } else if (StartsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return "only https addresses are allowed";
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return "the address names a user";
    const std::string_view host = HostOf(rest);
    if (host.empty())
        return "the address names no host";
    if (!https && !IsLoopback(host))
        return "plain http is allowed only to this machine";
    return {};
}

std::string WebAddress::EncodeSegment(std::string_view value)
{
    static constexpr std::array<char, 16> hex {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D',
        'E', 'F'};
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}

} // namespace engine
