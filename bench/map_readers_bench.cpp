/*
 * Times how fast country outlines and their attribute table are loaded from a .shp and .dbf pair
 * with the same base path. Two benchmarks include the file read and the third feeds the parser
 * from memory, so comparing the two shape timings shows what the read costs.
 */
#include "tools/globebuilder/DB_Countries.h"
#include "tools/globebuilder/Shape.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string Base = std::string(GLOBETRAIL_TOOLS_CONTENT_DIR) + "/naturalearth/naturalearth_lowres";

// The Natural Earth countries read afresh each time, file read included (from the page cache).
void ShapeRead(benchmark::State& state)
{
    engine::Log::SetQuiet(true);
    for (auto _ : state) {
        game::Shape shape;
        benchmark::DoNotOptimize(shape.LoadFromShpFile(Base + ".shp"));
    }
}
BENCHMARK(ShapeRead)->Unit(benchmark::kMillisecond);

void TableRead(benchmark::State& state)
{
    engine::Log::SetQuiet(true);
    for (auto _ : state) {
        game::DB_Countries table;
        benchmark::DoNotOptimize(table.LoadFromDbfFile(Base + ".dbf"));
    }
}
BENCHMARK(TableRead)->Unit(benchmark::kMillisecond);

// The parse alone, on bytes already in memory.
void ShapeParse(benchmark::State& state)
{
    engine::Log::SetQuiet(true);
    // Read once, ahead of the loop. The file must be present, since the result is dereferenced
    // directly.
    const std::string bytes = *engine::FileSystem::ReadAllBytes(Base + ".shp");
    for (auto _ : state) {
        game::Shape shape;
        benchmark::DoNotOptimize(shape.LoadFromBytes(bytes, "naturalearth_lowres.shp"));
    }
}
BENCHMARK(ShapeParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
