#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/sdl/GlTextureCache.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/video/VideoDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const std::string Clip =
    std::string(GLOBETRAIL_FIXTURES_DIR) + "/crosspromo/server/xpromo/harbourlights/video/harbourlights_clip.webm";

// One 160 x 90 picture of a VP8 clip decoded, converted to RGBA, handed to its texture and uploaded to the
// GPU, waiting for the GPU to finish: what a playing video costs per new picture (the clip loops).
void VideoFrameDecodedAndUploaded(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetQuiet(true);
    engine::SdlBackend backend;
    if (!backend.Open()) {
        state.SkipWithError("the window backend could not start");
        return;
    }
    {
        std::string reason;
        const auto decoder = engine::VideoDecoder::Open(Clip, reason);
        if (!decoder) {
            state.SkipWithError(reason.c_str());
            return;
        }
        engine::GlTextureCache cache;
        const auto texture = std::make_shared<engine::Texture>(160, 90);
        for (auto _ : state) {
            auto frame = decoder->Next(reason);
            if (!frame) {
                decoder->Rewind(reason);
                frame = decoder->Next(reason);
            }
            texture->SetPixels32(std::move(frame->pixels));
            texture->Apply();
            benchmark::DoNotOptimize(cache.Get(texture));
            backend.WaitForGpu();
        }
    }
    backend.Close();
}
BENCHMARK(VideoFrameDecodedAndUploaded)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
