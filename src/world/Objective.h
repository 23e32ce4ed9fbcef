#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace engine {
class Animation;
class FieldReader;
class Label;
class SceneObject;
class UiTexture;
}

namespace game {

// One row of a region's lock panel: a condition read from one part of the region's recipe, with its
// text, icon, row number and the check mark the unlock ceremony ticks.
class Objective : public engine::Component {
public:
    enum class Category : int {
        NEVER = 0,
        WONDER_ACQUIRED,
        ITEM_ACQUIRED,
        CHARACTER_ACQUIRED,
        NUM_CITY_ROUNDS,
        DISTANCE_TRAVELLED,
        NUM_CITIES_IN_CONTINENT,
        NUM_QUESTIONS,
        NUM_STREAKS,
        NUM_WONDERS,
        NUM_ITEMS,
        NUM_CHARACTERS
    };

    Category category = Category::NEVER;
    std::string param1;
    // param1 as a whole number, 0 when it is none: the threshold of the counting categories.
    int count = 0;
    bool check = false;

    engine::Handle<engine::Label> labelObjective;
    engine::Handle<engine::Label> labelNumber;
    // The first component of its object: the row's automatic text, switched off once a named thing
    // gives the row its own text.
    engine::Handle<engine::Component> autoLabel;
    engine::Handle<engine::UiTexture> texture;
    engine::Handle<engine::SceneObject> pivotCheckmark;
    engine::Handle<engine::Animation> anim;

    // "keyword=parameter"; a part without exactly one "=" is ignored.
    void Parse(std::string_view part, int index);
    void Parse(std::string_view keyword, std::string_view parameter, int index);
    bool IsObjectiveMet() const;
    void Refresh();
    // The ceremony's tick, whatever the condition says.
    void Unlock();
    // Counting conditions the player can always still reach count as completable.
    bool CanBeCompleted() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    // Gives the row the text and icon of a named souvenir, item or character.
    void SetNamed(Category named, std::string_view format, std::string_view parameter);
};

} // namespace game
