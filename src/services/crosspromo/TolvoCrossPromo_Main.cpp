/*
 * Slides a drawer window in from one of four screen edges and moves a host menu along with it.
 * ShowDrawer and HideDrawer only set the direction and start a timer; Step counts it down, turns
 * it into eased progress and lets Slide place both rectangles. Setup picks the window for the
 * current position and hands the games to the groups of slots. Windows and groups are collected in
 * OnCreate, so Setup finds nothing to fill before that has run.
 */
#include "services/crosspromo/TolvoCrossPromo_Main.h"

#include "services/crosspromo/TolvoCrossPromo.h"
#include "services/crosspromo/TolvoCrossPromo_Main_Games.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasRect.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace TXP {

namespace {

using Position = TolvoCrossPromo_Main::Position;

constexpr std::array<std::pair<std::string_view, Position>, 4> PositionNames {{
    {"landscapeLeft", Position::landscapeLeft},
    {"landscapeRight", Position::landscapeRight},
    {"portraitTop", Position::portraitTop},
    {"portraitBottom", Position::portraitBottom},
}};

// A value outside the table gets the first name, so a name from the table is written in any case.
std::string_view NameOf(Position position)
{
    for (const auto& [name, value] : PositionNames)
        if (value == position)
            return name;
    return PositionNames[0].first;
}

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) { return a + (b - a) * t; }

// Step divides by the duration, so 0 or less is replaced by a small positive time: 0 becomes 0.01,
// while 0.3 stays 0.3.
float Duration(float value) { return value > 0 ? value : TolvoCrossPromo_Main::ShortestTransition; }

} // namespace

void TolvoCrossPromo_Main::OnCreate()
{
    mainWindows.clear();
    // The three content lists belong together by index. An unknown position skips its entry
    // without shifting the others, and a root or rect list that is too short leaves a null handle,
    // which later code checks for.
    for (size_t i = 0; i < windowPositions.size(); ++i) {
        MainWindow window;
        const auto found = std::find_if(PositionNames.begin(), PositionNames.end(),
            [&](const auto& entry) { return entry.first == windowPositions[i]; });
        if (found == PositionNames.end()) {
            engine::Log::Error("TolvoCrossPromo_Main: unknown window position \"" + windowPositions[i] + "\"");
            continue;
        }
        window.position = found->second;
        window.root = i < windowRoots.size() ? windowRoots[i] : nullptr;
        window.rect = i < windowRects.size() ? windowRects[i] : nullptr;
        mainWindows.push_back(window);
    }
    groups.clear();
    for (auto* group : Object().GetComponentsInChildren<TolvoCrossPromo_Main_Games>(true))
        groups.emplace_back(group);
}

// Handles whose group is gone are left out, so callers can use each pointer without a check.
std::vector<TolvoCrossPromo_Main_Games*> TolvoCrossPromo_Main::Groups() const
{
    std::vector<TolvoCrossPromo_Main_Games*> found;
    for (const auto& group : groups)
        if (auto* live = group.Get())
            found.push_back(live);
    return found;
}

void TolvoCrossPromo_Main::ShowDrawer(float moveIn)
{
    // The timer starts at the full duration; Step later divides by that same duration to get the
    // progress.
    moveInDuration = transitionTimer = Duration(moveIn);
    isActive = true;
    Object().SetActive(true);
}

void TolvoCrossPromo_Main::HideDrawer(float moveOut)
{
    // Only the direction changes here. The object stays active because Step must still run the
    // slide out, and it switches the object off at the end. The closed event is raised at the
    // start of that slide.
    isActive = false;
    moveOutDuration = transitionTimer = Duration(moveOut);
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance())
        library->drawerClosed.Raise();
}

// Windows of the other edges are switched off in the same pass, so changing position takes effect
// in the scene at the next Setup.
void TolvoCrossPromo_Main::ChooseWindow()
{
    for (const MainWindow& window : mainWindows)
        if (engine::SceneObject* root = window.root.Get())
            root->SetActive(window.position == position);
}

const TolvoCrossPromo_Main::MainWindow* TolvoCrossPromo_Main::ActiveWindow() const
{
    for (const MainWindow& window : mainWindows)
        if (window.position == position)
            return &window;
    return nullptr;
}

void TolvoCrossPromo_Main::Setup(const std::vector<PromoGameData>& games)
{
    ChooseWindow();
    for (TolvoCrossPromo_Main_Games* group : Groups())
        group->Fill(games);
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance())
        library->drawerShown.Raise(int(games.size()));
}

