#pragma once

#include "engine/scene/Component.h"
#include "engine/video/VideoDecoder.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class Texture;
class Worker;

// Plays a clip (VideoDecoder's formats) into a texture, counted in real seconds so that a paused game
// does not freeze it. Opening and every picture are decoded on a Worker and taken between frames; the
// texture always holds the newest picture due. A clip that cannot be read is logged once and the
// player stays stopped, its texture as it was.
class VideoPlayer : public Component {
public:
    bool isLooping = true;

    VideoPlayer();
    ~VideoPlayer() override;
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // A local file, as a path or a "file://" address; any other address is refused when prepared.
    const std::string& Url() const { return url; }
    // A new source stops the player.
    void SetUrl(std::string value);

    // Opens the clip and decodes its first picture; nothing when already preparing or prepared.
    void Prepare();
    // Prepares first when needed; plays from the current picture once prepared.
    void Play();
    // Back to the start: the clip is closed and must be prepared again; the texture keeps its picture.
    void Stop();
    // Blocks until the picture being decoded is ready, so a headless run shows the same pictures at the
    // same frames as a test expects; the next Tick takes it.
    void Settle();

    bool IsPrepared() const { return state == State::Prepared || state == State::Playing; }
    bool IsPlaying() const { return state == State::Playing; }
    bool HasFailed() const { return state == State::Failed; }
    // Real seconds played since the start of the clip (a loop starts again at 0).
    double Time() const { return clock; }
    // Pictures shown since the last Prepare.
    int FramesShown() const { return framesShown; }
    const std::shared_ptr<engine::Texture>& Texture() const { return texture; }

    void ReadFields(FieldReader& fields) override;
    void Tick() override;

protected:
    void OnHidden() override;

private:
    enum class State { Idle, Preparing, Prepared, Playing, Failed };
    struct Job;

    void Start(bool open);
    void TakeResult();
    void Show(VideoFrame frame);
    void Fail(const std::string& reason);
    void Release();

    std::string url;
    State state = State::Idle;
    bool playWhenPrepared = false;
    std::unique_ptr<VideoDecoder> decoder;
    std::optional<VideoFrame> next;
    bool nextStartsLoop = false;
    bool ended = false;
    double clock = 0;
    double loopLength = 0;
    int framesShown = 0;
    std::shared_ptr<engine::Texture> texture;
    // The job's state outlives its worker: the worker is joined first when either goes.
    std::unique_ptr<Job> job;
    std::unique_ptr<Worker> worker;
};

void RegisterVideoComponents();

} // namespace engine
