/*
 * Exercises the profile page, where the player picks one of two avatars and a skin colour, from
 * opening to OK or the back key. A tap on a slot or swatch changes the page's currentSlotIdx and
 * currentColor and the avatar's model, while GameState is written only on OK. The tests read the
 * choice back from the page, from the materials and vertex colours of the models, and from
 * GameState. Open has to come before clicks, as it waits until the panel is fully open.
 */
#include "quiz/PlayFixture.h"

#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/Page_Pause.h"
#include "core/ProfileHooks.h"
#include "globe/PhotoBooth.h"
#include "progression/Page_Profile.h"

#include "engine/input/Input.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace game;

namespace {

constexpr engine::Rgba White {1, 1, 1, 1};

// The shipped game on its title page with the profile page reached as a new game or a running one
// reaches it.
class ProfileTest : public play::PlayFixture {
protected:
    static Page_Profile& Page() { return *Page_Profile::instance; }
    static CharacterController& Avatar(int slot) { return *Page().characters[size_t(slot)]; }

    // A new game: no avatar yet, nothing under way.
    static void NewGame() { GameState_Reset::ResetGameState(0); }

    void Open()
    {
        ASSERT_NE(Page_Profile::instance, nullptr);
        Menu::SetState(Menu::State::Profile);
        ASSERT_TRUE(StepUntil([] { return Page().GetState() == Page_Profile::State::OPEN; }, 120));
    }

    // Presses the real button found by its path below the page, so the wiring from button to
    // handler is tested too.
    static void Click(std::string_view path)
    {
        engine::Node* node = Page().GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        node->Object().GetComponent<engine::Button>()->Click();
    }

    // The colour is read from the palette's own sprite, so the tests hold no copies of it. The
    // path has a fixed 0 in front, so the number must be a single digit.
    static engine::Rgba Swatch(int number)
    {
        const std::string path = "ANIM/FRAME/PALETTE/COLOR_0" + std::to_string(number);
        return Page().GetNode().Find(path)->Object().GetComponent<engine::Sprite>()->Color();
    }
    static void TapSwatch(int number) { Click("ANIM/FRAME/PALETTE/COLOR_0" + std::to_string(number)); }

    static const engine::Material* MaterialOf(int slot)
    {
        // The bare pointer is enough, since the tests only ask whether a slot wears matOn or
        // matOff.
        return Page().skinnedMeshes[size_t(slot)]->SharedMaterial().get();
    }

    // The colour the avatar's model shows at its first skin vertex.
    static engine::Rgba SkinShown(int slot)
    {
        // The skin is kept as vertex colours in the mesh, not in the material. The avatar must
        // already have its info, whose skinVertices tell which vertices are skin.
        const CharacterController& avatar = Avatar(slot);
        EXPECT_FALSE(avatar.info->skinVertices.empty());
        return avatar.smr->SharedMesh()->Colors()[size_t(avatar.info->skinVertices.front())];
    }

    void PressBack()
    {
        // The key goes down for one frame and up for the next, so the page sees a complete press
        // and nothing stays held for later steps.
        engine::Input::FeedKey(engine::Key::Escape, true);
        Step();
        engine::Input::FeedKey(engine::Key::Escape, false);
        Step();
    }
};

bool Near(engine::Rgba a, engine::Rgba b)
{
    // The margin of 0.01 absorbs the rounding of a colour kept in 8 bits per channel, where a step
    // is about 0.004.
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f
        && std::abs(a.a - b.a) < 0.01f;
}

} // namespace

TEST_F(ProfileTest, TheOpeningSlotIsTheSavedAvatarsElseTheSecond)
{
    struct Case {
        const char* avatar;
        int slot;
    };
    for (const Case c : {Case {nullptr, 1}, Case {"Explorer", 0}, Case {"Adventurer", 1}}) {
        SCOPED_TRACE(c.avatar ? c.avatar : "no avatar");
        NewGame();
        if (c.avatar)
            GameState::avatar = NPCController::FindNPCInfoByName(c.avatar);
        Open();
        EXPECT_EQ(Page().currentSlotIdx, c.slot);
        EXPECT_EQ(MaterialOf(c.slot), Page().matOn.get());
        EXPECT_EQ(MaterialOf(1 - c.slot), Page().matOff.get());
        EXPECT_TRUE(Near(Page().currentColor, GameState::skinColor));
        EXPECT_TRUE(Near(SkinShown(0), GameState::skinColor));
        // Leaving for the front page makes the next round's Open run a full opening, in which the
        // slot is chosen afresh.
        Menu::SetState(Menu::State::FrontPage);
        Step();
    }
}

