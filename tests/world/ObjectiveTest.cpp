#include "TestRuntime.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Objective.h"
#include "world/ObjectiveHooks.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace game;
using Category = Objective::Category;

namespace {

// Items and characters of a later subsystem, as the objectives see them.
class FakeCollections : public ObjectiveHooks {
public:
    std::map<std::string, bool> items {{"Hat", true}, {"Kite", false}};
    std::map<std::string, bool> characters {{"Ana", false}};
    std::shared_ptr<engine::Texture> icon = std::make_shared<engine::Texture>(4, 4);

    Standing FindItemType(std::string_view name) override { return Look(items, name); }
    Standing FindCharacter(std::string_view name) override { return Look(characters, name); }
    int CountAcquiredItems() override { return Count(items); }
    int CountCharactersAcquired() override { return Count(characters); }
    std::shared_ptr<engine::Texture> LoadWonderIcon(std::string_view) override { return icon; }
    std::shared_ptr<engine::Texture> LoadItemIcon(std::string_view) override { return icon; }
    std::shared_ptr<engine::Texture> LoadNPCIcon(std::string_view) override { return icon; }

private:
    static Standing Look(const std::map<std::string, bool>& things, std::string_view name)
    {
        const auto it = things.find(std::string(name));
        return it == things.end() ? Standing {} : Standing {true, it->second};
    }
    static int Count(const std::map<std::string, bool>& things)
    {
        int n = 0;
        for (const auto& [name, acquired] : things)
            n += acquired;
        return n;
    }
};

class RecordedSounds : public SoundHooks {
public:
    std::vector<std::pair<std::string, float>> played;
    engine::SoundSource* PlaySound(std::string_view name) override { return PlaySoundDelayed(name, 0); }
    engine::SoundSource* PlaySoundDelayed(std::string_view name, float delay) override
    {
        played.emplace_back(name, delay);
        return nullptr;
    }
    void StartFadeIn(std::string_view, float) override {}
    void StartFadeOut(std::string_view, float) override {}
    void TransitionTo(std::string_view, float) override {}
    void SetGroupVolume(std::string_view, float) override {}
};

// One panel row with its labels, icon, check mark and automatic text, and one souvenir in the catalogue.
class ObjectiveTest : public TestRuntime {
protected:
    ObjectiveTest()
    {
        engine::Localization::Load({{"key", "en"}, {"collect_x", "Collect {0}"}, {"befriend_x", "Befriend {0}"},
            {"Eiffel Tower", "the Eiffel Tower"}});
        engine::Localization::SetCurrentLanguage("en");
        auto wonder = std::make_unique<WonderInfo>();
        wonder->name = "Eiffel Tower";
        eiffel = wonder.get();
        WonderController::listWonderInfo.push_back(std::move(wonder));
        Hook<ObjectiveHooks>::Set(&collections);
        Hook<SoundHooks>::Set(&sounds);

        auto& object = engine::SceneObject::Create("Row");
        row = &object.AddComponent<Objective>();
        row->labelObjective = &engine::SceneObject::Create("Text", &object.GetNode()).AddComponent<engine::Label>();
        row->labelNumber = &engine::SceneObject::Create("Number", &object.GetNode()).AddComponent<engine::Label>();
        row->texture = &engine::SceneObject::Create("Icon", &object.GetNode()).AddComponent<engine::UiTexture>();
        row->autoLabel = &engine::SceneObject::Create("Auto", &object.GetNode()).AddComponent<engine::Label>();
        row->pivotCheckmark = engine::SceneObject::Create("Check", &object.GetNode());
    }

    ~ObjectiveTest() override
    {
        runtime.reset();
        WonderController::Reset();
        CityController::Reset();
        GameState::Reset();
        Hook<ObjectiveHooks>::Reset();
        Hook<SoundHooks>::Reset();
    }

