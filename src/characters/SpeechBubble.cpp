/*
 * Opens, types out, places, sorts and closes the bubbles of characters. Thought bubbles are pooled
 * beside a template and reused while inactive. Open binds a label with its buttons and icon nodes,
 * scans the text for icon markup and starts TextTyper, which reveals the text step by step and
 * puts icons over the printed glyphs. Tick completes a close and LateTick keeps the bubble at its
 * character. The icon steps share listEmoticons and pivotEmoticons, so nodes must be bound before
 * a scan, and the scan must come before placeholders are removed or icons placed.
 */
#include "characters/SpeechBubble.h"

#include "characters/CharacterController.h"
#include "characters/EmoticonMarkup.h"
#include "characters/ItemType.h"
#include "characters/MissionMarkupHooks.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/PoofController.h"

#include "world/WonderInfo.h"

#include "core/Hook.h"
#include "core/Menu.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTexture.h"

#include <algorithm>

namespace game {

namespace {

constexpr float PoofVelocity = 0.25f;
constexpr float PoofLifetime = 1;
constexpr float UiDepthMin = 3;
constexpr float UiOffsetBelow = 20;

// Takes the parents into account: a button that is switched on inside a hidden bubble does not
// count as shown.
bool IsShown(const engine::SceneObject* object) { return object && object->ActiveInHierarchy(); }

// Reads just the object's own flag, which a hidden parent leaves alone. Suspend saves this one, so
// a button's setting is kept even when something above it is off.
bool IsSetShown(const engine::SceneObject* object) { return object && object->ActiveSelf(); }

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get())
        o->SetActive(shown);
}

engine::SceneObject* FindBelow(const engine::Node& root, std::string_view path)
{
    engine::Node* node = root.Find(path);
    return node ? &node->Object() : nullptr;
}

// The bytes at which each character of a UTF-8 text starts, and its length last.
std::vector<size_t> CharStarts(std::string_view text)
{
    // A byte of the form 10xxxxxx continues a character and so starts none. The text "aé!" is the
    // bytes 61 C3 A9 21 and gives 0, 1, 3 and the length 4; entry n is therefore the byte length
    // of the first n characters.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The pause after a typed character, in letters.
float PauseAfter(char32_t c)
{
    // TextTyper multiplies this by TimePerLetter: a full stop holds the typing as long as ten
    // letters, and ten asterisks take as long as three.
    switch (c) {
    case U'.':
    case U'!':
    case U'?': return 10;
    case U',': return 5;
    case U'*': return 0.3f;
    default: return 1;
    }
}

// Visits the bubbles that share the template's parent, leaving out the template itself, which must
// stay free to be copied. The visitor returns false to end the walk. Without a template or a
// parent nothing is visited.
template <class Visit>
void ForEachPooledBubble(Visit visit)
{
    const SpeechBubble* bubbleTemplate = SpeechBubble::thoughtBubbleTemplate.Get();
    const engine::Node* pool = bubbleTemplate ? bubbleTemplate->GetNode().Parent() : nullptr;
    if (!pool)
        return;
    for (const engine::Node* child : pool->Children()) {
        SpeechBubble* bubble = child->Object().GetComponent<SpeechBubble>();
        if (bubble && bubble != bubbleTemplate && !visit(*bubble))
            return;
    }
}

// Gathers bubbles depth first. An inactive node ends its branch, since nothing below it can be
// showing.
void CollectShown(const engine::Node& node, std::vector<SpeechBubble*>& out)
{
    if (!node.Object().ActiveInHierarchy())
        return;
    if (SpeechBubble* bubble = node.Object().GetComponent<SpeechBubble>())
        out.push_back(bubble);
    for (const engine::Node* child : node.Children())
        CollectShown(*child, out);
}

} // namespace

