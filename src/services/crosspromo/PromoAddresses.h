#pragma once

#include <string>
#include <string_view>

namespace TXP {

// Where the feeds and media live on the publisher's server, and what of the feed may become a file
// name or an address the game opens.
class PromoAddresses {
public:
    // Lower case, every space removed: how game ids and server folders are spelt.
    static std::string Normalise(std::string_view id);

    // An address the feeds may come from: one the web requests allow (https; plain http only to this
    // machine, for a local server), its path ending in "xpromo/". Feed values join it as encoded segments.
    static bool IsServerUrl(std::string_view base);
    static std::string GameFeed(std::string_view base, std::string_view gameId);
    static std::string GlobalFeed(std::string_view base, bool test);
    static std::string Video(std::string_view base, std::string_view folderName, std::string_view file);
    static std::string Image(std::string_view base, std::string_view folderName, std::string_view file);

    // A media name that may be a file of the cache folder: letters, digits, ".", "_" and "-", not starting
    // with a dot, and neither feed cache's name.
    static bool IsSafeMediaName(std::string_view name, std::string_view gameId);
    // A store or promotion address the game hands to the browser: https only.
    static bool IsOpenable(std::string_view address);
};

} // namespace TXP
