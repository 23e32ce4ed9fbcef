/*
 * Connects the globe's components to the rest of the game, which reaches them through hook
 * interfaces and not through their classes. RegisterGlobeComponents lists the component classes
 * under their names, then hands each hook slot a pointer to one of the adapter objects below and
 * gives the save and load code its callbacks. The adapters shown here hold no state: they forward
 * to static functions, or to the current instance if there is one, and convert between the two
 * sides' types. Nothing here is connected until that function has run.
 */
#include "globe/GlobeComponents.h"

#include "globe/AnimUI.h"
#include "globe/AnimatedMaterialColor.h"
#include "globe/AnimationSequence.h"
#include "globe/GUITargetLerp.h"
#include "globe/MiniTween.h"
#include "globe/MultiLerp.h"
#include "globe/Rotate.h"
#include "globe/RotateScript.h"
#include "globe/RotateSimple.h"
#include "globe/SimpleDestroy.h"
#include "globe/TweenController.h"
#include "globe/UISpriteColorWrapper.h"
#include "globe/UiPeepHole.h"
#include "globe/Zoom.h"
#include "globe/GeoLabel.h"
#include "globe/GeoSprite.h"
#include "globe/Line.h"
#include "globe/LineController.h"
#include "globe/LineSprite.h"
#include "globe/Page_FingerTrail.h"
#include "globe/PhotoBooth.h"
#include "globe/Snapshot.h"
#include "globe/AudioManager.h"
#include "globe/AutoAlignToText.h"
#include "globe/AutoAnim.h"
#include "globe/AutoAnimEvent.h"
#include "globe/AutoBillboard.h"
#include "globe/AutoButton.h"
#include "globe/AutoEnableChildren.h"
#include "globe/AutoEvent.h"
#include "globe/AutoLabel.h"
#include "globe/AutoLayout.h"
#include "globe/AutoOptionPlacer.h"
#include "globe/AutoParticleCallback.h"
#include "globe/AutoPictureCrop.h"
#include "globe/AutoSizeTextShadow.h"
#include "globe/BezierSpline.h"
#include "globe/CameraController.h"
#include "globe/CameraFollowController.h"
#include "globe/Cessna.h"
#include "globe/CloudController.h"
#include "globe/CloudDissolver.h"
#include "globe/CloudScript.h"
#include "globe/ContinentMesh.h"
#include "globe/DecalManager.h"
#include "globe/EarthDecal.h"
#include "globe/EarthMeshModifier.h"
#include "globe/Globe.h"
#include "globe/GlobeInteraction.h"
#include "globe/InputController.h"
#include "globe/PlaneCloudPoofer.h"
#include "globe/PropsController.h"
#include "globe/PropsMerger.h"
#include "globe/PropsPlacer.h"
#include "globe/RenderStaticObjects.h"
#include "globe/SeaAnimals.h"
#include "globe/PoofController.h"
#include "globe/PuffCloud.h"
#include "globe/PuffManager.h"
#include "globe/LenseFlares.h"
#include "globe/Shoreline.h"
#include "globe/ShorelinePoint.h"
#include "globe/Sound.h"
#include "globe/SoundManager.h"
#include "globe/SoundManagerHooks.h"
#include "globe/TemplateSpawner.h"
#include "globe/SkyObjectMover.h"
#include "globe/SunControl.h"
#include "globe/ThemeController.h"

#include "world/CameraFlightHooks.h"
#include "world/EffectHooks.h"
#include "world/FuseHooks.h"
#include "world/HintPopupHooks.h"
#include "world/Wonder.h"
#include "world/WonderInfo.h"

#include "core/CameraHooks.h"
#include "core/EnableChildrenHooks.h"
#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Save.h"
#include "core/GlobeHooks.h"
#include "core/Hook.h"
#include "core/LayoutHooks.h"
#include "core/Interpolate.h"
#include "core/Page_Popup.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

