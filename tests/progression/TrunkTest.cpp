/*
 * Drives the trunk through its opening, tabs, announcements and closing in the running game and
 * checks what its slots, labels, camera and logs show. Most tests first change the shared item
 * types, landmark infos or character infos, then open the trunk, switch tabs and step frames until
 * a tab's announcement queue is empty. Those entries, the page instance and the game state are
 * reached through statics, so an entry is normally prepared before the opening that has to pick it
 * up. A closed trunk leaves the menu off the board, so a second opening in one test goes through
 * ShowBoard first. The last tests add entries or content of their own to reach the reporting
 * paths.
 */
#include "core/PagesFixture.h"
#include "engine/TempFolder.h"
#include "quiz/PlayFixture.h"

#include "progression/CharacterSlot.h"
#include "progression/ItemSlot.h"
#include "progression/Page_Inventory.h"
#include "progression/SouvenirSlot.h"
#include "progression/SubPage_Characters.h"
#include "progression/SubPage_Hats.h"
#include "progression/SubPage_Items.h"
#include "progression/SubPage_Souvenirs.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "core/GameState.h"
#include "core/GameSettings.h"
#include "core/GameState_Reset.h"
#include "core/LanguageFlag.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"
#include "globe/InputController.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/TrunkHooks.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/animation/Animator.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace game;

namespace {

using State = Page_Inventory::State;

// The shipped game past the tutorial on its travel board, the trunk reached through the bar's button.
class TrunkTest : public play::PlayFixture {
protected:
    // Until the regions unlock, the graph reaches only the USA's entries: a few more are made reachable,
    // as their regions will make them.
    TrunkTest()
    {
        for (const char* name : {"Kite", "Kettle", "Anchor", "Beret", "Top Hat"})
            TypeNamed(name).canBeAcquired = true;
        for (const char* name : {"Big Ben", "Colosseum", "Eiffel Tower"})
            LandmarkNamed(name).canBeAcquired = true;
        // The fatal assertions sit in a void function because they return on failure, which a
        // constructor cannot do with them. A failure ends only the helper it happens in, so a
        // caller that has to stop needs a check of its own.
        ShowBoard();
    }

    static Page_Inventory& Trunk() { return *Page_Inventory::instance; }

    // Also called between two openings in one test, because a close ends in the arrival checks or
    // on the front page.
    void ShowBoard()
    {
        // Trunk() dereferences the instance unchecked, so this has to hold before any other helper
        // runs.
        ASSERT_NE(Page_Inventory::instance, nullptr);
        // A city already chosen is kept, so a repeated call does not move the player.
        if (!GameState::currentCity)
            GameState::currentCity = CityController::FindCityByName("Washington");
        Menu::SetState(Menu::State::Overview_Travel);
        Step(5);
        // The title page closes behind the board: the trunk's timings start once it is gone.
        ASSERT_TRUE(StepUntil([] { return !Page_FrontPage::instance->Object().ActiveSelf(); }, 120));
    }

    // The bar's trunk button, and the opening run to its end.
    void Open()
    {
        Page_GameState::instance->OnInventory();
        // The opening takes about 1.65 s, or 99 frames at 60 a second, so 200 frames leave about
        // twice that before the wait fails.
        ASSERT_TRUE(StepUntil([] { return Trunk().GetState() == State::OPEN; }, 200));
    }

    // The path runs from the trunk's own node. The button's Click is called directly, so no
    // pointer input has to be scripted or aimed.
    void Click(std::string_view path)
    {
        engine::Node* node = Trunk().GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        node->Object().GetComponent<engine::Button>()->Click();
    }

    // The current tab may change some frames after the click, hence the wait of up to 60 frames.
    // The five steps after it let the new tab run before a test looks at it.
    void ChooseTab(std::string_view button, SubPage& tab)
    {
        Click("ANIM/TOP/" + std::string(button));
        ASSERT_TRUE(StepUntil([&] { return Trunk().subPageCurrent.Get() == &tab; }, 60));
        Step(5);
    }

    // Needs a trunk that has finished opening, as OnExit is ignored before that and the wait for
    // OFF would then run out.
    void Close()
    {
        Trunk().OnExit();
        ASSERT_TRUE(StepUntil([] { return Trunk().GetState() == State::OFF; }, 120));
    }

    // The arrival checks end on the board when nothing happens at the city.
    static bool AfterArrivalChecks()
    {
        return Menu::IsState(Menu::State::CityArrival) || Menu::IsState(Menu::State::Overview_Travel);
    }

    // The label text has the form "acquired/total"; index 0 belongs to the souvenirs.
    static std::string Count(int k) { return Trunk().labelCategoriesAmount[size_t(k)]->Text(); }

    template <class Slot>
    static Slot& SlotNamed(SubPage& tab, std::string_view name)
    {
        // Empty handles are passed over. The cast is to a reference, so a slot of another type
        // than the one asked for throws instead of giving null.
        for (const auto& slot : tab.slots)
            if (slot && slot->Object().Name() == name)
                return dynamic_cast<Slot&>(*slot);
        // A reference has to be returned even on a miss, so the test is marked as failed and goes
        // on with the first slot. The tab therefore has to hold at least one.
        ADD_FAILURE() << "no slot " << name;
        return dynamic_cast<Slot&>(*tab.slots.front());
    }

