// Clips: the input as a file of the data folder, opened through the container and codec allow-lists
// and a few pictures decoded, once from the start and once after a rewind.
#include "FuzzRun.h"

#include "engine/platform/FileSystem.h"
#include "engine/video/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteData("clip.webm");
    std::string reason;
    const auto decoder = engine::VideoDecoder::Open(engine::FileSystem::DataFolder() / "clip.webm", reason);
    if (!decoder)
        return 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 8 && decoder->Next(reason); ++i) {
        }
        if (!decoder->Rewind(reason))
            break;
    }
    return 0;
}
