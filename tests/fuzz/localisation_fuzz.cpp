// The translation table: the input is "data/translation", read by the game's table into the engine's
// localisation, then every language is chosen and every key looked up.
#include "FuzzRun.h"

#include "core/AppState.h"
#include "core/SheetReader.h"
#include "core/TranslationTable.h"

#include "engine/platform/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("data/translation.csv");
    if (game::TranslationTable::Load()) {
        game::SheetReader keys(run.bytes);
        for (const auto& language : engine::Localization::Languages()) {
            engine::Localization::SetCurrentLanguage(language);
            while (keys.ReadRow())
                engine::Localization::Get(keys.Cell(0));
        }
    }
    game::AppState::Reset();
    return 0;
}