// Every card layout of the loaded scenes, as the menu asks when the screen changes size.
class CardLayouts final : public LayoutHooks {
public:
    void RefreshLayouts() override
    {
        // Searched afresh on each call, so layouts from scenes loaded since the last one are
        // included and no list has to be kept up to date. The two methods below work the same way.
        for (AutoLayout* layout : engine::Runtime::Get().FindObjectsOfType<AutoLayout>())
            layout->RefreshLayout();
    }
    void PlaceAnswerOptions() override
    {
        for (AutoOptionPlacer* option : engine::Runtime::Get().FindObjectsOfType<AutoOptionPlacer>())
            option->PlaceNow();
    }
    void CropPictures() override
    {
        for (AutoPictureCrop* crop : engine::Runtime::Get().FindObjectsOfType<AutoPictureCrop>())
            crop->CropBasedOnCurrentDimensions();
    }
};

// Lets code that knows only GlobeHooks ask for the globe scene, without including
// GlobeInteraction.
class GlobeScene final : public GlobeHooks {
public:
    void LoadGlobeScene() override { GlobeInteraction::LoadGlobeScene(); }
};

// Methods that go to static functions or flags of CameraController can be called with no camera
// present. Those that need its position or sun check the instance first, then report nothing or do
// nothing.
class GlobeCamera final : public CameraHooks {
public:
    bool IsGameBoardActive() override { return CameraController::IsGameBoardActive(); }
    bool IsLerping() override { return CameraController::IsLerping(); }
    void UpdateCameraPos() override { CameraController::UpdateCameraPos(); }
    bool HideGameStateUIOverride() override { return CameraController::hideGameStateUIOverride; }
    std::optional<float> Altitude() override
    {
        // An empty result keeps "no camera" apart from a real altitude of 0.
        if (!CameraController::instance)
            return std::nullopt;
        return CameraController::instance->cameraGeoPos.altitude;
    }
    // Stricter than the checks in the other methods: the controller may already be there, and
    // Altitude answer, while the main camera is still missing.
    bool Exists() override { return CameraController::instance && CameraController::mainCamera; }
    std::optional<GeoPoint> GeoPosition() override
    {
        if (!CameraController::instance)
            return std::nullopt;
        const GeoPos& pos = CameraController::instance->cameraGeoPos;
        // GeoPoint is filled longitude first, while the GeoPos constructor takes latitude first.
        // Longitude 2, latitude 48 is GeoPoint {2, 48, ...} here but GeoPos(48, 2, ...) in the
        // methods below; swapping them compiles without complaint, as all are floats.
        return GeoPoint {pos.longitude, pos.lattitude, pos.altitude};
    }
    void SetGeoPosition(GeoPoint point) override
    {
        // Replaces the whole position, altitude included. A call made before the camera exists is
        // dropped, not kept for later. UpdateCameraPos is a separate call and is not made here.
        if (CameraController::instance)
            CameraController::instance->cameraGeoPos = GeoPos(point.latitude, point.longitude, point.altitude);
    }
    void FlyTo(GeoPoint target, float seconds, Interpolate::Mode mode) override
    {
        // Seconds before mode picks the overload with a given duration. CameraFlight uses the
        // other one, with the mode first and a time factor last.
        CameraController::StartGeoPosLerp(GeoPos(target.latitude, target.longitude, target.altitude), seconds, mode);
    }
    void ApplyFocusToGlobe() override { CameraController::ApplyFocusToGlobe(); }
    void CenterCameraOnPlayer() override { CameraController::CenterCameraOnPlayer(); }
    void SetSolarLongitude(float longitude) override
    {
        // This is the value that CopySolarLongitude later takes into the game state for saving, so
        // a change made here reaches the save.
        if (CameraController::instance)
            CameraController::instance->solarLongitude = longitude;
    }
};

