#include "services/crosspromo/PromoFeed.h"

#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"

#include <nlohmann/json.hpp>

namespace TXP {

namespace {

using nlohmann::json;

class Fields {
public:
    Fields(const json& object, std::string where) : object(object), where(std::move(where)) {}

    void Text(const char* key, std::string& out) const
    {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            engine::Log::Warning(where + "." + key + " is not text; left empty");
    }

private:
    const json& object;
    std::string where;
};

std::optional<json> ParseObject(std::string_view text, std::string_view source)
{
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Log::Error("TXP: " + std::string(source) + " is no JSON object; kept what was loaded before");
        return std::nullopt;
    }
    return document;
}

PromoGameData ReadGame(const json& object, const std::string& where)
{
    PromoGameData game;
    const Fields fields(object, where);
    fields.Text("folderName", game.folderName);
    fields.Text("appName", game.appName);
    fields.Text("videoClip", game.videoClip);
    fields.Text("videoPreviewImage", game.videoPreviewImage);
    fields.Text("iconImage", game.iconImage);
    fields.Text("bannerImage", game.bannerImage);
    fields.Text("iOSUrl", game.iOSUrl);
    fields.Text("androidUrl", game.androidUrl);
    fields.Text("iOSBundleId", game.iOSBundleId);
    fields.Text("androidBundleId", game.androidBundleId);
    return game;
}

} // namespace

std::optional<PromoGameDataCollection> PromoFeed::ReadGames(std::string_view text, std::string_view source)
{
    return engine::NoThrow("TXP: " + std::string(source), [&]() -> std::optional<PromoGameDataCollection> {
        const auto document = ParseObject(text, source);
        if (!document)
            return std::nullopt;
        PromoGameDataCollection feed;
        const std::string where = "TXP: " + std::string(source) + ": promoGameData";
        const auto list = document->find("promoGameData");
        if (list == document->end() || list->is_null())
            return feed;
        if (!list->is_array()) {
            engine::Log::Warning(where + " is not a list; no games");
            return feed;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const json& entry = (*list)[i];
            const std::string record = where + "[" + std::to_string(i) + "]";
            if (entry.is_object())
                feed.promoGameData.push_back(ReadGame(entry, record));
            else
                engine::Log::Warning(record + " is not a record; skipped");
        }
        return feed;
    });
}

std::optional<GlobalGameData> PromoFeed::ReadGlobal(std::string_view text, std::string_view source)
{
    return engine::NoThrow("TXP: " + std::string(source), [&]() -> std::optional<GlobalGameData> {
        const auto document = ParseObject(text, source);
        if (!document)
            return std::nullopt;
        GlobalGameData game;
        const Fields fields(*document, "TXP: " + std::string(source) + ": global");
        fields.Text("folderName", game.folderName);
        fields.Text("appName", game.appName);
        fields.Text("largeImage", game.largeImage);
        fields.Text("iconImage", game.iconImage);
        fields.Text("iOSUrl", game.iOSUrl);
        fields.Text("androidUrl", game.androidUrl);
        fields.Text("iOSBundleId", game.iOSBundleId);
        fields.Text("androidBundleId", game.androidBundleId);
        return game;
    });
}

} // namespace TXP
