#include "core/CoreHooks.h"

#include "core/AdHooks.h"
#include "core/BoardHooks.h"
#include "core/CameraHooks.h"
#include "core/CharacterHooks.h"
#include "core/ConversationHooks.h"
#include "core/DependencyHooks.h"
#include "core/EnableChildrenHooks.h"
#include "core/GiftHooks.h"
#include "core/GlobeHooks.h"
#include "core/Hook.h"
#include "core/LayoutHooks.h"
#include "core/MigrationHooks.h"
#include "core/MissionHooks.h"
#include "core/PostcardClockHooks.h"
#include "core/ProfileHooks.h"
#include "core/ProgressionHooks.h"
#include "core/ProgressionPageHooks.h"
#include "core/PublisherHooks.h"
#include "core/QuizHooks.h"
#include "core/RatePromptHooks.h"
#include "core/ShopHooks.h"
#include "core/SoundHooks.h"
#include "core/StatusBarHooks.h"
#include "core/WorldHooks.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace game {

namespace {

using All = FaceList<AdHooks, BoardHooks, CameraHooks, CharacterHooks, ConversationHooks, DependencyHooks,
    EnableChildrenHooks, GiftHooks, GlobeHooks, LayoutHooks, MigrationHooks, MissionHooks,
    PostcardClockHooks, ProfileHooks, ProgressionHooks, ProgressionPageHooks, PublisherHooks, QuizHooks, RatePromptHooks,
    ShopHooks, SoundHooks, StatusBarHooks, WorldHooks>;

struct Lists {
    std::vector<CoreHooks::AddEmptyFn> addEmpty {&All::AddEmpty};
    std::vector<CoreHooks::ResetFn> reset {&All::Reset};
};

Lists& Registered()
{
    static Lists lists;
    return lists;
}

} // namespace

void CoreHooks::Declare(AddEmptyFn addEmpty, ResetFn reset)
{
    Lists& lists = Registered();
    if (std::find(lists.addEmpty.begin(), lists.addEmpty.end(), addEmpty) != lists.addEmpty.end())
        return;
    lists.addEmpty.push_back(addEmpty);
    lists.reset.push_back(reset);
}

std::vector<std::string> CoreHooks::Empty()
{
    std::vector<std::string> names;
    for (const AddEmptyFn add : Registered().addEmpty)
        add(names);
    return names;
}

void CoreHooks::LogEmpty()
{
    const auto names = Empty();
    if (names.empty())
        return;
    std::string line = "Not filled yet, so their calls are skipped:";
    for (const auto& name : names)
        line += " " + name;
    engine::Log::Message(line);
}

void RememberHookReset(void (*reset)())
{
    auto& resets = Registered().reset;
    if (std::find(resets.begin(), resets.end(), reset) == resets.end())
        resets.push_back(reset);
}

void CoreHooks::Reset()
{
    for (const ResetFn reset : Registered().reset)
        reset();
}

} // namespace game
