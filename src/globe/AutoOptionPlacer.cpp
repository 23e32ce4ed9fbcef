/*
 * Sizes an answer button from the card width that AutoLayout computes, then moves the button's
 * parent cell to its grid position. It runs when shown; after a later change of screen size
 * PlaceNow must be called again.
 */
#include "globe/AutoOptionPlacer.h"

#include "globe/AutoLayout.h"

#include "engine/platform/Device.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace game {

void AutoOptionPlacer::PlaceNow()
{
    const engine::Vec2 screen = engine::Device::ScreenSize();
    PlaceNow(screen.x, screen.y);
}

void AutoOptionPlacer::PlaceNow(float width, float height)
{
    auto* sprite = Object().GetComponent<engine::Sprite>();
    if (!sprite || !(height > 0))
        return;
    const float W = AutoLayout::CardWidth(width, height);
    const float m = margins;
    // Three margins: left, middle and right.
    const float B = std::trunc(std::min((W - 3 * m) / 2, MaxButtonWidth));
    sprite->SetSize({B, ButtonHeight});
    engine::Node* cell = Object().GetNode().Parent();
    // The button keeps its new size even when there is no cell to move.
    if (!cell || optionNum < 1 || optionNum > 4)
        return;
    // With B at 768 and a margin of 32, x is -400 or 400 and y is -392 or -604, leaving 32 units
    // between buttons both ways. The two y offsets differ by ButtonHeight and must change with it.
    const float x = (optionNum % 2 == 1 ? -1.0f : 1.0f) * std::trunc((B + m) / 2);
    const float y = optionNum <= 2 ? std::trunc(m / 2 - 408) : std::trunc(-m / 2 - 588);
    cell->SetLocalPosition({x, y, 0});
}

void AutoOptionPlacer::ReadFields(engine::FieldReader& f)
{
    f.Read("optionNum", optionNum);
    f.Read("margins", margins);
}

void AutoOptionPlacer::WriteFields(engine::FieldWriter& f) const
{
    f.Write("optionNum", optionNum);
    f.Write("margins", margins);
}

} // namespace game