// Returns a hidden bubble bound to the character, or null when there is no template or the copy
// fails. Open must follow: until then the bubble is inactive, and FindUnusedBubble may hand it out
// again.
SpeechBubble* SpeechBubble::CreateNewThoughtBubble(NPC& character)
{
    SpeechBubble* bubbleTemplate = thoughtBubbleTemplate.Get();
    if (!bubbleTemplate)
        return nullptr;
    SpeechBubble* bubble = FindUnusedBubble();
    if (!bubble) {
        engine::Node* pool = bubbleTemplate->GetNode().Parent();
        engine::SceneObject* copy = engine::Resources::Instantiate(bubbleTemplate->Object(), pool);
        bubble = copy ? copy->GetComponent<SpeechBubble>() : nullptr;
        if (!bubble)
            return nullptr;
        // The scale is set after the copy has its parent, so a reused and a new bubble have the
        // same size within the pool.
        copy->GetNode().SetLocalScale(engine::Vec3(1));
    }
    bubble->npc = &character;
    bubble->cc = &character;
    bubble->PositionOnNPC(&character);
    // Fills the icon table from the centre text node; the label and buttons are bound later, when
    // Open calls InitPreferredSide.
    if (engine::Node* text = Utils::Find(bubble->GetNode(), "TXT_CENTER"))
        bubble->InitEmoticonPivots(*text);
    bubble->Hide();
    return bubble;
}

// Takes the first pooled bubble whose own flag is off. The own flag matters: hiding the whole pool
// must not make bubbles in use look free.
SpeechBubble* SpeechBubble::FindUnusedBubble()
{
    SpeechBubble* found = nullptr;
    ForEachPooledBubble([&found](SpeechBubble& bubble) {
        if (!bubble.Object().ActiveSelf())
            found = &bubble;
        return !found;
    });
    return found;
}

void SpeechBubble::CloseAllThoughtBubbles()
{
    ForEachPooledBubble([](SpeechBubble& bubble) {
        // IsOpen is false for a bubble that is already closing, so its clip, poof and sound are
        // not started twice.
        if (bubble.IsOpen())
            bubble.Close();
        return true;
    });
}

// Measures from the character, not from the bubble's place on the screen. The limit is exclusive:
// with max_dist 5 a character at exactly 5 is not found, and of two equally near ones the first in
// the pool wins.
SpeechBubble* SpeechBubble::FindNearestActiveBubble(engine::Vec3 world_pos, float max_dist)
{
    SpeechBubble* nearest = nullptr;
    float nearestDist = max_dist;
    ForEachPooledBubble([&](SpeechBubble& bubble) {
        const CharacterController* character = bubble.cc.Get();
        if (!bubble.Object().ActiveInHierarchy() || !character)
            return true;
        const float dist = glm::distance(character->GetNode().Position(), world_pos);
        if (dist < nearestDist) {
            nearest = &bubble;
            nearestDist = dist;
        }
        return true;
    });
    return nearest;
}

