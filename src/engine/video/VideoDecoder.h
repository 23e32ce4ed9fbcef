#pragma once

#include "engine/base/Math.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One decoded picture of a clip: RGBA8, bottom row first (as Image), and when it is due.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;
    double time = 0;
};

// Reads the pictures of a WebM clip with one VP8 or VP9 stream, from a local file only (no other
// protocol, no other container or codec, no sound), at most MaxWidth x MaxHeight. Anything else is
// refused with a reason, and a damaged stream ends with one, never with a throw.
class VideoDecoder {
public:
    static constexpr int MaxWidth = 1920;
    static constexpr int MaxHeight = 1080;

    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string& reason);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int Width() const;
    int Height() const;
    // Seconds between frames as the stream declares them (1/30 when it does not).
    double FrameInterval() const { return interval; }

    // The next picture; none at the end of the clip, or on damage with the reason set.
    std::optional<VideoFrame> Next(std::string& reason);
    // Back to the first picture.
    bool Rewind(std::string& reason);

private:
    struct Streams;
    explicit VideoDecoder(std::unique_ptr<Streams> streams);
    bool Feed(std::string& reason);
    std::optional<VideoFrame> Convert(std::string& reason);

    std::unique_ptr<Streams> streams;
    double interval = 1.0 / 30.0;
    double lastTime = -1;
    bool draining = false;
};

} // namespace engine
