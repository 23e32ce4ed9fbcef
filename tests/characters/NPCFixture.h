/*
 * Lets character tests run without real missions, conversations, a travel board or a follower
 * line. The fixture installs one RecordedFaces object behind four hooks; code under test that asks
 * through a hook gets its answer from a plain record or leaves its name in a list of calls. A test
 * creates a mission, sets the fields of its record, runs the character code, and then reads the
 * record and the calls back. The fixture also builds entries, characters and cities, and it must
 * take the hooks down again before its own members are destroyed.
 */
#pragma once

#include "CharacterFixture.h"

#include "characters/FollowController.h"
#include "characters/MissionStateHooks.h"
#include "characters/NPC.h"

#include "world/City.h"
#include "world/Region.h"
#include "world/TravelBoardHooks.h"
#include "world/WalkerHooks.h"

#include "core/ConversationHooks.h"
#include "core/Hook.h"

#include "engine/base/DateTime.h"
#include "engine/base/WallClock.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the characters ask of missions, conversations, the board and the line, answered from records
// the tests set, with every call written down.
struct MissionRecord {
    bool in_progress = false;
    bool completed = false;
    bool available = false;
    bool hasRegion = true;
    // Answers IsGenerated, and is also the condition for SetTaxiPickupCity to store anything.
    bool taxi = false;
    bool satisfied = false;
    bool stationary = false;
    game::NPC* npc = nullptr;
    game::City* pickup = nullptr;
    // The mission counts as failed for as long as this lies in the future.
    engine::DateTime failedUntil;
    game::ItemType* reward = nullptr;
};

class RecordedFaces final : public game::MissionStateHooks,
                            public game::ConversationHooks,
                            public game::TravelBoardHooks,
                            public game::WalkerHooks {
public:
    // Hands out the address of a record under the type Mission. No Mission object exists there, so
    // the reference may only be compared, stored or given to the hooks; reading a member of it
    // would read the record's bytes as something else.
    game::Mission& NewMission()
    {
        // Each record has its own allocation, so references handed out earlier stay valid when the
        // vector grows.
        records.push_back(std::make_unique<MissionRecord>());
        return *reinterpret_cast<game::Mission*>(records.back().get());
    }
    // Undoes the cast made in NewMission, so it may only be given missions that came from there.
    // It drops const because the queries take a const mission while tests and setters change the
    // same record.
    static MissionRecord& Of(const game::Mission& mission)
    {
        return *reinterpret_cast<MissionRecord*>(const_cast<game::Mission*>(&mission));
    }

    bool IsInProgress(const game::Mission& m) override { return Of(m).in_progress; }
    bool IsCompleted(const game::Mission& m) override { return Of(m).completed; }
    bool IsSatisfied(const game::Mission& m) override { return Of(m).satisfied; }
    bool IsStationary(const game::Mission& m) override { return Of(m).stationary; }
    bool IsGenerated(const game::Mission& m) override { return Of(m).taxi; }
    game::NPC* Character(const game::Mission& m) override { return Of(m).npc; }
    game::Mission* ExecutingMission() override { return executing; }
    bool HasRegion(const game::Mission& m) override { return Of(m).hasRegion; }
    game::City* PickupCity(const game::Mission& m) override { return Of(m).pickup; }
    void SetAvailable(game::Mission& m, bool value) override { Of(m).available = value; }
    void SetInProgress(game::Mission& m, bool value) override { Of(m).in_progress = value; }
    void SetCompleted(game::Mission& m, bool value) override { Of(m).completed = value; }
    // Failure is worked out from the wall clock at every call and never stored. A mission failed
    // until two seconds from now stops being failed when the clock reaches that moment, without
    // anyone clearing it.
    bool IsFailed(const game::Mission& m) override { return Of(m).failedUntil > engine::WallClock::Now(); }
    engine::DateTime FailedUntil(const game::Mission& m) override { return Of(m).failedUntil; }
    game::ItemType* FindMostRelevantReward(const game::Mission& m) override { return Of(m).reward; }
    void SetTaxiPickupCity(game::Mission& m, game::City& city) override
    {
        // A mission that is not a taxi ride keeps the pick-up city the test gave it.
        if (Of(m).taxi)
            Of(m).pickup = &city;
    }
    void OnClick(game::Mission&) override { calls.push_back("OnClick"); }
    bool BeginApproach(game::Mission&) override
    {
        // The approach is always accepted, so callers go on as if it had begun.
        calls.push_back("BeginApproach");
        return true;
    }

    void CloseActiveThoughtBubble() override { calls.push_back("CloseActiveThoughtBubble"); }
    void CloseConversation() override { calls.push_back("CloseConversation"); }
    // Leaves no trace in the calls, so a test that compares the whole list need not expect it.
    void CloseMissionInfoBubbles() override {}
    game::NPC* CurrentNPC() override { return current; }
    game::SpeechBubble* ActiveThoughtBubble() override { return nullptr; }
    void OnBubble() override { calls.push_back("OnBubble"); }
    void OpenMissionStatus(game::NPC&) override { calls.push_back("OpenMissionStatus"); }
    void OpenMissionShortInfo(game::NPC&, const std::string& text, bool turn) override
    {
        // The turn flag becomes part of the recorded name, so one comparison of strings covers
        // both the call and its flag.
        calls.push_back(std::string("OpenMissionShortInfo") + (turn ? " turning" : ""));
        lastText = text;
    }

    game::City* CityDestination() override { return nullptr; }
    bool IsBuyButtonEnabled() override { return false; }
    game::City* CityDeparture() override { return nullptr; }
    float TravelProgress() override { return 0; }
    void HideBuyButton() override {}
    bool IsCenterButtonShown() override { return false; }
    void CancelTicket() override { calls.push_back("CancelTicket"); }
    void SelectCity(game::City& city) override { calls.push_back("SelectCity " + city.Object().Name()); }
    bool IsTravelling() override { return travelling; }

    bool IsInPartyOrGroup(const game::Mission&, const game::Mission&, const game::Collectible&) override { return false; }
    void ReleaseReservation(game::Task&) override {}

    std::vector<std::unique_ptr<MissionRecord>> records;
    // Kept in the order the calls came in; tests compare the whole list, so an extra call or a
    // changed order fails them.
    std::vector<std::string> calls;
    std::string lastText;
    game::NPC* current = nullptr;
    game::Mission* executing = nullptr;
    bool travelling = false;
};

