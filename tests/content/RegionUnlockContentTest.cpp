/*
 * Starts the shipped game and checks on its live objects that unlocking a region finds what it
 * needs. One test covers the unlock page with its clips, materials, sounds and texts, another the
 * land material and lock panel of each region, and the last the two nodes that bound a region's
 * sweep. The fixture starts the game afresh for every test and steps it until the loader is ready,
 * because the tests read the page instance and the region, lock and city lists of the running
 * game.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "progression/Page_RegionUnlock.h"

#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/GeoPos.h"
#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/GameSettings.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace {

using game::Page_RegionUnlock;

// The shipped game started to its title page.
class RegionUnlockContent : public TestRuntime {
protected:
    RegionUnlockContent()
    {
        // The components are registered before the scenes are started. Loading then gets at most
        // 600 frames, and the loop ends early once the loader reports ready.
        RegisterGameComponents();
        EXPECT_TRUE(StartShippedGame(Runtime().Scenes()));
        for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
            Step();
    }
    ~RegionUnlockContent() override
    {
        // The runtime is destroyed while the game's statics still stand, and only then are they
        // reset for the next test.
        runtime.reset();
        ResetGameStatics();
    }

    // An unset handle counts as a missing clip, so callers can pass a field without testing it
    // first.
    static bool HasClip(const engine::Handle<engine::Animation>& anim, std::string_view clip)
    {
        return anim && anim->GetClip(clip) != nullptr;
    }
};

TEST_F(RegionUnlockContent, ThePageHasEverythingItsCeremoniesName)
{
    ASSERT_NE(Page_RegionUnlock::instance, nullptr);
    const Page_RegionUnlock& page = *Page_RegionUnlock::instance;
    EXPECT_TRUE(page.Object().ActiveInHierarchy()) << "the looks blend in every state";
    for (const char* clip : {"letterbox_show", "letterbox_hide"})
        EXPECT_TRUE(HasClip(page.animBlinds, clip)) << clip;
    EXPECT_TRUE(HasClip(page.animTitle, "AreaName_Close"));
    EXPECT_TRUE(page.pivotBlinds && page.uiTitle && page.uiUnlocked && page.labelUnlockedContinent);
    // A material left at the engine's default counts as missing here, just like an empty handle.
    for (const auto* material : {&page.matTrees, &page.matTreeShadows, &page.matTreesWhite, &page.matTreeShadowsWhite,
             &page.matTreesAnimate, &page.matTreeShadowsAnimate, &page.matEarth})
        EXPECT_TRUE(*material && *material != engine::Material::Default());
    // The three tree materials must offer the same properties, as must the three shadow materials
    // below, so that a look can be applied to whichever is in use.
    for (const auto* trees : {&page.matTrees, &page.matTreesWhite, &page.matTreesAnimate}) {
        EXPECT_TRUE((*trees)->HasProperty("_ContinentFillColor")) << (*trees)->Name();
        EXPECT_TRUE((*trees)->HasProperty("_TreeAlpha")) << (*trees)->Name();
        EXPECT_TRUE((*trees)->HasProperty("_TreeLimit")) << (*trees)->Name();
    }
    for (const auto* shadows : {&page.matTreeShadows, &page.matTreeShadowsWhite, &page.matTreeShadowsAnimate}) {
        EXPECT_TRUE((*shadows)->HasProperty("_DiffuseColor")) << (*shadows)->Name();
        EXPECT_TRUE((*shadows)->HasProperty("_TreeLimit")) << (*shadows)->Name();
        EXPECT_NE(*shadows, page.matTrees) << "shadows have their own materials";
    }
    EXPECT_EQ(page.styleNormal.colorFill.a, 0) << "the entry's cover starts from the bare land";
    for (const char* sound : {"SND_OBJECTIVE_BLINK", "SND_OBJECTIVE_SHINE", "SND_REGION_UNLOCK", "SND_REGION_FLASH",
             "SND_ANGELIC_CHOIR"})
        EXPECT_NE(game::SoundManager::Find(sound), nullptr) << sound;
    for (const auto& language : game::GameSettings::Instance()->languages) {
        engine::Localization::SetCurrentLanguage(language.lan);
        // Getting the key itself back is taken as a missing text, so each language needs its own
        // entry. The last language of the list stays current after the loop.
        EXPECT_NE(engine::Localization::Get("you_unlocked"), "you_unlocked") << language.lan;
    }
}

// Every region's land takes the look's five properties; every locked region has a panel with three
// objectives and the blink and shine clips on each row.
TEST_F(RegionUnlockContent, EveryRegionHasItsLookAndEveryLockedOneThreeObjectives)
{
    // Regions and lock panels must be equal in number; the loop below then checks that each
    // region's lock bears the region's own name.
    ASSERT_EQ(Page_RegionUnlock::listRegionLocks.size(), game::RegionController::regions.size());
    for (const game::Region* region : game::RegionController::regions) {
        SCOPED_TRACE(region->Object().Name());
        ASSERT_TRUE(region->mat);
        for (const char* property : {"_ContinentFillColor", "_ContinentOutlineColor", "_OutlineWidth", "_ShadingAmount", "_TreeLimit"})
            EXPECT_TRUE(region->mat->HasProperty(property)) << property;
        const game::RegionLock* lock = region->regionLock.Get();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->Object().Name(), region->Object().Name());
        // A region already open in a new game needs no objectives, but its material and lock have
        // been checked by now.
        if (region->unlocked)
            continue;
        ASSERT_EQ(lock->objectives.size(), 3u);
        for (const auto& row : lock->objectives) {
            ASSERT_TRUE(row);
            for (const char* clip : {"objective_check", "objective_blink", "objective_shine"})
                EXPECT_TRUE(HasClip(row->anim, clip)) << clip;
        }
    }
}

// The sweep runs from "0" to "1": every city of the region lies between them, so each is revealed (the pole
// may stand at "0" itself, which lies no farther north).
TEST_F(RegionUnlockContent, EveryCityLiesBetweenItsRegionsSweepEnds)
{
    for (const game::Region* region : game::RegionController::regions) {
        SCOPED_TRACE(region->Object().Name());
        // The children "0" and "1" mark the northern and southern end, and their positions are
        // turned into latitudes. With ends at 60 and 30, a city at 45 passes, while one at exactly
        // 60 or 30 fails.
        const engine::Node* north = region->GetNode().Find("0");
        const engine::Node* south = region->GetNode().Find("1");
        ASSERT_TRUE(north && south);
        const float top = game::GeoPos(north->Position()).lattitude;
        const float bottom = game::GeoPos(south->Position()).lattitude;
        for (const game::City* city : game::CityController::listCities)
            if (city->region == region) {
                // Above 89.9 the northern comparison is waived: a city at the pole has the same
                // latitude as the end node, and nothing lies beyond it.
                EXPECT_TRUE(city->geopos.lattitude < top || top > 89.9f) << city->Name();
                EXPECT_GT(city->geopos.lattitude, bottom) << city->Name();
            }
    }
}

} // namespace