// The result is an offset from the resting place {0, 0}. For a window 400 wide and a safe zone
// with OffsetMin x 30 and OffsetMax x -30, the left edge gives -400 - 30 = -430 and the right edge
// 400 - (-30) = 430. Without a safe zone the inset counts as 0, and without a window or its rect
// there is no slide distance.
engine::Vec2 TolvoCrossPromo_Main::StartPosition() const
{
    const MainWindow* window = ActiveWindow();
    const engine::CanvasRect* rect = window ? window->rect.Get() : nullptr;
    if (!rect)
        return {0, 0};
    const engine::Vec2 size = rect->Size();
    const engine::CanvasRect* safe = safeZoneRect.Get();
    const engine::Vec2 lower = safe ? safe->OffsetMin() : engine::Vec2(0);
    const engine::Vec2 upper = safe ? safe->OffsetMax() : engine::Vec2(0);
    switch (position) {
    case Position::landscapeLeft: return {-size.x - lower.x, 0};
    case Position::landscapeRight: return {size.x - upper.x, 0};
    case Position::portraitTop: return {0, size.y - upper.y};
    case Position::portraitBottom: return {0, -size.y - lower.y};
    }
    return {0, 0};
}

void TolvoCrossPromo_Main::MoveHostMenu(engine::Vec2 offset)
{
    engine::CanvasRect* menu = overrideMenuRect.Get();
    if (!menu)
        return;
    // A left or bottom drawer pushes the menu's lower-left corner and the other two its
    // upper-right one, so the side facing the drawer moves and the opposite side stays.
    if (position == Position::portraitBottom || position == Position::landscapeLeft)
        menu->SetOffsetMin(offset);
    else
        menu->SetOffsetMax(offset);
}

// The start is worked out anew at each call, so a changed window size or safe zone is followed
// during the slide. The menu moves by the opposite of the start: a left drawer coming from -430 to
// 0 takes the menu's offset from 0 to 430, and hiding runs both back.
void TolvoCrossPromo_Main::Slide(float t)
{
    const engine::Vec2 start = StartPosition();
    const engine::Vec2 flipped = -start;
    const engine::Vec2 target {0, 0};
    const MainWindow* window = ActiveWindow();
    engine::CanvasRect* rect = window ? window->rect.Get() : nullptr;
    if (isActive) {
        if (rect)
            rect->SetAnchoredPosition(Lerp(start, target, t));
        MoveHostMenu(Lerp(target, flipped, t));
    } else {
        if (rect)
            rect->SetAnchoredPosition(Lerp(target, start, t));
        MoveHostMenu(Lerp(flipped, target, t));
    }
}

void TolvoCrossPromo_Main::Step(float realSeconds)
{
    if (transitionTimer > 0) {
        transitionTimer -= realSeconds;
        const float duration = isActive ? moveInDuration : moveOutDuration;
        // With a duration of 0.5 and 0.1 left, the progress is 1 - 0.1 / 0.5 = 0.8. A frame that
        // overshoots to -0.02 would give 1.04, so the clamp ends the slide at exactly 1.
        Slide(engine::Easing::Evaluate(transitionCurve, std::clamp(1 - transitionTimer / duration, 0.0f, 1.0f)));
        if (transitionTimer <= 0 && !isActive) {
            // The players stop while their slots are still in the scene; a closed drawer's are not.
            for (TolvoCrossPromo_Main_Games* group : Groups())
                group->StopVideos();
            Object().SetActive(false);
            // The drawer is closed and its videos stopped, so there is nothing left to blend.
            return;
        }
    }
    // Runs outside the slide too, since a video may start or stop playing at any time while the
    // drawer is open.
    for (TolvoCrossPromo_Main_Games* group : Groups())
        group->Blend(realSeconds);
}

void TolvoCrossPromo_Main::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    std::string positionName;
    if (f.Read("position", positionName)) {
        const auto found = std::find_if(PositionNames.begin(), PositionNames.end(),
            [&](const auto& entry) { return entry.first == positionName; });
        if (found != PositionNames.end())
            position = found->second;
        else
            f.Report("position", "expected landscapeLeft, landscapeRight, portraitTop or portraitBottom");
    }
    std::string curve;
    // As with the position, an unknown curve name is reported and the present curve kept.
    if (f.Read("transitionCurve", curve)) {
        if (const auto ease = engine::Easing::FromName(curve))
            transitionCurve = *ease;
        else
            f.Report("transitionCurve", "no such easing curve");
    }
    f.Ref("overrideMenuRect", overrideMenuRect);
    f.Ref("safeZoneRect", safeZoneRect);
    // These lists are only stored here; OnCreate pairs them by index into mainWindows.
    f.Read("windowPositions", windowPositions);
    f.Ref("windowRoots", windowRoots);
    f.Ref("windowRects", windowRects);
}

void TolvoCrossPromo_Main::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Write("position", std::string(NameOf(position)));
    f.Write("transitionCurve", std::string(engine::Easing::Name(transitionCurve)));
    f.Ref("overrideMenuRect", overrideMenuRect);
    f.Ref("safeZoneRect", safeZoneRect);
    f.Write("windowPositions", windowPositions);
    f.Ref("windowRoots", windowRoots);
    f.Ref("windowRects", windowRects);
}

} // namespace TXP