    // Materials are compared by address, which tells the shared owned and ghost materials apart
    // without looking at their colours. The result is null for a model without a mesh renderer.
    static const engine::Material* FirstMaterial(const engine::SceneObject& model)
    {
        const auto* renderer = model.GetComponentInChildren<engine::MeshRenderer>(true);
        return renderer ? renderer->SharedMaterial().get() : nullptr;
    }

    // Hands out the controller's own entry and no copy, so what a test writes to it is what the
    // trunk reads.
    static ItemType& TypeNamed(std::string_view name)
    {
        ItemType* type = ItemController::FindItemTypeByName(name);
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }

    static WonderInfo& LandmarkNamed(std::string_view name)
    {
        for (const auto& info : WonderController::listWonderInfo)
            if (info->name == name)
                return *info;
        // As with the slots, a miss is recorded as a failure and the first landmark stands in to
        // give the caller a valid reference.
        ADD_FAILURE() << "no landmark " << name;
        return *WonderController::listWonderInfo.front();
    }

    // The tabs are handed out as their base type, which is enough for slots, focus and
    // announcements. A test casts down for what one tab alone has, such as the equip button.
    static SubPage& Souvenirs() { return *Trunk().subPageSouvenirs; }
    static SubPage& Items() { return *Trunk().subPageItems; }
    static SubPage& Characters() { return *Trunk().subPageCharacters; }
    static SubPage& Hats() { return *Trunk().subPageHats; }

    // Kept by the fixture, as the analytics may still report while the game winds down.
    pages::Events events;
};

// Runs the opening by hand and not through Open, because the number of frames is itself under test
// and input has to arrive in the middle.
TEST_F(TrunkTest, OpensInItsTimeWithTheCountsAndClosesIntoTheArrivalChecks)
{
    int acquired = 0;
    // Counted before the opening, so that the label is later compared with a number the opening
    // did not produce.
    const int landmarks = Souvenirs().GetCount(acquired);
    ASSERT_GT(landmarks, 0);

    Page_GameState::instance->OnInventory();
    EXPECT_TRUE(Menu::IsState(Menu::State::Inventory));
    EXPECT_EQ(Trunk().GetState(), State::OPENING);
    int frames = 0;
    // The limit turns an opening that never ends into a failed timing check instead of an endless
    // loop.
    while (Trunk().GetState() != State::OPEN && frames < 200) {
        // Exit and the back key are ignored while it opens.
        if (frames == 30)
            Trunk().OnExit();
        // The key is down in frame 40 alone and fed as up in the others, which makes a single
        // short press.
        engine::Input::FeedKey(engine::Key::Escape, frames == 40);
        Step();
        ++frames;
    }
    // The tolerance admits 96 to 102 frames, that is 1.60 to 1.70 s.
    EXPECT_NEAR(frames / 60.0, 1.65, 0.05);
    EXPECT_TRUE(Page_Inventory::IsSouvenirsOpen());
    EXPECT_EQ(Count(0), std::to_string(acquired) + "/" + std::to_string(landmarks));
    const engine::Camera::Rect strip = Trunk().cam3DUI->Viewport();
    EXPECT_GT(strip.x, 0);
    // Equal margins left and right: with x at 0.1, for instance, the width has to be 0.8.
    EXPECT_NEAR(strip.x * 2 + strip.width, 1, 1e-5f);

    // The counts are read once per opening.
    LandmarkNamed("Eiffel Tower").acquired = !LandmarkNamed("Eiffel Tower").acquired;
    Step(10);
    EXPECT_EQ(Count(0), std::to_string(acquired) + "/" + std::to_string(landmarks));

    Close();
    EXPECT_TRUE(AfterArrivalChecks());
    EXPECT_FALSE(Trunk().Object().ActiveSelf());
    // The camera has to get the full width back, or whatever it draws after the trunk would stay
    // confined to the strip.
    const engine::Camera::Rect whole = Trunk().cam3DUI->Viewport();
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.width, 1);
}

