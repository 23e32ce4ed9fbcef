#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TXP {

// One promoted game as the publisher's feed lists it; every field may be missing.
struct PromoGameData {
    std::string folderName;
    std::string appName;
    std::string videoClip;
    std::string videoPreviewImage;
    std::string iconImage;
    std::string bannerImage;
    std::string iOSUrl;
    std::string androidUrl;
    std::string iOSBundleId;
    std::string androidBundleId;

    bool operator==(const PromoGameData&) const = default;
};

// The game feed's top level.
struct PromoGameDataCollection {
    std::vector<PromoGameData> promoGameData;
};

// The global promotion, with the flags the library keeps beside what the feed says.
struct GlobalGameData {
    std::string folderName;
    std::string appName;
    std::string largeImage;
    std::string iconImage;
    std::string iOSUrl;
    std::string androidUrl;
    std::string iOSBundleId;
    std::string androidBundleId;
    bool largeImageAvailable = false;
    bool iconImageAvailable = false;
    bool shownToPlayer = false;
};

// Reads the two feeds into their records by field name. A missing field keeps its default; a field of
// the wrong type keeps it too, with a warning naming the source, the record and the field. Text that is
// no JSON object is an error naming the source, and gives none, so the caller keeps what it had.
class PromoFeed {
public:
    static std::optional<PromoGameDataCollection> ReadGames(std::string_view text, std::string_view source);
    static std::optional<GlobalGameData> ReadGlobal(std::string_view text, std::string_view source);
};

} // namespace TXP
