/*
 * Drives SpeechBubble frame by frame in a scene built in code and checks its typing, layout,
 * icons, check marks, suspension, pooling and depth sorting. SpeechBubbleTest puts counting sounds
 * and scripted missions behind the hooks and builds the nodes a bubble looks up by name. A test
 * makes a bubble, opens it on a character and then steps time; TypeOut does the stepping where the
 * typed text matters. ThoughtBubblePool adds a hidden template under a pool node, which the static
 * SpeechBubble functions clone. Time scale, UI root, fonts and atlases outlive a test, so the
 * destructor resets them.
 */
#include "CharacterFixture.h"
#include "Opaque.h"

#include "characters/EmoticonMarkup.h"
#include "characters/MissionMarkupHooks.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"

#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;
using Icon = Emoticon::Icon;

namespace {

class FakeSounds final : public SoundHooks {
public:
    // Reading a name through operator[] adds it with a count of 0 if it was not played, so a test
    // can compare a count without looking the name up first.
    std::map<std::string, int, std::less<>> played;
    engine::SoundSource* PlaySound(std::string_view name) override
    {
        ++played[std::string(name)];
        // No source is handed out, so code that plays a sound through this hook has to cope with a
        // null result.
        return nullptr;
    }
    // Counted at the call with the delay ignored, so a delayed sound shows up in played without
    // any time being stepped.
    engine::SoundSource* PlaySoundDelayed(std::string_view name, float) override { return PlaySound(name); }
    void StartFadeIn(std::string_view, float) override {}
    void StartFadeOut(std::string_view, float) override {}
    void TransitionTo(std::string_view, float) override {}
    void SetGroupVolume(std::string_view, float) override {}
};

class FakeMissions final : public MissionMarkupHooks {
public:
    // Must not exceed the four slots of tasks: TaskAt reads them with at(), which throws past the
    // end.
    int taskCount = 2;
    std::array<int, 4> tasks {};
    std::set<const Task*> satisfied;
    Reward reward;

    int TaskCount(const Mission&) override { return taskCount; }
    // The address of a slot serves as the task, so an index gives the same pointer on every call
    // and satisfied can match on it. With taskCount at 2, indexes 0 and 1 give tasks and index 2
    // gives null.
    Task* TaskAt(const Mission&, int index) override { return index < taskCount ? Opaque<Task>(tasks.at(size_t(index))) : nullptr; }
    ItemType* FindMostRelevantPiece(const Mission&) override { return nullptr; }
    ItemType* RewardItem(const Mission&) override { return nullptr; }
    WonderInfo* Wonder(const Mission&) override { return nullptr; }
    WonderInfo* FindMostRelevantWonder(const Mission&) override { return nullptr; }
    Reward GetRewardRecursive(const Mission&) override { return reward; }
    bool IsTaskSatisfied(Task& task) override { return satisfied.contains(&task); }
    std::shared_ptr<engine::Texture> GetTaskIcon(Task&) override { return nullptr; }
};

// Three cells of 16 by 16 side by side, at x 0, 16 and 32. The names are the ones the reward row
// test expects, so a rename has to be made in both places.
constexpr const char* RewardAtlas = R"({"texture": "ui/FrontPages.png", "size": [64, 16], "sprites": {
    "Btn_Gem_256": {"rect": [0, 0, 16, 16]}, "BlockyStar": {"rect": [16, 0, 16, 16]},
    "Btn_CoinTop_128": {"rect": [32, 0, 16, 16]}}})";

class SpeechBubbleTest : public CharacterFixture {
protected:
    SpeechBubbleTest()
    {
        // Both hooks get the address of a fixture member, so a test changes the answers through
        // missions and reads the counts through sounds while a bubble is open.
        Hook<SoundHooks>::Set(&sounds);
        Hook<MissionMarkupHooks>::Set(&missions);
        ui = &engine::SceneObject::Create("UI");
        ui->AddComponent<engine::UiRoot>();
    }
    ~SpeechBubbleTest() override
    {
        // The typewriter test leaves this static at its last case's scale of 2, which would make
        // later tests run at double speed.
        engine::Time::timeScale = 1;
        engine::UiRoot::Reset();
        engine::Font::Reset();
        engine::Atlas::Reset();
    }

