#include "globe/AnimationSequence.h"

#include "world/StarHooks.h"

#include "core/Hook.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>

namespace game {

namespace {

using Mode = AnimationSequence::EventMode;

constexpr std::pair<std::string_view, Mode> None {"NONE", Mode::NONE};
constexpr std::pair<std::string_view, Mode> CoinHitMoney {"COIN_HIT_MONEY", Mode::COIN_HIT_MONEY};
constexpr std::pair<std::string_view, Mode> StarHitStars {"STAR_HIT_STARS", Mode::STAR_HIT_STARS};

} // namespace

void AnimationSequence::ReadFields(engine::FieldReader& fields)
{
    fields.ReadEnum("eventMode", eventMode, {None, CoinHitMoney, StarHitStars});
    fields.Ref("animNodes", animNodes);
    fields.Read("animNames", animNames);
    fields.Read("animTimes", animTimes);
}

void AnimationSequence::WriteFields(engine::FieldWriter& fields) const
{
    fields.WriteEnum("eventMode", eventMode, {None, CoinHitMoney, StarHitStars});
    fields.Ref("animNodes", animNodes);
    fields.Write("animNames", animNames);
    fields.Write("animTimes", animTimes);
}

void AnimationSequence::StartAnimationSequence()
{
    if (eventMode == EventMode::STAR_HIT_STARS)
        if (StarHooks* stars = Hook<StarHooks>::Get())
            stars->OnStarHitInterface(GetNode());
    timer = 0;
    num_anims_in_current_sequence = int(std::min({animTimes.size(), animNames.size(), animNodes.size()}));
    played.assign(std::max(played.size(), size_t(num_anims_in_current_sequence)), false);
    num_played = 0;
    StopSequence(running);
    running = StartSequence(Sequence_Play());
}

engine::Sequence AnimationSequence::Sequence_Play()
{
    while (num_played < num_anims_in_current_sequence) {
        PlayDueEntries();
        co_await engine::wait::EndOfFrame {};
    }
}

void AnimationSequence::PlayDueEntries()
{
    timer += engine::Time::deltaTime;
    for (size_t i = 0; i < size_t(num_anims_in_current_sequence); ++i) {
        if (played[i] || animTimes[i] > timer)
            continue;
        PlayEntry(i);
        played[i] = true;
        ++num_played;
    }
}

void AnimationSequence::PlayEntry(size_t index) const
{
    engine::Animation* player = animNodes[index].Get();
    if (!player)
        return;
    const std::vector<std::string> names = Utils::Split(animNames[index], ',');
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string name(Utils::Trim(names[k]));
        if (k == 0)
            player->Play(name);
        else
            player->PlayQueued(name);
    }
}

} // namespace game
