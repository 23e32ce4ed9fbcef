/*
 * Carries a reward from a product name to icons flying to the purse. ShowGift turns the name and
 * factor into a list of gifts, then a chain of sequences takes the page through its modes:
 * opening, present on show, unwrapping, product on show, closing, closed. The buttons move the
 * chain on and check the mode first, so a changed step must leave the mode right. Doubling plays a
 * video, rebuilds the same product and enters the chain again with the present skipped. The icons
 * placed while unwrapping are those the claim sequence sends off, and a level-up raises the level
 * near the end of that claim.
 */
#include "progression/Page_Gift.h"

#include "progression/Page_GameState.h"

#include "characters/GiftItem.h"
#include "characters/NPC.h"
#include "missions/Page_NPC.h"
#include "globe/CameraController.h"
#include "globe/InputController.h"
#include "globe/PoofController.h"

#include "core/AdHooks.h"
#include "core/Analytics.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace game {

namespace {

using engine::Vec3;
using Ease = Interpolate::Mode;
using T = Gift::Type;
constexpr auto ALWAYS = Analytics::SendEvent::ALWAYS;
constexpr std::string_view OfferwallPrefix = "offerwall_";
const Vec3 AuraPosition {0, -0.1f, 0};

// Capitals, the accented letters of the Latin-1 range included (their capitals sit 0x20 below);
// "ß" has no one-letter capital and stays.
std::string Capitals(std::string text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        auto& c = reinterpret_cast<unsigned char&>(text[i]);
        // 0xC3 opens the two-byte UTF-8 form of U+00C0 to U+00FF, so the letter itself is in the
        // next byte: "é" is C3 A9 and becomes C3 89, "É". B7 is left out because it is the
        // division sign, and BF (ÿ) because its capital lies outside this range.
        if (c == 0xC3 && i + 1 < text.size()) {
            auto& next = reinterpret_cast<unsigned char&>(text[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                next = static_cast<unsigned char>(next - 0x20);
            // Steps over the second byte whether or not it changed. Other bytes from 0x80 up match
            // neither branch, so longer characters pass through whole.
            ++i;
        } else if (c < 0x80) {
            c = static_cast<unsigned char>(std::toupper(c));
        }
    }
    return text;
}

// The name of the node under pivotTemplateFolder that is copied for each icon of this type. A type
// that gets null here puts no icons on the table, so nothing of it flies off on claim; a new gift
// type needs both a case and a template.
const char* TemplateName(T type)
{
    switch (type) {
    case T::GOLDCOINS: return "COIN";
    case T::TOKENS: return "TOKEN";
    case T::GEMS: return "GEM";
    default: return nullptr;
    }
}

void Play(std::string_view sound)
{
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound(sound);
}

void SetText(const engine::Handle<engine::Label>& label, const std::string& text)
{
    if (label)
        label->SetText(text);
}

} // namespace

// Icon k takes spot k. Spots are multiplied by SpotScale on use, so the first one, 0, 5, 5,
// reaches Explode as 0, 175, 175.
Page_Gift::Page_Gift()
    : positions {Vec3 {0, 5, 5}, {5, -7, 1}, {1, 1, -2}, {-6, 3, -5}, {-3, -4, 4}, {3, 6, 1}, {1, 0, -8}, {7, -2, 0},
          {-4, -5, -6}, {-7, -1, -2}, {4, -5, -5}, {3, -2, 6}, {-6, 2, 3}, {-1, -7, -1}, {1, 5, -5}}
{
}

void Page_Gift::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("pivot", pivot);
    fields.Ref("txtLevelReward", txtLevelReward);
    fields.Ref("txtLevelRewardBG", txtLevelRewardBG);
    fields.Ref("pivotTemplateFolder", pivotTemplateFolder);
    fields.Ref("pivotGiftTable", pivotGiftTable);
    fields.Ref("btnClaim", btnClaim);
    fields.Ref("btnDoubleUp", btnDoubleUp);
    fields.Ref("cam3DUI", cam3DUI);
}

void Page_Gift::InitSelf()
{
    Object().SetActive(false);
    instance = this;
    mode = Mode::CLOSED;
}

void Page_Gift::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    LevelUp();
}