// Gives the shown bubbles panel depths by their distance along the camera's view. Records are kept
// between calls, so the previous order is the starting point and bubbles at equal depth do not
// swap places from one call to the next.
void SpeechBubble::SortBubbles()
{
    const SpeechBubble* bubbleTemplate = thoughtBubbleTemplate.Get();
    const engine::Node* pool = bubbleTemplate ? bubbleTemplate->GetNode().Parent() : nullptr;
    const engine::Node* above = pool ? pool->Parent() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    if (!above || !camera)
        return;
    listSpeechBubbles.clear();
    // The search starts one level above the pool, so bubbles next to the pool are sorted along
    // with the pooled ones.
    CollectShown(*above, listSpeechBubbles);
    // A single bubble has nothing to be sorted against; records and depths stay as they are until
    // two are shown.
    if (listSpeechBubbles.size() < 2)
        return;
    if (listSortedBubbles.capacity() < SortCapacity) {
        listSortedBubbles.reserve(SortCapacity);
        unusedSortedBubbles.reserve(SortCapacity);
    }

    // The tag marks bubbles that already have a record. It is cleared first because it lives on
    // the bubble and still holds the result of the last call.
    for (SpeechBubble* bubble : listSpeechBubbles)
        bubble->tagged = false;
    // The index moves on just for a kept record, because erasing pulls the next one into slot i. A
    // record whose bubble is gone or hidden loses its handle and goes to the spare list.
    for (size_t i = 0; i < listSortedBubbles.size();) {
        SpeechBubble* bubble = listSortedBubbles[i]->sb.Get();
        const bool shown = bubble && std::find(listSpeechBubbles.begin(), listSpeechBubbles.end(), bubble) != listSpeechBubbles.end();
        if (shown) {
            bubble->tagged = true;
            ++i;
            continue;
        }
        listSortedBubbles[i]->sb = nullptr;
        unusedSortedBubbles.push_back(std::move(listSortedBubbles[i]));
        listSortedBubbles.erase(listSortedBubbles.begin() + std::ptrdiff_t(i));
    }
    // Bubbles left untagged are new on the screen; they get a spare record if there is one and
    // join at the end.
    for (SpeechBubble* bubble : listSpeechBubbles) {
        if (bubble->tagged)
            continue;
        std::unique_ptr<SpeechBubbleInfo> record;
        if (unusedSortedBubbles.empty()) {
            record = std::make_unique<SpeechBubbleInfo>();
        } else {
            record = std::move(unusedSortedBubbles.back());
            unusedSortedBubbles.pop_back();
        }
        record->sb = bubble;
        record->panel = bubble->GetComponent<engine::Panel>();
        listSortedBubbles.push_back(std::move(record));
    }

    // The value is depth along the view direction, not straight distance. With the eye at the
    // origin looking along (0, 0, 1), a character at (3, 0, 10) gets 10. A bubble without a
    // character is taken to be at the eye and gets 0, which sorts it after those ahead of the
    // camera.
    const engine::Vec3 eye = camera->GetNode().Position();
    const engine::Vec3 forward = camera->GetNode().Forward();
    for (const auto& record : listSortedBubbles) {
        const CharacterController* character = record->sb->cc.Get();
        const engine::Vec3 at = character ? character->GetNode().Position() : eye;
        record->dot = glm::dot(at - eye, forward);
    }
    // Farthest first; equal depths keep their order.
    for (size_t i = 1; i < listSortedBubbles.size(); ++i)
        for (size_t j = i; j > 0 && listSortedBubbles[j - 1]->dot < listSortedBubbles[j]->dot; --j)
            std::swap(listSortedBubbles[j - 1], listSortedBubbles[j]);
    // Values of 12, 7 and 3 get the depths 0, 1 and 2, so the nearest bubble has the highest
    // depth.
    for (size_t i = 0; i < listSortedBubbles.size(); ++i)
        if (engine::Panel* panel = listSortedBubbles[i]->panel.Get())
            panel->SetDepth(int(i));
}

// Forgets the template and the sorting records. Until a template is set again,
// CreateNewThoughtBubble returns null and the walks over the pool visit nothing.
void SpeechBubble::Reset()
{
    thoughtBubbleTemplate = nullptr;
    listSpeechBubbles.clear();
    listSortedBubbles.clear();
    unusedSortedBubbles.clear();
}

// Binds the bubble to the character, lays out the whole text with its icons, then starts the
// typing. The label has to be bound first, because all the text steps go through it.
void SpeechBubble::Open(CharacterController& character, std::string_view text, bool show_check_marks, bool /*show_reward_if_possible*/)
{
    cc = &character;
    // Null when the character is not an NPC; LateTick then leaves the bubble where it is.
    npc = dynamic_cast<NPC*>(&character);
    if (isThought) {
        if (engine::Node* center = Utils::Find(GetNode(), "TXT_CENTER"))
            InitPreferredSide(*center);
    } else {
        CharacterController* player = NPCController::player.Get();
        const engine::Vec3 avatar = player ? player->GetSpeekPivot().Position() : engine::Vec3(0);
        const engine::Vec3 speaker = character.GetSpeekPivot().Position();
        // The cross product with the up axis is (-avatar.z, 0, avatar.x), so the sign tells on
        // which side of the avatar's direction from the origin the speaker is. For an avatar at
        // (0, 0, -1) and a speaker at x = 2 the result is 2, which picks the right side. Without a
        // player it is 0, which picks the left.
        SetPreferredSide(glm::dot(glm::cross(avatar, engine::Vec3(0, 1, 0)), speaker) > 0);
    }
    engine::Label* shown = label.Get();
    if (shown)
        shown->SetText(std::string(text));
    checkAcquiredItems = show_check_marks;
    // Buttons keep their state from the last use, so they are all switched off before the bubble
    // appears.
    ShowButtons(false, false, false, false, false);
    Object().SetActive(true);

    if (shown) {
        // The order matters: the scan fills listEmoticons, the pictures for custom icons are taken
        // from that list, and the placeholders can be removed just when the list is known. Icons
        // come last because they are placed over the glyphs of the final text.
        ScanTextForEmoticons(shown->Text(), character.currentMission);
        PrepareEmoticonItems();
        shown->SetText(RemoveEmoticonPlaceholdersFromString(shown->Text()));
        ShowEmoticonsOnLabel(*shown, ShowAll);
    }
    // Needs the mission that the scan above has stored.
    ShowRewards();

    if (isThought) {
        Play(anim.Get(), "bubble_thought_open", "bubble_thought_idle");
        Sound("SND_BUBBLE_OPEN_THOUGHT");
    } else {
        Play(anim.Get(), "bubble_big_open");
        Sound("SND_BUBBLE_OPEN");
    }
    closing = false;
    // Close may have stopped the typing halfway with this flag still set, and TextTyper returns at
    // once while it is set.
    isTypingInProgress = false;
    // Passes on the text with its markup, since TextTyper scans it again.
    StartSequence(TextTyper(std::string(text)));
}