// However the trunk closes, it closes once; only its own closes lead to the arrival checks.
TEST_F(TrunkTest, EveryCloseHidesTheTrunkOnceAndOnlyItsOwnSwitchToTheArrivalChecks)
{
    // Each row is one way to close. The lambdas capture nothing, so they fit a plain function
    // pointer, and the fixture is passed in for the row that has to step frames.
    const struct {
        const char* what;
        bool duringOpening;
        void (*close)(TrunkTest&);
        bool toArrival;
    } cases[] = {
        {"exit", false, [](TrunkTest&) { Trunk().OnExit(); }, true},
        {"back key held", false, [](TrunkTest& t) {
             // The key stays down for 20 frames, so it is still pressed after the frame that
             // started the close and must not trigger another.
             engine::Input::FeedKey(engine::Key::Escape, true);
             t.Step(20);
             engine::Input::FeedKey(engine::Key::Escape, false);
         }, true},
        {"menu left while open", false, [](TrunkTest&) { Menu::SetState(Menu::State::FrontPage); }, false},
        {"menu left while opening", true, [](TrunkTest&) { Menu::SetState(Menu::State::FrontPage); }, false},
    };
    for (const auto& c : cases) {
        // The row before ended in the arrival checks or on the front page, so each row starts
        // again from the board.
        ShowBoard();
        if (c.duringOpening) {
            Page_GameState::instance->OnInventory();
            // Twenty frames are a third of a second, well inside the opening of 1.65 s.
            Step(20);
        } else {
            Open();
        }
        c.close(*this);
        // Five seconds are far more than a close needs, so a late second close or a late menu
        // switch would have happened by the checks below.
        Step(300);
        EXPECT_EQ(Trunk().GetState(), State::OFF) << c.what;
        EXPECT_FALSE(Trunk().Object().ActiveSelf()) << c.what;
        // This check and the next are opposites: a close of the trunk's own leads to the arrival
        // checks, while a menu that was switched from outside has to stay on the front page.
        EXPECT_EQ(AfterArrivalChecks(), c.toArrival) << c.what;
        EXPECT_EQ(Menu::IsState(Menu::State::FrontPage), !c.toArrival) << c.what;
        EXPECT_EQ(Trunk().cam3DUI->Viewport().width, 1) << c.what;
    }
}

// The tab objects outlive a close, so the choice of the items tab would survive too if the opening
// did not set it back.
TEST_F(TrunkTest, ATrunkLeftOnAnotherTabOpensOnTheSouvenirsAgain)
{
    Open();
    ChooseTab("BTN_ITEMS", Items());
    EXPECT_TRUE(Items().Object().ActiveInHierarchy());
    EXPECT_FALSE(Souvenirs().Object().ActiveSelf());
    Close();
    ShowBoard();
    Open();
    EXPECT_EQ(Trunk().subPageCurrent.Get(), &Souvenirs());
    EXPECT_TRUE(Page_Inventory::IsSouvenirsOpen());
    EXPECT_FALSE(Items().Object().ActiveSelf());
}

// Acquired while the trunk is closed, as play acquires them: the newest of each collection is announced.
TEST_F(TrunkTest, TheNewestOfEachCollectionIsAnnouncedAtTheOpening)
{
    ItemType& compass = TypeNamed("Compass");
    ItemType& kite = TypeNamed("Kite");
    // The order decides the result: Compass comes after Kite and is the newest item. Acquiring it
    // twice must still queue its slot just once.
    kite.Acquire();
    compass.Acquire();
    compass.Acquire();
    ItemType& beret = TypeNamed("Beret");
    // Acquired later than the Compass but shown on the hats tab, so it must not take the Compass's
    // place as the newest item.
    beret.Acquire();
    WonderInfo& bigBen = LandmarkNamed("Big Ben");
    ItemType& first = *bigBen.GetPartInfo(0);
    ItemType& second = *bigBen.GetPartInfo(1);
    first.Acquire();
    // The second is collected on the globe: its type's acquisition, then the collect step's call.
    second.Acquire();
    Hook<TrunkHooks>::Get()->AcquirePiece(second);
    std::vector<NPCInfo*> met;
    // Takes the first two characters not yet met; they are acquired in list order, which makes
    // met[1] the newest.
    for (const auto& info : NPCController::listInfos)
        if (info->canBeAcquired && !info->acquired && met.size() < 2)
            met.push_back(info.get());
    ASSERT_EQ(met.size(), 2u);
    for (NPCInfo* info : met)
        info->Acquire();

    Open();
    auto& slot = SlotNamed<SouvenirSlot>(Souvenirs(), "Big Ben");
    // The first piece stands on the ghost landmark, the second pops up.
    EXPECT_TRUE(slot.pieces[0]->Object().ActiveSelf());
    // Landmark and pieces take their look separately: the landmark itself is not owned and stays
    // ghosted, while its owned piece has the full material.
    EXPECT_EQ(FirstMaterial(*slot.Model()), Trunk().matItemOff.get());
    EXPECT_EQ(FirstMaterial(slot.pieces[0]->Object()), Trunk().matItemOn.get());
    ASSERT_TRUE(StepUntil([&] { return Souvenirs().slotsToAnnounce.empty(); }, 300));
    EXPECT_TRUE(second.announcedInInventory);
    EXPECT_TRUE(slot.pieces[1]->Object().ActiveSelf());
    // The third piece was never acquired, so the announcement of its neighbour must leave it
    // hidden.
    EXPECT_FALSE(slot.pieces[2]->Object().ActiveSelf());
    EXPECT_EQ(int(Souvenirs().focusIdx), Souvenirs().IndexOf(slot));

    ChooseTab("BTN_ITEMS", Items());
    auto& compassSlot = SlotNamed<ItemSlot>(Items(), "Compass");
    ASSERT_EQ(Items().slotsToAnnounce.size(), 1u) << "only the newest item";
    EXPECT_EQ(Items().slotsToAnnounce.front().Get(), &compassSlot);
    // The older item is marked as announced without a turn in the queue, so a later showing of the
    // tab does not bring it up.
    EXPECT_TRUE(kite.announcedInInventory);
    ASSERT_TRUE(StepUntil([&] { return Items().slotsToAnnounce.empty(); }, 300));
    EXPECT_TRUE(compass.announcedInInventory);
    EXPECT_TRUE(compassSlot.item->Object().ActiveSelf());
    // The announcement left the focus at the compass; the first step moves it to the centred entry.
    Step();
    EXPECT_EQ(int(Items().focusIdx), Carousel::Nearest(Items().carousel.currentX, int(Items().slots.size())));

    ChooseTab("BTN_CHARACTERS", Characters());
    ASSERT_EQ(Characters().slotsToAnnounce.size(), 1u) << "only the newest character";
    // The older character is already marked when the tab shows, and the newest only once its
    // announcement has run.
    EXPECT_TRUE(met[0]->announcedInInventory);
    ASSERT_TRUE(StepUntil([&] { return Characters().slotsToAnnounce.empty(); }, 300));
    EXPECT_TRUE(met[1]->announcedInInventory);

    ChooseTab("BTN_HATS", Hats());
    ASSERT_TRUE(StepUntil([&] { return Hats().slotsToAnnounce.empty(); }, 300));
    EXPECT_TRUE(beret.announcedInInventory);
}

