/*
 * These tests put characters, items and speech bubbles on the board at Denver in the real window
 * and check both their state and how they look. StartPastTutorial must come first, as it sets the
 * city and the avatar the other helpers use. Each test then places its characters, runs enough
 * frames for walking and typing to finish, and takes a picture. World or UI positions are turned
 * into pixels, and the colours around them are counted, or the picture is compared with one where
 * the object is hidden.
 */
#include "ShippedWindow.h"

#include "characters/CharacterController.h"
#include "characters/Emoticon.h"
#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"

#include "missions/Mission.h"
#include "missions/Page_NPC.h"
#include "missions/Page_NPCQuestion.h"

#include "core/GameState_Reset.h"
#include "core/Hook.h"
#include "core/Loader.h"

#include "engine/base/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <filesystem>
#include <optional>
#include <string>

using namespace game;

namespace {

// A region of the screen in pixels from the bottom left.
struct Box {
    // Both corners belong to the box, as the loops over it run up to and including x1 and y1.
    int x0, y0, x1, y1;
};

// The shipped game in the window from a save past the tutorial, on the board at Denver, close enough to
// see the characters stand.
class CharactersWindow : public ShippedWindow {
protected:
    static constexpr float Altitude = 1.5f;

    void StartPastTutorial()
    {
        // The frame for the automatic picture is far out of reach; the tests take theirs with
        // ShotNow.
        StartInWindow(Shot("window_characters_start.png"), 1 << 20);
        GameState::Init();
        GameState_Reset::ResetGameState(0);
        GameState::stage = GameState::Stage::EARLY_STAGE_1;
        GameState::AcquireTag("USA1");
        GameState::SetAvatar(NPCController::FindNPCInfoByName("Explorer"));
        GameState::SetStars(6);
        GameState::SetMoney(2000);
        GameState::tokenRegenTime = engine::WallClock::Now();
        GameState::SaveGameState();
        // The state is saved and loaded again, so the tests play from a loaded save and not from
        // values merely set in memory.
        ASSERT_TRUE(GameState::LoadGameState(0));
        // The new game's rounds are ready from the moment it was set up: a second on, as in play.
        engine::WallClock::SetFixed(engine::WallClock::Now().AddSeconds(1));
        TestMissions::StopStoryChains();

        denver = CityController::FindCityByName("Denver");
        ASSERT_NE(denver, nullptr);
        GameState::SetCurrentCity(*denver);
        OpenBoardAt(*denver);
        GameState::isPlaying = true;
        CameraController& camera = *CameraController::instance;
        // The tilt and the position both follow from the same altitude, which keeps the city in
        // view.
        camera.cameraTilt = CameraController::FindTiltFromAltitude(Altitude);
        CameraController::SetGeoPos(denver->geopos.GetElevated(Altitude));
        avatar = NPCController::player.Get();
        ASSERT_NE(avatar, nullptr);
        avatar->PlaceAt(denver->geopos);
        avatar->Object().SetActive(true);
        const engine::Vec3 at = denver->GetNode().Position();
        avatar->AppearAt(at, at + engine::Vec3(0, -1, 0));
    }

    // The name must be one from the shipped character data. The new character is not placed yet;
    // the test does that.
    NPC& Character(const char* name)
    {
        NPCInfo* info = NPCController::FindNPCInfoByName(name);
        EXPECT_NE(info, nullptr) << name;
        return *NPCController::CreateNPC(*info);
    }

    // The hidden thought bubble of the scene's pool, which the conversation page will name the template.
    SpeechBubble* PooledThought()
    {
        // The argument includes hidden objects, without which a pooled bubble would not be found.
        // The parent's name tells the pool's bubble from other thought bubbles.
        for (SpeechBubble* bubble : Runtime().FindObjectsOfType<SpeechBubble>(true))
            if (const engine::Node* pool = bubble->GetNode().Parent(); bubble->isThought && pool && pool->Name() == "ThoughtBubbles")
                return bubble;
        return nullptr;
    }

