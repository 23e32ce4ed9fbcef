#pragma once

#include "characters/Emoticon.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Label;
class Node;
class Panel;
class SceneObject;
class Sprite;
}

namespace game {

class CharacterController;
class Mission;
class NPC;

// The bubble a character talks in (beside it, text on the side away from the avatar, typed out letter
// by letter) or thinks in (over it on the board, pooled beside a hidden template). Texts carry inline
// icon codes (EmoticonMarkup); the icons stand over the blanks the codes become.
class SpeechBubble : public engine::Component {
public:
    // One record of the depth order; records are kept and recycled, never made per frame.
    struct SpeechBubbleInfo {
        engine::Handle<SpeechBubble> sb;
        float dot = 0;
        engine::Handle<engine::Panel> panel;
    };

    static constexpr float TimePerLetter = 0.015f;
    static constexpr float TypingStartDelay = 0.2f;
    static constexpr float TypingEndDelay = 0.25f;
    // A typing position past every icon.
    static constexpr int32_t ShowAll = 1000000;
    static constexpr size_t SortCapacity = 10;
    static constexpr float RewardSpacing = 100;

    bool isThought = false;
    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::Label> label;
    std::string sprGem = "Btn_Gem_256";
    std::string sprStar = "BlockyStar";
    std::string sprCoin = "Btn_CoinTop_128";
    engine::Handle<engine::SceneObject> pivotFooter;
    engine::Handle<NPC> npc;
    engine::Handle<CharacterController> cc;
    Mission* mission = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> pivotEmoticons;
    bool checkAcquiredItems = false;
    std::vector<engine::Handle<engine::Sprite>> pivotRewards;
    bool isTypingInProgress = false;
    int32_t textTypeProgress = 0;
    std::string textTypeString;
    std::string textTypeStringRaw;
    bool rightSide = false;
    bool closing = false;
    bool tagged = false;
    engine::Handle<engine::SceneObject> btnYes;
    engine::Handle<engine::SceneObject> btnNo;
    engine::Handle<engine::SceneObject> btnOk;
    engine::Handle<engine::SceneObject> btnX;
    engine::Handle<engine::SceneObject> btnRetry;
    bool suspended = false;
    bool bubble_was_active = false;
    bool yes_was_active = false;
    bool no_was_active = false;
    bool ok_was_active = false;
    bool x_was_active = false;
    bool retry_was_active = false;
    std::vector<Emoticon> listEmoticons;

    // The conversation page's hidden thought bubble; its parent node is the pool.
    static inline engine::Handle<SpeechBubble> thoughtBubbleTemplate;
    static inline std::vector<SpeechBubble*> listSpeechBubbles;
    static inline std::vector<std::unique_ptr<SpeechBubbleInfo>> listSortedBubbles;
    static inline std::vector<std::unique_ptr<SpeechBubbleInfo>> unusedSortedBubbles;

    // Pool. Without a template there are no thought bubbles.
    static SpeechBubble* CreateNewThoughtBubble(NPC& character);
    static SpeechBubble* FindUnusedBubble();
    static void CloseAllThoughtBubbles();
    static SpeechBubble* FindNearestActiveBubble(engine::Vec3 world_pos, float max_dist);
    // Nearer bubbles over farther ones; the conversation page calls it every frame.
    static void SortBubbles();
    static void Reset();

    // show_reward_if_possible is kept for the callers; the reward row shows whenever it can.
    void Open(CharacterController& character, std::string_view text, bool show_check_marks, bool show_reward_if_possible);
    void Close();
    bool IsOpen() const;
    void Hide();
    void Suspend();
    void Reopen();
    void ShowButtons(bool ok, bool yes, bool no, bool x, bool retry);
    bool IsWaitingForOK() const;
    bool IsWaitingForConfirm() const;
    bool IsWaitingForAnswer() const;
    bool IsTypingInProgress() const { return isTypingInProgress; }
    void CompleteTypingInstantly();
    void EnsureBubbleIsInView() {}
    void SetPreferredSide(bool right);
    void InitPreferredSide(engine::Node& pivot);
    bool IsRightSide() const { return rightSide; }
    void PositionOnNPC(CharacterController* character);
    engine::Sequence TextTyper(std::string text);

    // The icon markup on this bubble's label.
    void InitEmoticonPivots(engine::Node& pivot);
    void ScanTextForEmoticons(std::string_view text, Mission* forMission);
    std::string RemoveEmoticonPlaceholdersFromString(std::string_view text) const;
    void PrepareEmoticonItems();
    void ShowEmoticonsOnLabel(const engine::Label& onLabel, int32_t text_idx);

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void Tick() override;
    void LateTick() override;

private:
    engine::SceneObject* IconNode(Emoticon::Icon kind) const;
    void ShowRewards();
    void ShowLabelPrefix(const std::vector<size_t>& charStarts, int32_t chars);
    // The task icons' check marks ask again; true when one is satisfied.
    bool AnyTaskSatisfied() const;
    static void Play(engine::Animation* clips, std::string_view clip, std::string_view queued = {});
    static void Sound(std::string_view name);
};

} // namespace game
