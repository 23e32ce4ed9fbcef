#include "engine/ui/UiEvents.h"

#include "engine/base/CachedCast.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace engine {

namespace {

constexpr int MouseId = -1;
constexpr float DefaultMouseThreshold = 10;
constexpr float DefaultTouchThreshold = 40;

struct PointerState {
    bool down = false;
    Vec2 position {0, 0};
    Vec2 pressPosition {0, 0};
    float pressTime = 0;
    Handle<SceneObject> pressed;
    Handle<Component> dragTarget;
    bool dragChecked = false;
};

struct State {
    PointerState mouse;
    Handle<SceneObject> hovered;
    std::map<int, PointerState> touches;
    bool overUi = false;
    float mouseThreshold = DefaultMouseThreshold;
    float touchThreshold = DefaultTouchThreshold;
};

State state;

UiPointerHandler::Pointer MakePointer(int id, const PointerState& p, Vec2 delta)
{
    return {id, p.position, p.pressPosition, delta, Time::realTime - p.pressTime};
}

// The handlers of an object, gathered before any is called: a handler may change the object.
std::vector<Handle<Component>> HandlersOn(const SceneObject* object)
{
    std::vector<Handle<Component>> found;
    if (!object)
        return found;
    for (const auto& component : object->Components())
        if (CachedCast<UiPointerHandler>(component.get()) && component->IsActiveAndEnabled())
            found.emplace_back(component.get());
    return found;
}

UiPointerHandler* AsHandler(const Handle<Component>& handle) { return CachedCast<UiPointerHandler>(handle.Get()); }

template <class Event>
void Send(const SceneObject* object, Event event)
{
    for (const auto& handle : HandlersOn(object))
        if (UiPointerHandler* handler = AsHandler(handle))
            event(*handler);
}

SceneObject* HitObject(Vec2 position)
{
    Widget* hit = UiEvents::HitTest(position);
    return hit ? &hit->Object() : nullptr;
}

void Press(int id, PointerState& p, Vec2 position)
{
    p = {};
    p.down = true;
    p.position = p.pressPosition = position;
    p.pressTime = Time::realTime;
    p.pressed = Handle<SceneObject>(HitObject(position));
    const auto pointer = MakePointer(id, p, {0, 0});
    Send(p.pressed.Get(), [&](UiPointerHandler& h) { h.OnPointerPress(true, pointer); });
}

// Offers the drag to the pressed object and then its ancestors; the first taker gets it.
void StartDrag(int id, PointerState& p)
{
    p.dragChecked = true;
    const auto pointer = MakePointer(id, p, p.position - p.pressPosition);
    for (const Node* node = p.pressed ? &p.pressed->GetNode() : nullptr; node; node = node->Parent())
        for (const auto& handle : HandlersOn(&node->Object()))
            if (UiPointerHandler* handler = AsHandler(handle); handler && handler->OnPointerDragStart(pointer)) {
                p.dragTarget = handle;
                handler->OnPointerDrag(pointer);
                return;
            }
}

void Move(int id, PointerState& p, Vec2 position, float threshold)
{
    const Vec2 delta = position - p.position;
    p.position = position;
    if (!p.dragChecked && p.pressed && math::Length(position - p.pressPosition) > threshold) {
        StartDrag(id, p);
        return;
    }
    if (delta != Vec2(0, 0))
        if (UiPointerHandler* handler = AsHandler(p.dragTarget))
            handler->OnPointerDrag(MakePointer(id, p, delta));
}

void Release(int id, PointerState& p, Vec2 position, float threshold, bool canceled)
{
    Move(id, p, position, threshold);
    const auto pointer = MakePointer(id, p, {0, 0});
    SceneObject* pressed = p.pressed.Get();
    Send(pressed, [&](UiPointerHandler& h) { h.OnPointerPress(false, pointer); });
    // A drag taken by something (a scroll view) is no click.
    if (pressed && !canceled && !p.dragTarget && HitObject(position) == pressed)
        Send(pressed, [&](UiPointerHandler& h) { h.OnPointerClick(pointer); });
    if (UiPointerHandler* handler = AsHandler(p.dragTarget))
        handler->OnPointerDragEnd(pointer);
    p = {};
}

// False when the hovered object changed and its handlers ran, which may have changed what is hit.
bool Hover(Vec2 position)
{
    SceneObject* now = HitObject(position);
    if (now == state.hovered.Get())
        return true;
    SceneObject* before = state.hovered.Get();
    state.hovered = Handle<SceneObject>(now);
    Send(before, [](UiPointerHandler& h) { h.OnPointerHover(false); });
    Send(now, [](UiPointerHandler& h) { h.OnPointerHover(true); });
    return false;
}

void Wheel(Vec2 position, float delta)
{
    const SceneObject* hit = HitObject(position);
    for (const Node* node = hit ? &hit->GetNode() : nullptr; node; node = node->Parent())
        for (const auto& handle : HandlersOn(&node->Object()))
            if (UiPointerHandler* handler = AsHandler(handle); handler && handler->OnPointerScroll(delta))
                return;
}

void ProcessMouse()
{
    PointerState& mouse = state.mouse;
    const Vec2 position = Input::MousePosition();
    if (Input::GetMouseButtonDown(0))
        Press(MouseId, mouse, position);
    else if (mouse.down && !Input::GetMouseButton(0))
        Release(MouseId, mouse, position, state.mouseThreshold, !Input::GetMouseButtonUp(0));
    else if (mouse.down)
        Move(MouseId, mouse, position, state.mouseThreshold);
    // The hover's hit test stands for the frame's while no handler has run since: the whole interface
    // is searched once a frame instead of twice.
    bool hitIsHovered = !mouse.down && Hover(position);
    if (const float wheel = Input::MouseScrollDelta(); wheel != 0) {
        Wheel(position, wheel);
        hitIsHovered = false;
    }
    state.overUi = state.overUi || mouse.pressed || state.hovered || (!hitIsHovered && HitObject(position));
}

void ProcessTouches()
{
    std::vector<int> seen;
    for (const Touch& touch : Input::Touches()) {
        seen.push_back(touch.fingerId);
        const bool known = state.touches.count(touch.fingerId) > 0;
        PointerState& p = state.touches[touch.fingerId];
        switch (touch.phase) {
        case TouchPhase::Began: Press(touch.fingerId, p, touch.position); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (known)
                Move(touch.fingerId, p, touch.position, state.touchThreshold);
            else
                Press(touch.fingerId, p, touch.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            Release(touch.fingerId, p, touch.position, state.touchThreshold, touch.phase == TouchPhase::Canceled);
            break;
        }
        state.overUi = state.overUi || p.pressed || HitObject(touch.position);
    }
    // A finger the input lost without an end: its press ends without a click.
    for (auto it = state.touches.begin(); it != state.touches.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) == seen.end() && it->second.down)
            Release(it->first, it->second, it->second.position, state.touchThreshold, true);
        it = it->second.down ? std::next(it) : state.touches.erase(it);
    }
}

} // namespace