    void Run(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    std::optional<engine::Image> ShotNow(const char* name) { return ShotNow(Shot(name)); }
    std::optional<engine::Image> ShotNow(const std::filesystem::path& shot)
    {
        return backend->SaveScreenshot(shot) ? Screenshot(shot) : std::nullopt;
    }

    static std::filesystem::path Shot(const char* name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }

    // Where a world point shows on the screen, in pixels from the bottom left as the image holds them.
    static engine::Vec2 PixelOf(engine::Vec3 world) { return engine::Vec2(CameraController::mainCamera->WorldToScreenPoint(world)); }
    // UI nodes are seen by the UI root and not by the globe's camera, so their positions must not
    // go through PixelOf.
    static engine::Vec2 PixelOfUi(const engine::Node& node) { return engine::UiRoot::Main()->WorldToScreen(node.Position()); }

    // The pixels of the box that change when the object is hidden for a frame: those it draws over
    // whatever lies behind it.
    int DrawnPixels(const engine::Image& shown, engine::SceneObject& object, Box box)
    {
        // The picture passed in must have been taken just before, with the scene at rest, because
        // anything else that moves in between counts as well. The box is not clamped here and has
        // to lie inside the picture.
        object.SetActive(false);
        Frame();
        // In the test's own folder: the tests run side by side, and one shared file would let a test
        // read another's picture, or one half written.
        const auto without = ShotNow(dataFolder / "without.png");
        // The object is shown again before the result is looked at, so a failed picture does not
        // leave it hidden for later checks.
        object.SetActive(true);
        if (!without)
            return 0;
        int changed = 0;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) {
                const engine::Rgba8 a = shown.At(x, y), b = without->At(x, y);
                // The differences of the three channels are added up, so a slight change of shade,
                // such as 20 in each, which sums to 60, does not count yet.
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            }
        return changed;
    }

    // A box of 2 * half + 1 pixels each way: half = 6 gives 13 by 13, or 169 pixels.
    static Box Around(engine::Vec2 at, int half) { return {int(at.x) - half, int(at.y) - half, int(at.x) + half, int(at.y) + half}; }

    template <typename Test>
    static int Count(const engine::Image& image, Box box, Test test)
    {
        int count = 0;
        // The box is clipped to the picture, so one reaching over the edge counts only what is on
        // the screen.
        for (int y = std::max(box.y0, 0); y <= std::min(box.y1, image.Height() - 1); ++y)
            for (int x = std::max(box.x0, 0); x <= std::min(box.x1, image.Width() - 1); ++x)
                count += test(image.At(x, y));
        return count;
    }

    static bool IsBubbleWhite(engine::Rgba8 p) { return p.r > 235 && p.g > 235 && p.b > 235; }

    // The custom icon shows the named item's picture.
    static bool ShowsItemIcon(const SpeechBubble& bubble, const char* item)
    {
        const engine::Node* picture = bubble.label ? bubble.label->GetNode().Find("PIVOT_CUSTOM/TEX_ITEM") : nullptr;
        const auto* texture = picture ? picture->Object().GetComponent<engine::UiTexture>() : nullptr;
        const ItemType* type = ItemController::FindItemTypeByName(item);
        // The textures themselves are compared, not their pixels, so this relies on LoadItemIcon
        // giving the same texture for the same item. The picture must also be active, since a
        // hidden icon may still hold the right texture.
        return texture && type && picture->Object().ActiveInHierarchy() &&
            texture->GetTexture() == Emoticon::LoadItemIcon(type->relative_path, type->file_name);
    }

    // The missions live in the fixture because the characters keep plain pointers to them.
    TestMissions missions;
    // Both pointers are null until StartPastTutorial has run.
    City* denver = nullptr;
    CharacterController* avatar = nullptr;
};

} // namespace