TEST_F(TrunkTest, SlotsShowTheirEntriesGhostedOwnedOrHiddenUntilAnnounced)
{
    ItemType& kite = TypeNamed("Kite");
    ItemType& kettle = TypeNamed("Kettle");
    // The fields are set directly to get the combinations apart: Kite is owned and announced,
    // Kettle owned but not announced, and Anchor is left unowned.
    kite.num_acquired = 1;
    kite.announcedInInventory = true;
    kettle.num_acquired = 1;
    kettle.announcedInInventory = false;
    Open();
    ChooseTab("BTN_ITEMS", Items());
    // A running announcement would reveal the Kettle and mark it as announced, which would spoil
    // its row below.
    Items().StopAllSequences();
    const struct {
        const char* name;
        bool pending;
        bool shown;
        const engine::Material* material;
    } cases[] = {
        {"Kite", false, true, Trunk().matItemOn.get()},
        {"Kettle", true, false, Trunk().matItemOn.get()},
        {"Anchor", false, true, Trunk().matItemOff.get()},
    };
    for (const auto& c : cases) {
        auto& slot = SlotNamed<ItemSlot>(Items(), c.name);
        // UpdateStatus returns whether the entry still waits for its announcement, which means
        // owned but not announced. Of the three rows this holds for Kettle alone.
        EXPECT_EQ(slot.UpdateStatus(), c.pending) << c.name;
        EXPECT_EQ(slot.item->Object().ActiveSelf(), c.shown) << c.name;
        EXPECT_EQ(FirstMaterial(slot.item->Object()), c.material) << c.name;
        // The label follows ownership and not visibility: the Kettle's name is lit although its
        // model is still hidden.
        EXPECT_EQ(slot.labelName->Color().g, c.material == Trunk().matItemOn.get() ? 1.0f : 0.0f) << c.name;
    }

    // Characters: every renderer takes the look.
    ChooseTab("BTN_CHARACTERS", Characters());
    for (const auto& handle : Characters().slots) {
        auto& slot = dynamic_cast<CharacterSlot&>(*handle);
        EXPECT_FALSE(slot.UpdateStatus());
        const auto* wanted = slot.Info()->acquired ? Trunk().matItemOn.get() : Trunk().matItemOff.get();
        for (const auto* renderer : slot.Model()->GetComponentsInChildren<engine::Renderer>(true))
            EXPECT_EQ(renderer->SharedMaterial().get(), wanted) << slot.Object().Name();
    }
}

TEST_F(TrunkTest, TwoPiecesOfALandmarkPopUpOneAfterTheOther)
{
    WonderInfo& colosseum = LandmarkNamed("Colosseum");
    // Pieces 0 and 2 leave a gap at 1, so the announcement has to skip an unowned piece instead of
    // stopping at it.
    for (int k : {0, 2}) {
        colosseum.GetPartInfo(k)->num_acquired = 1;
        colosseum.GetPartInfo(k)->announcedInInventory = false;
    }
    // The announcement starts with the opening.
    Page_GameState::instance->OnInventory();
    auto& slot = SlotNamed<SouvenirSlot>(Souvenirs(), "Colosseum");
    // Checked before the first step: the slot is already set up, and an owned piece that was not
    // announced starts hidden.
    EXPECT_FALSE(slot.pieces[0]->Object().ActiveSelf());
    int firstAt = -1;
    int thirdAt = -1;
    // Ends as soon as the third piece shows, or after 400 frames. Both times are counted from the
    // same start, so the offset of the first step cancels out in their difference.
    for (int frame = 0; frame < 400 && thirdAt < 0; ++frame) {
        Step();
        if (firstAt < 0 && slot.pieces[0]->Object().ActiveSelf())
            firstAt = frame;
        if (slot.pieces[2]->Object().ActiveSelf())
            thirdAt = frame;
    }
    ASSERT_GE(firstAt, 0);
    // The gap of 0.65 s is 39 frames, and 36 to 42 pass. If the third piece never shows, thirdAt
    // stays at -1, the difference is negative and this fails too.
    EXPECT_NEAR((thirdAt - firstAt) / 60.0, 0.65, 0.05);
    EXPECT_FALSE(slot.pieces[1]->Object().ActiveSelf());
}