    engine::SceneObject& Child(engine::SceneObject& parent, std::string name)
    {
        return engine::SceneObject::Create(std::move(name), &parent.GetNode());
    }

    // A label node with every icon node (each with its picture) and the five buttons below it.
    void AddTextNode(engine::SceneObject& bubble, std::string name)
    {
        engine::SceneObject& text = Child(bubble, std::move(name));
        text.AddComponent<engine::Label>().SetFontSize(20);
        // Icons can share a node name. Only the first icon with a given name creates the node, so
        // a lookup by name has one match and the sharing icons end up on the same node.
        std::set<std::string_view> made;
        for (int i = 0; i < Emoticon::NumIcons; ++i)
            if (made.insert(Emoticon::NodeName(Icon(i))).second)
                Child(Child(text, std::string(Emoticon::NodeName(Icon(i)))), "TEX_ITEM").AddComponent<engine::UiTexture>();
        for (const char* button : {"BTN_YES", "BTN_NO", "BTN_OK", "BTN_RETRY"})
            Child(text, button);
        engine::SceneObject& footer = Child(text, "BTN_BUBBLE");
        Child(footer, "BTN_X");
        Child(footer, "PIVOT_FOOTER");
    }

    // Builds a bubble under the given parent, or under the UI root when there is none. The
    // component is attached before its text nodes exist and before isThought is set, so
    // SpeechBubble has to find its nodes at some later point. A thought has one centred text,
    // while a speech bubble has a left and a right one and three reward icons.
    SpeechBubble& MakeBubble(bool thought, engine::SceneObject* parent = nullptr)
    {
        engine::SceneObject& object = Child(parent ? *parent : *ui, thought ? "Thought" : "Speech");
        object.AddComponent<engine::Panel>();
        auto& bubble = object.AddComponent<SpeechBubble>();
        bubble.isThought = thought;
        if (thought) {
            AddTextNode(object, "TXT_CENTER");
        } else {
            AddTextNode(object, "TXT_L");
            AddTextNode(object, "TXT_R");
            auto atlas = engine::Atlas::Parse(RewardAtlas, "rewards");
            for (int i = 0; i < 3; ++i) {
                auto& icon = Child(object, "REWARD" + std::to_string(i)).AddComponent<engine::Sprite>();
                icon.SetAtlas(atlas);
                // Starts hidden, so an icon found active after Open was turned on by the bubble.
                icon.Object().SetActive(false);
                bubble.pivotRewards.emplace_back(icon);
            }
        }
        return bubble;
    }

    CharacterController& Character(engine::Vec3 at, std::string name = "Character")
    {
        auto& object = engine::SceneObject::Create(std::move(name));
        object.GetNode().SetPosition(at);
        return object.AddComponent<CharacterController>();
    }

    // Steps until the typing is over; the game seconds it took and every text the label showed.
    float TypeOut(SpeechBubble& bubble, float step, std::vector<std::string>& shown)
    {
        float seconds = 0;
        // The typing flag is read before each step, so a bubble that is not typing gives 0 seconds
        // and no texts. The frame limit ends the loop if typing never finishes, and the caller's
        // checks then fail instead of the test hanging.
        for (int frame = 0; frame < 100000 && bubble.IsTypingInProgress(); ++frame) {
            Step(1, step);
            // Counts game time, not stepped time: at scale 2 a step of 0.0005 adds 0.001.
            seconds += step * engine::Time::timeScale;
            const std::string& text = bubble.label->Text();
            // A text stays up for many short frames but is stored once, so shown lists the changes
            // of the label in order.
            if (shown.empty() || shown.back() != text)
                shown.push_back(text);
        }
        return seconds;
    }