Widget* UiEvents::HitTest(Vec2 screenPixels)
{
    // Kept between calls so a hit test allocates nothing once they have grown.
    static std::vector<UiRoot*> roots;
    static std::vector<Widget*> widgets;
    Widget* best = nullptr;
    int bestDepth = INT_MIN;
    bool bestInOverlay = false;
    UiRoot::Roots(roots);
    // Overlays come last; one hit in an overlay beats every hit below it, whatever their depths.
    for (const UiRoot* root : roots) {
        root->Object().GetComponentsInChildren(widgets);
        for (Widget* widget : widgets) {
            if (!widget->IsActiveAndEnabled() || !widget->TakesHits() || !widget->ContainsScreenPoint(screenPixels))
                continue;
            const int depth = widget->EffectiveDepth();
            if (!best || (root->Overlay() && !bestInOverlay) || depth >= bestDepth) {
                best = widget;
                bestDepth = depth;
                bestInOverlay = root->Overlay();
            }
        }
    }
    return best;
}

void UiEvents::Process()
{
    static std::vector<UiRoot*> roots;
    UiRoot::Roots(roots);
    for (UiRoot* root : roots)
        root->Refresh();
    state.overUi = false;
    ProcessMouse();
    ProcessTouches();
}

bool UiEvents::IsPointerOverUi() { return state.overUi; }

SceneObject* UiEvents::HoveredObject() { return state.hovered.Get(); }

SceneObject* UiEvents::PressedObject(int pointerId)
{
    if (pointerId == MouseId)
        return state.mouse.pressed.Get();
    const auto it = state.touches.find(pointerId);
    return it == state.touches.end() ? nullptr : it->second.pressed.Get();
}

void UiEvents::SetDragThresholds(float mouse, float touch)
{
    state.mouseThreshold = mouse;
    state.touchThreshold = touch;
}

void UiEvents::Reset() { state = {}; }

} // namespace engine
