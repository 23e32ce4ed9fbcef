/*
 * Times PictureResampler::Thumbnail on two picture sizes, with the processor count forced to one
 * and to four, so that the gain from sharing the work can be read off.
 */
#include "quiz/PictureResampler.h"

#include "engine/platform/Device.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

namespace {

// The postcard's thumbnail of a decoded picture, decode excluded: each run scales a fresh copy.
// Arguments: width, height, processors.
void BM_PostcardThumbnail(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    // The override is static and outlasts this call, hence the Device::Reset at the end.
    engine::Device::SetProcessorCountOverride(int(state.range(2)));
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    const engine::Texture decoded(image, "picture");
    for (auto _ : state) {
        state.PauseTiming();
        engine::Texture copy = decoded;
        state.ResumeTiming();
        game::PictureResampler::Thumbnail(copy);
        benchmark::DoNotOptimize(copy.GetPixels32().data());
    }
    engine::Device::Reset();
}
// Wall time is reported because processor time of the main thread alone would miss work done on
// other threads.
BENCHMARK(BM_PostcardThumbnail)
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 4})
    ->Args({600, 800, 1})
    ->Args({600, 800, 4})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
