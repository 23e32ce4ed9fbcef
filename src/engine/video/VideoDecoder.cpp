/*
 * Opens a WebM file through FFmpeg and hands out its pictures one at a time as RGBA frames with a
 * time in seconds. Open checks the file, container, codec and size in turn and gives a reason at
 * the first failure. Next asks the codec for a picture and, while it wants more input, has Feed
 * send packets; Convert then turns the picture into a VideoFrame. At the end of the file Feed
 * starts draining, which brings out the pictures the codec still holds. Rewind resets the draining
 * flag and the last time along with the codec, so the three stay in step.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <fstream>
#include <mutex>

namespace engine {

namespace {

std::string AvError(int status)
{
    // Zero-filled, so the text is terminated whatever av_strerror writes.
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text {};
    av_strerror(status, text.data(), text.size());
    return text.data();
}

// An EBML variable-length number at bytes[at]; keepMarker for element ids. Zero length when damaged.
struct VarInt {
    uint64_t value = 0;
    // Bytes used, marker byte included; 0 means that no number could be read.
    size_t length = 0;
};

VarInt ReadVarInt(const std::string& bytes, size_t at, bool keepMarker)
{
    if (at >= bytes.size())
        return {};
    const auto first = uint8_t(bytes[at]);
    size_t length = 1;
    // The number of leading zero bits in the first byte, plus one, is the length: 0x42 is
    // 01000010, so two bytes. A first byte of 0 runs the count to 9 and is refused below.
    while (length <= 8 && !(first & (0x80u >> (length - 1))))
        ++length;
    if (length > 8 || at + length > bytes.size())
        return {};
    // Ids keep the length marker, so 0x42 0x82 reads as 0x4282; sizes drop it, so 0x84 reads as 4.
    uint64_t value = keepMarker ? first : (first & (0xFFu >> length));
    for (size_t i = 1; i < length; ++i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return {value, length};
}

// The Matroska demuxer also reads plain Matroska files: only the EBML header's doc type tells WebM apart.
bool IsWebm(const std::filesystem::path& file)
{
    constexpr uint64_t EbmlId = 0x1A45DFA3;
    constexpr uint64_t DocTypeId = 0x4282;
    // The doc type has to lie within these first bytes. A file that cannot be opened leaves the
    // string empty, and the first ReadVarInt then fails.
    std::string head(256, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    const VarInt id = ReadVarInt(head, 0, true);
    if (id.length == 0 || id.value != EbmlId)
        return false;
    const VarInt size = ReadVarInt(head, id.length, false);
    if (size.length == 0)
        return false;
    size_t at = id.length + size.length;
    // The declared size is cut to the bytes at hand before it is added, so a huge value can
    // neither overflow nor move the end past the buffer.
    const size_t end = std::min(head.size(), at + size_t(std::min<uint64_t>(size.value, head.size())));
    while (at < end) {
        const VarInt child = ReadVarInt(head, at, true);
        const VarInt length = ReadVarInt(head, at + child.length, false);
        if (child.length == 0 || length.length == 0)
            return false;
        // Steps over the child's id and size to its content: for 42 82 84 "webm" that is three
        // bytes, with a content length of 4.
        at += child.length + length.length;
        // The inner min keeps the subtraction from wrapping below zero when the child's own header
        // already passed the end.
        if (length.value > end - std::min(at, end))
            return false;
        if (child.value == DocTypeId)
            return head.compare(at, size_t(length.value), "webm") == 0 && length.value == 4;
        at += size_t(length.value);
    }
    return false;
}

void QuietLibraryLog()
{
    // The log level is global to the process, so setting it also silences other users of the
    // library. Errors here reach the caller through the reason strings instead.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

// Owns the FFmpeg objects of one open clip. The free functions accept null pointers, so Open can
// return at any step and whatever exists by then is released. Copying is forbidden because two
// owners would free the same objects twice.
struct VideoDecoder::Streams {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    AVRational timeBase {1, 1000};

    Streams() = default;
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;
    ~Streams()
    {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, std::string& reason)
{
    QuietLibraryLog();
    if (!std::filesystem::is_regular_file(file)) {
        reason = "no such file";
        return nullptr;
    }
    if (!IsWebm(file)) {
        reason = "not a WebM file";
        return nullptr;
    }
    auto streams = std::make_unique<Streams>();
    AVDictionary* options = nullptr;
    // Restricts the demuxer to local files. The "file:" prefix below keeps a name with a colon in
    // it from being taken for another protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&streams->format, ("file:" + file.string()).c_str(),
        av_find_input_format("matroska"), &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed here on
    // success and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        reason = "cannot read the container: " + AvError(opened);
        return nullptr;
    }
    const int info = avformat_find_stream_info(streams->format, nullptr);
    if (info < 0) {
        reason = "cannot read the streams: " + AvError(info);
        return nullptr;
    }
    streams->stream = av_find_best_stream(streams->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streams->stream < 0) {
        reason = "no picture stream";
        return nullptr;
    }
    // The demuxer may drop the packets of sound and other streams, so Feed has fewer to pass over.
    for (unsigned i = 0; i < streams->format->nb_streams; ++i)
        if (int(i) != streams->stream)
            streams->format->streams[i]->discard = AVDISCARD_ALL;
    const AVStream* stream = streams->format->streams[streams->stream];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->codec_id != AV_CODEC_ID_VP8 && parameters->codec_id != AV_CODEC_ID_VP9) {
        reason = std::string("codec ") + avcodec_get_name(parameters->codec_id) + " is not VP8 or VP9";
        return nullptr;
    }
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > MaxWidth ||
        parameters->height > MaxHeight) {
        // The message spells the limits out, here and in Convert, so it must change along with
        // MaxWidth and MaxHeight.
        reason = "pictures of " + std::to_string(parameters->width) + " x " + std::to_string(parameters->height) +
                 " (at most 1920 x 1080)";
        return nullptr;
    }
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    streams->codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!streams->codec || avcodec_parameters_to_context(streams->codec, parameters) < 0) {
        reason = "no decoder";
        return nullptr;
    }
    // Has to be set before avcodec_open2. One thread means no frame threading, which would hold
    // pictures back.
    streams->codec->thread_count = 1;
    const int ready = avcodec_open2(streams->codec, decoder, nullptr);
    if (ready < 0) {
        reason = "cannot start the decoder: " + AvError(ready);
        return nullptr;
    }
    streams->timeBase = stream->time_base;
    // The constructor is private, out of reach of make_unique. The move passes on ownership only,
    // so the stream pointer used below stays valid.
    std::unique_ptr<VideoDecoder> result(new VideoDecoder(std::move(streams)));
    // A rate of 25/1 gives an interval of 0.04 s. An unknown rate, with a zero in it, would break
    // the inversion, so the default interval stays.
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        result->interval = av_q2d(av_inv_q(stream->avg_frame_rate));
    return result;
}

VideoDecoder::VideoDecoder(std::unique_ptr<Streams> value) : streams(std::move(value)) {}

// Defined here because unique_ptr needs the complete Streams type to delete it.
VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::Width() const { return streams->codec->width; }

int VideoDecoder::Height() const { return streams->codec->height; }

std::optional<VideoFrame> VideoDecoder::Next(std::string& reason)
{
    // With no picture returned, an empty reason means the end of the clip and a filled one means
    // damage.
    reason.clear();
    for (;;) {
        const int received = avcodec_receive_frame(streams->codec, streams->frame);
        if (received == 0)
            return Convert(reason);
        if (received == AVERROR_EOF)
            return std::nullopt;
        // EAGAIN only means that the codec needs another packet. One may not be enough, as some
        // packets yield no picture, hence the loop.
        if (received != AVERROR(EAGAIN)) {
            reason = "damaged picture: " + AvError(received);
            return std::nullopt;
        }
        if (!Feed(reason))
            return std::nullopt;
    }
}

// Hands the decoder the stream's next packet, or the end of the stream once the file has none.
bool VideoDecoder::Feed(std::string& reason)
{
    if (draining)
        return false;
    for (;;) {
        const int read = av_read_frame(streams->format, streams->packet);
        if (read < 0) {
            draining = true;
            // The null packet tells the codec that no more input follows. Returning true sends
            // Next back to collect the remaining pictures until it gets AVERROR_EOF.
            avcodec_send_packet(streams->codec, nullptr);
            return true;
        }
        // Noted before av_packet_unref, which resets the packet's fields.
        const bool ours = streams->packet->stream_index == streams->stream;
        const int sent = ours ? avcodec_send_packet(streams->codec, streams->packet) : 0;
        av_packet_unref(streams->packet);
        // A packet with invalid data is skipped and decoding goes on with the next one; other
        // errors end the clip with a reason.
        if (sent < 0 && sent != AVERROR_INVALIDDATA) {
            reason = "damaged stream: " + AvError(sent);
            return false;
        }
        if (ours)
            return true;
    }
}

std::optional<VideoFrame> VideoDecoder::Convert(std::string& reason)
{
    AVFrame* frame = streams->frame;
    // Checked again for each picture, because VP8 and VP9 streams can change size after the size
    // Open saw.
    if (frame->width <= 0 || frame->height <= 0 || frame->width > MaxWidth || frame->height > MaxHeight) {
        reason = "picture of " + std::to_string(frame->width) + " x " + std::to_string(frame->height) +
                 " (at most 1920 x 1080)";
        av_frame_unref(frame);
        return std::nullopt;
    }
    // Reuses the converter while size and format stay the same and replaces it otherwise, so the
    // result must be stored back. Source and target sizes are equal: only the pixel format
    // changes.
    streams->scale = sws_getCachedContext(streams->scale, frame->width, frame->height,
        AVPixelFormat(frame->format), frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
        nullptr);
    if (!streams->scale) {
        reason = "unsupported picture format";
        av_frame_unref(frame);
        return std::nullopt;
    }
    VideoFrame out;
    out.width = frame->width;
    out.height = frame->height;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // Written from the last row up with a negative stride, so the picture comes out bottom row first.
    const int stride = out.width * 4;
    // For a picture 4 wide and 3 high the stride is 16: the first source row goes to byte 32, the
    // next to 16 and the last to 0. This relies on Rgba8 being four packed bytes.
    uint8_t* target[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()) + size_t(stride) * size_t(out.height - 1)};
    const int strides[4] = {-stride};
    sws_scale(streams->scale, frame->data, frame->linesize, 0, frame->height, target, strides);
    const int64_t stamp = frame->best_effort_timestamp;
    // A stamp of 1500 in a time base of 1/1000 is 1.5 s.
    out.time = stamp == AV_NOPTS_VALUE ? lastTime + interval : double(stamp) * av_q2d(streams->timeBase);
    // Times must rise from picture to picture: after 1.5 with an interval of 0.04, a second stamp
    // of 1.5 becomes 1.54. A negative lastTime means no picture has come yet, so the first stamp
    // stands.
    if (lastTime >= 0 && out.time <= lastTime)
        out.time = lastTime + interval;
    lastTime = out.time;
    av_frame_unref(frame);
    return out;
}

bool VideoDecoder::Rewind(std::string& reason)
{
    const int sought = av_seek_frame(streams->format, streams->stream, 0, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
        reason = "cannot return to the start: " + AvError(sought);
        return false;
    }
    // Drops pictures and references from before the seek, and lets a drained codec take packets
    // again.
    avcodec_flush_buffers(streams->codec);
    draining = false;
    // Otherwise Convert would see the early stamps as running backwards and push them past the old
    // end.
    lastTime = -1;
    return true;
}

} // namespace engine
