#include "engine/video/VideoPlayer.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Worker.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"

#include <string_view>

namespace engine {

namespace {

constexpr std::string_view FileScheme = "file://";

// The local path of a source, or none for any other protocol.
std::optional<std::filesystem::path> LocalPath(const std::string& url)
{
    if (url.starts_with(FileScheme))
        return std::filesystem::path(url.substr(FileScheme.size()));
    if (url.find("://") != std::string::npos || url.empty())
        return std::nullopt;
    return std::filesystem::path(url);
}

} // namespace

// What a worker hands back: a decoder it opened (or the one it was given) and the next picture.
struct VideoPlayer::Job {
    std::unique_ptr<VideoDecoder> decoder;
    std::optional<VideoFrame> frame;
    bool looped = false;
    std::string error;
};

VideoPlayer::VideoPlayer() : texture(std::make_shared<engine::Texture>(1, 1))
{
    texture->SetWrap(engine::Texture::WrapMode::Clamp);
}

VideoPlayer::~VideoPlayer()
{
    worker.reset();
}

void VideoPlayer::SetUrl(std::string value)
{
    Stop();
    url = std::move(value);
}

void VideoPlayer::Prepare()
{
    if (state != State::Idle && state != State::Failed)
        return;
    clock = 0;
    loopLength = 0;
    framesShown = 0;
    ended = false;
    state = State::Preparing;
    Start(true);
}

void VideoPlayer::Play()
{
    if (state == State::Prepared) {
        state = State::Playing;
        ended = false;
        return;
    }
    playWhenPrepared = true;
    Prepare();
}

void VideoPlayer::Stop()
{
    Release();
    state = State::Idle;
    clock = 0;
}

void VideoPlayer::Settle()
{
    if (worker)
        worker->Wait();
}

void VideoPlayer::Release()
{
    worker.reset();
    job.reset();
    decoder.reset();
    next.reset();
    playWhenPrepared = false;
}

void VideoPlayer::OnHidden()
{
    Stop();
}

// Opens the clip, or decodes the picture after the current one with the decoder lent to the job.
void VideoPlayer::Start(bool open)
{
    job = std::make_unique<Job>();
    job->decoder = std::move(decoder);
    const std::optional<std::filesystem::path> path = open ? LocalPath(url) : std::nullopt;
    if (open && !path) {
        Fail("only local files play");
        return;
    }
    worker = std::make_unique<Worker>([work = job.get(), path, loop = isLooping] {
        if (path)
            work->decoder = VideoDecoder::Open(*path, work->error);
        if (!work->decoder)
            return;
        work->frame = work->decoder->Next(work->error);
        if (!work->frame && work->error.empty() && loop && work->decoder->Rewind(work->error)) {
            work->looped = true;
            work->frame = work->decoder->Next(work->error);
        }
    });
}

void VideoPlayer::TakeResult()
{
    worker.reset();
    const std::unique_ptr<Job> done = std::move(job);
    decoder = std::move(done->decoder);
    if (!done->error.empty()) {
        Fail(done->error);
        return;
    }
    if (state == State::Preparing) {
        if (!done->frame) {
            Fail("no picture in the clip");
            return;
        }
        Show(std::move(*done->frame));
        state = playWhenPrepared ? State::Playing : State::Prepared;
        playWhenPrepared = false;
        Start(false);
        return;
    }
    next = std::move(done->frame);
    nextStartsLoop = done->looped;
    ended = !next;
}

void VideoPlayer::Tick()
{
    if (worker && worker->IsDone())
        TakeResult();
    if (state != State::Playing)
        return;
    clock += double(engine::Time::realDeltaTime);
    if (ended) {
        state = State::Prepared;
        return;
    }
    if (!next)
        return;
    if (nextStartsLoop) {
        // The clip's length is known once it ends: the last picture's time plus one interval.
        if (clock < loopLength)
            return;
        clock -= loopLength;
        nextStartsLoop = false;
    }
    if (clock < next->time)
        return;
    Show(std::move(*next));
    next.reset();
    Start(false);
}

void VideoPlayer::Show(VideoFrame frame)
{
    if (decoder)
        loopLength = frame.time + decoder->FrameInterval();
    if (texture->Width() != frame.width || texture->Height() != frame.height)
        texture->Reinitialize(frame.width, frame.height);
    texture->SetPixels32(std::move(frame.pixels));
    texture->Apply();
    ++framesShown;
}

void VideoPlayer::Fail(const std::string& reason)
{
    Log::Error("Video " + url + ": " + reason);
    Release();
    state = State::Failed;
}

void VideoPlayer::ReadFields(FieldReader& fields)
{
    Component::ReadFields(fields);
    std::string source;
    if (fields.Read("url", source))
        SetUrl(std::move(source));
    fields.Read("isLooping", isLooping);
}

void RegisterVideoComponents()
{
    ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
}

} // namespace engine