void SpeechBubble::ShowRewards()
{
    MissionMarkupHooks* missions = Hook<MissionMarkupHooks>::Get();
    const Mission* forMission = mission;
    if (pivotRewards.size() != 3 || !forMission || !missions)
        return;
    const MissionMarkupHooks::Reward reward = missions->GetRewardRecursive(*forMission);
    // Each gem and each star has its own icon, while the coins share one whatever their number.
    const int count = reward.gems + reward.stars + (reward.coins > 0 ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* icon = pivotRewards[size_t(i)].Get();
        if (!icon)
            continue;
        icon->Object().SetActive(i < count);
        if (i >= count)
            continue;
        // Centres the row on its parent. One gem, one star and 50 coins make three icons at
        // -RewardSpacing, 0 and +RewardSpacing; two icons are half a spacing to either side.
        icon->GetNode().SetLocalPosition({-float(count - 1) * RewardSpacing / 2 + float(i) * RewardSpacing, 0, 0});
        // Gems fill the first places, then stars, and the coin icon takes what is left.
        icon->SetSprite(i < reward.gems ? sprGem : i < reward.gems + reward.stars ? sprStar : sprCoin);
    }
}

// Starts the close; the object stays active until Tick sees that its animation has ended. From
// here on IsOpen is false.
void SpeechBubble::Close()
{
    closing = true;
    if (isThought) {
        Play(anim.Get(), "bubble_thought_close");
        if (const engine::Label* shown = label.Get())
            PoofController::AddCirclePoof(Utils::GetWorldPosOfUiPivot(shown->GetNode()), PoofVelocity, PoofLifetime);
        Sound("SND_BUBBLE_CLOSE_THOUGHT");
    } else {
        Sound("SND_BUBBLE_CLOSE");
    }
    // Ends the typing, so no more text or icons appear while the bubble goes away.
    StopAllSequences();
}

bool SpeechBubble::IsOpen() const { return Object().ActiveInHierarchy() && !closing; }

void SpeechBubble::Hide() { Object().SetActive(false); }

// Hides the bubble and remembers what was on, for Reopen to restore. There is room for one saved
// state, so each call needs its Reopen before the next: a second call would save the hidden state
// over the first.
void SpeechBubble::Suspend()
{
    if (engine::Label* shown = label.Get())
        shown->Object().SetActive(false);
    suspended = true;
    // The flags must be read before the objects are switched off below.
    bubble_was_active = Object().ActiveSelf();
    yes_was_active = IsSetShown(btnYes.Get());
    no_was_active = IsSetShown(btnNo.Get());
    ok_was_active = IsSetShown(btnOk.Get());
    x_was_active = IsSetShown(btnX.Get());
    retry_was_active = IsSetShown(btnRetry.Get());
    Object().SetActive(false);
    SetShown(btnYes, false);
    SetShown(btnNo, false);
    SetShown(btnRetry, false);
}

// Restores the state saved by Suspend; a bubble that was hidden at that time ends up hidden again.
void SpeechBubble::Reopen()
{
    Object().SetActive(true);
    if (engine::Label* shown = label.Get())
        shown->Object().SetActive(true);
    suspended = false;
    Object().SetActive(bubble_was_active);
    SetShown(btnYes, yes_was_active);
    SetShown(btnNo, no_was_active);
    SetShown(btnOk, ok_was_active);
    SetShown(btnX, x_was_active);
    SetShown(btnRetry, retry_was_active);
    if (isTypingInProgress && Object().ActiveInHierarchy()) {
        // Typing starts over from the raw text rather than going on from the last character. The
        // flag is cleared first, or TextTyper would return without doing anything.
        isTypingInProgress = false;
        StartSequence(TextTyper(textTypeStringRaw));
    }
}