// The capture taken in Sequence_ShowPresent is released here and nowhere else in this class.
// Camera and mode are reset too, because a page left midway does not reach the end of
// Sequence_ClaimAndExit.
void Page_Gift::DeactivatePage()
{
    Page::DeactivatePage();
    InputController::SetCapture("");
    // Hiding stopped the sequences.
    SwitchCamera(false);
    mode = Mode::CLOSED;
}

// GameState::level goes up during the claim, so the event carries the level before the raise; the
// play time is sent in minutes.
void Page_Gift::LevelUp()
{
    Analytics::AddEvent("level_complete", ALWAYS, "level_index", GameState::level, "play_time",
        GameState::secondsPlayed / 60);
    ShowGift("star_reward", false, false, 1, true, true);
}

void Page_Gift::ShowGift(std::string_view productName, bool fromShop, bool skipPresent, int factor, bool canDouble,
    bool levelUp)
{
    Page_Gift* page = instance;
    if (!page) {
        engine::Log::Error("No gift screen to show '" + std::string(productName) + "'");
        return;
    }
    // InitSelf left the object off, and a gift shown from outside the level-up state may come
    // without ActivatePage, so it is switched on here. The pivot stays hidden until
    // Sequence_ShowPresent turns it on.
    page->Object().SetActive(true);
    if (page->pivot)
        page->pivot->SetActive(false);
    page->calledFromShop = fromShop;
    page->canDouble = canDouble;
    page->levelUp = levelUp;
    page->PrepareProduct(productName, factor);
    // A new gift replaces one still showing.
    page->StopAllSequences();
    page->StartSequence(page->Sequence_ShowPresent(skipPresent));
}

// The factor multiplies the second value of each gift and leaves the third alone: a plain
// star_reward has 10 and 3 there, a doubled one 20 and 6.
std::vector<Gift> Page_Gift::GiftsOfProduct(std::string_view productName, int factor)
{
    if (productName == "star_reward")
        return {Gift {T::GOLDCOINS, 10 * factor, 100, ""}, Gift {T::TOKENS, 3 * factor, 1, ""}};
    if (productName == "daily_gift")
        return {Gift {T::GOLDCOINS, 15 * factor, 100, ""}, Gift {T::TOKENS, 5 * factor, 1, ""}};
    if (productName == "bonus_gift")
        return {Gift {T::GOLDCOINS, 50 * factor, 200, ""}, Gift {T::GEMS, 2 * factor, 1, ""}};
    // The number behind the ten-character prefix becomes the gift's third value, so "offerwall_25"
    // gives 25. It is read from a fixed position, so the prefix has to open the name. With nothing
    // behind the prefix, an empty text is parsed with 1 as the default.
    if (productName.find(OfferwallPrefix) != std::string_view::npos) {
        const std::string_view number = productName.size() > 10 ? productName.substr(10) : std::string_view {};
        return {Gift {T::GEMS, factor, Utils::ParseIntWithDefault(number, 1), ""}};
    }
    return {};
}

std::string_view Page_Gift::SubtitleKey(std::string_view productName)
{
    for (std::string_view key : {"star_reward", "daily_gift", "bonus_gift"})
        if (productName == key)
            return key;
    if (productName.find(OfferwallPrefix) != std::string_view::npos)
        return "you_earned";
    return {};
}

void Page_Gift::PrepareProduct(std::string_view productName, int factor)
{
    lastProductID = std::string(productName);
    lastFactor = factor;
    gifts = GiftsOfProduct(productName, factor);
    // The count sets the icon size through roughly an inverse cube root, which keeps the summed
    // volume of the pile about the same: one icon gets 3.2, eight get about 1.61 each.
    totalGiftItems = 0;
    for (const Gift& gift : gifts)
        totalGiftItems += gift.count;
    // An empty gift has no icons to scale.
    scale = totalGiftItems > 0 ? 3.2f / std::pow(float(totalGiftItems), 0.33f) : 1;
    const std::string text = RewardText();
    SetText(txtLevelReward, text);
    SetText(txtLevelRewardBG, text);
}

std::string Page_Gift::RewardText() const
{
    std::string text;
    for (const Gift& gift : gifts) {
        if (!text.empty())
            text += " + ";
        text += gift.GetString(true);
    }
    return text;
}