TEST_F(CharactersWindow, CharactersParkedAtTheCityOneThinkingWithIcons)
{
    engine::Log::Capture log;
    // An ASSERT inside a helper leaves only the helper. The wrapper ends the test as well, before
    // the null city or avatar could be used.
    ASSERT_NO_FATAL_FAILURE(StartPastTutorial());
    City& here = *denver;
    NPC& keeper = Character("Lighthouse Keeper");
    NPCController::PlaceNPC(keeper, missions.At(here, &keeper));
    NPC& merchant = Character("Tea Merchant");
    merchant.currentMission = &missions.At(here);
    // A little south and further east of the city, so that the merchant stands clear of the avatar
    // and the keeper.
    const GeoPos beside(here.geopos.lattitude - 0.4f, here.geopos.longitude + 1.2f);
    merchant.AppearAt(beside.GetWorldPos(), here.GetNode().Position());
    Run(150); // the keeper walks in from the south

    SpeechBubble* pooled = PooledThought();
    ASSERT_NE(pooled, nullptr) << "the scene's thought bubble under its pool";
    // The template has to be set before a thought bubble is created from it.
    SpeechBubble::thoughtBubbleTemplate = pooled;
    SpeechBubble* thought = SpeechBubble::CreateNewThoughtBubble(merchant);
    ASSERT_NE(thought, nullptr);
    thought->Open(merchant, "A @xCompass for @c 50?", false, false);
    // Time for the text to be typed to its end; the icons and the label are checked only after
    // that.
    Run(120);
    EXPECT_FALSE(thought->IsTypingInProgress());
    ASSERT_TRUE(thought->label);
    // The codes starting with '@' stand for icons, so none of them may be left in the shown text.
    EXPECT_EQ(thought->label->Text().find('@'), std::string::npos) << thought->label->Text();
    const auto image = ShotNow("window_characters_parked.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // The keeper has come up from the south to the city, where the avatar stands, and keeps out of it.
    const float fromCity = glm::distance(keeper.GetNode().Position(), here.GetNode().Position());
    EXPECT_LT(fromCity, 0.25f);
    // The keeper may not overlap the avatar: their distance must be at least the sum of both
    // radii, less a tenth as tolerance.
    EXPECT_GT(glm::distance(keeper.GetNode().Position(), avatar->GetNode().Position()), 0.9f * (keeper.radius + avatar->radius));
    // Both are drawn where they stand, in front of the globe, with their speak pivots over their heads.
    for (NPC* character : {&keeper, &merchant}) {
        const engine::Vec3 feet = character->GetNode().Position();
        const engine::Vec3 top = character->GetSpeekPivot().Position();
        // The globe's centre is the origin, so the difference of the two lengths is the height of
        // the pivot above the feet.
        EXPECT_GT(glm::length(top) - glm::length(feet), 0.1f) << character->Object().Name();
        const engine::Vec2 middle = PixelOf((feet + top) * 0.5f);
        // More than 60 of the 169 pixels around the body's middle must belong to the character
        // itself, whatever the globe shows behind it.
        EXPECT_GT(DrawnPixels(*image, character->Object(), Around(middle, 6)), 60)
            << character->Object().Name() << " at " << middle.x << "," << middle.y;
    }

    // The thought stands over the merchant's head: bubble white above it, with the coin's gold in it.
    const engine::Vec2 head = PixelOf(merchant.GetSpeekPivot().Position());
    // The area reaches 200 pixels to each side and 260 up from the head. It may pass the edge of
    // the picture, which Count allows for.
    const Box above {int(head.x) - 200, int(head.y), int(head.x) + 200, int(head.y) + 260};
    EXPECT_GT(Count(*image, above, IsBubbleWhite), 4000);
    const engine::Node* coin = thought->GetNode().Find("TXT_CENTER/PIVOT_COIN");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->Object().ActiveInHierarchy());
    EXPECT_GT(Count(*image, Around(PixelOfUi(*coin), 10), [](engine::Rgba8 p) { return p.r > 200 && p.g > 140 && p.b < 110; }), 20)
        << "the coin icon in gold";
    EXPECT_TRUE(ShowsItemIcon(*thought, "Compass"));
}