// Sets all five buttons and animates one of them: the last shown in the order OK, yes, no, X,
// retry. With yes and no shown, that is the no button. Buttons that the bound text node lacks are
// skipped.
void SpeechBubble::ShowButtons(bool ok, bool yes, bool no, bool x, bool retry)
{
    const std::pair<engine::SceneObject*, bool> buttons[] = {
        {btnOk.Get(), ok}, {btnYes.Get(), yes}, {btnNo.Get(), no}, {btnX.Get(), x}, {btnRetry.Get(), retry}};
    engine::SceneObject* last = nullptr;
    for (const auto& [button, shown] : buttons) {
        if (!button)
            continue;
        button->SetActive(shown);
        if (shown)
            last = button;
    }
    if (last)
        Play(last->GetComponent<engine::Animation>(), "bubble_open", "bubble_idle");
}

bool SpeechBubble::IsWaitingForOK() const { return IsShown(btnOk.Get()); }

// The yes button stands for the whole question.
bool SpeechBubble::IsWaitingForConfirm() const { return IsShown(btnYes.Get()); }

// Asks the menu state, which is not tied to this bubble.
bool SpeechBubble::IsWaitingForAnswer() const { return Menu::IsState(Menu::State::NPCQuestion); }

// Moves the progress to the end and leaves the printing to TextTyper, which shows the full text
// when its current wait is over. A call during the start delay counts too, because the progress is
// set to zero before that delay.
void SpeechBubble::CompleteTypingInstantly()
{
    textTypeProgress = int32_t(engine::Font::DecodeUtf8(textTypeString).size());
}

// Shows one of the two side nodes, hides the other and binds the label and buttons to the shown
// one. If that node is missing, the earlier bindings stay.
void SpeechBubble::SetPreferredSide(bool right)
{
    rightSide = right;
    engine::Node* shown = Utils::Find(GetNode(), right ? "TXT_R" : "TXT_L");
    if (engine::Node* hidden = Utils::Find(GetNode(), right ? "TXT_L" : "TXT_R"))
        hidden->Object().SetActive(false);
    if (shown) {
        shown->Object().SetActive(true);
        InitPreferredSide(*shown);
    }
}

// Points the label, buttons and icon table at the children of one text node. What is not found
// becomes an empty handle, which the other methods check for.
void SpeechBubble::InitPreferredSide(engine::Node& pivot)
{
    label = pivot.Object().GetComponent<engine::Label>();
    if (engine::Label* shown = label.Get())
        shown->SetText("");
    InitEmoticonPivots(pivot);
    btnYes = FindBelow(pivot, "BTN_YES");
    btnNo = FindBelow(pivot, "BTN_NO");
    btnOk = FindBelow(pivot, "BTN_OK");
    btnX = FindBelow(pivot, "BTN_BUBBLE/BTN_X");
    btnRetry = FindBelow(pivot, "BTN_RETRY");
    pivotFooter = FindBelow(pivot, "BTN_BUBBLE/PIVOT_FOOTER");
}

// Puts the bubble 20 units below the projected speaking point and keeps its depth at 3 or more: a
// z of 1 becomes 3, a z of 8 stays.
void SpeechBubble::PositionOnNPC(CharacterController* character)
{
    if (!character)
        return;
    const engine::Vec3 p = Utils::GetUiPositionFromWorldPos(character->GetSpeekPivot().Position());
    Utils::SetUiPositionOfUiPivot(GetNode(), {p.x, p.y - UiOffsetBelow, std::max(p.z, UiDepthMin)});
}

void SpeechBubble::ShowLabelPrefix(const std::vector<size_t>& charStarts, int32_t chars)
{
    engine::Label* shown = label.Get();
    if (!shown)
        return;
    // Turns a count of characters into a count of bytes, so the cut cannot fall inside a UTF-8
    // character. For "aé!" two characters end at byte 3. The bound keeps a count past the end on
    // the last entry, the full length.
    const size_t end = charStarts[std::min(size_t(chars), charStarts.size() - 1)];
    shown->SetText(std::string_view(textTypeString).substr(0, end));
    ShowEmoticonsOnLabel(*shown, chars);
}