    engine::SceneObject* ui = nullptr;
    FakeSounds sounds;
    FakeMissions missions;
    int mission = 0;
};

TEST_F(SpeechBubbleTest, TheTypewriterPausesAfterPunctuationAndTicksOnEveryThirdLetter)
{
    struct Case {
        const char* text;
        float scale;
        float pauses; // the pauses after the letters, in seconds
        int ticks;
        std::vector<std::string> steps; // the label's texts once typing began
    };
    // An ordinary letter costs 0.015 s, so "abc" takes 0.045. In "Hi. Yo!" five characters take
    // 0.075 and the full stop and exclamation mark 0.15 each, 0.375 together. The ticks fit a
    // first one on the opening letter, with blanks silent: "abc" ticks once and "a,b*c" twice. At
    // scale 2 the whole text comes in one step with no pauses, yet it still ticks four times.
    const Case cases[] = {
        {"abc", 1, 0.045f, 1, {"a", "ab", "abc"}},
        {"Hi. Yo!", 1, 0.375f, 2, {"H", "Hi", "Hi.", "Hi. ", "Hi. Y", "Hi. Yo", "Hi. Yo!"}},
        {"a,b*c", 1, 0.1245f, 2, {"a", "a,", "a,b", "a,b*", "a,b*c"}},
        {"a b\nc d", 1, 0.105f, 2, {"a", "a ", "a b", "a b\n", "a b\nc", "a b\nc ", "a b\nc d"}},
        // A colour code shows in one step and ticks as one letter.
        {"[ff0000]ab[-]", 1, 0.06f, 2, {"[ff0000]", "[ff0000]a", "[ff0000]ab", "[ff0000]ab[-]"}},
        // Without its "]" the rest of the text types in one step.
        {"ab[cd", 1, 0.045f, 1, {"a", "ab", "ab[cd"}},
        {"Hello there.", 2, 0, 4, {"Hello there."}},
    };
    CharacterController& speaker = Character({0, 0, 6});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SpeechBubble& bubble = MakeBubble(false);
        engine::Time::timeScale = c.scale;
        // The cases share one fixture, so the ticks of the case before have to go.
        sounds.played.clear();
        bubble.Open(speaker, c.text, false, true);
        std::vector<std::string> shown;
        const float step = 0.0005f;
        const float seconds = TypeOut(bubble, step, shown);
        const float expected = SpeechBubble::TypingStartDelay + c.pauses + SpeechBubble::TypingEndDelay;
        // Each pause can end up to a frame late, so the tolerance grows with the number of steps:
        // four frames for each text plus two more, which makes 0.01 s for "abc".
        EXPECT_NEAR(seconds, expected, step * 4 * float(c.steps.size() + 2));
        EXPECT_EQ(sounds.played["SND_BUBBLE_TYPE"], c.ticks);
        // The label can be empty during the start delay, and the expected steps begin with the
        // first typed text.
        if (!shown.empty() && shown.front().empty())
            shown.erase(shown.begin());
        EXPECT_EQ(shown, c.steps);
        bubble.Hide();
    }
}

TEST_F(SpeechBubbleTest, LongFramesTypeSeveralLettersAtOnceAndTheTotalStaysTheSame)
{
    SpeechBubble& bubble = MakeBubble(false);
    bubble.Open(Character({0, 0, 6}), std::string(60, 'a'), false, true);
    std::vector<std::string> shown;
    const float seconds = TypeOut(bubble, 0.05f, shown);
    // The sum is the start delay, sixty letters at 0.015 s and the end delay, 1.35 s in all. The
    // tolerance is two of these long frames. At three letters a frame about twenty texts appear,
    // well below the limit of 40 and far from one per letter.
    EXPECT_NEAR(seconds, 0.2f + 60 * 0.015f + 0.25f, 0.1f);
    EXPECT_LT(shown.size(), 40u) << "frames of 0.05 s carry three letters each";
}

