#include "world/Objective.h"

#include "world/CityController.h"
#include "world/ObjectiveHooks.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <memory>

namespace game {

namespace {

using Category = Objective::Category;

// Recognised, but they give the row no category, text or icon of their own.
constexpr std::string_view CountingKeywords[] = {
    "city rounds", "travelledkm", "streaks", "questioncount", "itemcount", "charactercount", "wondercount"};

std::string_view Trim(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Letters A to Z only, so the keywords compare alike in every culture.
std::string Lower(std::string_view s)
{
    std::string lower(s);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

std::string Fill(std::string format, std::string_view value)
{
    constexpr std::string_view placeholder = "{0}";
    for (size_t at = format.find(placeholder); at != std::string::npos; at = format.find(placeholder, at + value.size()))
        format.replace(at, placeholder.size(), value);
    return format;
}

const std::initializer_list<std::pair<std::string_view, Category>>& CategoryNames()
{
    static const std::initializer_list<std::pair<std::string_view, Category>> names = {{"NEVER", Category::NEVER},
        {"WONDER_ACQUIRED", Category::WONDER_ACQUIRED}, {"ITEM_ACQUIRED", Category::ITEM_ACQUIRED},
        {"CHARACTER_ACQUIRED", Category::CHARACTER_ACQUIRED}, {"NUM_CITY_ROUNDS", Category::NUM_CITY_ROUNDS},
        {"DISTANCE_TRAVELLED", Category::DISTANCE_TRAVELLED}, {"NUM_CITIES_IN_CONTINENT", Category::NUM_CITIES_IN_CONTINENT},
        {"NUM_QUESTIONS", Category::NUM_QUESTIONS}, {"NUM_STREAKS", Category::NUM_STREAKS},
        {"NUM_WONDERS", Category::NUM_WONDERS}, {"NUM_ITEMS", Category::NUM_ITEMS},
        {"NUM_CHARACTERS", Category::NUM_CHARACTERS}};
    return names;
}

std::string_view KindOf(Category category)
{
    switch (category) {
    case Category::WONDER_ACQUIRED: return "wonder";
    case Category::ITEM_ACQUIRED: return "item";
    default: return "character";
    }
}

// What a row knows of its named thing: whether it could ask at all, whether the thing exists, its icon.
struct LookUp {
    bool asked = false;
    bool exists = false;
    std::shared_ptr<engine::Texture> icon;
};

LookUp Find(Category category, std::string_view name)
{
    ObjectiveHooks* hooks = Hook<ObjectiveHooks>::Get();
    LookUp found;
    if (category == Category::WONDER_ACQUIRED) {
        found.asked = true;
        found.exists = WonderController::FindWonderByName(name) != nullptr;
        if (found.exists && hooks)
            found.icon = hooks->LoadWonderIcon(name);
        return found;
    }
    if (!hooks)
        return found;
    found.asked = true;
    const bool item = category == Category::ITEM_ACQUIRED;
    found.exists = (item ? hooks->FindItemType(name) : hooks->FindCharacter(name)).exists;
    if (found.exists)
        found.icon = item ? hooks->LoadItemIcon(name) : hooks->LoadNPCIcon(name);
    return found;
}

} // namespace

void Objective::Parse(std::string_view part, int index)
{
    const size_t equals = part.find('=');
    if (equals == std::string_view::npos || part.find('=', equals + 1) != std::string_view::npos)
        return;
    Parse(Trim(part.substr(0, equals)), Trim(part.substr(equals + 1)), index);
}

void Objective::Parse(std::string_view keyword, std::string_view parameter, int index)
{
    param1 = parameter;
    count = Utils::ParseIntWithDefault(parameter, 0);
    if (labelNumber)
        labelNumber->SetText(std::to_string(index + 1));

    const std::string word = Lower(keyword);
    if (word == "wonder")
        SetNamed(Category::WONDER_ACQUIRED, "collect_x", parameter);
    else if (word == "item")
        SetNamed(Category::ITEM_ACQUIRED, "collect_x", parameter);
    else if (word == "character")
        SetNamed(Category::CHARACTER_ACQUIRED, "befriend_x", parameter);
    else if (std::find(std::begin(CountingKeywords), std::end(CountingKeywords), word) == std::end(CountingKeywords))
        engine::Log::Error("Error in objective: '" + std::string(keyword) + "' is not a known objective");
}

void Objective::SetNamed(Category named, std::string_view format, std::string_view parameter)
{
    category = named;
    if (labelObjective)
        labelObjective->SetText(Fill(engine::Localization::Get(format), engine::Localization::Get(parameter)));
    if (autoLabel)
        autoLabel->SetEnabled(false);

    LookUp found = Find(named, parameter);
    if (texture)
        texture->SetTexture(std::move(found.icon));
    if (found.asked && !found.exists)
        engine::Log::Error("Error in objective: Unknown " + std::string(KindOf(named)) + " '" + std::string(parameter) + "'");
}

bool Objective::IsObjectiveMet() const
{
    ObjectiveHooks* hooks = Hook<ObjectiveHooks>::Get();
    switch (category) {
    case Category::WONDER_ACQUIRED: {
        const WonderInfo* wonder = WonderController::FindWonderByName(param1);
        return wonder && wonder->acquired;
    }
    case Category::ITEM_ACQUIRED: return hooks && hooks->FindItemType(param1).acquired;
    case Category::CHARACTER_ACQUIRED: return hooks && hooks->FindCharacter(param1).acquired;
    case Category::NUM_CITY_ROUNDS: return CityController::CountTotalCityTiers() >= count;
    case Category::DISTANCE_TRAVELLED: return GameState::distTravelled >= count;
    case Category::NUM_QUESTIONS: return CityController::CountTotalAnsweredQuestions() >= count;
    case Category::NUM_WONDERS: return WonderController::GetNumAcquiredSouvenirs() >= count;
    case Category::NUM_ITEMS: return hooks && hooks->CountAcquiredItems() >= count;
    case Category::NUM_CHARACTERS: return hooks && hooks->CountCharactersAcquired() >= count;
    case Category::NEVER:
    case Category::NUM_CITIES_IN_CONTINENT:
    case Category::NUM_STREAKS: return false;
    }
    return false;
}

void Objective::Refresh()
{
    check = IsObjectiveMet();
    if (pivotCheckmark)
        pivotCheckmark->SetActive(check);
}

void Objective::Unlock()
{
    if (SoundHooks* sounds = Hook<SoundHooks>::Get()) {
        sounds->PlaySound("SND_OBJECTIVE_CHECK");
        sounds->PlaySoundDelayed("SND_OBJECTIVE_CHECK_STAMP", 0.5f);
    }
    if (anim)
        anim->Play("objective_check");
    check = true;
}

bool Objective::CanBeCompleted() const
{
    switch (category) {
    case Category::NEVER:
    case Category::NUM_CITY_ROUNDS:
    case Category::DISTANCE_TRAVELLED:
    case Category::NUM_CITIES_IN_CONTINENT:
    case Category::NUM_QUESTIONS:
    case Category::NUM_STREAKS: return true;
    default: return IsObjectiveMet();
    }
}

void Objective::ReadFields(engine::FieldReader& f)
{
    f.ReadEnum("category", category, CategoryNames());
    f.Ref("labelObjective", labelObjective);
    f.Ref("labelNumber", labelNumber);
    f.Ref("autoLabel", autoLabel);
    f.Ref("texture", texture);
    f.Ref("pivotCheckmark", pivotCheckmark);
    f.Ref("anim", anim);
}

// A copied row keeps the template's category: the counting words of a recipe leave it as it is.
void Objective::WriteFields(engine::FieldWriter& f) const
{
    f.WriteEnum("category", category, CategoryNames());
    f.Ref("labelObjective", labelObjective);
    f.Ref("labelNumber", labelNumber);
    f.Ref("autoLabel", autoLabel);
    f.Ref("texture", texture);
    f.Ref("pivotCheckmark", pivotCheckmark);
    f.Ref("anim", anim);
}

} // namespace game
