#pragma once

#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class RenderTexture;
}

namespace game {

class RenderStaticObjects;

// On the icon rig's camera: writes what the camera drew as the next item's icon, named after the next
// model of the capture scene's list, into the content folder's "items/icons/".
class DumpTexture : public engine::Component {
public:
    static constexpr const char* IconFolder = "items/icons/";

    // The camera's target; this object's camera's when none is set.
    std::shared_ptr<engine::RenderTexture> rt;
    // The list position of the last icon written.
    int index = -1;

    // False, with nothing written, when the list has no model left.
    bool UploadPNG();
    // Whether a model follows the last one written.
    bool HasNext() const;

protected:
    void OnCreate() override;

private:
    // The capture scene's list of models.
    const RenderStaticObjects* FindModels() const;
};

} // namespace game