TEST_F(TrunkTest, AFastCharacterAppearsIdlingAtOnce)
{
    NPCInfo* info = nullptr;
    for (const auto& each : NPCController::listInfos)
        if (each->canBeAcquired && !info)
            info = each.get();
    ASSERT_NE(info, nullptr);
    Open();
    ChooseTab("BTN_CHARACTERS", Characters());
    auto& slot = SlotNamed<CharacterSlot>(Characters(), info->name);
    // Changed only after the tab is showing, so the tab has not queued this character and the
    // sequence started below is the one being measured.
    info->acquired = true;
    info->announcedInInventory = false;
    // Applies the changed flags to the slot: owned but not announced hides the model, which gives
    // the sequence something to reveal.
    slot.UpdateStatus();
    EXPECT_FALSE(slot.Model()->ActiveSelf());
    const auto announcement = slot.StartSequence(slot.Sequence_AnnounceNewItems(3));
    int frames = 0;
    while (announcement.Running() && frames < 100) {
        Step();
        ++frames;
    }
    // Half a second is 30 frames; 28 to 32 pass.
    EXPECT_NEAR(frames / 60.0, 0.5, 0.04);
    EXPECT_TRUE(slot.Model()->ActiveSelf());
    EXPECT_EQ(slot.npc->anim->CurrentStateName(), "idle");
    // The speed has to be back at 1 by the end, or the character would go on idling at another
    // pace.
    EXPECT_EQ(slot.npc->anim->Speed(), 1);
}

// The hat goes on the avatar's head as a fresh copy belonging to no city, and stays on through a save.
TEST_F(TrunkTest, TheCentredHatGoesOnTheAvatarAndStaysThroughASave)
{
    ItemType& beret = TypeNamed("Beret");
    beret.Acquire();
    Open();
    ChooseTab("BTN_HATS", Hats());
    auto& hats = dynamic_cast<SubPage_Hats&>(Hats());
    // The button need not be there when the tab opens, so the test waits for it instead of
    // clicking at once.
    ASSERT_TRUE(StepUntil([&] { return hats.btnEquip->ActiveSelf(); }, 300));
    auto& slot = SlotNamed<ItemSlot>(Hats(), "Beret");
    EXPECT_EQ(int(Hats().focusIdx), Hats().IndexOf(slot));
    // Installed just before the clicks, so the events of the opening do not reach the record. The
    // recorder writes into the fixture's own list.
    Analytics::Init(std::make_unique<pages::RecordingAnalytics>(events));

    Click("ANIM/LINES/HATS/BTN_EQUIP");
    EXPECT_EQ(events.Count("equip_hat"), 1);
    EXPECT_EQ(events.lastParameters, (std::vector<std::pair<std::string, std::string>> {{"hat", "Beret"}}));
    Item* worn = ItemController::FindEquippedHat();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->type, &beret);
    EXPECT_EQ(worn->current_city, nullptr);
    EXPECT_EQ(beret.num_acquired, 1) << "equipping is no acquisition";
    // Again: the worn one goes, a fresh one comes.
    Click("ANIM/LINES/HATS/BTN_EQUIP");
    // Gives the replaced hat time to go before the items are counted.
    Step(60);
    Item* again = ItemController::FindEquippedHat();
    ASSERT_NE(again, nullptr);
    // The earlier pointer is only compared here and no longer dereferenced, as its item may be
    // gone.
    EXPECT_NE(again, worn);
    EXPECT_EQ(events.Count("equip_hat"), 2);
    // Exactly one equipped item: a swap that left the old hat in the list would give two here and
    // leave it open which one FindEquippedHat returns.
    EXPECT_EQ(std::count_if(GameState::items.begin(), GameState::items.end(),
                  [](const Item* item) { return item->state == Item::State::EQUIPPED; }),
        1);

    Close();
    EXPECT_TRUE(AfterArrivalChecks());
    // The other side of the null city above: no city may list the worn hat as its occupant either.
    for (const City* city : CityController::listCities)
        EXPECT_NE(city->GetCurrentOccupant(), again) << city->Name();
    GameState::SaveGameState();
    ASSERT_TRUE(LoadSave());
    // The hat is looked up again after the load instead of going on with the earlier pointer; its
    // type still has to be the same entry.
    Item* loaded = ItemController::FindEquippedHat();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->type, &beret);
}

