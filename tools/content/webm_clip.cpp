// Encodes raw RGB24 frames read from standard input into a silent clip:
//   webm_clip OUT WIDTH HEIGHT FPS CODEC CONTAINER
// CODEC: libvpx for VP8, libvpx-vp9 for VP9; CONTAINER: webm, or matroska for a refused sample.
// Frames are WIDTH * HEIGHT * 3 bytes each, top row first, until the input ends.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Check(int status, const char* what)
{
    if (status < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(status, text, sizeof(text));
        std::cerr << what << ": " << text << '\n';
        std::exit(1);
    }
}

void Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet)
{
    while (avcodec_receive_packet(codec, packet) == 0) {
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        Check(av_interleaved_write_frame(format, packet), "write");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::cerr << "usage: webm_clip OUT WIDTH HEIGHT FPS CODEC CONTAINER\n";
        return 2;
    }
    const std::string out = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int fps = std::atoi(argv[4]);

    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = avcodec_find_encoder_by_name(argv[5]);
    if (!encoder) {
        std::cerr << "no encoder " << argv[5] << '\n';
        return 1;
    }
    AVFormatContext* format = nullptr;
    Check(avformat_alloc_output_context2(&format, nullptr, argv[6], out.c_str()), "container");
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational {1, fps};
    codec->framerate = AVRational {fps, 1};
    codec->bit_rate = 400000;
    codec->gop_size = fps;
    codec->thread_count = 1;
    // Same bytes on every run, so the committed clips change only when their pictures do.
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
    format->flags |= AVFMT_FLAG_BITEXACT;
    av_opt_set(codec->priv_data, "deadline", "good", 0);
    Check(avcodec_open2(codec, encoder, nullptr), "encoder");
    Check(avcodec_parameters_from_context(stream->codecpar, codec), "parameters");
    stream->time_base = codec->time_base;
    Check(avio_open(&format->pb, out.c_str(), AVIO_FLAG_WRITE), "open");
    Check(avformat_write_header(format, nullptr), "header");

    SwsContext* scale = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
        SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    Check(av_frame_get_buffer(frame, 0), "frame");
    AVPacket* packet = av_packet_alloc();

    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    int64_t index = 0;
    while (std::fread(rgb.data(), 1, rgb.size(), stdin) == rgb.size()) {
        Check(av_frame_make_writable(frame), "writable");
        const uint8_t* source[] = {rgb.data()};
        const int stride[] = {width * 3};
        sws_scale(scale, source, stride, 0, height, frame->data, frame->linesize);
        frame->pts = index++;
        Check(avcodec_send_frame(codec, frame), "encode");
        Drain(codec, format, stream, packet);
    }
    Check(avcodec_send_frame(codec, nullptr), "flush");
    Drain(codec, format, stream, packet);
    Check(av_write_trailer(format), "trailer");

    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scale);
    avcodec_free_context(&codec);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return index > 0 ? 0 : 1;
}
