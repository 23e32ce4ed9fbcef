/*
 * Checks video playback on two levels. The decoder tests open fixture clips directly and check the
 * order, timing and colours of the pictures, the reasons given for refused files and the end of a
 * clip cut short. The player tests step a scene and read the picture index back from the player's
 * texture. Their fixture makes decoding run in place, so a number of steps maps to a known
 * picture; the last test turns threads back on.
 */
#include "TestRuntime.h"

#include "engine/base/Time.h"
#include "engine/platform/Worker.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

const std::filesystem::path Server = std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server/xpromo";
const std::filesystem::path Hostile = std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/hostile";

std::filesystem::path Clip(const std::string& game)
{
    return Server / game / "video" / (game + "_clip.webm");
}

// Every fixture clip's right quarter is a grey of 8 x the frame's index.
int MarkerOf(const std::vector<Rgba8>& pixels, int width)
{
    // Column 140 lies in the right quarter of a 160 wide picture. Adding 4 before dividing rounds
    // to the nearest index: greens of 116 to 123 give 15, so compression noise does not shift the
    // count.
    const Rgba8 p = pixels[size_t(45 * width + 140)];
    return (int(p.g) + 4) / 8;
}

struct ClipCase {
    const char* game;
    Rgba8 front; // the stripe along the picture's top
};

class VideoDecoding : public ::testing::TestWithParam<ClipCase> {};

TEST_P(VideoDecoding, ReadsEveryPictureInOrderBottomRowFirst)
{
    std::string reason;
    const auto decoder = VideoDecoder::Open(Clip(GetParam().game), reason);
    ASSERT_TRUE(decoder) << reason;
    EXPECT_EQ(decoder->Width(), 160);
    EXPECT_EQ(decoder->Height(), 90);
    EXPECT_NEAR(decoder->FrameInterval(), 1.0 / 15.0, 1e-6);
    int count = 0;
    // A null frame can mean the end of the clip or an error; the empty reason checked after the
    // loop shows that it was the end.
    while (const auto frame = decoder->Next(reason)) {
        ASSERT_EQ(frame->width, 160);
        ASSERT_EQ(frame->pixels.size(), size_t(160 * 90));
        EXPECT_EQ(MarkerOf(frame->pixels, 160), count);
        EXPECT_NEAR(frame->time, count / 15.0, 1e-3);
        // Rows count from the bottom, so row 85 of 90 is near the picture's top, inside the
        // stripe. The tolerance of 12 allows for lossy compression.
        const Rgba8 top = frame->pixels[size_t(85 * 160 + 40)];
        EXPECT_NEAR(top.r, GetParam().front.r, 12);
        EXPECT_NEAR(top.b, GetParam().front.b, 12);
        EXPECT_EQ(top.a, 255);
        ++count;
    }
    EXPECT_EQ(reason, "");
    EXPECT_EQ(count, 30);
    ASSERT_TRUE(decoder->Rewind(reason)) << reason;
    const auto first = decoder->Next(reason);
    ASSERT_TRUE(first);
    EXPECT_EQ(MarkerOf(first->pixels, 160), 0);
}

INSTANTIATE_TEST_SUITE_P(FixtureClips, VideoDecoding,
    ::testing::Values(ClipCase {"harbourlights", {240, 200, 60, 255}}, ClipCase {"mossgarden", {230, 220, 120, 255}}),
    [](const auto& param) { return std::string(param.param.game); });

struct RefusedCase {
    const char* file;
    const char* reason;
};

class VideoRefusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(VideoRefusals, NamesWhyAFileIsNoClip)
{
    std::string reason;
    EXPECT_FALSE(VideoDecoder::Open(Hostile / GetParam().file, reason));
    EXPECT_EQ(reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(HostileClips, VideoRefusals,
    ::testing::Values(RefusedCase {"matroska_clip.webm", "not a WebM file"},
        RefusedCase {"text_clip.webm", "not a WebM file"}, RefusedCase {"picture_clip.webm", "not a WebM file"},
        RefusedCase {"nowhere.webm", "no such file"}),
    [](const auto& param) {
        // The extension is cut off because GoogleTest allows no dots in test names.
        std::string name = param.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(VideoDecoderDamage, AClipCutShortEndsWithThePicturesItHolds)
{
    std::string reason;
    const auto decoder = VideoDecoder::Open(Hostile / "truncated_clip.webm", reason);
    ASSERT_TRUE(decoder) << reason;
    int count = 0;
    while (decoder->Next(reason))
        ++count;
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 30);
}

class VideoPlayers : public TestRuntime {
protected:
    // Decoding in place keeps every picture on the frame a test counts.
    VideoPlayers() { Worker::RefuseThreads(true); }

    // Built before the constructor's body and destroyed after the destructor's, so it covers both
    // Worker calls.
    Log::Capture quiet; // every job run in place says so
    ~VideoPlayers() override { Worker::Reset(); }

    VideoPlayer& MakePlayer(const std::string& url)
    {
        VideoPlayer& player = SceneObject::Create("Video").AddComponent<VideoPlayer>();
        player.SetUrl(url);
        return player;
    }

    int Marker(const VideoPlayer& player) const
    {
        return MarkerOf(player.Texture()->GetPixels32(), player.Texture()->Width());
    }
};

TEST_F(VideoPlayers, PreparesThenPlaysInRealTimeAndLoops)
{
    Time::timeScale = 0; // an advert holds the game; the clips go on
    VideoPlayer& player = MakePlayer("file://" + Clip("paperkites").string());
    player.Prepare();
    // Even when decoding in place, the result is taken up by the next Step and not by Prepare.
    EXPECT_FALSE(player.IsPrepared());
    Step();
    ASSERT_TRUE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Texture()->Width(), 160);
    EXPECT_EQ(Marker(player), 0);
    Step(30);
    EXPECT_EQ(Marker(player), 0);

    // Sixty steps make a second, which at 15 pictures a second is picture 15. After 150 steps the
    // 2 s clip is 0.5 s into its second round, so picture 7 or 8.
    player.Play();
    Step(60);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(Marker(player), 15, 1);
    Step(90); // 2.5 s: half a second into the second round
    EXPECT_NEAR(Marker(player), 7, 1);
    EXPECT_LT(player.Time(), 1.0);
}

TEST_F(VideoPlayers, WithoutLoopingStopsOnTheLastPicture)
{
    VideoPlayer& player = MakePlayer(Clip("tinrobots").string());
    player.isLooping = false;
    player.Play();
    // 2.5 s outlasts the 2 s clip. Ending by itself leaves the player prepared, unlike Stop, and
    // the count matches the clip's 30 pictures.
    Step(150);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_EQ(Marker(player), 29);
    EXPECT_EQ(player.FramesShown(), 30);
}

TEST_F(VideoPlayers, StopClosesTheClipAndKeepsThePicture)
{
    VideoPlayer& player = MakePlayer(Clip("nightowlpost").string());
    player.Play();
    Step(40);
    const int shown = Marker(player);
    EXPECT_GT(shown, 5);
    player.Stop();
    EXPECT_FALSE(player.IsPrepared());
    Step(20);
    EXPECT_EQ(Marker(player), shown);
    player.Play();
    Step();
    EXPECT_EQ(Marker(player), 0);
}

TEST_F(VideoPlayers, HidingTheObjectStopsIt)
{
    VideoPlayer& player = MakePlayer(Clip("harbourlights").string());
    player.Play();
    Step(5);
    // No Step follows, so deactivating has to stop the player within the call.
    player.Object().SetActive(false);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPrepared());
}

TEST_F(VideoPlayers, AnUnreadableSourceIsLoggedOnceAndLeavesTheTexture)
{
    const struct {
        std::string url;
        const char* reason;
    } cases[] = {
        {"https://apps.example.com/clip.webm", "only local files play"},
        {(Hostile / "matroska_clip.webm").string(), "not a WebM file"},
        {"file://" + (Hostile / "text_clip.webm").string(), "not a WebM file"},
    };
    for (const auto& c : cases) {
        // Each source gets a fresh capture, so its errors are counted alone. The ten steps show
        // that a failed player does not log again, and the unchanged version that the texture was
        // not updated.
        Log::Capture capture;
        VideoPlayer& player = MakePlayer(c.url);
        const uint64_t version = player.Texture()->Version();
        player.Play();
        Step(10);
        EXPECT_TRUE(player.HasFailed()) << c.url;
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.url;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Video " + c.url + ": " + c.reason)) << c.url;
        EXPECT_EQ(player.Texture()->Version(), version);
    }
}

TEST_F(VideoPlayers, OnItsOwnThreadShowsTheSamePictures)
{
    // Undoes the constructor's RefuseThreads. Settle comes before each Step so that the step
    // count, not the thread's speed, decides which picture is shown.
    Worker::Reset();
    VideoPlayer& player = MakePlayer(Clip("mossgarden").string());
    player.Play();
    for (int i = 0; i < 60; ++i) {
        player.Settle();
        Step();
    }
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(Marker(player), 15, 1);
}

} // namespace