// The sequence started here moves the mode to UNWRAPPING, which is also what ends the bounce loop
// in Sequence_ShowPresent.
void Page_Gift::OnUnwrap()
{
    if (mode != Mode::SHOWING_PRESENT)
        return;
    InputController::HapticFeedback_Success();
    PlaySnapped("levelup_present_unwrap");
    Play("SND_SHOP_PRESENT_UNWRAP");
    StartSequence(Sequence_ShowUnwrappedPresent());
}

void Page_Gift::OnClaim()
{
    Page_Gift* page = instance;
    if (!page || page->mode != Mode::SHOWING_PRODUCT)
        return;
    Analytics::AddEvent("claim_gift", ALWAYS, "product", page->lastProductID);
    page->StartSequence(page->Sequence_ClaimAndExit());
}

void Page_Gift::OnDoubleUp()
{
    if (mode != Mode::SHOWING_PRODUCT)
        return;
    Analytics::AddEvent("double_up", ALWAYS, "product", lastProductID);
    StartSequence(Sequence_DoubleUpWithAd());
}

void Page_Gift::OnUiMessage(std::string_view message)
{
    if (message == "OnUnwrap")
        OnUnwrap();
    else if (message == "OnClaim")
        OnClaim();
    else if (message == "OnDoubleUp")
        OnDoubleUp();
}

engine::Sequence Page_Gift::Sequence_ShowPresent(bool skipPresent)
{
    mode = Mode::OPENING;
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->TransitionTo("Panel", 0.5f);
    if (pivot)
        pivot->SetActive(true);
    PlaySnapped("levelup_off");
    Page_GameState* bar = Page_GameState::instance;
    if (bar && bar->IsMessageShown()) {
        if (levelUp)
            Page_GameState::PulseStars(true);
        // Waits out a banner still on show, since this page puts its own text there afterwards.
        // The instance is read anew each frame because the bar may be removed during the wait,
        // which then ends.
        while (Page_GameState::instance && Page_GameState::instance->IsMessageShown())
            co_await engine::wait::NextFrame {};
    }
    // The daily gift gets no purchase banner, even from the shop. The false turns off
    // auto-closing, so the page must close the banner itself, as claiming and doubling both do.
    if (calledFromShop && lastProductID != "daily_gift" && Page_GameState::instance)
        Page_GameState::instance->ShowMessage(
            RewardText(), Capitals(engine::Localization::Get("purchase_complete")), false);
    InputController::SetCapture("LevelUp");
    Page_NPC::CloseActiveThoughtBubble();
    SwitchCamera(true);
    ShowButton(btnClaim, false);
    ShowButton(btnDoubleUp, false);
    // The short way in, also used after doubling: no fall, no bounce and no tap to unwrap. The
    // mode stays OPENING until the next sequence changes it.
    if (skipPresent) {
        PlaySnapped("levelup_open_without_present");
        Play("SND_GIFTPANEL_OPEN");
        StartSequence(Sequence_ShowUnwrappedPresent());
        co_return;
    }
    PlaySnapped("levelup_open_falling");
    Play("SND_GIFTPANEL_OPEN");
    CameraController::StartGimbalLerp(0, -30, 1, Ease::EASE_INOUT);
    while (PanelPlaying())
        co_await engine::wait::NextFrame {};
    PoofController::StartParticles(AuraEffect, AuraPosition);
    if (levelUp)
        Page_GameState::PulseStars(true);
    if (anim)
        anim->Object().SetActive(true);
    PlaySnapped("levelup_present_show");
    Play("SND_SHOP_PRESENT_SHOW");
    while (PanelPlaying())
        co_await engine::wait::NextFrame {};
    mode = Mode::SHOWING_PRESENT;
    // The bounce: checked after every wait, so nothing of it sounds once the present is unwrapped.
    const auto bouncing = [this] { return mode == Mode::SHOWING_PRESENT; };
    // One round takes 0.1 + 0.3 + 1.2 = 1.6 seconds, with the jump heard at 0.1 and the landing at
    // 0.4.
    while (bouncing()) {
        if (anim)
            anim->Play("levelup_present_idle_noloop");
        co_await engine::wait::Seconds {0.1f};
        if (!bouncing())
            break;
        Play("SND_SHOP_PRESENT_JUMP");
        co_await engine::wait::Seconds {0.3f};
        if (!bouncing())
            break;
        Play("SND_SHOP_PRESENT_LAND");
        co_await engine::wait::Seconds {1.2f};
    }
}