// Types the text into the label as a coroutine. It works on the text without placeholders and
// counts in characters; textTypeProgress is a member so that CompleteTypingInstantly can move it
// from outside.
engine::Sequence SpeechBubble::TextTyper(std::string text)
{
    if (isTypingInProgress)
        co_return;
    // Kept with its markup because Reopen types it again from the start.
    textTypeStringRaw = text;
    if (engine::Label* shown = label.Get()) {
        shown->SetText(text);
        const CharacterController* character = cc.Get();
        ScanTextForEmoticons(shown->Text(), character ? character->currentMission : nullptr);
        // The label held the text just for the scan; it is emptied before the first character is
        // due. The scan has also switched off the icons that Open placed.
        shown->SetText("");
    }
    textTypeString = RemoveEmoticonPlaceholdersFromString(text);
    const std::u32string chars = engine::Font::DecodeUtf8(textTypeString);
    const std::vector<size_t> charStarts = CharStarts(textTypeString);
    isTypingInProgress = true;
    textTypeProgress = 0;
    co_await engine::wait::Seconds {TypingStartDelay};

    int letters = 0;
    float balance = 0;
    const int32_t length = int32_t(chars.size());
    while (true) {
        // Reached by normal typing, by an empty text and by CompleteTypingInstantly. The flag
        // stays set through the end delay, so a typing counts as running until that has passed.
        if (textTypeProgress >= length) {
            ShowLabelPrefix(charStarts, length);
            co_await engine::wait::Seconds {TypingEndDelay};
            isTypingInProgress = false;
            co_return;
        }
        const char32_t c = chars[size_t(textTypeProgress)];
        if (c == U'[') {
            // A bracket code shows in one step; without its "]" the rest of the text does.
            const size_t close = chars.find(U']', size_t(textTypeProgress));
            // Stops on the closing bracket, and the increment below steps over it: for "[b]Hi" the
            // progress goes from 0 to 2 and then to 3. Showing half a code would put its letters
            // on the screen.
            textTypeProgress = close == std::u32string::npos ? length - 1 : int32_t(close);
        }
        ++textTypeProgress;
        // The sound plays for the first visible character and every third one after it: 1, 4, 7.
        // Spaces and line breaks do not count, and a bracket code counts as one.
        if (c != U'\n' && c != U' ') {
            if (letters == 0) {
                Sound("SND_BUBBLE_TYPE");
                letters = 2;
            } else {
                --letters;
            }
        }
        ShowLabelPrefix(charStarts, textTypeProgress);
        // At double speed or more there is no wait between characters, so the rest of the text
        // appears in one go.
        if (engine::Time::timeScale >= 2)
            continue;
        const float pause = TimePerLetter * PauseAfter(c);
        // Time owed to the typing. A wait cannot end before the next frame, so long frames are
        // made up for by skipping later waits. With a pause of 0.02 s and frames of 0.05 s the
        // balance falls to -0.03 after the first letter; the second brings it to -0.01 and does
        // not wait, the third to 0.01 and does.
        balance += pause;
        if (balance <= 0)
            continue;
        co_await engine::wait::Seconds {pause};
        balance -= engine::Time::deltaTime;
    }
}

void SpeechBubble::ReadFields(engine::FieldReader& fields)
{
    fields.Read("isThought", isThought);
    fields.Ref("anim", anim);
    fields.Ref("pivotRewards", pivotRewards);
}

// Writes the same keys that ReadFields reads. The label, buttons and icon nodes are not stored, as
// they are looked up by name when a bubble is opened.
void SpeechBubble::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("isThought", isThought);
    fields.Ref("anim", anim);
    fields.Ref("pivotRewards", pivotRewards);
}

void SpeechBubble::Tick()
{
    if (closing) {
        const engine::Animation* clips = anim.Get();
        // Hides the bubble once no clip is playing, or at once if it has no animation.
        if (!clips || !clips->IsPlaying()) {
            Hide();
            StopAllSequences();
            closing = false;
        }
        return;
    }
    const engine::Label* shown = label.Get();
    // Runs while the bubble is open, so a task that is satisfied after the text was typed still
    // gets its check mark.
    if (cc.Get() && checkAcquiredItems && shown && AnyTaskSatisfied())
        ShowEmoticonsOnLabel(*shown, ShowAll);
}

