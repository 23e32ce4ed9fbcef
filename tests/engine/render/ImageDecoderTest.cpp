/*
 * Feeds picture files to the texture loader and checks what is refused, in which row order pixels
 * arrive and what the header alone tells. A refused picture gives the shared placeholder and one
 * error with its path and reason. Bounds are read without decoding, yet under the same size
 * limits.
 */
#include "TestRuntime.h"

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <string>

using namespace engine;

namespace {

class Pictures : public TestRuntime {
protected:
    Pictures() { Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine/render"); }
    ~Pictures() override { Texture::Reset(); }
};

TEST_F(Pictures, HostilePicturesAreRefusedWithAnErrorNamingTheFile)
{
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"wide.png", "9000 x 1 pixels, over 8192 pixels a side"},
        {"huge.png", "5000 x 5000 pixels, over 64 MB decoded"},
        {"truncated.png", "read beyond end of data"},
        {"wide.jpg", "60000 x 8 pixels, over 8192 pixels a side"},
        {"huge.jpg", "8000 x 8000 pixels, over 64 MB decoded"},
        {"bad_table.jpg", "Premature end of JPEG file"},
        {"many_scans.jpg", "more than 500 scans"},
        {"claims.bmp", "not a PNG or JPEG picture"},
        {"claims.gif", "not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("textures/hostile/") + c.file;
        Log::Capture cap;
        const auto texture = Texture::Load(path);
        EXPECT_EQ(texture, Texture::Missing()) << c.file;
        ASSERT_EQ(cap.Count(LogLevel::Error), 1) << c.file;
        EXPECT_TRUE(cap.Contains(LogLevel::Error, path)) << c.file;
        EXPECT_TRUE(cap.Contains(LogLevel::Error, c.reason)) << c.file << ": " << cap.Lines()[0].text;
    }
}

TEST_F(Pictures, JpegRowsArriveBottomFirst)
{
    // Generated 8 x 16: a white block above a black one.
    const auto texture = Texture::Find("textures/two_blocks");
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->Width(), 8);
    ASSERT_EQ(texture->Height(), 16);
    // The first pixel belongs to the bottom row, so it is from the black block.
    EXPECT_EQ(texture->GetPixels32().front(), (Rgba8 {0, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixels32().back(), (Rgba8 {255, 255, 255, 255}));
}

TEST_F(Pictures, BoundsComeFromTheHeaderWithinTheLimits)
{
    const auto read = [](const std::string& path) {
        return Image::ReadBounds(*FileSystem::ReadAllBytes(*Resources::Locate(path)));
    };
    const auto corners = read("textures/corners.png");
    ASSERT_TRUE(corners);
    EXPECT_EQ(corners->width, 2);
    EXPECT_EQ(corners->height, 2);
    // Its header gives a width of 8, so the bounds are read although decoding the same file fails
    // on its number of scans.
    ASSERT_TRUE(read("textures/hostile/many_scans.jpg")) << "the header alone is sound";
    EXPECT_EQ(read("textures/hostile/many_scans.jpg")->width, 8);
    EXPECT_FALSE(read("textures/hostile/huge.png"));
    EXPECT_FALSE(read("textures/hostile/claims.gif"));
}

} // namespace