TEST_F(SpeechBubbleTest, CompletingInstantlyShowsTheWholeTextAtTheNextStep)
{
    SpeechBubble& bubble = MakeBubble(false);
    const std::string text = "A long sentence that would take a while to type.";
    bubble.Open(Character({0, 0, 6}), text, false, true);
    Step(20);
    ASSERT_TRUE(bubble.IsTypingInProgress());
    bubble.CompleteTypingInstantly();
    Step(1);
    EXPECT_EQ(bubble.label->Text(), text);
    // Completing skips the letters but not the end delay: the bubble still counts as typing twelve
    // frames after the full text appeared and stops within the four after that.
    Step(12);
    EXPECT_TRUE(bubble.IsTypingInProgress());
    Step(4);
    EXPECT_FALSE(bubble.IsTypingInProgress());
}

TEST_F(SpeechBubbleTest, TheTextStandsOnTheSideAwayFromTheAvatar)
{
    NPCController::player = &Character({0, 0, 6}, "Avatar");
    struct Case {
        engine::Vec3 at;
        bool right;
    };
    // The avatar stands at x 0. A speaker at x 1 has it on the left in these cases' terms and uses
    // TXT_L, one at x -1 uses TXT_R.
    for (const Case& c : {Case {{1, 0, 6}, false}, Case {{-1, 0, 6}, true}}) {
        SCOPED_TRACE(c.at.x);
        SpeechBubble& bubble = MakeBubble(false);
        bubble.Open(Character(c.at), "Hello", false, true);
        EXPECT_EQ(bubble.IsRightSide(), c.right);
        const engine::Node& shown = *bubble.GetNode().Find(c.right ? "TXT_R" : "TXT_L");
        EXPECT_TRUE(shown.Object().ActiveSelf());
        EXPECT_FALSE(bubble.GetNode().Find(c.right ? "TXT_L" : "TXT_R")->Object().ActiveSelf());
        EXPECT_EQ(&bubble.label->Object(), &shown.Object());
        // Each side has its own close button and footer, so the bubble has to bind both again to
        // the side it shows; a stale binding would point into the hidden text.
        EXPECT_EQ(&bubble.btnX->GetNode(), shown.Find("BTN_BUBBLE/BTN_X"));
        EXPECT_EQ(&bubble.pivotFooter->GetNode(), shown.Find("BTN_BUBBLE/PIVOT_FOOTER"));
    }
}

TEST_F(SpeechBubbleTest, TheRewardRowCentresUpToThreeIconsGemsThenStarsThenOneCoin)
{
    struct Shown {
        const char* sprite;
        float x;
    };
    struct Case {
        MissionMarkupHooks::Reward reward;
        std::vector<Shown> icons;
    };
    // Rewards are listed as gems, stars and coins, and any coin amount counts as one icon. Icons
    // stand 100 apart around 0. The first case wants four icons, one gem, two stars and a coin, so
    // its row starts at -150 as a row of four does, but there are three slots and the coin gets
    // none. Two icons stand at -50 and 50.
    const Case cases[] = {
        {{1, 2, 500}, {{"Btn_Gem_256", -150}, {"BlockyStar", -50}, {"BlockyStar", 50}}},
        {{0, 0, 300}, {{"Btn_CoinTop_128", 0}}},
        {{1, 0, 10}, {{"Btn_Gem_256", -50}, {"Btn_CoinTop_128", 50}}},
        {{0, 3, 0}, {{"BlockyStar", -100}, {"BlockyStar", 0}, {"BlockyStar", 100}}},
        {{0, 0, 0}, {}},
    };
    CharacterController& giver = Character({0, 0, 6});
    giver.currentMission = Opaque<Mission>(mission);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icons.size());
        missions.reward = c.reward;
        SpeechBubble& bubble = MakeBubble(false);
        bubble.Open(giver, "Thanks", false, true);
        for (size_t i = 0; i < 3; ++i) {
            const engine::Sprite& icon = *bubble.pivotRewards[i];
            ASSERT_EQ(icon.Object().ActiveSelf(), i < c.icons.size()) << i;
            if (i < c.icons.size()) {
                EXPECT_EQ(icon.SpriteName(), c.icons[i].sprite) << i;
                EXPECT_FLOAT_EQ(icon.GetNode().LocalPosition().x, c.icons[i].x) << i;
            }
        }
    }
}

