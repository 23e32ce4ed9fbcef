#pragma once

#include "services/crosspromo/PromoEvent.h"
#include "services/crosspromo/PromoFeed.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class CanvasRect;
class Texture;
class VideoPlayer;
} // namespace engine

namespace TXP {

class TolvoCrossPromo_FullScreenPromo;
class TolvoCrossPromo_Main;
class TolvoCrossPromo_MoreGames;
class TolvoCrossPromo_Single;

using engine::Rgba;
using engine::Vec2;

// The cross-promotion library's one component: the publisher's feed of other games and the global
// promotion, their media in the data folder's "crosspromo/" cache, the colour scheme and the screens'
// events. Without a feed address (the shipped default) it stays off: nothing is loaded or shown.
class TolvoCrossPromo : public engine::Component {
public:
    using PromoGameData = TXP::PromoGameData;
    using GlobalGameData = TXP::GlobalGameData;

    struct PromoGame {
        PromoGameData gameData;
        bool clipAvailable = false;
        bool iconImageAvailable = false;
        bool bannerImageAvailable = false;
        bool previewImageAvailable = false;
    };
    enum class AssetType { video, previewImage, bannerImage, iconImage, largeImage };
    enum class ColorType { primary, secondary, logo, text };

    static constexpr int MaxGames = 3;
    static constexpr std::string_view CacheFolder = "crosspromo";
    // Tries of each download, and the real seconds between two.
    static constexpr int Tries = 3;
    static constexpr float RetrySeconds = 30;
    static constexpr size_t MaxFeedBytes = size_t(1) << 20;
    static constexpr size_t MaxMediaBytes = size_t(16) << 20;
    static constexpr std::string_view LastShownGlobalPromoKey = "txp_lastShownGlobalPromo";

    // The feed address: filled at creation from the provider the host game sets.
    static inline std::string serverUrl;
    static void SetServerUrlProvider(std::function<std::string()> provider);
    static TolvoCrossPromo* Instance() { return instance; }
    // Forgets the address and the instance, so each test starts as a fresh run; the provider stays.
    static void Reset();

    std::string gameId = "globetrail";
    bool showLog = false;
    bool testCrossPromo = false;

    std::vector<PromoGame> promoGames;
    std::optional<GlobalGameData> globalPromoGame;

    // The screens, set in the scene.
    engine::Handle<TolvoCrossPromo_Main> mainScreen;
    engine::Handle<TolvoCrossPromo_Single> singleScreen;
    engine::Handle<TolvoCrossPromo_MoreGames> moreGamesScreen;
    engine::Handle<TolvoCrossPromo_FullScreenPromo> fullscreenPromo;

    Rgba primary {0.724f, 0.922f, 0.99f, 1};
    Rgba secondary {0.819f, 0.957f, 1, 1};
    Rgba logo {0.307f, 0.387f, 0.415f, 1};
    Rgba text {1, 1, 1, 1};
    PromoEvent<> colorsChanged;

    PromoEvent<> drawerRequested {"Drawer_Requested"};
    PromoEvent<int> drawerShown {"Drawer_Shown"};
    PromoEvent<const std::string&> drawerClicked {"Drawer_Clicked"};
    PromoEvent<> drawerMoreGamesClicked {"Drawer_MoreGamesClicked"};
    PromoEvent<> drawerClosed {"Drawer_Closed"};
    PromoEvent<> moreGamesRequested {"MoreGames_Requested"};
    PromoEvent<> moreGamesShown {"MoreGames_Shown"};
    PromoEvent<const std::string&> moreGamesClicked {"MoreGames_Clicked"};
    PromoEvent<> moreGamesClosed {"MoreGames_Closed"};
    PromoEvent<> singleRequested {"Single_Requested"};
    PromoEvent<const std::string&> singleShown;
    PromoEvent<> singleClosed;
    PromoEvent<const std::string&> interstitialAvailable {"Interstitial_Available"};
    PromoEvent<const std::string&> interstitialShown {"Interstitial_Shown"};
    PromoEvent<const std::string&> interstitialClicked {"Interstitial_Clicked"};
    PromoEvent<const std::string&> interstitialClosed {"Interstitial_Closed"};