engine::Sequence Page_Gift::Sequence_ShowUnwrappedPresent()
{
    mode = Mode::UNWRAPPING;
    // Started here as well because the way in without a present skips the same lerp in
    // Sequence_ShowPresent.
    CameraController::StartGimbalLerp(0, -30, 1, Ease::EASE_INOUT);
    co_await engine::wait::Seconds {0.6f};
    co_await engine::wait::Seconds {0.5f};
    PoofController::StartParticles(AuraEffect, AuraPosition);
    Play("SND_SHOP_PRESENT_TRANSFORM");
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->StartFadeIn("SND_SHOP_GIFT_CLOUD_LOOP", 1);
    const std::string_view key = SubtitleKey(lastProductID);
    if (!key.empty() && Page_GameState::instance) {
        std::string subtitle = Capitals(engine::Localization::Get(key));
        if (lastFactor > 1)
            subtitle += " x " + std::to_string(lastFactor);
        Page_GameState::instance->ShowMessage(RewardText(), subtitle, false);
    }
    // Clearing first sets icons.size() back to zero, so the new icons fill the fixed spots from
    // the first one on.
    DestroyIcons();
    for (const Gift& gift : gifts) {
        const char* name = TemplateName(gift.type);
        engine::Node* original = name && pivotTemplateFolder ? pivotTemplateFolder->GetNode().Find(name) : nullptr;
        if (gift.count <= 0 || !original)
            continue;
        for (int i = 0; i < gift.count; ++i)
            CreateCopyAndPlaceGift(original->Object(), gift);
    }
    co_await engine::wait::Seconds {0.1f};
    if (pivotGiftTable)
        PoofController::AddGuiConfettiSpherical(pivotGiftTable->GetNode().Position());
    co_await engine::wait::EndOfFrame {};
    AdHooks* ads = Hook<AdHooks>::Get();
    // After a finished video lastFactor is 2, so a doubled gift is not offered again. An
    // unfinished one leaves it at 1, and the offer can come back.
    if (canDouble && lastFactor == 1 && ads && ads->IsVideoReady()) {
        ShowButton(btnDoubleUp, true);
        co_await engine::wait::Seconds {0.25f};
    }
    ShowButton(btnClaim, true);
    // Set last, so a tap on the double-up button during the quarter second before the claim button
    // appears does nothing.
    mode = Mode::SHOWING_PRODUCT;
}

void Page_Gift::CreateCopyAndPlaceGift(const engine::SceneObject& original, const Gift& gift)
{
    engine::SceneObject* table = pivotGiftTable.Get();
    if (!table)
        return;
    // Taken before the copy is added, so it is this icon's own index into positions.
    const size_t k = icons.size();
    engine::SceneObject* copy = engine::ObjectCopy::Instantiate(original, &table->GetNode());
    if (!copy)
        return;
    icons.emplace_back(copy);
    copy->SetActive(true);
    engine::Node& node = copy->GetNode();
    node.SetLocalPosition(Vec3(0));
    node.SetLocalRotation(engine::Random::Rotation());
    node.SetLocalScale(original.GetNode().LocalScale() * scale);
    // A copy without a GiftItem stays in icons and on the table, but the claim passes over it.
    auto* item = copy->GetComponent<GiftItem>();
    if (!item)
        return;
    item->type = gift.type;
    item->amount = gift.amount_per_count;
    item->direction = Vec3(0);
    // The sixteenth icon is the first to scatter. With SpotScale applied it lands within 10 * 35 =
    // 350 units of the centre.
    const Vec3 spot = k < NumSpots ? positions[k] : engine::Random::InsideUnitSphere() * ScatterRadius;
    item->Explode(spot * SpotScale, engine::Random::Range(0.0f, 0.2f));
}