// One reaction per selection; each slot keeps its last palette colour; the selected slot again changes
// nothing.
TEST_F(ProfileTest, PaletteColoursReactOncePerSelectionAndStayWithTheirSlot)
{
    NewGame();
    Open();
    Click("ANIM/FRAME/BTN_SLOT1");
    ASSERT_EQ(Page().currentSlotIdx, 0);

    TapSwatch(3);
    EXPECT_EQ(Avatar(0).GetAnimationState(), CharacterController::State::SKINCHANGE);
    EXPECT_TRUE(Near(Page().currentColor, Swatch(3)));
    EXPECT_TRUE(Near(SkinShown(0), Swatch(3)));
    // The avatar is set back to idle by hand; otherwise a second reaction could not be told from
    // the first one still running.
    Avatar(0).SetAnimationState(CharacterController::State::IDLE);
    TapSwatch(5);
    EXPECT_EQ(Avatar(0).GetAnimationState(), CharacterController::State::IDLE) << "a second reaction";

    // The reaction is used up by now, and tapping the selected slot again must not renew it.
    Click("ANIM/FRAME/BTN_SLOT1");
    EXPECT_FALSE(Page().reactToSkinChange) << "the selected slot again reset the reaction";
    EXPECT_EQ(MaterialOf(0), Page().matOn.get());

    Click("ANIM/FRAME/BTN_SLOT2");
    EXPECT_EQ(MaterialOf(0), Page().matOff.get());
    EXPECT_EQ(MaterialOf(1), Page().matOn.get());
    EXPECT_TRUE(Near(Page().currentColor, GameState::skinColor)) << "slot 1 opened with the game's colour";
    Click("ANIM/FRAME/BTN_SLOT1");
    EXPECT_TRUE(Near(Page().currentColor, Swatch(5)));
    // Slot 0 was left and selected again, which allows one new reaction.
    TapSwatch(2);
    EXPECT_EQ(Avatar(0).GetAnimationState(), CharacterController::State::SKINCHANGE);
}

TEST_F(ProfileTest, ARandomColourStaysInItsRangesAndIsNotTheSlotsOwn)
{
    NewGame();
    Open();
    Click("ANIM/FRAME/BTN_SLOT1");
    // The swatch uses up the slot's reaction and becomes the palette colour it should return to
    // below.
    TapSwatch(4);
    // The colour is random, so 200 draws are checked to give a value outside the ranges a fair
    // chance to appear.
    for (int i = 0; i < 200; ++i) {
        Page().OnRandomize();
        const engine::Rgba c = Page().currentColor;
        const float value = std::max({c.r, c.g, c.b});
        const float low = std::min({c.r, c.g, c.b});
        // The page is checked by working back from RGB to hue, saturation and value. For (0.8,
        // 0.6, 0.4) the value is 0.8, the saturation 0.4 / 0.8 = 0.5 and the hue 0.2 / 0.4 / 6,
        // about 0.083. The test for value above 0 avoids dividing by zero on black.
        const float saturation = value > 0 ? (value - low) / value : 0;
        // With red the largest and blue the smallest, the hue is (green - blue) / (max - min) / 6.
        const float hue = value > low ? (c.g - c.b) / (value - low) / 6 : 0;
        ASSERT_EQ(value, c.r) << "a hue of 0 to 0.1 keeps red the largest";
        ASSERT_GE(hue, -1e-4f);
        ASSERT_LE(hue, Page_Profile::HueMax + 1e-4f);
        ASSERT_GE(saturation, Page_Profile::SaturationMin - 1e-4f);
        ASSERT_LE(saturation, Page_Profile::SaturationMax + 1e-4f);
        ASSERT_GE(value, Page_Profile::ValueMin - 1e-4f);
        ASSERT_LE(value, Page_Profile::ValueMax + 1e-4f);
        ASSERT_EQ(c.a, 1);
    }
    // A copy is needed because the slot changes below overwrite currentColor.
    const engine::Rgba random = Page().currentColor;
    EXPECT_TRUE(Near(SkinShown(0), random));
    EXPECT_EQ(Avatar(0).GetAnimationState(), CharacterController::State::SKINCHANGE) << "only the swatch reacted";

    Click("ANIM/FRAME/BTN_SLOT2");
    Click("ANIM/FRAME/BTN_SLOT1");
    EXPECT_TRUE(Near(Page().currentColor, Swatch(4)));
    EXPECT_TRUE(Near(SkinShown(0), random)) << "the avatar keeps showing the random colour";
}

TEST_F(ProfileTest, OkStoresTheChoiceAndPassesTheDisclaimerToTheGameEntry)
{
    NewGame();
    Open();
    Click("ANIM/FRAME/BTN_SLOT1");
    // Slot 0 gets a colour but is not the slot selected on OK, so this colour must be dropped.
    TapSwatch(6);
    Click("ANIM/FRAME/BTN_SLOT2");
    TapSwatch(2);
    Click("ANIM/FRAME/BTN_OK");
    // The second press falls while the page is already on its way out and must not disturb the
    // leaving.
    Click("ANIM/FRAME/BTN_OK");
    ASSERT_TRUE(StepUntil([] { return Menu::IsState(Menu::State::LanguageDisclaimer); }, 120));
    ASSERT_NE(GameState::avatar, nullptr);
    EXPECT_EQ(GameState::avatar->name, "Adventurer");
    EXPECT_TRUE(Near(GameState::skinColor, Swatch(2)));
    ASSERT_NE(PhotoBooth::instance, nullptr);
    // OK also hands the avatar and the colour to the photo booth, so both places have to agree
    // with GameState.
    EXPECT_EQ(PhotoBooth::instance->currentInfo, GameState::avatar);
    EXPECT_TRUE(Near(PhotoBooth::instance->skinColor, Swatch(2)));
    EXPECT_TRUE(Near(SkinShown(0), Page().origColors[0])) << "the other avatar keeps a colour not chosen";
    EXPECT_EQ(Page().GetState(), Page_Profile::State::CLOSED);
    // Two frames let the disclaimer pass itself over and send the new game on to the globe.
    Step();
    Step();
    EXPECT_TRUE(Menu::IsState(Menu::State::SpinningTheGlobe));
}

