#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Animator;
class FieldReader;
class FieldWriter;
class SceneObject;
}

namespace game {

// Shows a prop (a template under "character_special_items/") under a pivot while the object's state
// machine plays one clip, from a time into it: scaled in when it appears, scaled out when the clip ends.
class AutoAnim : public engine::Component {
public:
    static constexpr std::string_view TemplateFolder = "character_special_items/";
    static constexpr float ScaleSeconds = 0.5f;

    engine::Handle<engine::SceneObject> targetPivot; // the object whose node the prop hangs under
    std::string templateName;
    std::string animSpecial; // the clip's name
    float spawnAtThisTime = 0;
    engine::Handle<engine::SceneObject> obj;

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void OnShown() override;
    void Tick() override;

private:
    bool InSpecialClip() const;
    void Spawn();
    void Shrink();

    engine::Handle<engine::Animator> anim;
    bool shrinking = false;
};

} // namespace game