// Follows the NPC after Tick, so the bubble uses the position its speaker has reached in this
// frame.
void SpeechBubble::LateTick() { PositionOnNPC(npc.Get()); }

// Queues the second clip just when the first has started and the second exists; without a queued
// clip the animation can come to an end, which Tick waits for on closing.
void SpeechBubble::Play(engine::Animation* clips, std::string_view clip, std::string_view queued)
{
    if (!clips || !clips->Play(clip))
        return;
    if (!queued.empty() && clips->HasClip(queued))
        clips->PlayQueued(queued);
}

void SpeechBubble::Sound(std::string_view name)
{
    if (SoundHooks* sound = Hook<SoundHooks>::Get())
        sound->PlaySound(name);
}

namespace {

using Icon = Emoticon::Icon;

constexpr float HalfSize = 0.5f;

bool IsTaskIcon(Icon kind) { return kind >= Icon::TASK1 && kind <= Icon::TASK4; }

// Keeps the distance from the first icon of the group: the icon two places after TASK1 gives the
// one two places after CHECK1. Both groups must therefore be in the same order.
Icon CheckOf(Icon task) { return Icon(int(Icon::CHECK1) + int(task) - int(Icon::TASK1)); }

std::shared_ptr<engine::Texture> ItemIcon(const ItemType& item)
{
    return Emoticon::LoadItemIcon(item.relative_path, item.file_name);
}

// The souvenir's, the piece's and the reward's pictures (REWARD ends with the last found), then the tasks'.
template <class Show>
void ShowMissionPictures(const Mission& current, MissionMarkupHooks& missions, Show& show)
{
    if (const WonderInfo* wonder = missions.FindMostRelevantWonder(current)) {
        auto icon = Emoticon::LoadWonderIcon(*wonder);
        show(Icon::WONDER, icon);
        show(Icon::REWARD, icon);
    }
    if (const ItemType* piece = missions.FindMostRelevantPiece(current)) {
        auto icon = ItemIcon(*piece);
        show(Icon::PIECE, icon);
        show(Icon::REWARD, icon);
    }
    if (const ItemType* reward = missions.RewardItem(current))
        show(Icon::REWARD, ItemIcon(*reward));
    // Tasks beyond max_item_icons get no picture, which keeps TASK1 + k within the icons meant for
    // tasks.
    const int tasks = std::min(missions.TaskCount(current), Emoticon::max_item_icons);
    for (int k = 0; k < tasks; ++k)
        if (Task* task = missions.TaskAt(current, k))
            show(Icon(int(Icon::TASK1) + k), missions.GetTaskIcon(*task));
}

// Centres a node on a glyph, converted from the label's coordinates to local ones. Normal icons
// are shown at half scale and double-size ones at full scale.
void Place(engine::SceneObject& node, const engine::Label& onLabel, const engine::UiRect& glyph, bool doubleSize)
{
    const engine::Vec2 at = onLabel.LabelToLocal(glyph.Center());
    node.GetNode().SetLocalPosition({at.x, at.y, 0});
    node.GetNode().SetLocalScale(engine::Vec3(doubleSize ? 1 : HalfSize));
}

} // namespace

// Returns null for a kind outside the table, which includes each kind while the table is still
// empty.
engine::SceneObject* SpeechBubble::IconNode(Icon kind) const
{
    const size_t index = size_t(kind);
    return index < pivotEmoticons.size() ? pivotEmoticons[index].Get() : nullptr;
}

// Builds the table that is indexed by Icon value. A text node without a given icon leaves a null
// entry, which also clears the handle from a node bound before.
void SpeechBubble::InitEmoticonPivots(engine::Node& pivot)
{
    if (pivotEmoticons.size() < size_t(Emoticon::NumIcons))
        pivotEmoticons.resize(size_t(Emoticon::NumIcons));
    for (int i = 0; i < Emoticon::NumIcons; ++i) {
        engine::Node* node = pivot.Find(Emoticon::NodeName(Icon(i)));
        pivotEmoticons[size_t(i)] = node ? &node->Object() : nullptr;
        if (node)
            node->Object().SetActive(false);
    }
}