TEST_F(SpeechBubbleTest, IconsStandOverTheirBlanksAsTheTypingReachesThem)
{
    CharacterController& giver = Character({0, 0, 6});
    giver.currentMission = Opaque<Mission>(mission);
    SpeechBubble& bubble = MakeBubble(true);
    // The three marks must come out in this order, since cases below is matched to listEmoticons
    // by index.
    bubble.Open(giver, "Bring [00ff00]me[-] @i and @S\nor @h", false, true);
    const engine::Label& label = *bubble.label;
    const std::string shown = bubble.RemoveEmoticonPlaceholdersFromString(bubble.textTypeStringRaw);
    ASSERT_EQ(bubble.listEmoticons.size(), 3u);

    struct Case {
        Icon icon;
        float scale;
    };
    const Case cases[] = {{Icon::TASK1, 0.5f}, {Icon::STAR, 1}, {Icon::HEART, 0.5f}};
    // With 0 no icon is due yet, with the second entry's index the first two are, and ShowAll has
    // to reach them all.
    for (int32_t typed : {0, bubble.listEmoticons[1].char_idx, SpeechBubble::ShowAll}) {
        SCOPED_TRACE(typed);
        bubble.label->SetText(shown);
        // Hidden before each pass, so an active node was shown by this call and not by Open or an
        // earlier pass. Slots can be null, hence the test.
        for (const auto& node : bubble.pivotEmoticons)
            if (node)
                node->SetActive(false);
        bubble.ShowEmoticonsOnLabel(label, typed);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Emoticon& entry = bubble.listEmoticons[i];
            const engine::SceneObject& node = *bubble.pivotEmoticons[size_t(cases[i].icon)];
            ASSERT_EQ(node.ActiveSelf(), entry.char_idx <= typed) << i;
            if (!node.ActiveSelf())
                continue;
            // Two indexes are in play: char_idx is compared with the typed position, while
            // quad_idx picks the glyph whose centre the icon must stand on, converted from label
            // to local coordinates.
            const engine::Vec2 at = label.LabelToLocal(label.GlyphPositions()[size_t(entry.quad_idx)].Center());
            EXPECT_FLOAT_EQ(node.GetNode().LocalPosition().x, at.x) << i;
            EXPECT_FLOAT_EQ(node.GetNode().LocalPosition().y, at.y) << i;
            EXPECT_FLOAT_EQ(node.GetNode().LocalScale().x, cases[i].scale) << i;
        }
    }
    EXPECT_EQ(bubble.GetNode().Find("TXT_CENTER/PIVOT_CITYSPOT")->Object().ActiveSelf(), true) << "@h shows the city spot";
}

// A custom icon names its own picture: it shows though no mission answers the markup.
TEST_F(SpeechBubbleTest, ACustomIconGetsItsPictureWithoutTheMissionsFace)
{
    Hook<MissionMarkupHooks>::Reset();
    auto guide = std::make_unique<NPCInfo>();
    guide->name = "Cowboy";
    guide->asset_name = "Cowboy";
    // The static list takes ownership of the info, and it must be there before Open resolves the
    // name after @x.
    NPCController::listInfos.push_back(std::move(guide));
    CharacterController& giver = Character({0, 0, 6});
    giver.currentMission = Opaque<Mission>(mission);
    SpeechBubble& bubble = MakeBubble(true);
    bubble.Open(giver, "Ask @xCowboy", false, false);
    const engine::Node* picture = bubble.GetNode().Find("TXT_CENTER/PIVOT_CUSTOM/TEX_ITEM");
    ASSERT_NE(picture, nullptr);
    const auto* texture = picture->Object().GetComponent<engine::UiTexture>();
    // Needed before the comparison: if neither side had a texture, two nulls would compare equal
    // and the check would pass.
    ASSERT_TRUE(texture && texture->GetTexture());
    EXPECT_EQ(texture->GetTexture(), engine::Texture::Find("character_icons/Cowboy"));
}

