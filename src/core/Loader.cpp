#include "core/Loader.h"

#include "engine/animation/Animation.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace game {

namespace {

constexpr float ErrorSeconds = 2;
constexpr const char* BundlePath = "scenes/main";
constexpr const char* CloseClip = "atlaventura_loader";

engine::SceneManager& Scenes() { return engine::Runtime::Get().Scenes(); }

bool IsLoaded(const char* name) { return Scenes().GetSceneByName(name) != nullptr; }

} // namespace

bool Loader::isReady = true;

void Loader::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("listener", listener);
    fields.Ref("textPercent", textPercent);
    fields.Ref("textStatus", textStatus);
    fields.Ref("textLoading", textLoading);
    fields.Ref("canvas", canvas);
}

void Loader::OnCreate()
{
    if (canvas)
        canvas->SetActive(true);
    isReady = false;
    StartSequence(Sequence_Load());
}

engine::Sequence Loader::Sequence_Load()
{
    co_await engine::wait::EndOfFrame {};
    ShowCaption();
    percentage = 0;
    mainPercent = 50;
    globePercent = 50;
    if (IsLoaded("Main"))
        percentage += mainPercent;
    if (IsLoaded("Globe"))
        percentage += globePercent;
    if (percentage < mainPercent + globePercent) {
        ShowPercent(percentage);
        if (Scenes().BuildIndexOf("Main") < 0)
            co_await Sequence_LoadBundle();
        co_await Sequence_LoadMain();
        if (failed)
            co_return;
        // The translation table comes with the menu, which "Main" made: the caption was the bare key.
        ShowCaption();
        co_await Sequence_LoadGlobe();
    }
    co_await Sequence_Close();
}

// Blank until the translation table holds the caption: a bare key reads as a fault.
void Loader::ShowCaption()
{
    if (textLoading)
        textLoading->SetText(engine::Localization::HasKey("loading") ? engine::Localization::Get("loading") : "");
}

engine::Sequence Loader::Sequence_LoadBundle()
{
    const auto located = engine::Resources::Locate(BundlePath);
    if (!located) {
        SetStatus("ERROR: main bundle file not found!!");
        co_await engine::wait::Seconds {ErrorSeconds};
    }
    const std::string fileName = located ? located->string() : (engine::Resources::ContentRoot() / BundlePath).string();
    SetStatus("Loading main bundle");
    auto request = Scenes().LoadBundleAsync(fileName);
    if (!request) {
        // Without the bundle "Main" may still be loadable by name, so loading goes on.
        engine::Log::Error("The main bundle '" + fileName + "' could not be loaded");
        SetStatus("ERROR: Failed to load main bundle");
        bundleFailed = true;
        co_await engine::wait::Seconds {ErrorSeconds};
        co_return;
    }
    co_await Sequence_Track(request, mainPercent, "Loading main bundle..");
    SetStatus("Loaded main bundle");
    mainPercent = 25;
    globePercent = 25;
    percentage += 50;
    ShowPercent(percentage);
}

engine::Sequence Loader::Sequence_LoadMain()
{
    if (!bundleFailed)
        SetStatus("Main bundle ready");
    if (IsLoaded("Main"))
        co_return;
    auto operation = Scenes().LoadSceneAsync("Main");
    if (!operation) {
        Fail(bundleFailed ? "ERROR: Failed to load main bundle" : "ERROR: Failed to load main scene");
        co_return;
    }
    SetStatus("Loading main scene");
    co_await Sequence_Track(operation, mainPercent, "Loading main scene...");
    // A scene file that is missing or holds nothing builds an empty scene: the game would turn its globe
    // with no interface for ever.
    const engine::Scene* main = Scenes().GetSceneByName("Main");
    if (!main || main->Roots().empty()) {
        Fail("ERROR: Failed to load main scene");
        co_return;
    }
    SetStatus("Loaded main scene");
    percentage += mainPercent;
    ShowPercent(percentage);
}

engine::Sequence Loader::Sequence_LoadGlobe()
{
    if (!IsLoaded("Globe")) {
        SetStatus("Loading globe scene");
        auto operation = Scenes().LoadSceneAsync("Globe");
        while (operation && !operation->IsDone()) {
            ShowPercent(percentage + int(std::lround(operation->Progress() * float(globePercent))));
            co_await engine::wait::EndOfFrame {};
            if (listener && listener->Enabled() && engine::AudioListener::EnabledCount() >= 2) {
                listener->SetEnabled(false);
                engine::Log::Message("Turning off listener");
            }
        }
        percentage += globePercent;
    }
    if (textPercent)
        textPercent->SetText("100%");
    co_await engine::wait::EndOfFrame {};
}

engine::Sequence Loader::Sequence_Close()
{
    // The scenes under the screen cost nothing to draw while it shows; while it closes, the window
    // readies them out of sight, so their first frames in view do not hold the title's fade up.
    engine::Camera::ReadyCovered();
    if (anim && anim->Play(CloseClip))
        while (anim && anim->IsPlaying(CloseClip))
            co_await engine::wait::NextFrame {};
    Scenes().UnloadSceneAsync(Scenes().ActiveScene());
    isReady = true;
}

engine::Sequence Loader::Sequence_Track(std::shared_ptr<engine::AsyncOperation> operation, int share, const char* status)
{
    while (!operation->IsDone()) {
        SetStatus(status);
        ShowPercent(percentage + int(std::lround(operation->Progress() * float(share))));
        co_await engine::wait::EndOfFrame {};
    }
}

void Loader::SetStatus(const std::string& status)
{
    if (textStatus)
        textStatus->SetText(status);
}

void Loader::ShowPercent(int percent)
{
    if (textPercent)
        textPercent->SetText(std::to_string(percent) + "%");
}

void Loader::Fail(const std::string& status)
{
    engine::Log::Error("Loading stopped: the scene \"Main\" cannot be loaded");
    SetStatus(status);
    failed = true;
}

} // namespace game