// A second, smaller way into the camera: it takes a GeoPos as it is, with no conversion from
// GeoPoint, and fixes the easing mode for its callers.
class CameraFlight final : public CameraFlightHooks {
public:
    float FlyToGeoPos(const GeoPos& target, float timeFactor) override
    {
        // The last argument scales the flight's time and is not a number of seconds. The
        // controller's result is passed back to the caller, whereas FlyTo drops it.
        return CameraController::StartGeoPosLerp(target, Interpolate::Mode::EASE_INOUT2, timeFactor);
    }
};

// Two of these reach overloads of the same function: a world position with a size and a fixed
// third argument of 1, or a node with height, speed and lifetime factor.
class Effects final : public EffectHooks {
public:
    void PoofCircle(engine::Vec3 position, float size) override { PoofController::AddCirclePoof(position, size, 1); }
    void CityUnlockFireworks(engine::Vec3 position) override { PoofController::AddCityUnlockFireworks(position); }
    void PoofRing(const engine::Node& node, float height, float speed, float lifetimeFactor) override
    {
        PoofController::AddCirclePoof(node, height, speed, lifetimeFactor);
    }
};

// The catalogue's node sits at the world origin, so the fuse's world position is its local one.
class Fuse final : public FuseHooks {
public:
    engine::SceneObject* StartFuse(engine::Vec3 position) override
    {
        // The particle system may be null; asking it for its object has to wait for that check.
        // Callers get the plain scene object and so need not know about particles.
        engine::ParticleSystem* fuse = PoofController::StartFuse(position);
        return fuse ? &fuse->Object() : nullptr;
    }
    // The object passed in is ignored, since the controller's StopFuse takes no argument. The call
    // cannot choose between several fuses.
    void StopFuse(engine::SceneObject&) override { PoofController::StopFuse(); }
};

// Acts on a helper attached to the given object itself. An object without one is left as it is, so
// callers may pass objects without checking first.
class EnableChildren final : public EnableChildrenHooks {
public:
    void Refresh(engine::SceneObject& object) override
    {
        if (auto* helper = object.GetComponent<AutoEnableChildren>())
            helper->RefreshNow();
    }
};

// The sign points at the top of the souvenir's model and its timer shows that souvenir's income.
class WonderSign final : public HintPopupHooks {
public:
    void StartWonderStatus(WonderInfo& souvenir, float delay) override
    {
        // Leaves before anything is changed, so a sign already showing and the current wonder stay
        // as they were.
        if (!souvenir.wonder) {
            engine::Log::Warning("Souvenir '" + souvenir.name + "' has no model to show its sign over");
            return;
        }
        // The point is the model's full height straight up from its own origin, so the model is
        // taken to stand on its origin. TransformPoint then applies the node's placement: with
        // height 2 and a uniform scale of 3, unrotated, the sign sits 6 units above the node.
        const engine::Vec3 top = souvenir.wonder->GetNode().TransformPoint({0, souvenir.localBounds.Size().y, 0});
        Page_Popup::StartWonderStatus(top, souvenir.name, delay);
        // Set before the label is refreshed below, so that the refresh already finds the new
        // souvenir as the current one and does not show the last one's figures.
        Wonder::currentWonder = souvenir.wonder;
        // The popup, its timer object and the label on it may each be missing; the sign has been
        // started by then and just goes without a refreshed timer.
        if (Page_Popup::instance && Page_Popup::instance->autoLabelWonderTimer)
            if (auto* timer = Page_Popup::instance->autoLabelWonderTimer->GetComponent<AutoLabel>())
                timer->RefreshNow();
    }
};

// The hook slots are given the addresses of these objects, so they must live as long as a hook may
// be called. As namespace-level objects they last until the program ends; locals in
// RegisterGlobeComponents would leave dangling pointers.
GlobeScene globeScene;
EnableChildren enableChildren;
WonderSign wonderSign;
CardLayouts layouts;
Effects effects;
Fuse fuse;
GlobeCamera camera;
CameraFlight flight;
SoundManagerHooks sound;

