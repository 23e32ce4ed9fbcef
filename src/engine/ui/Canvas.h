#pragma once

#include "engine/base/Handle.h"
#include "engine/ui/CanvasRect.h"

namespace engine {

class Camera;

// The top rectangle of a canvas: the whole screen, in canvas units scaled to a reference
// resolution. The scale blends the width's ratio and the height's by match (0 follows the width, 1
// the height) on a logarithmic scale, so a canvas made for one screen keeps its proportions on
// another. Put it on a child of a UiRoot whose overlay is set: its widgets then draw after every
// other root's and take hits first. It lays itself out again when the screen size changes.
class Canvas : public CanvasRect {
public:
    Vec2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vec2 value);
    float Match() const { return match; }
    void SetMatch(float value);
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The screen in pixels, as the canvas last saw it.
    Vec2 PixelSize() const { return lastScreen; }

    // A camera the canvas is tied to; the overlay draws without one.
    Camera* GetCamera() const;
    void SetCamera(Camera* camera);

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void Tick() override;
    void Layout() override;

private:
    Vec2 referenceResolution {2048, 1536};
    float match = 1;
    Vec2 lastScreen {0, 0};
    Handle<Camera> camera;
};

} // namespace engine
