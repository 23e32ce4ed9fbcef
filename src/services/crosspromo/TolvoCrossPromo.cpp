/*
 * Fetches the promotion feeds and their media, keeps them in a disk cache and opens the screens
 * that show them. OnCreate loads the cached game list, then starts both feed downloads; each feed
 * passes through its set-up method to FetchIfNotOnDisk, which starts DownloadAsset for what is
 * missing. StoreAsset checks the bytes, and RefreshAvailability then updates the flags that decide
 * what the show methods may use. The waiting work runs as sequences, so the game list can be
 * replaced while a media download is under way.
 */
#include "services/crosspromo/TolvoCrossPromo.h"

#include "services/crosspromo/CanvasHelper.h"
#include "services/crosspromo/PromoAddresses.h"
#include "services/crosspromo/TolvoCrossPromo_FullScreenPromo.h"
#include "services/crosspromo/TolvoCrossPromo_Main.h"
#include "services/crosspromo/TolvoCrossPromo_MoreGames.h"
#include "services/crosspromo/TolvoCrossPromo_Single.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PlatformStore.h"
#include "engine/render/FileTexture.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasRect.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

namespace TXP {

namespace {

// Takes the place of an index into promoGames where a media file belongs to the global promotion.
constexpr int GlobalGame = -1;
constexpr float ClickTransition = 0.2f;
constexpr float GlobalPromoTransition = 0.1f;

// False for a handle with no live screen, which is what lets Tick use the handle directly
// afterwards. The transition counts as well as the active flag, so a screen in motion still gets
// its steps.
template <class Screen>
bool IsOpenOrMoving(const engine::Handle<Screen>& screen)
{
    const Screen* live = screen.Get();
    return live && (live->Object().ActiveSelf() || live->IsIntransition());
}

template <class Screen>
void SetScreenActive(const engine::Handle<Screen>& screen, bool active)
{
    if (Screen* live = screen.Get())
        live->Object().SetActive(active);
}

} // namespace

// The return after the switch answers for a value outside the enum, so each path gives a name for
// the log.
std::string_view AssetTypeName(TolvoCrossPromo::AssetType type)
{
    switch (type) {
    case TolvoCrossPromo::AssetType::video: return "video";
    case TolvoCrossPromo::AssetType::previewImage: return "previewImage";
    case TolvoCrossPromo::AssetType::bannerImage: return "bannerImage";
    case TolvoCrossPromo::AssetType::iconImage: return "iconImage";
    case TolvoCrossPromo::AssetType::largeImage: return "largeImage";
    }
    return "asset";
}

void TolvoCrossPromo::SetServerUrlProvider(std::function<std::string()> provider)
{
    serverUrlProvider = std::move(provider);
}

void TolvoCrossPromo::Reset()
{
    serverUrl.clear();
    instance = nullptr;
    CanvasHelper::Reset();
}

std::filesystem::path TolvoCrossPromo::CachePath(std::string_view fileName)
{
    return engine::FileSystem::DataFolder() / CacheFolder / fileName;
}

void TolvoCrossPromo::ReadFields(engine::FieldReader& fields)
{
    Component::ReadFields(fields);
    fields.Read("gameId", gameId);
    fields.Read("showLog", showLog);
    fields.Read("pluginDisabled", pluginDisabled);
    fields.Read("testCrossPromo", testCrossPromo);
    fields.Ref("mainScreen", mainScreen);
    fields.Ref("singleScreen", singleScreen);
    fields.Ref("moreGamesScreen", moreGamesScreen);
    fields.Ref("fullscreenPromo", fullscreenPromo);
}

void TolvoCrossPromo::DeactivateScreens()
{
    SetScreenActive(mainScreen, false);
    SetScreenActive(singleScreen, false);
    SetScreenActive(moreGamesScreen, false);
    SetScreenActive(fullscreenPromo, false);
}

void TolvoCrossPromo::Tick()
{
    const float seconds = engine::Time::realDeltaTime;
    if (IsOpenOrMoving(mainScreen))
        mainScreen->Step(seconds);
    if (IsOpenOrMoving(moreGamesScreen))
        moreGamesScreen->Step(seconds);
    if (IsOpenOrMoving(singleScreen))
        singleScreen->Step(seconds);
    if (IsOpenOrMoving(fullscreenPromo))
        fullscreenPromo->Step(seconds);
}

void TolvoCrossPromo::OnCreate()
{
    instance = this;
    DeactivateScreens();
    // Done before the early returns, because gameId is used even while the library is off: media
    // names are checked against it, and SetupGlobalPromo compares it with the promoted folder.
    gameId = testCrossPromo ? "test" : PromoAddresses::Normalise(gameId);
    if (pluginDisabled)
        return;
    if (serverUrlProvider)
        serverUrl = serverUrlProvider();
    if (serverUrl.empty()) {
        engine::Log::Message("TXP: no cross-promotion feed address; the library stays off");
        return;
    }
    if (!PromoAddresses::IsServerUrl(serverUrl)) {
        engine::Log::Error("TXP: the feed address " + serverUrl +
                           " is not https or does not end in \"xpromo/\"; the library stays off");
        return;
    }
    // Must be set before the cached list is read: FetchIfNotOnDisk starts downloads only while
    // this is true, so media missing from the cache would otherwise not be requested by that first
    // set-up.
    online = true;
    std::error_code error;
    // An empty name gives the cache folder itself. The error_code overload reports a file system
    // failure without throwing, and start-up goes on without a cache.
    std::filesystem::create_directories(CachePath(""), error);
    // The cached list serves until the download replaces it, and stays in use when the download
    // fails or does not parse.
    const auto cached = engine::FileSystem::ReadAllText(CachePath(gameId + ".json"));
    if (cached) {
        Info("TXP: Json exists, loading from disk");
        SetupPromoGames(*cached, gameId + ".json");
    }
    StartSequence(DownloadFeed(PromoAddresses::GameFeed(serverUrl, gameId), false));
    StartSequence(DownloadFeed(PromoAddresses::GlobalFeed(serverUrl, testCrossPromo), true));
}

// The address is taken by value because the sequence outlives the call that starts it; a reference
// to the caller's temporary string would dangle after the first wait.
engine::Sequence TolvoCrossPromo::DownloadFeed(std::string url, bool global)
{
    const std::string file = global ? "global.json" : gameId + ".json";
    const std::string what = global ? "Global Json" : "Json";
    const std::string retrying = global ? "TXP: Retrying global json download in 30 seconds"
                                        : "TXP: Retrying json download in 30 seconds";
    engine::WebRequestOptions options;
    options.maxBodyBytes = MaxFeedBytes;
    // Three tries at most, so two waits of 30 seconds between them. Only a failed request is tried
    // again: a response that arrives but is no feed ends the sequence at once, leaving the earlier
    // data and cache file alone.
    for (int attempt = 1;; ++attempt) {
        const auto request = engine::WebRequest::GetText(url, options);
        // The request is a local of the sequence and lives on across the wait, so the condition
        // may hold a reference to it.
        co_await engine::wait::Until {[&request] { return request->IsDone(); }};
        const engine::WebResponse& response = request->Response();
        if (response.Ok()) {
            // Parsed before it is cached: a bad download never replaces a good cache.
            const bool good = global ? SetupGlobalPromo(response.body, file) : SetupPromoGames(response.body, file);
            if (good)
                engine::FileSystem::WriteAllText(CachePath(file), response.body);
            co_return;
        }
        engine::Log::Error("TXP: " + what + " download error: " + response.error);
        if (attempt >= Tries)
            co_return;
        Info(retrying);
        co_await engine::wait::RealSeconds {RetrySeconds};
    }
}

void TolvoCrossPromo::OnRemoved()
{
    // Another component may have taken over the static pointer since; removing this one must not
    // clear that one's entry.
    if (instance == this)
        instance = nullptr;
}

void TolvoCrossPromo::Info(const std::string& message) const
{
    if (showLog)
        engine::Log::Message(message);
}

bool TolvoCrossPromo::SetupPromoGames(std::string_view json, std::string_view source)
{
    const auto feed = PromoFeed::ReadGames(json, source);
    if (!feed)
        return false;
    // A feed of five games keeps the first three. An empty list is a valid feed and clears the
    // games.
    const size_t count = std::min(feed->promoGameData.size(), size_t(MaxGames));
    // The whole list is in place before the first fetch, because FetchIfNotOnDisk reads the folder
    // name and writes the flags through the index. All flags start again as false and are set from
    // the disk below.
    promoGames.assign(count, PromoGame {});
    for (size_t i = 0; i < count; ++i)
        promoGames[i].gameData = feed->promoGameData[i];
    for (int i = 0; i < int(count); ++i) {
        const PromoGameData& game = promoGames[size_t(i)].gameData;
        FetchIfNotOnDisk(game.videoClip, AssetType::video, i);
        FetchIfNotOnDisk(game.bannerImage, AssetType::bannerImage, i);
        FetchIfNotOnDisk(game.iconImage, AssetType::iconImage, i);
        FetchIfNotOnDisk(game.videoPreviewImage, AssetType::previewImage, i);
    }
    return true;
}

bool TolvoCrossPromo::SetupGlobalPromo(std::string_view json, std::string_view source)
{
    auto global = PromoFeed::ReadGlobal(json, source);
    if (!global)
        return false;
    globalPromoGame = std::move(*global);
    // Compares with the folder name that ShowFullscreenPromo stored, so the same promotion stays
    // hidden in later runs until the feed names another folder.
    globalPromoGame->shownToPlayer =
        engine::PlatformStore::GetString(LastShownGlobalPromoKey) == globalPromoGame->folderName;
    // A game never promotes itself.
    if (PromoAddresses::Normalise(globalPromoGame->folderName) == gameId)
        globalPromoGame->shownToPlayer = true;
    // A promotion that will not be shown needs no media: its two flags stay false and nothing is
    // downloaded for it.
    if (!globalPromoGame->shownToPlayer) {
        FetchIfNotOnDisk(globalPromoGame->largeImage, AssetType::largeImage, GlobalGame);
        FetchIfNotOnDisk(globalPromoGame->iconImage, AssetType::iconImage, GlobalGame);
    }
    return true;
}

std::optional<std::filesystem::path> TolvoCrossPromo::MediaPath(std::string_view assetName) const
{
    if (!PromoAddresses::IsSafeMediaName(assetName, gameId)) {
        engine::Log::Error("TXP: refused the media name \"" + std::string(assetName) +
                           "\": only letters, digits, '.', '_' and '-', no leading dot, no feed's name");
        return std::nullopt;
    }
    return CachePath(assetName);
}

// Ends in one of three ways: a refused name leaves the flag false, a file already on disk sets it
// true, and a missing file leaves it false until a download has been stored. The global promotion
// or the indexed game must already be filled in.
void TolvoCrossPromo::FetchIfNotOnDisk(const std::string& assetName, AssetType type, int game)
{
    const std::string kind(AssetTypeName(type));
    const auto path = MediaPath(assetName);
    if (!path) {
        SetAssetAvailability(type, game, false);
        return;
    }
    if (engine::FileSystem::Exists(*path)) {
        Info("TXP: " + kind + " already exists, " + assetName);
        SetAssetAvailability(type, game, true);
        return;
    }
    Info("TXP: Downloading " + kind + ", " + assetName);
    SetAssetAvailability(type, game, false);
    // Off, the library fetches nothing: a feed set up by hand only finds what is on disk.
    if (online && downloading.insert(assetName).second) {
        // The folder is part of the address only. In the cache and in the downloading set a file
        // goes by its bare name, so if two games both name icon.png, the first starts the download
        // and the second finds the name already inserted.
        const std::string folder = game == GlobalGame ? globalPromoGame->folderName
                                                      : promoGames[size_t(game)].gameData.folderName;
        const std::string url = type == AssetType::video ? PromoAddresses::Video(serverUrl, folder, assetName)
                                                         : PromoAddresses::Image(serverUrl, folder, assetName);
        StartSequence(DownloadAsset(assetName, url, type));
    }
}

// Carries no game index, since the list may have been replaced by the time the bytes arrive. The
// name alone is enough: once the file is stored, the flags of all current games are worked out
// again from the disk.
engine::Sequence TolvoCrossPromo::DownloadAsset(std::string assetName, std::string url, AssetType type)
{
    engine::WebRequestOptions options;
    options.maxBodyBytes = MaxMediaBytes;
    for (int attempt = 1;; ++attempt) {
        const auto request = engine::WebRequest::GetBytes(url, options);
        co_await engine::wait::Until {[&request] { return request->IsDone(); }};
        const engine::WebResponse& response = request->Response();
        if (response.Ok()) {
            if (StoreAsset(assetName, type, response.body))
                RefreshAvailability();
            // Leaves the loop instead of the sequence, so the erase below still runs. Bytes that
            // arrive but do not decode are not requested again here.
            break;
        }
        engine::Log::Error("TXP: Asset download error: " + response.error);
        if (attempt >= Tries)
            break;
        Info("TXP: Retrying asset download in 30 seconds");
        co_await engine::wait::RealSeconds {RetrySeconds};
    }
    // Reached after success, refusal and the last failed try alike. Without it the name would stay
    // marked as being fetched, and a later set-up could not request the file again.
    downloading.erase(assetName);
}

bool TolvoCrossPromo::StoreAsset(const std::string& assetName, AssetType type, const std::string& bytes) const
{
    const std::filesystem::path target = CachePath(assetName);
    // A leading dot is no media name, so no feed can name the file being checked.
    const std::filesystem::path partial = CachePath("." + assetName + ".download");
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (!engine::FileSystem::WriteAllText(partial, bytes))
        return false;
    std::string reason;
    // The video decoder opens the file just written, while the image decoder works on the bytes in
    // memory. Either one failing fills the reason for the log.
    const bool decodes = type == AssetType::video ? engine::VideoDecoder::Open(partial, reason) != nullptr
                                                  : engine::ImageDecoder::Decode(bytes, reason).has_value();
    if (!decodes) {
        engine::Log::Error("TXP: " + std::string(AssetTypeName(type)) + " " + assetName + " does not decode (" +
                           reason + "); not kept");
        engine::FileSystem::Delete(partial);
        return false;
    }
    // The final name appears only after the check has passed. The rest of the class relies on
    // this, as it takes a file's existence to mean that it can be used.
    return engine::FileSystem::Move(partial, target);
}

bool TolvoCrossPromo::IsOnDisk(std::string_view assetName) const
{
    // Makes the same name check as MediaPath but without its log line, since a refresh asks about
    // every media name again and would repeat each refusal.
    return PromoAddresses::IsSafeMediaName(assetName, gameId) && engine::FileSystem::Exists(CachePath(assetName));
}

void TolvoCrossPromo::RefreshAvailability()
{
    for (PromoGame& game : promoGames) {
        game.clipAvailable = IsOnDisk(game.gameData.videoClip);
        game.bannerImageAvailable = IsOnDisk(game.gameData.bannerImage);
        game.iconImageAvailable = IsOnDisk(game.gameData.iconImage);
        game.previewImageAvailable = IsOnDisk(game.gameData.videoPreviewImage);
    }
    if (globalPromoGame) {
        globalPromoGame->largeImageAvailable = IsOnDisk(globalPromoGame->largeImage);
        globalPromoGame->iconImageAvailable = IsOnDisk(globalPromoGame->iconImage);
    }
}

void TolvoCrossPromo::SetAssetAvailability(AssetType type, int game, bool available)
{
    // The global promotion has only the large image and the icon; other kinds are ignored for it.
    if (game == GlobalGame) {
        if (!globalPromoGame)
            return;
        if (type == AssetType::largeImage)
            globalPromoGame->largeImageAvailable = available;
        else if (type == AssetType::iconImage)
            globalPromoGame->iconImageAvailable = available;
        return;
    }
    // An index outside the current list is dropped instead of writing past the end of the vector.
    if (game < 0 || game >= int(promoGames.size()))
        return;
    PromoGame& entry = promoGames[size_t(game)];
    switch (type) {
    case AssetType::video: entry.clipAvailable = available; break;
    case AssetType::previewImage: entry.previewImageAvailable = available; break;
    case AssetType::bannerImage: entry.bannerImageAvailable = available; break;
    case AssetType::iconImage: entry.iconImageAvailable = available; break;
    // Only the global promotion has a large image, so a listed game has no flag for it.
    case AssetType::largeImage: break;
    }
}

std::vector<TolvoCrossPromo::PromoGameData> TolvoCrossPromo::GetPromoGames(int amount) const
{
    std::vector<PromoGameData> games;
    for (const PromoGame& game : promoGames)
        if (game.clipAvailable)
            games.push_back(game.gameData);
    // Erases one random entry at a time, so the rest keep their feed order: three games with an
    // amount of 2 lose one. A negative amount counts as 0 and empties the list. Range has to leave
    // out its upper bound, as the result is used as an index.
    while (int(games.size()) > std::max(amount, 0))
        games.erase(games.begin() + engine::Random::Range(0, int(games.size())));
    return games;
}

std::optional<TolvoCrossPromo::PromoGameData> TolvoCrossPromo::GetPromoGame() const
{
    if (promoGames.empty())
        return std::nullopt;
    // Picks may repeat, so the result can be empty although a clip is ready. With one playable
    // game in three and even picks, all ten miss about 1.7 percent of the time; callers must
    // handle having no game.
    for (int pick = 0; pick < 10; ++pick) {
        const PromoGame& game = promoGames[size_t(engine::Random::Range(0, int(promoGames.size())))];
        if (game.clipAvailable)
            return game.gameData;
    }
    return std::nullopt;
}

// The hides go straight to the screens with a length of 0, and Tick does not look at
// pluginDisabled, so a closing begun here can still finish. Passing false only clears the flag:
// online is set in OnCreate alone, so a component created while disabled stays off for IsEnabled.
void TolvoCrossPromo::disablePlugin(bool value)
{
    if (value) {
        if (TolvoCrossPromo_Main* drawer = mainScreen.Get(); drawer && drawer->IsActive())
            drawer->HideDrawer(0);
        if (TolvoCrossPromo_Single* single = singleScreen.Get(); single && single->IsActive())
            single->HideSingleGameElement(0);
        if (TolvoCrossPromo_FullScreenPromo* promo = fullscreenPromo.Get(); promo && promo->IsActive())
            promo->HideFullscreenPromo(0);
    }
    pluginDisabled = value;
}

bool TolvoCrossPromo::ShowDrawer(float transitionTime)
{
    if (!IsEnabled())
        return false;
    // Raised before the checks below, so a request is reported even when there is no drawer or no
    // playable game and the result is false.
    drawerRequested.Raise();
    TolvoCrossPromo_Main* drawer = mainScreen.Get();
    if (!drawer) {
        engine::Log::Warning("TolvoCrossPromo: Drawer not assigned!");
        return false;
    }
    const auto games = GetPromoGames(MaxGames);
    if (games.empty())
        return false;
    drawer->Object().SetActive(true);
    drawer->ShowDrawer(transitionTime);
    drawer->Setup(games);
    return true;
}

// True means that a hide was started, not that the drawer has gone; a drawer that is not active
// gives false.
bool TolvoCrossPromo::HideDrawer(float transitionTime)
{
    if (!IsEnabled())
        return false;
    TolvoCrossPromo_Main* drawer = mainScreen.Get();
    if (!drawer) {
        engine::Log::Warning("TolvoCrossPromo: Drawer not assigned!");
        return false;
    }
    if (!drawer->IsActive())
        return false;
    drawer->HideDrawer(transitionTime);
    return true;
}

void TolvoCrossPromo::ShowMoreGames(float transitionDuration)
{
    // Also without a feed address: the list then shows its no-connection panel.
    TolvoCrossPromo_MoreGames* list = moreGamesScreen.Get();
    if (pluginDisabled || !list)
        return;
    list->Object().SetActive(true);
    // Passes the whole list with its availability flags, unlike the drawer, which gets only the
    // games whose clip is on disk.
    list->MoveIn(transitionDuration, promoGames);
}

bool TolvoCrossPromo::ShowSingleGame(float transitionTime, Vec2 offsetFromScreenCenter, float rotation)
{
    if (!IsEnabled())
        return false;
    singleRequested.Raise();
    const auto game = GetPromoGame();
    TolvoCrossPromo_Single* single = singleScreen.Get();
    // The request has already been reported by now. A false result leaves the screen untouched,
    // whether the game or the screen is missing.
    if (!game || !single)
        return false;
    single->Object().SetActive(true);
    single->ShowSingleGameElement(transitionTime, offsetFromScreenCenter, rotation, *game);
    return true;
}

bool TolvoCrossPromo::HideSingleGame(float transitionTime)
{
    TolvoCrossPromo_Single* single = singleScreen.Get();
    if (!IsEnabled() || !single || !single->IsActive())
        return false;
    single->HideSingleGameElement(transitionTime);
    return true;
}

void TolvoCrossPromo::ShowFullscreenPromo()
{
    // Both images must be on disk, so a call made while they are still downloading does nothing
    // and leaves the promotion unshown for a later call.
    if (!IsEnabled() || !globalPromoGame || !globalPromoGame->largeImageAvailable ||
        !globalPromoGame->iconImageAvailable || globalPromoGame->shownToPlayer)
        return;
    TolvoCrossPromo_FullScreenPromo* promo = fullscreenPromo.Get();
    if (!promo)
        return;
    interstitialAvailable.Raise(globalPromoGame->androidBundleId);
    // Marked in memory for this run and stored for SetupGlobalPromo to compare in later ones. Both
    // come after the screen check, so a missing screen does not use up the promotion.
    globalPromoGame->shownToPlayer = true;
    engine::PlatformStore::SetString(LastShownGlobalPromoKey, globalPromoGame->folderName);
    promo->Object().SetActive(true);
    promo->ShowFullscreenPromo(GlobalPromoTransition, *globalPromoGame);
}

void TolvoCrossPromo::SetDrawerOverrideRect(engine::CanvasRect* overrideRect)
{
    if (TolvoCrossPromo_Main* drawer = mainScreen.Get())
        drawer->overrideMenuRect = engine::Handle<engine::CanvasRect>(overrideRect);
}

std::string TolvoCrossPromo::FileAddress(std::string_view mediaName)
{
    return "file://" + CachePath(mediaName).string();
}

void TolvoCrossPromo::GetImage(const std::string& imageName, ImageCallback callback)
{
    if (imageName.empty()) {
        callback(nullptr, "");
        return;
    }
    StartSequence(LoadImage(imageName, std::move(callback)));
}

engine::Sequence TolvoCrossPromo::LoadImage(std::string imageName, ImageCallback callback)
{
    co_await engine::wait::NextFrame {};
    // Called for its check and its log line only; the address is built from the name below. The
    // sequence then ends without running the callback.
    if (!MediaPath(imageName))
        co_return;
    std::string error;
    auto texture = engine::FileTexture::Load(FileAddress(imageName), error);
    if (!texture) {
        engine::Log::Error("TXP: " + error);
        co_return;
    }
    callback(std::move(texture), imageName);
}

void TolvoCrossPromo::PlayVideo(engine::VideoPlayer& player, std::string videoUrl)
{
    StartSequence(Sequence_PlayVideo(engine::Handle<engine::VideoPlayer>(&player), std::move(videoUrl)));
}

engine::Sequence TolvoCrossPromo::Sequence_PlayVideo(engine::Handle<engine::VideoPlayer> player, std::string videoUrl)
{
    if (!player)
        co_return;
    player->SetUrl(std::move(videoUrl));
    player->Prepare();
    // The player can be removed during the wait, so the handle is tested each time. A removed or
    // failed player also ends the wait, which would otherwise never finish, and the test is made
    // again before playing.
    co_await engine::wait::Until {[&player] { return !player || player->IsPrepared() || player->HasFailed(); }};
    if (player && player->IsPrepared())
        player->Play();
}

void TolvoCrossPromo::SetColorConfiguration(Rgba primaryColor, Rgba secondaryColor, Rgba logoColor, Rgba textColor)
{
    primary = primaryColor;
    secondary = secondaryColor;
    logo = logoColor;
    text = textColor;
    // Raised after all four colours are set, so a subscriber that calls GetColor sees the new
    // scheme whole.
    colorsChanged.Raise();
}

Rgba TolvoCrossPromo::GetColor(ColorType type) const
{
    switch (type) {
    case ColorType::primary: return primary;
    case ColorType::secondary: return secondary;
    case ColorType::logo: return logo;
    // Text shares the final return, which also answers for a value outside the enum.
    case ColorType::text: break;
    }
    return text;
}

void TolvoCrossPromo::OnClickedGame(const PromoGameData& game)
{
    // The address comes from the downloaded feed, so it has to pass this check before it is handed
    // to the system; a refused one is logged and nothing opens.
    if (!PromoAddresses::IsOpenable(game.androidUrl)) {
        engine::Log::Error("TXP: refused to open \"" + game.androidUrl + "\" of " + game.appName + ": not https");
        return;
    }
    engine::LinkOpener::Open(game.androidUrl);
}

void TolvoCrossPromo::OnClickedMoreGames()
{
    moreGamesRequested.Raise();
    ShowMoreGames(ClickTransition);
}

void TolvoCrossPromo::OnClickedFullscreenPromo()
{
    if (!globalPromoGame)
        return;
    // Raised before the address is checked, so the click is reported even when the link is then
    // refused.
    interstitialClicked.Raise(globalPromoGame->androidBundleId);
    if (PromoAddresses::IsOpenable(globalPromoGame->androidUrl))
        engine::LinkOpener::Open(globalPromoGame->androidUrl);
    else
        engine::Log::Error("TXP: refused to open \"" + globalPromoGame->androidUrl + "\" of " +
                           globalPromoGame->appName + ": not https");
}

} // namespace TXP