engine::Sequence Page_Gift::Sequence_ClaimAndExit()
{
    mode = Mode::CLOSING;
    if (Page_GameState::instance)
        Page_GameState::instance->CloseMessage();
    Play("SND_SHOP_GIFT_CLAIM");
    const float total = float(totalGiftItems) * ClaimStep;
    float elapsed = 0;
    bool auraOn = true;
    // Stops the aura about a second before the last icon leaves. Forty icons take 40 * 0.05 = 2
    // seconds, so it stops after about one; with fewer than twenty the limit is below zero and the
    // first check stops it.
    const auto stopAuraNearTheEnd = [&] {
        if (auraOn && elapsed > total - 1) {
            PoofController::StopParticles(AuraEffect);
            auraOn = false;
        }
    };
    // A copy, so the loop stays valid if icons changes during one of its waits.
    const auto placed = icons;
    // The outer loop sends the icons off type by type, in the order of the gifts. Matching goes by
    // type alone, so a product must not list a type twice: an icon still active would be sent off
    // again. No product in GiftsOfProduct does.
    for (const Gift& gift : gifts)
        for (const auto& icon : placed) {
            GiftItem* item = icon && icon->ActiveSelf() ? icon->GetComponent<GiftItem>() : nullptr;
            if (item && item->type == gift.type) {
                item->FlyToPurse();
                elapsed += ClaimStep;
                co_await engine::wait::Seconds {ClaimStep};
            }
            stopAuraNearTheEnd();
        }
    PoofController::StopParticles(AuraEffect);
    PlaySnapped("levelup_close");
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->StartFadeOut("SND_SHOP_GIFT_CLOUD_LOOP", 2);
    CameraController::StartGimbalLerp(0, 0, 2, Ease::EASE_INOUT);
    co_await engine::wait::Seconds {1};
    // The level is raised before RefreshFromGameState below, so that call already finds the new
    // one.
    if (levelUp) {
        GameState::SetLevel(GameState::level + 1);
        Page_GameState::PulseStars(false);
    }
    SwitchCamera(false);
    Page_GameState::RefreshFromGameState();
    // Closed before the switch: the arrival checks may open the next level's gift at once.
    mode = Mode::CLOSED;
    Menu::SetState(Menu::State::CityArrival);
}

engine::Sequence Page_Gift::Sequence_DoubleUpWithAd()
{
    // Back to opening at once, so neither button acts while the video runs.
    mode = Mode::OPENING;
    DestroyIcons();
    gifts.clear();
    PoofController::StopParticles(AuraEffect);
    ShowButton(btnClaim, false);
    ShowButton(btnDoubleUp, false);
    if (Page_GameState::instance)
        Page_GameState::instance->CloseMessage();
    Analytics::AddEvent("show_ad", ALWAYS, "reward_type", "double");
    if (auto* ads = Hook<AdHooks>::Get())
        ads->ShowVideo();
    // Looks the hook up on each call, as the wait spans many frames. Without a hook it counts as
    // done, so the page does not hang here.
    const auto done = [] {
        auto* ads = Hook<AdHooks>::Get();
        return !ads || ads->IsDone();
    };
    while (!done())
        co_await engine::wait::NextFrame {};
    AdHooks* ads = Hook<AdHooks>::Get();
    const bool earned = ads && ads->GetResult() == AdHooks::Result::FINISHED_OK;
    // An unfinished video costs the player nothing: the cleared gifts are rebuilt at the old
    // factor. A finished one turns factor 1 into 2.
    PrepareProduct(lastProductID, earned ? 2 * lastFactor : lastFactor);
    StartSequence(Sequence_ShowPresent(true));
}

// Removal waits for the end of the frame, so the icons are counted here, not as the table's children.
void Page_Gift::DestroyIcons()
{
    // Everything under the table goes, not just the listed icons, so nothing lasting may be placed
    // there.
    if (pivotGiftTable)
        for (engine::Node* child : pivotGiftTable->GetNode().Children())
            engine::SceneObject::Destroy(child->Object());
    icons.clear();
}

void Page_Gift::PlaySnapped(std::string_view clip)
{
    if (anim && anim->Play(clip))
        anim->Sample();
}

void Page_Gift::ShowButton(const engine::Handle<engine::SceneObject>& button, bool show)
{
    if (button)
        button->SetActive(show);
}

void Page_Gift::SwitchCamera(bool on)
{
    if (cam3DUI)
        cam3DUI->SetEnabled(on);
}

// False without an animation, so the sequences that wait for a clip go straight on.
bool Page_Gift::PanelPlaying() const { return anim && anim->IsPlaying(); }

// The check keeps a page removed late from clearing the pointer to a newer one.
void Page_Gift::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
