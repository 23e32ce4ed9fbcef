#pragma once

#include "services/crosspromo/PromoEvent.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Camera;
class Canvas;
class CanvasRect;
} // namespace engine

namespace TXP {

// Keeps the library's canvases fitted to the screen: their reference resolution and camera, and each
// one's "SafeArea" child inside the screen's safe area. On the desktop the first helper watches the
// window's size and tells its listeners when it changes; the whole window is the safe area.
class CanvasHelper : public engine::Component {
public:
    // Raised without an argument when the screen turns (phones) or changes its size (the desktop).
    static PromoEvent<>& onOrientationChange();
    static PromoEvent<>& onResolutionChange();
    static inline bool isLandscape = true;

    static void SetAllCanvasCamera(engine::Camera* camera);
    static void SetAllReferenceResolutions(engine::Vec2 resolution);
    // The first helper's rectangle, and its safe area's (the rectangle when it has none), in canvas units.
    static engine::Vec2 CanvasSize();
    static engine::Vec2 SafeAreaSize();
    static engine::Vec2 GetReferenceResolution() { return wantedReferenceResolution; }
    static void Reset();

protected:
    void OnCreate() override;
    void OnRemoved() override;
    void Tick() override;

private:
    static std::vector<CanvasHelper*> Helpers();
    // The screen's safe area in pixels: position and size.
    static std::pair<engine::Vec2, engine::Vec2> SafeArea();
    void ApplyReferenceResolution();
    void ApplyCamera();
    void ApplySafeArea();
    static void ResolutionChanged(engine::Vec2 size);

    static inline std::vector<engine::Handle<CanvasHelper>> helpers;
    static inline engine::Vec2 lastResolution {0, 0};
    static inline engine::Vec2 lastSafeArea {0, 0};
    static inline engine::Vec2 wantedReferenceResolution {2048, 2048};
    static inline engine::Handle<engine::Camera> wantedCanvasCamera;
    static inline bool recorded = false;

    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::CanvasRect> safeAreaNode;
};

} // namespace TXP