void SpeechBubble::ScanTextForEmoticons(std::string_view text, Mission* forMission)
{
    // Kept for ShowRewards, which has no mission passed to it.
    mission = forMission;
    EmoticonMarkup::Scan(text, forMission, listEmoticons);
    // Icons from the last text would stay over the wrong glyphs, so all are hidden until
    // ShowEmoticonsOnLabel places them again.
    for (const auto& node : pivotEmoticons)
        if (engine::SceneObject* o = node.Get())
            o->SetActive(false);
}

std::string SpeechBubble::RemoveEmoticonPlaceholdersFromString(std::string_view text) const
{
    return EmoticonMarkup::RemovePlaceholders(text, listEmoticons);
}

void SpeechBubble::PrepareEmoticonItems()
{
    const CharacterController* character = cc.Get();
    const Mission* current = character ? character->currentMission : nullptr;
    // Without a mission no picture is set, not even a custom one.
    if (!current)
        return;
    auto show = [this](Icon kind, std::shared_ptr<engine::Texture> texture) {
        engine::SceneObject* node = IconNode(kind);
        engine::Node* picture = node ? node->GetNode().Find("TEX_ITEM") : nullptr;
        if (engine::UiTexture* ui = picture ? picture->Object().GetComponent<engine::UiTexture>() : nullptr)
            ui->SetTexture(std::move(texture));
    };
    // The mission's pictures need its face; the custom icons below name their own.
    if (MissionMarkupHooks* missions = Hook<MissionMarkupHooks>::Get())
        ShowMissionPictures(*current, *missions, show);
    // Custom entries share one icon node, so with several of them the last picture stays. An
    // entry's item goes before its NPC, and that before its wonder; the special icon is used when
    // all three are null.
    for (const Emoticon& entry : listEmoticons) {
        if (entry.icon != Icon::CUSTOM)
            continue;
        if (entry.item)
            show(Icon::CUSTOM, ItemIcon(*entry.item));
        else if (entry.npc)
            show(Icon::CUSTOM, Emoticon::LoadNPCIcon(*entry.npc));
        else if (entry.wonder)
            show(Icon::CUSTOM, Emoticon::LoadWonderIcon(*entry.wonder));
        else
            show(Icon::CUSTOM, Emoticon::LoadSpecialIcon(entry.special_icon));
    }
}

// Places the icons whose turn has come and adds check marks to satisfied tasks. It switches nodes
// on but not off; hiding them is left to the scan.
void SpeechBubble::ShowEmoticonsOnLabel(const engine::Label& onLabel, int32_t text_idx)
{
    const std::vector<engine::UiRect>& glyphs = onLabel.GlyphPositions();
    const int32_t printed = int32_t(glyphs.size());
    MissionMarkupHooks* missions = checkAcquiredItems ? Hook<MissionMarkupHooks>::Get() : nullptr;
    for (const Emoticon& entry : listEmoticons) {
        engine::SceneObject* node = IconNode(entry.icon);
        // Two limits apply: the glyph must be printed, and the typing must have reached char_idx.
        // An entry with char_idx 5 is skipped at 4 typed characters and shown at 5.
        if (entry.quad_idx >= printed || entry.char_idx > text_idx || !node)
            continue;
        const engine::UiRect& glyph = glyphs[size_t(entry.quad_idx)];
        Place(*node, onLabel, glyph, entry.double_size);
        node->SetActive(true);
        if (!IsTaskIcon(entry.icon) || !entry.task || !missions || !missions->IsTaskSatisfied(*entry.task))
            continue;
        engine::SceneObject* check = IconNode(CheckOf(entry.icon));
        if (!check)
            continue;
        Place(*check, onLabel, glyph, entry.double_size);
        // This method runs again for each typed step and on ticks, so the sound is tied to the
        // moment the mark changes from off to on.
        if (!check->ActiveSelf()) {
            check->SetActive(true);
            Sound("SND_BUBBLE_CHECK");
        }
    }
}

bool SpeechBubble::AnyTaskSatisfied() const
{
    MissionMarkupHooks* missions = Hook<MissionMarkupHooks>::Get();
    if (!missions)
        return false;
    for (const Emoticon& entry : listEmoticons)
        if (entry.task && missions->IsTaskSatisfied(*entry.task))
            return true;
    return false;
}

} // namespace game