TEST_F(SpeechBubbleTest, CheckMarksShowOverSatisfiedTasksWithOneSound)
{
    CharacterController& giver = Character({0, 0, 6});
    giver.currentMission = Opaque<Mission>(mission);
    SpeechBubble& bubble = MakeBubble(true);
    bubble.Open(giver, "Find @i and @i", true, true);
    ASSERT_EQ(bubble.listEmoticons.size(), 2u);
    bubble.CompleteTypingInstantly();
    Step(30);
    ASSERT_FALSE(bubble.IsTypingInProgress());
    const engine::SceneObject& check1 = *bubble.pivotEmoticons[size_t(Icon::CHECK1)];
    const engine::SceneObject& check2 = *bubble.pivotEmoticons[size_t(Icon::CHECK2)];
    EXPECT_FALSE(check1.ActiveSelf());

    // The bubble is not opened again, so the mark can only appear if the open bubble asks about
    // its tasks while it is being stepped.
    missions.satisfied.insert(Opaque<Task>(missions.tasks[0]));
    Step(3);
    EXPECT_TRUE(check1.ActiveSelf());
    EXPECT_FALSE(check2.ActiveSelf());
    EXPECT_EQ(check1.GetNode().LocalPosition(), bubble.pivotEmoticons[size_t(Icon::TASK1)]->GetNode().LocalPosition());
    // Three frames ran with the task satisfied, so a count of 1 shows that the sound belongs to
    // the change and not to each layout.
    EXPECT_EQ(sounds.played["SND_BUBBLE_CHECK"], 1) << "later layouts leave it shown without the sound";

    // The first task is still in satisfied here, so the missing mark comes from the third argument
    // of Open being false.
    SpeechBubble& unchecked = MakeBubble(true);
    unchecked.Open(giver, "Find @i", false, true);
    unchecked.CompleteTypingInstantly();
    Step(30);
    EXPECT_FALSE(unchecked.pivotEmoticons[size_t(Icon::CHECK1)]->ActiveSelf()) << "check marks were not asked for";
}

TEST_F(SpeechBubbleTest, SuspendHidesTheBubbleAndItsAnswersAndReopenTypesAnUnfinishedTextAgain)
{
    SpeechBubble& bubble = MakeBubble(false);
    const std::string text = "Will you help me find my way home?";
    bubble.Open(Character({0, 0, 6}), text, false, true);
    // Of the five flags the second and third turn on yes and no, which puts the bubble into
    // waiting for a confirmation and not for an OK.
    bubble.ShowButtons(false, true, true, false, false);
    EXPECT_TRUE(bubble.IsWaitingForConfirm());
    EXPECT_FALSE(bubble.IsWaitingForOK());
    Step(20);
    ASSERT_TRUE(bubble.IsTypingInProgress());

    bubble.Suspend();
    EXPECT_FALSE(bubble.Object().ActiveSelf());
    EXPECT_FALSE(bubble.btnYes->ActiveSelf());
    EXPECT_FALSE(bubble.btnNo->ActiveSelf());
    // Far more frames than the text needs, so typing still being in progress shows that a
    // suspended bubble makes no progress.
    Step(200);
    EXPECT_TRUE(bubble.IsTypingInProgress()) << "the typewriter stopped with the bubble";

    // Brings back the answers that were shown before Suspend and leaves the OK button off, but
    // restarts the unfinished text from an empty label.
    bubble.Reopen();
    EXPECT_TRUE(bubble.Object().ActiveSelf());
    EXPECT_TRUE(bubble.btnYes->ActiveSelf());
    EXPECT_TRUE(bubble.btnNo->ActiveSelf());
    EXPECT_FALSE(bubble.btnOk->ActiveSelf());
    EXPECT_EQ(bubble.label->Text(), "") << "typing starts again from the start";
    std::vector<std::string> shown;
    TypeOut(bubble, RuntimeSetUp::FrameStep, shown);
    EXPECT_EQ(bubble.label->Text(), text);
}

