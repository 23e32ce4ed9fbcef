/*
 * Turns the JSON text of the two promotion feeds into plain records, keeping no state between
 * calls. Both readers hand the text to JsonFields::Parse with a callback that copies fields by
 * name into a fresh record. The game feed adds one check of its own, so that a list of the wrong
 * type is told apart from a list that is really empty.
 */
#include "services/crosspromo/PromoFeed.h"

#include "engine/base/JsonFields.h"
#include "engine/base/Log.h"

namespace TXP {

namespace {

using engine::JsonFields;

void ReadGame(const JsonFields& fields, PromoGameData& game)
{
    fields.Read("folderName", game.folderName);
    fields.Read("appName", game.appName);
    fields.Read("videoClip", game.videoClip);
    fields.Read("videoPreviewImage", game.videoPreviewImage);
    fields.Read("iconImage", game.iconImage);
    fields.Read("bannerImage", game.bannerImage);
    fields.Read("iOSUrl", game.iOSUrl);
    fields.Read("androidUrl", game.androidUrl);
    fields.Read("iOSBundleId", game.iOSBundleId);
    fields.Read("androidBundleId", game.androidBundleId);
}

bool HoldsList(std::string_view text)
{
    // With exceptions off, text that does not parse becomes a discarded value, which is no object,
    // so the answer is false. The document is const, so operator[] needs the key to exist;
    // ReadGames asks only after Has has found it.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    return document.is_object() && document["promoGameData"].is_array();
}

std::string Source(std::string_view source)
{
    return "TXP: " + std::string(source);
}

} // namespace

std::optional<PromoGameDataCollection> PromoFeed::ReadGames(std::string_view text, std::string_view source)
{
    // Set inside the callback, read after Parse returns. A feed without promoGameData, or with an
    // empty list, gives an empty collection; one where it is a string clears this flag and gives
    // none.
    bool listed = true;
    auto feed = JsonFields::Parse<PromoGameDataCollection>(text, Source(source), "PromoGameDataCollection",
        [&listed, text](const JsonFields& fields, PromoGameDataCollection& read) {
            fields.ReadRecords("promoGameData", read.promoGameData, ReadGame);
            // A feed whose list is of the wrong type is no feed: the games it would clear stay.
            listed = !fields.Has("promoGameData") || !read.promoGameData.empty() ||
                     HoldsList(text);
        });
    if (feed && !listed) {
        engine::Log::Error(Source(source) + ": promoGameData is no list of games; nothing changes");
        return std::nullopt;
    }
    return feed;
}

std::optional<GlobalGameData> PromoFeed::ReadGlobal(std::string_view text, std::string_view source)
{
    return JsonFields::Parse<GlobalGameData>(text, Source(source), "GlobalGameData",
        [](const JsonFields& fields, GlobalGameData& game) {
            fields.Read("folderName", game.folderName);
            fields.Read("appName", game.appName);
            fields.Read("largeImage", game.largeImage);
            fields.Read("iconImage", game.iconImage);
            fields.Read("iOSUrl", game.iOSUrl);
            fields.Read("androidUrl", game.androidUrl);
            fields.Read("iOSBundleId", game.iOSBundleId);
            fields.Read("androidBundleId", game.androidBundleId);
        });
}

} // namespace TXP