TEST_F(CharactersWindow, ALineOfCharactersAndItemsBehindTheAvatarInAHat)
{
    engine::Log::Capture log;
    ASSERT_NO_FATAL_FAILURE(StartPastTutorial());
    // The player came from Las Vegas through Salt Lake City: the trail the line stands on.
    City* first = CityController::FindCityByName("Las Vegas");
    City* then = CityController::FindCityByName("Salt Lake City");
    ASSERT_TRUE(first && then);
    // The cities stand in the order they were visited, with the current one last. The line's slots
    // are worked out from this trail, so it is set before anyone joins.
    GameState::queuePrevCities = {first, then, denver};
    ASSERT_NE(ItemController::instance.Get(), nullptr) << "the scene's item controller with the clips and looks";

    Item* hat = ItemController::CreateItem(*ItemController::FindItemTypeByName("Straw Hat"), *denver, Item::heightAboveGroundOnSpot);
    ASSERT_NE(hat, nullptr);
    hat->Popup();
    // The hat is given only after these frames, so that its popup has had time to play.
    Run(40);
    hat->GiveTo(avatar->GetNode(), Item::Receiver::PLAYER_EQUIP);

    NPC& cartographer = Character("Cartographer");
    NPC& clockmaker = Character("Clockmaker");
    for (NPC* follower : {&cartographer, &clockmaker}) {
        // The follower is entered in the list first, and its slot is then the last index: 0 for
        // the cartographer and 1 for the clockmaker.
        FollowController::listFollowers.emplace_back(follower);
        engine::Vec3 facing {0, 0, 1};
        const int slot = int(FollowController::listFollowers.size()) - 1;
        const engine::Vec3 at = FollowController::GetPositionInFollowerLine(slot, facing);
        follower->AppearAt(at, at - facing);
    }
    std::vector<Item*> carried;
    for (const char* name : {"Compass", "Lantern"}) {
        Item* item = ItemController::CreateItem(*ItemController::FindItemTypeByName(name), *denver, Item::heightAboveGroundOnSpot);
        ASSERT_NE(item, nullptr) << name;
        item->Popup();
        Run(30);
        item->MoveToFollowers();
        Run(60); // in the line before the next one comes
        carried.push_back(item);
    }
    // The last item also gets time to settle before the states are read and the picture is taken.
    Run(60);
    EXPECT_EQ(hat->state, Item::State::EQUIPPED);
    for (const Item* item : carried)
        EXPECT_EQ(item->state, Item::State::FOLLOW) << item->Object().Name();
    const auto image = ShotNow("window_characters_line.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // The hat sits on the head: its brim at the head bone, above the avatar's middle on the screen.
    const engine::Node* head = avatar->FindHeadBone();
    ASSERT_NE(head, nullptr);
    const engine::Node* brim = hat->GetPivot("PivotHead");
    ASSERT_NE(brim, nullptr);
    // Comparing the hat's own head pivot with the bone checks the fit in the world, independent of
    // the camera.
    EXPECT_LT(glm::distance(brim->Position(), head->Position()), 0.01f);
    const engine::Vec2 hatAt = PixelOf(hat->GetPivotPos("PivotCenter"));
    EXPECT_GT(hatAt.y, PixelOf(avatar->GetNode().Position()).y + 10) << "the hat above the feet on the screen";
    // The colour check adds that the hat is really visible there and not hidden behind the head.
    EXPECT_GT(Count(*image, Around(hatAt, 6), [](engine::Rgba8 p) { return p.r > 170 && p.g > 130 && p.b < 120; }), 10)
        << "the straw's yellow at " << hatAt.x << "," << hatAt.y;

    // Each follower stands in its slot, drawn over the globe, one after the other away from the avatar.
    float lastDist = 0;
    for (size_t i = 0; i < FollowController::listFollowers.size(); ++i) {
        const Collectible* follower = FollowController::listFollowers[i].Get();
        ASSERT_NE(follower, nullptr);
        engine::Vec3 facing {0, 0, 1};
        const engine::Vec3 slot = FollowController::GetPositionInFollowerLine(int(i), facing);
        const engine::Vec3 at = follower->GetNode().Position();
        // Both points are brought to length 1 before they are compared, so the height above the
        // ground does not count, only the place on the globe.
        EXPECT_LT(glm::distance(glm::normalize(at), glm::normalize(slot)) * 6, 0.08f) << "follower " << i << " in its slot";
        const float dist = glm::distance(at, avatar->GetNode().Position());
        EXPECT_GT(dist, lastDist) << "follower " << i;
        lastDist = dist;
        // The point is raised slightly outwards from the globe, so that the box covers the figure
        // and not the ground at its feet.
        const engine::Vec2 shown = PixelOf(at + glm::normalize(at) * 0.05f);
        EXPECT_GT(DrawnPixels(*image, follower->Object(), Around(shown, 5)), 30) << "follower " << i << " at " << shown.x << "," << shown.y;
    }
}

TEST_F(CharactersWindow, ASpeechBubbleBesideACharacterWithIconsAndButtons)
{
    engine::Log::Capture log;
    ASSERT_NO_FATAL_FAILURE(StartPastTutorial());
    NPC& keeper = Character("Lighthouse Keeper");
    NPCController::PlaceNPC(keeper, missions.At(*denver, &keeper));
    // The avatar stands south-west of the keeper, which gives the bubble a clear side to open to.
    const GeoPos beside(denver->geopos.lattitude - 0.3f, denver->geopos.longitude - 1.0f);
    avatar->PlaceAt(beside.GetWorldPos(), denver->GetNode().Position());
    Run(150);

    // The conversation page will own the speech bubble; it stands among the pages as the thoughts do.
    SpeechBubble* pooled = PooledThought();
    ASSERT_NE(pooled, nullptr);
    // The new bubble goes next to the pool, not into it, so its parent is the parent of the pool.
    engine::SceneObject* made = engine::Resources::Instantiate("templates/SpeechBubble", pooled->GetNode().Parent()->Parent());
    ASSERT_NE(made, nullptr);
    SpeechBubble& bubble = *made->GetComponent<SpeechBubble>();
    bubble.Open(keeper, "Bring me a @xCompass and I give you @s and @g!", false, false);
    bubble.ShowButtons(false, true, true, false, false);
    Run(150);
    EXPECT_FALSE(bubble.IsTypingInProgress());
    const auto image = ShotNow("window_characters_speech.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // The text stands on the side away from the avatar, the bubble white there, the icons and the green
    // yes button drawn in it.
    const engine::Vec2 speaker = PixelOf(keeper.GetSpeekPivot().Position());
    const engine::Vec2 player = PixelOf(avatar->GetSpeekPivot().Position());
    // The expected side is taken from the picture's own positions, so the check holds if the
    // camera or the places change.
    EXPECT_EQ(bubble.IsRightSide(), speaker.x > player.x) << "speaker " << speaker.x << ", avatar " << player.x;
    ASSERT_TRUE(bubble.label);
    const engine::Vec2 text = PixelOfUi(bubble.label->GetNode());
    // A strip just below the label's centre, 241 by 36 pixels. Text and icons cover part of it, so
    // about a quarter of white is enough.
    EXPECT_GT(Count(*image, Box {int(text.x) - 120, int(text.y) - 40, int(text.x) + 120, int(text.y) - 5}, IsBubbleWhite), 2000);
    EXPECT_TRUE(ShowsItemIcon(bubble, "Compass"));
    for (const char* icon : {"PIVOT_STAR", "PIVOT_GEM"}) {
        const engine::Node* node = bubble.label->GetNode().Find(icon);
        ASSERT_NE(node, nullptr) << icon;
        EXPECT_TRUE(node->Object().ActiveInHierarchy()) << icon;
    }
    const engine::Node* star = bubble.label->GetNode().Find("PIVOT_STAR");
    EXPECT_GT(Count(*image, Around(PixelOfUi(*star), 8), [](engine::Rgba8 p) { return p.r > 200 && p.g > 150 && p.b < 110; }), 20)
        << "the star in gold";
    ASSERT_TRUE(bubble.btnYes && bubble.btnNo);
    EXPECT_TRUE(bubble.IsWaitingForConfirm());
    // The middle of the button is sampled, 25 by 25 pixels, and green has to lead both other
    // channels by more than 40.
    EXPECT_GT(Count(*image, Around(PixelOfUi(bubble.btnYes->GetNode()), 12),
                  [](engine::Rgba8 p) { return p.g > p.r + 40 && p.g > p.b + 40; }),
        100)
        << "the yes button in green";
}

// The conversation and question pages of the scene with a mission of their own.
class TalkWindow : public CharactersWindow {
protected:
    // It needs the city and the avatar, so StartPastTutorial must have run.
    NPC& Keeper()
    {
        NPC& keeper = Character("Lighthouse Keeper");
        offer.title = "Lost compass";
        offer.type = Mission::Type::FETCH;
        offer.pickupCity = denver;
        offer.npc = &keeper;
        // Mission and character point at each other; both links are set before the character is
        // shown and a page is opened on it.
        keeper.currentMission = &offer;
        keeper.current_city = denver;
        const GeoPos beside(denver->geopos.lattitude - 0.3f, denver->geopos.longitude - 1.0f);
        keeper.PlaceAt(denver->geopos);
        avatar->PlaceAt(beside.GetWorldPos(), denver->GetNode().Position());
        keeper.Object().SetActive(true);
        keeper.Idle();
        return keeper;
    }

    // Only the lead over the other channels matters, so light and dark shades of the button both
    // pass.
    static bool IsGreen(engine::Rgba8 p) { return p.g > p.r + 40 && p.g > p.b + 40; }
    static bool IsRed(engine::Rgba8 p) { return p.r > p.g + 60 && p.r > p.b + 60; }

    // The mission is a member so that it outlives the conversation, which reaches it through the
    // keeper's pointer.
    Mission offer;
};

TEST_F(TalkWindow, AnOfferWithYesAndX)
{
    engine::Log::Capture log;
    ASSERT_NO_FATAL_FAILURE(StartPastTutorial());
    NPC& keeper = Keeper();
    Run(60);
    GameState::canBubblesBeDismissed = true;
    Page_NPC::OpenConversation(keeper, Page_NPC::TextType::MISSION, "My compass is lost somewhere in the Rockies. Will you help me?", 0, true, true);
    // Enough frames for the conversation to open and the sentence to be typed out, which the
    // checks below confirm.
    Run(240);
    ASSERT_TRUE(Page_NPC::IsConversationActive());
    SpeechBubble& bubble = *Page_NPC::instance->speechBubble;
    EXPECT_FALSE(bubble.IsTypingInProgress());
    const auto image = ShotNow("window_talk_offer.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_TRUE(bubble.btnYes && bubble.btnX);
    // A button that exists may still be hidden, so its activity and its colour in the picture are
    // checked too.
    EXPECT_TRUE(bubble.btnYes->ActiveInHierarchy());
    EXPECT_TRUE(bubble.btnX->ActiveInHierarchy());
    EXPECT_GT(Count(*image, Around(PixelOfUi(bubble.btnYes->GetNode()), 12), IsGreen), 100) << "yes in green";
    EXPECT_GT(Count(*image, Around(PixelOfUi(bubble.btnX->GetNode()), 12), IsRed), 100) << "the X in red";
}

TEST_F(TalkWindow, AMissionQuestionWithThreeAnswers)
{
    engine::Log::Capture log;
    ASSERT_NO_FATAL_FAILURE(StartPastTutorial());
    NPC& keeper = Keeper();
    Run(60);
    Page_NPCQuestion::OpenQuestion(keeper, "Which city is the capital of Colorado?", {"Denver", "Boulder", "Aspen"});
    // The wait ends as soon as the page takes an answer, or after 400 frames, in which case the
    // next check fails the test.
    for (int i = 0; i < 400 && !Page_NPCQuestion::IsWaitingForAnswer(); ++i)
        Frame();
    ASSERT_TRUE(Page_NPCQuestion::IsWaitingForAnswer());
    Run(30);
    const auto image = ShotNow("window_talk_question.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const Page_NPCQuestion& page = *Page_NPCQuestion::instance;
    // The page has four slots for the three answers here; the fourth must exist but stay hidden.
    ASSERT_EQ(page.btnOptions.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const engine::SceneObject& slot = page.btnOptions[i]->Object();
        EXPECT_EQ(slot.ActiveInHierarchy(), i < 3) << "slot " << i;
        if (i < 3) {
            // Of the 61 by 61 pixels around a slot, 3721 in all, more than 600 must be white,
            // which leaves room for the text.
            EXPECT_GT(Count(*image, Around(PixelOfUi(slot.GetNode()), 30), IsBubbleWhite), 600) << "slot " << i << " drawn";
        }
    }
    // The right answer was passed in first, but it is looked up through the page's index, so the
    // test does not depend on the slot it ends up in.
    EXPECT_EQ(page.labelOptions[size_t(page.correctOptionIndex)]->Text(), "Denver");
}