// The save keeps the camera's sun, not the game state's copy, which only the load sets.
void CopySolarLongitude(SaveFile&)
{
    // Writes nothing to the file itself, only brings the game state's copy up to date. With no
    // camera the copy keeps its last value, so a loaded longitude is not lost when saving without
    // a globe.
    if (CameraController::instance)
        GameState::solarLongitude = CameraController::instance->solarLongitude;
}

// Fits the cloud loader to the step reader's signature: of the whole load context the clouds need
// only the seconds the player was away.
void ReadCloudBowls(const SaveFile& load, GameState_Load::Context& context)
{
    CloudController::LoadFromSaveGame(load, context.secondsAway);
}

} // namespace

// Call this before using the hooks or creating these components by name. A new component needs
// both its header above and a line here.
void RegisterGlobeComponents()
{
    // The name is a plain string that the compiler does not tie to the type, so renaming a class
    // leaves it unchanged. Odd spellings such as LenseFlares are part of the registered name.
    engine::ComponentRegistry::Register<AudioManager>("AudioManager");
    engine::ComponentRegistry::Register<AutoAlignToText>("AutoAlignToText");
    engine::ComponentRegistry::Register<AutoAnim>("AutoAnim");
    engine::ComponentRegistry::Register<AutoAnimEvent>("AutoAnimEvent");
    engine::ComponentRegistry::Register<AutoBillboard>("AutoBillboard");
    engine::ComponentRegistry::Register<AutoButton>("AutoButton");
    engine::ComponentRegistry::Register<AutoEnableChildren>("AutoEnableChildren");
    engine::ComponentRegistry::Register<AutoEvent>("AutoEvent");
    engine::ComponentRegistry::Register<AutoLabel>("AutoLabel");
    engine::ComponentRegistry::Register<AutoLayout>("AutoLayout");
    engine::ComponentRegistry::Register<AutoOptionPlacer>("AutoOptionPlacer");
    engine::ComponentRegistry::Register<AutoParticleCallback>("AutoParticleCallback");
    engine::ComponentRegistry::Register<AutoPictureCrop>("AutoPictureCrop");
    engine::ComponentRegistry::Register<AutoSizeTextShadow>("AutoSizeTextShadow");
    engine::ComponentRegistry::Register<BezierSpline>("BezierSpline");
    engine::ComponentRegistry::Register<CameraController>("CameraController");
    engine::ComponentRegistry::Register<CameraFollowController>("CameraFollowController");
    engine::ComponentRegistry::Register<Cessna>("Cessna");
    engine::ComponentRegistry::Register<CloudController>("CloudController");
    engine::ComponentRegistry::Register<CloudDissolver>("CloudDissolver");
    engine::ComponentRegistry::Register<CloudScript>("CloudScript");
    engine::ComponentRegistry::Register<ContinentMesh>("ContinentMesh");
    engine::ComponentRegistry::Register<DecalManager>("DecalManager");
    engine::ComponentRegistry::Register<EarthDecal>("EarthDecal");
    engine::ComponentRegistry::Register<EarthMeshModifier>("EarthMeshModifier");
    engine::ComponentRegistry::Register<Globe>("Globe");
    engine::ComponentRegistry::Register<GlobeInteraction>("GlobeInteraction");
    engine::ComponentRegistry::Register<InputController>("InputController");
    engine::ComponentRegistry::Register<PlaneCloudPoofer>("PlaneCloudPoofer");
    engine::ComponentRegistry::Register<PropsController>("PropsController");
    engine::ComponentRegistry::Register<PropsMerger>("PropsMerger");
    engine::ComponentRegistry::Register<PropsPlacer>("PropsPlacer");
    engine::ComponentRegistry::Register<RenderStaticObjects>("RenderStaticObjects");
    engine::ComponentRegistry::Register<SeaAnimals>("SeaAnimals");
    engine::ComponentRegistry::Register<PoofController>("PoofController");
    engine::ComponentRegistry::Register<PuffCloud>("PuffCloud");
    engine::ComponentRegistry::Register<PuffManager>("PuffManager");
    engine::ComponentRegistry::Register<LenseFlares>("LenseFlares");
    engine::ComponentRegistry::Register<Shoreline>("Shoreline");
    engine::ComponentRegistry::Register<ShorelinePoint>("ShorelinePoint");
    engine::ComponentRegistry::Register<SimpleDestroy>("SimpleDestroy");
    engine::ComponentRegistry::Register<Sound>("Sound");
    engine::ComponentRegistry::Register<SkyObjectMover>("SkyObjectMover");
    engine::ComponentRegistry::Register<SoundManager>("SoundManager");
    engine::ComponentRegistry::Register<TemplateSpawner>("TemplateSpawner");
    engine::ComponentRegistry::Register<SunControl>("SunControl");
    engine::ComponentRegistry::Register<ThemeController>("ThemeController");
    engine::ComponentRegistry::Register<AnimUI>("AnimUI");
    engine::ComponentRegistry::Register<AnimatedMaterialColor>("AnimatedMaterialColor");
    engine::ComponentRegistry::Register<AnimationSequence>("AnimationSequence");
    engine::ComponentRegistry::Register<GUITargetLerp>("GUITargetLerp");
    engine::ComponentRegistry::Register<MiniTween>("MiniTween");
    engine::ComponentRegistry::Register<MultiLerp>("MultiLerp");
    engine::ComponentRegistry::Register<Rotate>("Rotate");
    engine::ComponentRegistry::Register<RotateScript>("RotateScript");
    engine::ComponentRegistry::Register<RotateSimple>("RotateSimple");
    engine::ComponentRegistry::Register<TweenController>("TweenController");
    engine::ComponentRegistry::Register<UISpriteColorWrapper>("UISpriteColorWrapper");
    engine::ComponentRegistry::Register<UiPeepHole>("UiPeepHole");
    engine::ComponentRegistry::Register<Zoom>("Zoom");
    engine::ComponentRegistry::Register<GeoLabel>("GeoLabel");
    engine::ComponentRegistry::Register<GeoSprite>("GeoSprite");
    engine::ComponentRegistry::Register<Line>("Line");
    engine::ComponentRegistry::Register<LineController>("LineController");
    engine::ComponentRegistry::Register<LineSprite>("LineSprite");
    engine::ComponentRegistry::Register<Page_FingerTrail>("Page_FingerTrail");
    engine::ComponentRegistry::Register<PhotoBooth>("PhotoBooth");
    engine::ComponentRegistry::Register<Snapshot>("Snapshot");
    // Each interface type has a slot of its own, so the template argument must be the interface
    // that callers ask for. The pointer converts to that base class.
    Hook<CameraFlightHooks>::Set(&flight);
    Hook<CameraHooks>::Set(&camera);
    Hook<EffectHooks>::Set(&effects);
    Hook<EnableChildrenHooks>::Set(&enableChildren);
    Hook<HintPopupHooks>::Set(&wonderSign);
    Hook<FuseHooks>::Set(&fuse);
    Hook<GlobeHooks>::Set(&globeScene);
    Hook<LayoutHooks>::Set(&layouts);
    // The object's class is SoundManagerHooks, but the slot is that of SoundHooks; naming the
    // derived class would fill a different slot.
    Hook<SoundHooks>::Set(&sound);
    // Saving is divided into families and loading into steps, so the two sides are registered
    // separately. The sun has only a writer here, while the cloud bowls have both and their two
    // functions must agree on the format.
    GameState_Save::SetFamilyWriter(GameState_Save::Family::SolarLongitude, &CopySolarLongitude);
    GameState_Save::SetFamilyWriter(GameState_Save::Family::CloudBowls, &CloudController::SaveToSaveGame);
    GameState_Load::SetStepReader(GameState_Load::Step::CloudBowls, &ReadCloudBowls);
}

} // namespace game
