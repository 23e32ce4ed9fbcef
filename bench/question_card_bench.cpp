#include "quiz/DelaunayPicture.h"

#include "engine/base/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int Size = 512;
constexpr int Points = 500;
// A picture the game ships, decoded from its file's bytes as the card decodes a question picture.
constexpr const char* Picture = "images/sky/flares.png";

// The card's opening work: the picture decoded, then the 500-point overlay over a 512 x 512 picture
// written into its mesh.
void BM_CardOpening(benchmark::State& state)
{
    const std::string bytes = engine::Resources::LoadBytes(Picture).value_or(std::string());
    if (bytes.empty()) {
        state.SkipWithError("no shipped picture");
        return;
    }
    engine::Random::Seed(17);
    engine::Mesh mesh("Overlay");
    for (auto _ : state) {
        engine::Texture picture(1, 1);
        picture.LoadImage(bytes);
        game::DelaunayPicture overlay(Size, Size);
        for (int i = 0; i < Points; ++i)
            overlay.InsertPoint({float(engine::Random::Range(0, Size)), float(engine::Random::Range(0, Size))});
        overlay.CreateMesh(mesh, picture, false);
        benchmark::DoNotOptimize(mesh.VertexCount());
    }
    game::DelaunayPicture::Reset();
}
BENCHMARK(BM_CardOpening)->Unit(benchmark::kMillisecond);

// The overlay alone, for the share the triangulation takes.
void BM_Overlay500On512(benchmark::State& state)
{
    engine::Random::Seed(17);
    for (auto _ : state) {
        game::DelaunayPicture overlay(Size, Size);
        for (int i = 0; i < Points; ++i)
            overlay.InsertPoint({float(engine::Random::Range(0, Size)), float(engine::Random::Range(0, Size))});
        benchmark::DoNotOptimize(game::DelaunayPicture::triangles.size());
    }
    game::DelaunayPicture::Reset();
}
BENCHMARK(BM_Overlay500On512)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