TEST_F(TrunkTest, AHatNotOwnedNeverShowsTheEquipButton)
{
    Open();
    ChooseTab("BTN_HATS", Hats());
    auto& hats = dynamic_cast<SubPage_Hats&>(Hats());
    // An absence cannot be waited for, so the button is checked in each frame for two seconds,
    // which also catches one that flashes up briefly.
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        EXPECT_FALSE(hats.btnEquip->ActiveSelf());
    }
}

TEST_F(TrunkTest, ANewGameShowsEverySlotGhostedAndItsPiecesHidden)
{
    WonderInfo& bigBen = LandmarkNamed("Big Ben");
    bigBen.GetPartInfo(0)->Acquire();
    TypeNamed("Compass").Acquire();
    // The trunk is opened and closed before the reset so that its slots already carry the owned
    // look, and the reset has something to take back.
    Open();
    ChooseTab("BTN_ITEMS", Items());
    Close();

    GameState_Reset::ResetGameState(0);
    ShowBoard();
    Open();
    for (const auto& handle : Souvenirs().slots) {
        auto& slot = dynamic_cast<SouvenirSlot&>(*handle);
        EXPECT_EQ(FirstMaterial(*slot.Model()), Trunk().matItemOff.get()) << slot.Object().Name();
        // The piece array can have empty places, which are skipped.
        for (const auto& piece : slot.pieces)
            if (piece) {
                EXPECT_FALSE(piece->Object().ActiveSelf()) << slot.Object().Name();
                // Were the flag to outlive the reset, a piece acquired in the new game would count
                // as announced already.
                EXPECT_FALSE(piece->type->announcedInInventory) << slot.Object().Name();
            }
    }
    ChooseTab("BTN_ITEMS", Items());
    for (const auto& handle : Items().slots)
        EXPECT_EQ(FirstMaterial(*handle->Model()), Trunk().matItemOff.get()) << handle->Object().Name();
}

// The trunk's landmarks are copies for looking at: an unowned one whose income is due pays nothing.
TEST_F(TrunkTest, TheSouvenirsTabsLandmarksPayNoIncome)
{
    for (const auto& info : WonderController::listWonderInfo)
        info->timeOfLastCollect = engine::DateTime {};
    // Counts active coins of the income kind only. The number is compared before and after the
    // opening, so coins already on the globe do not disturb the result.
    const auto incomeCoins = [] {
        return std::count_if(CoinController::coins.begin(), CoinController::coins.end(),
            [](const Coin* coin) { return coin->Object().ActiveSelf() && coin->mode == Coin::Mode::WONDER_INCOME; });
    };
    const auto before = incomeCoins();
    Open();
    Step(10);
    EXPECT_EQ(incomeCoins(), before);
}

TEST_F(TrunkTest, ALanguageChangeWithTheTrunkClosedRenamesItsEntries)
{
    Open();
    ChooseTab("BTN_ITEMS", Items());
    Close();
    // The slot is held by reference across the change, so it is the existing, hidden label that
    // has to be renamed, without a new opening to refresh it.
    auto& slot = SlotNamed<ItemSlot>(Items(), "Compass");
    ASSERT_EQ(slot.labelName->Text(), "Compass");
    GameSettings::Instance()->languages = {{"en", "", false}, {"de", "", false}};
    engine::SceneObject& flag = engine::SceneObject::Create("Flag");
    flag.AddComponent<engine::Widget>();
    auto& button = flag.AddComponent<engine::Button>();
    // The click is sent as a named message to the flag's own object, where the LanguageFlag added
    // next takes it.
    button.onClick.AddMessage(engine::Handle<engine::SceneObject>(&flag), "OnFlag");
    flag.AddComponent<LanguageFlag>();
    button.Click();
    // No frame is stepped after the click: the language and the names in both tabs change within
    // the call itself.
    ASSERT_EQ(engine::Localization::CurrentLanguage(), "de");
    EXPECT_EQ(slot.labelName->Text(), "Kompass");
    EXPECT_EQ(SlotNamed<SouvenirSlot>(Souvenirs(), "Eiffel Tower").labelName->Text(), "Eiffelturm");
}

