// A mission script cell over any bytes: parsed with every default response, every shown text looked up.
#include "FuzzRun.h"

#include "characters/NPCInfo.h"
#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    game::NPCInfo character;
    character.name = "Bob";
    game::Mission mission;
    mission.title = "Fuzz";
    mission.id = "F0.0";
    mission.npcInfo = &character;
    game::Act::currentMission = &mission;
    game::MissionController::translation["F0.0s1a0"] = {"line", "Zeile"};
    game::MissionController::current_language_idx = 1;

    for (int response = 0; response <= int(game::Act::Response::OK); ++response) {
        const auto sequence = game::ActionSequence::Parse(run.bytes, game::Act::Response(response), response);
        if (!sequence)
            continue;
        for (const auto& action : sequence->actions)
            for (size_t i = 0; i <= game::ActionSequence::GetNumActionParams(*action); ++i)
                sequence->GetActionParam(*action, i);
        sequence->CountWords();
        sequence->IsAcceptOnly();
        sequence->FindAction(game::Act::Type::SPAWN_TASKS);
    }
    game::Act::Reset();
    game::MissionController::Reset();
    return 0;
}