// Parks an inactive template in a pool node under a page and registers it as the static template.
// Tests get bubbles through CreateNewThoughtBubble and must open one before asking for the next,
// since a hidden bubble is handed out again.
class ThoughtBubblePool : public SpeechBubbleTest {
protected:
    ThoughtBubblePool()
    {
        page = &Child(*ui, "Page");
        pool = &Child(*page, "Pool");
        SpeechBubble& bubbleTemplate = MakeBubble(true, pool);
        bubbleTemplate.Object().SetActive(false);
        SpeechBubble::thoughtBubbleTemplate = &bubbleTemplate;
    }

    NPC& Npc(engine::Vec3 at)
    {
        auto& object = engine::SceneObject::Create("Npc");
        object.GetNode().SetPosition(at);
        return object.AddComponent<NPC>();
    }

    engine::SceneObject* page = nullptr;
    engine::SceneObject* pool = nullptr;
};

TEST_F(ThoughtBubblePool, ClonesTheTemplateOnlyWhenNoHiddenBubbleIsLeft)
{
    NPC& first = Npc({0, 0, 6});
    SpeechBubble* a = SpeechBubble::CreateNewThoughtBubble(first);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, SpeechBubble::thoughtBubbleTemplate.Get());
    EXPECT_EQ(a->GetNode().Parent(), &pool->GetNode());
    EXPECT_EQ(a->npc.Get(), &first);
    EXPECT_FALSE(a->Object().ActiveSelf());
    ASSERT_EQ(a->pivotEmoticons.size(), size_t(Emoticon::NumIcons));
    EXPECT_TRUE(a->pivotEmoticons[size_t(Icon::STAR)]->GetNode().IsChildOf(a->GetNode())) << "the clone's own nodes";

    // The bubble already belongs to the first NPC, but being hidden is enough for it to pass to
    // another one.
    EXPECT_EQ(SpeechBubble::CreateNewThoughtBubble(Npc({0, 1, 6})), a) << "a hidden bubble is reused";
    a->Open(first, "Hmm", false, true);
    SpeechBubble* b = SpeechBubble::CreateNewThoughtBubble(Npc({0, 1, 6}));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // The template and the two clones.
    EXPECT_EQ(pool->GetNode().ChildCount(), 3u);

    b->Open(*b->cc, "Hmm", false, true);
    SpeechBubble::CloseAllThoughtBubbles();
    // Closing takes effect on IsOpen at once, while the object is deactivated by the step that
    // follows.
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    Step(1);
    EXPECT_FALSE(a->Object().ActiveSelf()) << "hidden once no clip plays";
}