// A tab without its template shows nothing, says so once, and holds its line before the start.
TEST_F(TrunkTest, ATabWithoutItsSlotTemplateHoldsAnEmptyLine)
{
    // Taken away before the first opening, because the tab's slots are made from it.
    Items().slotTemplate = nullptr;
    engine::Log::Capture log;
    Open();
    ChooseTab("BTN_ITEMS", Items());
    Step(10);
    EXPECT_TRUE(Items().slots.empty());
    // Entry 0 sits at 0, so -250 lies before the start of the line. The pivot moves the opposite
    // way, which puts it at +250.
    EXPECT_EQ(Items().carousel.currentX, -250);
    EXPECT_EQ(Items().pivotLine->GetNode().LocalPosition().x, 250);
    // Leaves the tab and shows it a second time; the single error below proves that the report is
    // not repeated.
    ChooseTab("BTN_WONDERS", Souvenirs());
    ChooseTab("BTN_ITEMS", Items());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// A flick holds the pointer for the trunk, glides on after the release and springs back onto an entry.
TEST_F(TrunkTest, AFlickGlidesAndSpringsBackOntoAnEntryWhileTheTrunkHoldsThePointer)
{
    Open();
    ChooseTab("BTN_ITEMS", Items());
    // An announcement moves the focus by itself, so the line has to be at rest before the drag is
    // measured.
    ASSERT_TRUE(StepUntil([] { return Items().slotsToAnnounce.empty(); }, 300));
    const int n = int(Items().slots.size());
    ASSERT_GE(n, 3);
    const engine::Vec2 screen = engine::Device::ScreenSize();
    const float y = screen.y / 2;
    // Starts in the next frame and pulls a quarter of the screen width to the left in five frames,
    // which moves the line towards higher entries.
    script.Drag(engine::Time::frameCount + 1, {screen.x * 0.7f, y}, {screen.x * 0.45f, y}, 5);
    bool held = false;
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        // The pointer is held during part of these frames only, so one hit in any of them is
        // enough.
        held = held || InputController::GetCapture() == "Inventory";
    }
    EXPECT_TRUE(held);
    Frame();
    const float released = Items().carousel.currentX;
    Frame();
    EXPECT_GT(Items().carousel.currentX, released) << "it glides on";
    ASSERT_TRUE(RunUntil([] {
        // Both conditions are needed: a line gliding past an entry is close but fast, and one
        // turning round is slow but between entries. At 1000.4, for example, the nearest multiple
        // of 500 is 1000 and the distance 0.4.
        const Carousel& line = Items().carousel;
        return std::abs(line.dragSpeed) < 1 && std::abs(line.currentX - std::round(line.currentX / 500) * 500) < 1;
    }, 600));
    const float x = Items().carousel.currentX;
    EXPECT_NEAR(x, std::round(x / Carousel::Spacing) * Carousel::Spacing, 1) << "on an entry";
    EXPECT_GE(x, 0);
    // The last entry sits at Spacing times n - 1, so with three entries the line has to rest
    // between 0 and twice the spacing.
    EXPECT_LE(x, Carousel::Spacing * float(n - 1));
    EXPECT_NE(InputController::GetCapture(), "Inventory");
}

// Another tab chosen mid-announcement stops it; what was left is announced when the tab shows again.
TEST_F(TrunkTest, ATabLeftMidAnnouncementAnnouncesTheRestWhenItShowsAgain)
{
    // With this off, each unannounced entry gets its turn instead of the newest alone, which gives
    // a queue long enough to interrupt.
    Page_Inventory::onlyAnnounceMostRecentAcquisition = false;
    std::vector<ItemType*> types;
    for (const char* name : {"Compass", "Kite", "Anchor"}) {
        types.push_back(&TypeNamed(name));
        types.back()->Acquire();
    }
    Open();
    ChooseTab("BTN_ITEMS", Items());
    ASSERT_EQ(Items().slotsToAnnounce.size(), 3u);
    // Stops once exactly one of the three is announced, so the tab is left with two still to come.
    ASSERT_TRUE(StepUntil([&] {
        return std::count_if(types.begin(), types.end(), [](const ItemType* type) { return type->announcedInInventory; }) == 1;
    }, 300));
    ChooseTab("BTN_WONDERS", Souvenirs());
    // Two seconds on the other tab: a sequence still running there would mark another item in that
    // time.
    Step(120);
    EXPECT_EQ(std::count_if(types.begin(), types.end(), [](const ItemType* type) { return type->announcedInInventory; }), 1);
    ChooseTab("BTN_ITEMS", Items());
    // The queue is built anew from the flags at each showing: three acquired less one announced
    // leaves two.
    EXPECT_EQ(Items().slotsToAnnounce.size(), 2u);
    ASSERT_TRUE(StepUntil([] { return Items().slotsToAnnounce.empty(); }, 300));
    for (const ItemType* type : types)
        EXPECT_TRUE(type->announcedInInventory) << type->name;
}

