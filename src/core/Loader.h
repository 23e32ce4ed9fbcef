#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <memory>
#include <string>

namespace engine {
class Animation;
class AsyncOperation;
class AudioListener;
class Label;
class Scene;
class SceneObject;
}

namespace game {

// The loading screen of the first scene: loads "Main" (from the bundle when the build lacks it) and
// "Globe" additively, shows the progress, then plays its closing clip and unloads its own scene.
class Loader : public engine::Component {
public:
    // True once the content scenes are loaded and the loading scene is gone; true when there is no loader.
    static bool isReady;
    static void Reset() { isReady = true; }

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnCreate() override;

private:
    engine::Sequence Sequence_Load();
    engine::Sequence Sequence_LoadBundle();
    engine::Sequence Sequence_LoadMain();
    engine::Sequence Sequence_LoadGlobe();
    engine::Sequence Sequence_Close();
    engine::Sequence Sequence_Track(std::shared_ptr<engine::AsyncOperation> operation, int share, const char* status);

    void ShowCaption();
    void SetStatus(const std::string& status);
    void ShowPercent(int percent);
    void Fail(const std::string& status);

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::AudioListener> listener;
    engine::Handle<engine::Label> textPercent;
    engine::Handle<engine::Label> textStatus;
    engine::Handle<engine::Label> textLoading;
    engine::Handle<engine::SceneObject> canvas;

    int mainPercent = 50;
    int globePercent = 50;
    int percentage = 0;
    bool bundleFailed = false;
    bool failed = false;
};

} // namespace game