// Characters made from fixture entries and templates, with the faces above filled.
class NPCFixture : public CharacterFixture {
protected:
    NPCFixture()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters");
        // The follower list is static and could still hold entries from an earlier test.
        game::FollowController::listFollowers.clear();
        // The hooks receive a pointer to a member of this fixture, which is why the destructor
        // resets all four.
        game::Hook<game::MissionStateHooks>::Set(&faces);
        game::Hook<game::ConversationHooks>::Set(&faces);
        game::Hook<game::TravelBoardHooks>::Set(&faces);
        game::Hook<game::WalkerHooks>::Set(&faces);
        auto& object = engine::SceneObject::Create("NPCController");
        object.AddComponent<game::MiniTween>();
        controller = &object.AddComponent<game::NPCController>();
        controller->pivotFootstepFX = "characters/Footsteps";
        // The static pointer is set by hand, and new characters are parented under this
        // controller's node.
        game::NPCController::instance = controller;
    }
    ~NPCFixture() override
    {
        // The runtime ends while the hooks are still filled, so whatever its teardown asks through
        // them still gets an answer.
        runtime.reset();
        game::FollowController::listFollowers.clear();
        game::Hook<game::MissionStateHooks>::Reset();
        game::Hook<game::ConversationHooks>::Reset();
        game::Hook<game::TravelBoardHooks>::Reset();
        game::Hook<game::WalkerHooks>::Reset();
    }

    // Adds an entry without looking for one of the same name. The entry lives on the heap, so the
    // returned reference survives later additions to the list.
    game::NPCInfo& Entry(const std::string& name, const std::string& asset = "Tapper", float radius = 0.1f)
    {
        auto info = std::make_unique<game::NPCInfo>();
        info->name = name;
        info->asset_name = asset;
        info->radius = radius;
        game::NPCController::listInfos.push_back(std::move(info));
        return *game::NPCController::listInfos.back();
    }
    // Makes a new entry on every call, so two calls with one name give two entries, of which a
    // search by name finds the first.
    game::NPC& Make(const std::string& name, float radius = 0.1f) { return *game::NPCController::CreateNPC(Entry(name, "Tapper", radius)); }

    game::City& MakeCity(const std::string& name, float lat, float lon, bool open = true)
    {
        auto& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        auto& city = object.AddComponent<game::City>();
        city.geopos = game::GeoPos(lat, lon);
        // Every city gets a region of its own, so locking one city leaves the others open. Its
        // name is the city's with " Region" added, and that name turns up in the texts characters
        // speak.
        auto& region = engine::SceneObject::Create(name + " Region").AddComponent<game::Region>();
        region.unlocked = open;
        city.region = &region;
        return city;
    }

    RecordedFaces faces;
    game::NPCController* controller = nullptr;
};
