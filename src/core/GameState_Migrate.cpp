#include "core/GameState_Migrate.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/MigrationHooks.h"
#include "core/SaveFile.h"
#include "core/Utils.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <string>

namespace game {

void GameState_Migrate::Migrate(const SaveFile& load)
{
    GameState::activeMissions.Clear();
    MigrationHooks* story = Hook<MigrationHooks>::Get();
    if (!story)
        return;
    story->ResetStory();
    for (int n : load.PresentIndices("quest.count", "quest", "", 1)) {
        const std::string key = "quest" + std::to_string(n);
        const std::vector<std::string> pieces = Utils::Split(load.GetString(key), ',');
        if (pieces.size() < 2) {
            engine::Log::Warning("Bad entry in savegame (key = " + key + ")");
            continue;
        }
        if (pieces[1] != "Superdone")
            continue;
        std::string title = pieces[0];
        std::replace(title.begin(), title.end(), ';', ',');
        switch (story->CheckChain(title)) {
        case MigrationHooks::Chain::Unknown:
            engine::Log::Warning("Supermission '" + title + "' in savegame (key = " + key + ") no longer exists.");
            break;
        case MigrationHooks::Chain::Present:
            story->CompleteChain(title);
            break;
        case MigrationHooks::Chain::Missing:
            engine::Log::Message("Mission '" + title + "' is forced replay");
            break;
        }
    }
}

} // namespace game