TEST_F(ProfileTest, TheBackKeyLeavesForTheTitlePageStoringNothing)
{
    NewGame();
    GameState::avatar = NPCController::FindNPCInfoByName("Explorer");
    // Taken before the page opens, so the check at the end compares with what the game held before
    // the swatch was tapped.
    const engine::Rgba before = GameState::skinColor;
    Open();
    Click("ANIM/FRAME/BTN_SLOT2");
    TapSwatch(1);
    PressBack();
    EXPECT_TRUE(Menu::IsState(Menu::State::FrontPage));
    EXPECT_EQ(Page().GetState(), Page_Profile::State::CLOSED);
    EXPECT_EQ(GameState::avatar->name, "Explorer");
    EXPECT_EQ(GameState::skinColor, before);
}

TEST_F(ProfileTest, TheOriginalSkinColourIsTheAvatarsOwnElseWhite)
{
    // Two known, different colours replace the loaded ones, so a mix-up of the slots would show.
    Page().origColors = {engine::Rgba {0.9f, 0.7f, 0.6f, 1}, engine::Rgba {0.5f, 0.3f, 0.2f, 1}};
    ProfileHooks* hooks = Hook<ProfileHooks>::Get();
    ASSERT_NE(hooks, nullptr);
    struct Case {
        const char* name;
        engine::Rgba colour;
    };
    // Names that belong to neither slot, the empty one included, fall back to white.
    for (const Case c : {Case {"Explorer", Page().origColors[0]}, Case {"Adventurer", Page().origColors[1]},
             Case {"Cowboy", White}, Case {"", White}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hooks->FindOriginalSkinColor(c.name), c.colour);
    }
    // With the page reset the hook is still registered and must answer white instead of reaching
    // for the missing page.
    Page_Profile::Reset();
    EXPECT_EQ(hooks->FindOriginalSkinColor("Explorer"), White) << "no page";
}

TEST_F(ProfileTest, ReopenedFromTheSettingsInPlayItReturnsToTheBoardWithTheAvatarShown)
{
    ASSERT_TRUE(loaded);
    // The saved game passes through the globe first, which is why up to 600 frames are allowed
    // before the board state.
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(StepUntil([] { return Menu::IsState(Menu::State::Overview_Travel); }, 600));
    // The player on the globe is a different object from the page's two avatars; it is fetched now
    // so the same one can be followed through hiding and return.
    CharacterController* player = NPCController::player.Get();
    ASSERT_NE(player, nullptr);

    Menu::SetState(Menu::State::Pause);
    ASSERT_TRUE(StepUntil([] { return Page_Pause::instance->GetState() == Page_Pause::State::OPEN; }, 120));
    // Going through the pause page's own handler makes the profile page open as part of a running
    // game, which ingame then confirms.
    Page_Pause::instance->OnProfile();
    ASSERT_TRUE(StepUntil([] { return Page().GetState() == Page_Profile::State::OPEN; }, 120));
    EXPECT_TRUE(Page().ingame);
    EXPECT_EQ(Page().currentSlotIdx, 0) << "the saved avatar";
    ASSERT_TRUE(StepUntil([player] { return player->GetAnimationState() == CharacterController::State::DISABLED; }, 120))
        << "the avatar on the globe vanished";

    // OK without a new choice keeps the saved avatar, and the way back must bring the globe's
    // avatar out of DISABLED again.
    Click("ANIM/FRAME/BTN_OK");
    ASSERT_TRUE(StepUntil([] { return Menu::IsState(Menu::State::Overview_Travel); }, 600));
    EXPECT_NE(player->GetAnimationState(), CharacterController::State::DISABLED);
    EXPECT_TRUE(player->Object().ActiveInHierarchy());
    EXPECT_EQ(GameState::avatar->name, "Explorer");
}

// The 3D view shows the avatars from the opening's first frame: they wear the player's skin from then,
// not from the panel's appearance half a second later.
TEST_F(ProfileTest, TheAvatarsShowTheSavedSkinFromTheFirstFrame)
{
    NewGame();
    GameState::skinColor = {0.42f, 0.27f, 0.18f, 1};
    Menu::SetState(Menu::State::Profile);
    // Exactly one frame: the page must still be opening, with the skin already applied.
    Step();
    ASSERT_EQ(Page().GetState(), Page_Profile::State::OPENING);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // SkinShown dereferences info, so a missing one has to end the test here.
        ASSERT_NE(Avatar(slot).info, nullptr) << "the avatar shows before it knows its skin";
        EXPECT_TRUE(Near(SkinShown(slot), GameState::skinColor));
    }
}