// A landmark without a model gets no slot but counts; an item model without its diorama pivot keeps
// its own, and says so.
TEST_F(TrunkTest, EntriesWithoutAModelOrADioramaPivotAreReportedAndTheTrunkGoesOn)
{
    // The reference is to the info the list's pointer owns and not to the list's element, so it
    // stays valid when the list grows.
    auto& landmark = *WonderController::listWonderInfo.emplace_back(std::make_unique<WonderInfo>());
    landmark.name = "Nowhere Tower";
    landmark.canBeAcquired = true;
    landmark.acquired = true;
    // A souvenir's own model, listed as an item: it has no diorama pivot.
    auto& odd = *ItemController::itemTypes.emplace_back(std::make_unique<ItemType>());
    odd.name = "Washington Monument";
    // Folder and name together lead to a model that does exist, so the item gets its slot and only
    // the pivot is missing.
    odd.relative_path = "souvenirs/";
    odd.showInInventory = true;
    odd.canBeAcquired = true;
    engine::Log::Capture log;
    Open();
    int acquired = 0;
    const int total = Souvenirs().GetCount(acquired);
    // The landmark without a model is counted in the total but has no slot: a total of 10 would
    // give 9 slots.
    EXPECT_EQ(int(Souvenirs().slots.size()), total - 1);
    EXPECT_EQ(Count(0), std::to_string(acquired) + "/" + std::to_string(total));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the missing model";

    ChooseTab("BTN_ITEMS", Items());
    EXPECT_EQ(SlotNamed<ItemSlot>(Items(), "Washington Monument").item->type, &odd);
    EXPECT_TRUE(log.Contains("Item named 'Washington Monument' does not have a PivotDiorama"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// The shipped content with one more character, "Plain Walker": the Adventurer's model on a controller
// that has no appear_in_inventory state.
class PlainWalkerContent {
public:
    PlainWalkerContent() : shipped(engine::Resources::ContentRoot())
    {
        namespace fs = std::filesystem;
        // Links the shipped folders instead of copying them. "characters" has to be a real folder,
        // because a file written through a link would land in the shipped content.
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "characters")
                fs::create_directory_symlink(entry.path(), overlay / entry.path().filename().string());
        fs::create_directories(overlay / "characters/anim");
        for (const auto& entry : fs::directory_iterator(shipped / "characters"))
            if (entry.path().filename() != "anim")
                fs::create_symlink(entry.path(), overlay / "characters" / entry.path().filename().string());
        auto controller = ReadJson(shipped / "characters/anim/Character.json");
        auto& states = controller["states"];
        states.erase(std::remove_if(states.begin(), states.end(),
                         [](const nlohmann::json& state) { return state["name"] == "appear_in_inventory"; }),
            states.end());
        auto& transitions = controller["transitions"];
        // Transitions that start from the removed state go with it, so none is left that begins at
        // a state the controller does not have.
        transitions.erase(std::remove_if(transitions.begin(), transitions.end(),
                              [](const nlohmann::json& t) { return t["from"] == "appear_in_inventory"; }),
            transitions.end());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before anything loads it.
        std::ofstream(overlay / "characters/anim/Plain.json") << controller;
        auto model = ReadJson(shipped / "characters/Adventurer.json");
        model["object"]["name"] = "Plain Walker";
        model["object"]["children"][0]["components"][0]["controller"] = "characters/anim/Plain";
        std::ofstream(overlay / "characters/Plain Walker.json") << model;
        // Switched last, once the overlay is filled, so that no load meets it half built.
        engine::Resources::SetContentRoot(overlay.Path());
    }
    // The body runs before the members are destroyed, so the shipped root is back in place before
    // the temporary folder goes.
    ~PlainWalkerContent() { engine::Resources::SetContentRoot(shipped); }
    // A copy would set the root back a second time, at the end of its own life, while the first
    // may still be in use.
    PlainWalkerContent(const PlainWalkerContent&) = delete;
    PlainWalkerContent& operator=(const PlainWalkerContent&) = delete;

private:
    // A file that is missing or is not valid JSON makes the parse throw, which fails the test here
    // and not later in the trunk.
    static nlohmann::json ReadJson(const std::filesystem::path& file) { return nlohmann::json::parse(std::ifstream(file)); }

    std::filesystem::path shipped;
    engine::test::TempFolder overlay;
};

// A character whose controller lacks the appear state is reported once and appears idling.
TEST_F(TrunkTest, ACharacterWithoutItsAppearStateIsReportedOnceAndAppearsIdling)
{
    // Has to stand before the opening that loads the new character, and lasts to the end of the
    // test.
    const PlainWalkerContent content;
    auto& walker = *NPCController::listInfos.emplace_back(std::make_unique<NPCInfo>());
    walker.name = "Plain Walker";
    walker.asset_name = "Plain Walker";
    walker.canBeAcquired = true;
    // Owned while its announced flag is left at its default, so the tab announces the character
    // when it shows.
    walker.acquired = true;
    engine::Log::Capture log;
    Open();
    ChooseTab("BTN_CHARACTERS", Characters());
    auto& slot = SlotNamed<CharacterSlot>(Characters(), "Plain Walker");
    ASSERT_TRUE(StepUntil([&] { return walker.announcedInInventory; }, 600));
    Step(5);
    EXPECT_TRUE(slot.Model()->ActiveSelf());
    EXPECT_EQ(slot.npc->anim->CurrentStateName(), "idle");
    // Shows the tab a second time and then closes the trunk, so a report repeated at either point
    // would raise the count below.
    ChooseTab("BTN_WONDERS", Souvenirs());
    ChooseTab("BTN_CHARACTERS", Characters());
    Close();
    EXPECT_TRUE(AfterArrivalChecks());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    int reported = 0;
    // Each matching line adds one, as the comparison converts to 0 or 1. The report must be there
    // exactly once, and the check above shows that it is not logged as an error.
    for (const auto& line : log.Lines())
        reported += line.text.find("Plain Walker' has no state appear_in_inventory") != std::string::npos;
    EXPECT_EQ(reported, 1);
}

} // namespace

