// The whole save game loader over the shipped game: the input is "GameProfile1.txt", read without its
// checksum so that every family's reader is reached, loaded into the world, played a frame and saved
// back. The shipped game starts once per process, as a start costs far more than a load; every load
// resets the families it reads, which is what keeps one input from seeing another's.
#include "ShippedGame.h"

#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Save.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto world = std::make_unique<ShippedWorld>("fuzz-savegame");
    // Caught, not printed: printing costs more than the load.
    const engine::Log::Capture log;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::FileSystem::WriteAllText(engine::FileSystem::DataPath(game::GameState::ProfileFileName(0)), bytes);
    game::GameState::Init();
    game::GameState::saveBoxProfiles[0].performChecksum = false;
    if (game::GameState::LoadGameState(0)) {
        world->Step();
        game::GameState::SaveGameState();
    }
    return 0;
}
