#pragma once

#include "MissionFixture.h"
#include "RecordingPages.h"

#include "missions/ActionController.h"
#include "missions/ActionSequence.h"

#include "core/Hook.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The runner in the scene, the pages recorded, and Ann at Harbour with her mission "Lost hat", whose
// scripts each case writes; every text a script shows is translated as written.
class RunnerFixture : public MissionFixture {
protected:
    using Response = game::Act::Response;

    RunnerFixture()
    {
        game::ActionController::Reset();
        engine::SceneObject::Create("ActionController").AddComponent<game::ActionController>();
        game::Hook<game::MissionPageHooks>::Set(&pages);
        ann = &Character("Ann");
        mission = &AddMission("Lost hat", ann, here);
        mission->id = "hat";
        walker = &Walker(*ann, here, mission);
        walker->GetNode().SetPosition(here->geopos.GetWorldPos());
        Step();
    }
    ~RunnerFixture() override
    {
        game::ActionController::Reset();
        game::Act::Reset();
    }

    // The cell parsed as one of the mission's scripts, kept until the case ends.
    game::ActionSequence& Script(std::string_view cell, Response response = Response::OK)
    {
        game::Act::currentMission = mission;
        scripts.push_back(game::ActionSequence::Parse(cell, response, cells++));
        for (const auto& action : scripts.back()->actions)
            Translate(*action);
        return *scripts.back();
    }

    void Translate(const game::Act& action)
    {
        using Type = game::Act::Type;
        auto& table = game::MissionController::translation;
        const std::string key = mission->id + action.id;
        const auto& p = action.listParams;
        if (action.type == Type::SAY || action.type == Type::SAY_WITHOUT_OK)
            table[key] = {p[1]};
        if (action.type == Type::SHOW_ARROW || action.type == Type::SHOW_ARROW_L || action.type == Type::SHOW_ARROW_R)
            table[key] = {p[0]};
        if (action.type == Type::ASK_QUESTION) {
            table[key] = {p[0]};
            for (size_t n = 1; n < p.size(); ++n)
                table[key + "_" + std::to_string(n)] = {p[n]};
        }
    }

    // Started as the game starts it; the frames until the runner is idle, the OK pressed whenever a
    // line waits for it.
    int Run(game::ActionSequence& script, bool skippable = false, int limit = 600)
    {
        script.Execute(skippable);
        return RunOn(limit);
    }
    int RunOn(int limit = 600)
    {
        int frames = 0;
        for (; game::ActionController::IsExecuting() && frames < limit; ++frames) {
            Step();
            pages.okClicked = true;
        }
        return frames;
    }

    RecordingPages pages;
    game::NPCInfo* ann = nullptr;
    game::Mission* mission = nullptr;
    game::NPC* walker = nullptr;
    std::vector<std::unique_ptr<game::ActionSequence>> scripts;
    // Each cell its own sequence index, so no two share a translation key.
    int cells = 0;
};