    bool disablePlugin() const { return pluginDisabled; }
    void disablePlugin(bool value);
    // On: neither disabled by the scene nor without a usable feed address.
    bool IsEnabled() const { return !pluginDisabled && online; }

    bool ShowDrawer(float transitionTime);
    bool HideDrawer(float transitionTime);
    void ShowMoreGames(float transitionDuration);
    bool ShowSingleGame(float transitionTime, Vec2 offsetFromScreenCenter, float rotation);
    bool HideSingleGame(float transitionTime);
    void ShowFullscreenPromo();
    void SetDrawerOverrideRect(engine::CanvasRect* overrideRect);

    void SetColorConfiguration(Rgba primaryColor, Rgba secondaryColor, Rgba logoColor, Rgba textColor);
    Rgba GetColor(ColorType type) const;

    // The games whose clip is on disk, in feed order, cut at random down to amount.
    std::vector<PromoGameData> GetPromoGames(int amount) const;
    // Up to ten random picks for a game whose clip is on disk.
    std::optional<PromoGameData> GetPromoGame() const;

    // A cached file's picture, given to the callback with the file's name as its id, from the next frame
    // on; an empty name answers at once with none. A file that does not load is logged and not answered.
    using ImageCallback = std::function<void(std::shared_ptr<engine::Texture>, const std::string& id)>;
    void GetImage(const std::string& imageName, ImageCallback callback);
    void GetSprite(const std::string& spriteName, ImageCallback callback) { GetImage(spriteName, std::move(callback)); }
    // Sets the player's source, prepares it and plays once it is prepared.
    void PlayVideo(engine::VideoPlayer& player, std::string videoUrl);
    // The file address of a cached media file.
    static std::string FileAddress(std::string_view mediaName);

    void OnClickedGame(const PromoGameData& game);
    void OnClickedMoreGames();
    void OnClickedFullscreenPromo();

    // Reads a feed's text into the games (or the global promotion) and looks for their media. Text that
    // is no feed is logged and changes nothing.
    bool SetupPromoGames(std::string_view json, std::string_view source);
    bool SetupGlobalPromo(std::string_view json, std::string_view source);

    // The cache file of a media name; none, logged, for a name that cannot be a plain file of it.
    std::optional<std::filesystem::path> MediaPath(std::string_view assetName) const;
    static std::filesystem::path CachePath(std::string_view fileName);

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnCreate() override;
    void OnRemoved() override;
    // Steps each screen that is open or still in its transition, in the order drawer, list, single
    // element, interstitial.
    void Tick() override;

private:
    void Info(const std::string& message) const;
    void FetchIfNotOnDisk(const std::string& assetName, AssetType type, int game);
    void SetAssetAvailability(AssetType type, int game, bool available);
    // Each flag from the cache folder as it is now: a download may serve a game set up since it began.
    void RefreshAvailability();
    bool IsOnDisk(std::string_view assetName) const;
    engine::Sequence DownloadFeed(std::string url, bool global);
    engine::Sequence LoadImage(std::string imageName, ImageCallback callback);
    engine::Sequence Sequence_PlayVideo(engine::Handle<engine::VideoPlayer> player, std::string videoUrl);
    void DeactivateScreens();
    engine::Sequence DownloadAsset(std::string assetName, std::string url, AssetType type);
    // Writes a whole download under a temporary name, keeps it only when it decodes as its kind.
    bool StoreAsset(const std::string& assetName, AssetType type, const std::string& bytes) const;

    static inline TolvoCrossPromo* instance = nullptr;
    static inline std::function<std::string()> serverUrlProvider;

    bool pluginDisabled = false;
    bool online = false;
    // Media being fetched: the second set-up at start-up asks for the same files again.
    std::set<std::string> downloading;
};

std::string_view AssetTypeName(TolvoCrossPromo::AssetType type);

} // namespace TXP
