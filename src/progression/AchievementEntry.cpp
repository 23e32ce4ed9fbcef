/*
 * Fills one achievement row from its achievement and carries out the claim of its reward.
 * RefreshState copies progress, state and gift into the widgets, so the achievement pointer has to
 * be set before it. The "OnClaim" message starts a sequence that moves the state to CLAIMING,
 * plays the clip and hands over to FinishClaim, which books the gift and sets CLAIMED. That state
 * is shared with the page, which may call FinishClaim early; whichever call comes first does the
 * booking.
 */
#include "progression/AchievementEntry.h"

#include "progression/Achievement.h"

#include "characters/GiftController.h"
#include "globe/InputController.h"

#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTexture.h"

#include <cmath>
#include <type_traits>

namespace game {

namespace {

using State = Achievement::State;

// Counted from the moment the claim clip is started, so it is also the stamp sound's offset into
// that clip.
constexpr float StampDelaySeconds = 1.3f;
constexpr float GiftPictureSize = 64;
constexpr int GiftPictureDepth = 6;

void Show(engine::SceneObject* object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

template <typename T>
void Show(const engine::Handle<T>& widget, bool shown)
{
    // A scene object is switched directly, while a component is switched through the object that
    // carries it. An empty handle ends up as a null object, which the overload above ignores.
    if constexpr (std::is_same_v<T, engine::SceneObject>)
        Show(widget.Get(), shown);
    else
        Show(widget ? &widget->Object() : nullptr, shown);
}

void SetText(const engine::Handle<engine::Label>& label, const std::string& text)
{
    if (label)
        label->SetText(text);
}

} // namespace

// Read from the content and written for a copy alike.
template <class Fields, class Entry>
void AchievementEntry::Refs(Fields& fields, Entry& entry)
{
    // The names are the keys in the content. The achievement pointer and sprGift are left out
    // because they are set at run time, so a copied row starts without them.
    fields.Ref("labelPercentage", entry.labelPercentage);
    fields.Ref("progressBar", entry.progressBar);
    fields.Ref("btnClaim", entry.btnClaim);
    fields.Ref("sprCheck", entry.sprCheck);
    fields.Ref("pivotGiftSpot", entry.pivotGiftSpot);
    fields.Ref("labelGiftCount", entry.labelGiftCount);
    fields.Ref("anim", entry.anim);
}

void AchievementEntry::ReadFields(engine::FieldReader& fields) { Refs(fields, *this); }

void AchievementEntry::WriteFields(engine::FieldWriter& fields) const { Refs(fields, *this); }

std::string AchievementEntry::PercentageText(float progress, bool binary)
{
    if (progress == 0 && binary)
        return "-";
    // Halves round away from zero: a progress of 0.125 gives 12.5 and reads "13%". A binary entry
    // reaches this line once its progress is no longer exactly 0.
    return std::to_string(int(std::lround(progress * 100))) + "%";
}

bool AchievementEntry::IsClaimable() const
{
    // Full progress counts while the entry is still IN_PROGRESS, whereas UNLOCKED is enough
    // whatever the progress says. CLAIMING and CLAIMED fail both tests, which keeps a running or
    // finished claim from being started again.
    return achievement && ((achievement->state == State::IN_PROGRESS && achievement->GetProgress() >= 1) ||
        achievement->state == State::UNLOCKED);
}

// The controller's interface sprite of the type; without one, its picture on a plain texture widget.
engine::SceneObject* AchievementEntry::CopyGiftPicture(engine::Node& parent) const
{
    const GiftController* gifts = GiftController::instance;
    if (!gifts)
        return nullptr;
    // Reads the achievement unchecked; RefreshState has returned already when there is none.
    const Gift::Type type = achievement->gift.type;
    if (const engine::Sprite* picture = gifts->GetGiftSprite(type))
        return engine::Resources::Instantiate(picture->Object(), &parent);
    auto texture = gifts->GetGiftTexture(type);
    if (!texture)
        return nullptr;
    engine::SceneObject& made = engine::SceneObject::Create("GIFT", &parent);
    auto& widget = made.AddComponent<engine::UiTexture>();
    widget.SetTexture(std::move(texture));
    widget.SetSize({GiftPictureSize, GiftPictureSize});
    widget.SetDepth(GiftPictureDepth);
    return &made;
}

void AchievementEntry::MakeGiftPicture()
{
    if (!pivotGiftSpot)
        return;
    engine::SceneObject* copy = CopyGiftPicture(pivotGiftSpot->GetNode());
    if (!copy)
        return;
    // The copy brings its source's own placement and active flag along, so both are set afresh to
    // centre it on the spot and make it visible.
    copy->GetNode().SetLocalPosition(engine::Vec3(0));
    copy->GetNode().SetLocalScale(engine::Vec3(1));
    copy->SetActive(true);
    sprGift = copy;
}

void AchievementEntry::RefreshState()
{
    if (!achievement)
        return;
    const float p = achievement->GetProgress();
    const State s = achievement->state;
    const bool claimed = s == State::CLAIMED;
    Show(sprCheck, claimed);
    if (!claimed)
        MakeGiftPicture();
    // The percentage gives way to the button: at 0.4 in progress the label shows, at 1 the button
    // does. An UNLOCKED entry shows the button even below 1, and a CLAIMING one shows neither.
    Show(labelPercentage, p < 1 && s == State::IN_PROGRESS);
    Show(btnClaim, IsClaimable());
    if (progressBar)
        progressBar->SetValue(p);
    SetText(labelPercentage, PercentageText(p, achievement->IsProgressBinary()));
    SetText(labelGiftCount, std::to_string(achievement->gift.count));
    Show(labelGiftCount, !claimed);
}

void AchievementEntry::OnClaim()
{
    InputController::HapticFeedback_Success();
    StartSequence(Sequence_Claim());
}

// The row is not refreshed: the stamp carries the change.
engine::Sequence AchievementEntry::Sequence_Claim()
{
    // Tested here and not in OnClaim, because a second click can start a second sequence. The
    // first has left the claimable states before its first wait, so the second ends here without a
    // sound or a gift.
    if (!IsClaimable())
        co_return;
    achievement->state = State::CLAIMING;
    if (SoundHooks* sounds = Hook<SoundHooks>::Get()) {
        sounds->PlaySound("SND_ACHIEVEMENT_CLAIM");
        sounds->PlaySoundDelayed("SND_BTN_STAMP", StampDelaySeconds);
    }
    if (anim)
        anim->Play("claim_and_check");
    // The lambda holds its own handle, so the wait does not read the row. With an empty handle the
    // condition is false at once and the gift is booked without any delay.
    const engine::Handle<engine::Animation> clip = anim;
    co_await engine::wait::While {[clip] { return clip && clip->IsPlaying(); }};
    FinishClaim();
}

void AchievementEntry::FinishClaim()
{
    // This test makes the booking happen once per claim: after the first call the state is
    // CLAIMED, and a later call from the sequence or the page returns here.
    if (!achievement || achievement->state != State::CLAIMING)
        return;
    achievement->gift.AddToGameState();
    achievement->state = State::CLAIMED;
}

void AchievementEntry::OnUiMessage(std::string_view message)
{
    if (message == "OnClaim")
        OnClaim();
    else
        engine::Log::Warning("AchievementEntry has no handler '" + std::string(message) + "'");
}

} // namespace game