    // A row as an earlier parse left it, so that what a part leaves alone shows.
    void Prime()
    {
        row->category = Category::NUM_WONDERS;
        row->param1 = "old";
        row->count = 7;
        row->labelObjective->SetText("old text");
        row->labelNumber->SetText("");
        row->texture->SetTexture(collections.icon);
        row->autoLabel->SetEnabled(true);
    }

    FakeCollections collections;
    RecordedSounds sounds;
    WonderInfo* eiffel = nullptr;
    Objective* row = nullptr;
};

} // namespace

TEST_F(ObjectiveTest, RecipePartsFillTheRowByKeyword)
{
    struct Case {
        const char* part;
        Category category;
        const char* param1;
        int count;
        const char* text;
        const char* number;
        bool icon;
        bool autoLabel;
        const char* error;
    };
    const Case cases[] = {
        {"wonder=Eiffel Tower", Category::WONDER_ACQUIRED, "Eiffel Tower", 0, "Collect the Eiffel Tower", "2", true, false, ""},
        {"  WoNdEr = Eiffel Tower ", Category::WONDER_ACQUIRED, "Eiffel Tower", 0, "Collect the Eiffel Tower", "2", true, false, ""},
        {"item=Hat", Category::ITEM_ACQUIRED, "Hat", 0, "Collect Hat", "2", true, false, ""},
        {"character=Ana", Category::CHARACTER_ACQUIRED, "Ana", 0, "Befriend Ana", "2", true, false, ""},
        {"wonder=Atlantis", Category::WONDER_ACQUIRED, "Atlantis", 0, "Collect Atlantis", "2", false, false,
            "Error in objective: Unknown wonder 'Atlantis'"},
        {"item=Sword", Category::ITEM_ACQUIRED, "Sword", 0, "Collect Sword", "2", false, false,
            "Error in objective: Unknown item 'Sword'"},
        {"character=Bob", Category::CHARACTER_ACQUIRED, "Bob", 0, "Befriend Bob", "2", false, false,
            "Error in objective: Unknown character 'Bob'"},
        {"travelledkm=5000", Category::NUM_WONDERS, "5000", 5000, "old text", "2", true, true, ""},
        {"city rounds=3", Category::NUM_WONDERS, "3", 3, "old text", "2", true, true, ""},
        {"Streaks=2", Category::NUM_WONDERS, "2", 2, "old text", "2", true, true, ""},
        {"questioncount=40", Category::NUM_WONDERS, "40", 40, "old text", "2", true, true, ""},
        {"itemcount=5", Category::NUM_WONDERS, "5", 5, "old text", "2", true, true, ""},
        {"charactercount=many", Category::NUM_WONDERS, "many", 0, "old text", "2", true, true, ""},
        {"wondercount=3", Category::NUM_WONDERS, "3", 3, "old text", "2", true, true, ""},
        {"Gems=5", Category::NUM_WONDERS, "5", 5, "old text", "2", true, true,
            "Error in objective: 'Gems' is not a known objective"},
        // Not one "=": ignored without a message.
        {"wonder=a=b", Category::NUM_WONDERS, "old", 7, "old text", "", true, true, ""},
        {"wonder Eiffel Tower", Category::NUM_WONDERS, "old", 7, "old text", "", true, true, ""},
    };
    for (const Case& c : cases) {
        Prime();
        engine::Log::Capture log;
        row->Parse(c.part, 1);
        SCOPED_TRACE(c.part);
        EXPECT_EQ(row->category, c.category);
        EXPECT_EQ(row->param1, c.param1);
        EXPECT_EQ(row->count, c.count);
        EXPECT_EQ(row->labelObjective->Text(), c.text);
        EXPECT_EQ(row->labelNumber->Text(), c.number);
        EXPECT_EQ(row->texture->GetTexture() != nullptr, c.icon);
        EXPECT_EQ(row->autoLabel->Enabled(), c.autoLabel);
        if (*c.error) {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
            EXPECT_EQ(log.Lines()[0].text, c.error);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(ObjectiveTest, WithoutTheItemsSubsystemNamedItemsAreNeitherFoundNorReportedMissing)
{
    Hook<ObjectiveHooks>::Reset();
    engine::Log::Capture log;
    row->Parse("item=Hat", 0);
    EXPECT_EQ(row->category, Category::ITEM_ACQUIRED);
    EXPECT_EQ(row->texture->GetTexture(), nullptr);
    EXPECT_FALSE(row->IsObjectiveMet());
    row->Parse("wonder=Eiffel Tower", 0);
    EXPECT_EQ(row->texture->GetTexture(), nullptr) << "no icon catalogue";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObjectiveTest, ConditionsHoldAsThePlayersStateSays)
{
    auto& cityObject = engine::SceneObject::Create("Paris");
    cityObject.SetActive(false);
    auto& paris = cityObject.AddComponent<City>();
    paris.numCompletedRounds = 2;
    paris.progressInRound = 3;
    CityController::listCities.push_back(&paris);
    GameState::distTravelled = 5000;

    struct Case {
        Category category;
        const char* param1;
        int count;
        bool met;
        bool completable;
    };
    const Case cases[] = {
        {Category::NEVER, "", 0, false, true},
        {Category::WONDER_ACQUIRED, "eiffel tower", 0, false, false},
        {Category::ITEM_ACQUIRED, "Hat", 0, true, true},
        {Category::ITEM_ACQUIRED, "Kite", 0, false, false},
        {Category::ITEM_ACQUIRED, "Sword", 0, false, false},
        {Category::CHARACTER_ACQUIRED, "Ana", 0, false, false},
        {Category::NUM_CITY_ROUNDS, "", 2, true, true},
        {Category::NUM_CITY_ROUNDS, "", 3, false, true},
        {Category::DISTANCE_TRAVELLED, "", 5000, true, true},
        {Category::DISTANCE_TRAVELLED, "", 5001, false, true},
        {Category::NUM_CITIES_IN_CONTINENT, "", 0, false, true},
        {Category::NUM_QUESTIONS, "", 13, true, true}, // two rounds of five and three answered
        {Category::NUM_QUESTIONS, "", 14, false, true},
        {Category::NUM_STREAKS, "", 0, false, true},
        {Category::NUM_WONDERS, "", 1, false, false},
        {Category::NUM_ITEMS, "", 1, true, true},
        {Category::NUM_ITEMS, "", 2, false, false},
        {Category::NUM_CHARACTERS, "", 1, false, false},
    };
    for (const Case& c : cases) {
        row->category = c.category;
        row->param1 = c.param1;
        row->count = c.count;
        EXPECT_EQ(row->IsObjectiveMet(), c.met) << int(c.category) << " " << c.count;
        EXPECT_EQ(row->CanBeCompleted(), c.completable) << int(c.category) << " " << c.count;
    }

    eiffel->acquired = true;
    row->category = Category::WONDER_ACQUIRED;
    row->param1 = "Eiffel Tower";
    EXPECT_TRUE(row->IsObjectiveMet());
    row->category = Category::NUM_WONDERS;
    row->count = 1;
    EXPECT_TRUE(row->IsObjectiveMet());
}

TEST_F(ObjectiveTest, RefreshFollowsTheConditionAndUnlockTicksRegardless)
{
    row->Parse("wonder=Eiffel Tower", 0);
    row->Refresh();
    EXPECT_FALSE(row->check);
    EXPECT_FALSE(row->pivotCheckmark->ActiveSelf());

    eiffel->acquired = true;
    row->Refresh();
    EXPECT_TRUE(row->check);
    EXPECT_TRUE(row->pivotCheckmark->ActiveSelf());

    row->Parse("wonder=Atlantis", 0);
    row->Unlock();
    EXPECT_TRUE(row->check);
    const std::vector<std::pair<std::string, float>> expected {{"SND_OBJECTIVE_CHECK", 0.0f}, {"SND_OBJECTIVE_CHECK_STAMP", 0.5f}};
    EXPECT_EQ(sounds.played, expected);
}