TEST_F(ThoughtBubblePool, TheNearestShownBubbleMustStandStrictlyCloser)
{
    NPC& near = Npc({0.5f, 0, 6});
    NPC& far = Npc({2, 0, 6});
    SpeechBubble* a = SpeechBubble::CreateNewThoughtBubble(near);
    a->Open(near, "a", false, true);
    SpeechBubble* b = SpeechBubble::CreateNewThoughtBubble(far);
    b->Open(far, "b", false, true);
    // The near character is exactly 0.5 away, so a limit of 0.5 finds nothing and 0.51 finds it.
    // From x 2.1 the far one is 0.1 away and the near one 1.6, so the far bubble wins.
    EXPECT_EQ(SpeechBubble::FindNearestActiveBubble({0, 0, 6}, 0.5f), nullptr);
    EXPECT_EQ(SpeechBubble::FindNearestActiveBubble({0, 0, 6}, 0.51f), a);
    EXPECT_EQ(SpeechBubble::FindNearestActiveBubble({2.1f, 0, 6}, 5), b);
    a->Hide();
    // The hidden bubble drops out without a step, and the other one stands 2 away, beyond the
    // limit of 1.
    EXPECT_EQ(SpeechBubble::FindNearestActiveBubble({0, 0, 6}, 1), nullptr);
}

TEST_F(ThoughtBubblePool, NearerBubblesDrawOverFartherOnesWithoutTakingMemoryEachFrame)
{
    auto& camera = engine::SceneObject::Create("Camera").AddComponent<engine::Camera>();
    engine::Camera::SetMain(&camera);
    std::vector<SpeechBubble*> bubbles;
    for (float depth : {5.f, 9.f, 2.f}) {
        NPC& character = Npc({0, 0, depth});
        SpeechBubble* bubble = SpeechBubble::CreateNewThoughtBubble(character);
        // Opened before the next round of the loop; otherwise the pool would return this same
        // hidden bubble for the next character.
        bubble->Open(character, "...", false, true);
        bubbles.push_back(bubble);
    }
    SpeechBubble& talk = MakeBubble(false, page);
    talk.Open(Npc({0, 0, 7}), "Hello", false, true);
    auto depth = [](const SpeechBubble* bubble) { return bubble->GetComponent<engine::Panel>()->Depth(); };

    SpeechBubble::SortBubbles();
    // The bubbles stand at z 5, 9 and 2 and the conversation at 7, so the depths from far to near
    // are 9 at 0, 7 at 1, 5 at 2 and 2 at 3.
    EXPECT_EQ(depth(bubbles[1]), 0) << "the farthest first";
    EXPECT_EQ(depth(&talk), 1) << "the conversation bubble sorts with the thoughts";
    EXPECT_EQ(depth(bubbles[0]), 2);
    EXPECT_EQ(depth(bubbles[2]), 3);

    bubbles[1]->Hide();
    // Run once before the snapshot, because this call moves the hidden bubble's record to the
    // unused list, which may allocate.
    SpeechBubble::SortBubbles();
    // From here on every frame reuses the same records in the same storage.
    auto storage = [] {
        // Vector buffers and record addresses are both kept, so a regrown list and a record
        // replaced by a new one each change the result.
        std::vector<const void*> kept {SpeechBubble::listSortedBubbles.data(), SpeechBubble::unusedSortedBubbles.data(),
            SpeechBubble::listSpeechBubbles.data()};
        for (const auto& record : SpeechBubble::listSortedBubbles)
            kept.push_back(record.get());
        for (const auto& record : SpeechBubble::unusedSortedBubbles)
            kept.push_back(record.get());
        return kept;
    };
    const auto before = storage();
    for (int frame = 0; frame < 10; ++frame)
        SpeechBubble::SortBubbles();
    EXPECT_EQ(storage(), before);
    EXPECT_EQ(depth(&talk), 0);
    EXPECT_EQ(depth(bubbles[2]), 2);
    EXPECT_EQ(SpeechBubble::unusedSortedBubbles.size(), 1u) << "the hidden bubble's record waits to be reused";

    talk.Hide();
    bubbles[0]->Hide();
    // A value that sorting would not give to a single bubble: numbering from the farthest would
    // set it to 0.
    bubbles[2]->GetComponent<engine::Panel>()->SetDepth(7);
    SpeechBubble::SortBubbles();
    EXPECT_EQ(depth(bubbles[2]), 7) << "one shown bubble keeps its depth";
}

} // namespace
