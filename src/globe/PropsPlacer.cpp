/*
 * Scatters props from a seeded random sequence onto the globe's surface around the placer. Redraw
 * leads to UpdateProps, which compares the placement and values with the last recorded ones and,
 * on a change, snaps the placer onto the globe, scatters and records again. RefreshProps can also
 * be called directly, and then scatters without comparing, snapping or recording.
 */
#include "globe/PropsPlacer.h"

#include "globe/ContentEditing.h"
#include "globe/Globe.h"
#include "globe/PropsMerger.h"

#include "world/GeoManager.h"
#include "world/GeoPos.h"

#include "engine/base/Random.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace game {

void PropsPlacer::RefreshAllProps()
{
    for (const engine::Scene* scene : engine::Runtime::Get().Scenes().LoadedScenes())
        for (engine::SceneObject* root : scene->Roots())
            for (PropsMerger* merger : root->GetComponentsInChildren<PropsMerger>(true))
                for (PropsPlacer* placer : merger->Object().GetComponentsInChildren<PropsPlacer>(true))
                    placer->RefreshProps();
}

void PropsPlacer::Redraw()
{
    if (!Object().ActiveInHierarchy())
        return;
    if (firstFrame) {
        firstFrame = false;
        Validate();
    } else {
        UpdateProps();
    }
}

void PropsPlacer::Validate()
{
    const engine::Node& node = GetNode();
    lastPos = node.Position();
    lastRot = node.Rotation();
    lastRadius = radius;
    lastCount = count;
    lastRandomSeed = randomSeed;
    lastScale = scale;
    lastScaleVariance = scaleVariance;
}

void PropsPlacer::UpdateProps()
{
    if (!Changed())
        return;
    // Done before the snap and the scatter, which builds a GeoPos for each point. If no such
    // object is found, the earlier pivot stays.
    if (engine::SceneObject* globe = Globe::FindSceneObject("GlobeGfxRoot"))
        GeoPos::pivotGlobe = engine::Handle<engine::SceneObject>(globe);
    SnapOntoGlobe();
    RefreshProps();
    // Recorded last because the snap itself moves and turns the node: values taken before it would
    // look changed at the next redraw and scatter everything again.
    Validate();
}

void PropsPlacer::RefreshProps()
{
    // A copy of the list, so destroying children cannot disturb the loop.
    const std::vector<engine::Node*> old = GetNode().Children();
    for (engine::Node* child : old)
        engine::SceneObject::Destroy(child->Object());
    engine::Random::Seed(uint32_t(randomSeed));
    for (int i = 0; i < count; ++i) {
        const engine::Vec2 disc = engine::Random::InsideUnitCircle() * radius;
        const engine::Vec3 world = GetNode().TransformPoint(engine::Vec3(disc.x, 0, disc.y));
        const engine::Vec3 surface = Globe::GetSurfacePos(GeoPos(world));
        // With no templates the size is 0, so a pick of 0 fails the test below and nothing is
        // placed. An empty path also skips Place, and with it the two draws made there, which
        // shifts the props that follow.
        const int pick = engine::Random::Range(0, int(props.size()));
        if (pick < int(props.size()) && !props[size_t(pick)].empty())
            Place(props[size_t(pick)], surface);
    }
}

void PropsPlacer::ReadFields(engine::FieldReader& fields)
{
    fields.Read("props", props);
    fields.Read("count", count);
    fields.Read("radius", radius);
    fields.Read("randomSeed", randomSeed);
    fields.Read("scale", scale);
    fields.Read("scaleVariance", scaleVariance);
}

bool PropsPlacer::Changed() const
{
    const engine::Node& node = GetNode();
    return node.Position() != lastPos || node.Rotation() != lastRot || radius != lastRadius || count != lastCount ||
        randomSeed != lastRandomSeed || scale != lastScale || scaleVariance != lastScaleVariance;
}

void PropsPlacer::SnapOntoGlobe()
{
    engine::Node& node = GetNode();
    const engine::Vec3 up = engine::math::Normalized(node.Position());
    node.SetPosition(up * Globe::Radius);
    // Turns the node only as far as its up axis needs to point away from the globe's centre, so
    // its heading is otherwise kept.
    node.SetRotation(engine::math::FromToRotation(node.Up(), up) * node.Rotation());
}

void PropsPlacer::Place(const std::string& templatePath, engine::Vec3 surface)
{
    engine::SceneObject* prop = engine::Resources::Instantiate(templatePath, &GetNode());
    // The turn and the scale are drawn even for a template that fails, so the later props stay put.
    const float turn = engine::Random::Value() * 360;
    // The upper bound is exclusive, as in the template pick, so k is -1 or 0. With scale 1 and
    // variance 0.2 a prop gets 0.8 or 1.
    const int k = engine::Random::Range(-1, 1);
    if (!prop)
        return;
    engine::Node& node = prop->GetNode();
    node.SetPosition(surface);
    node.SetRotation(GetNode().Rotation());
    node.Rotate(engine::Vec3(0, turn, 0));
    node.SetLocalScale(scale + scaleVariance * float(k));
    if (ContentEditing::Active())
        return;
    const GeoPos spot(surface);
    // A prop on a taken spot stays in the tree but hidden, and claims nothing. While content is
    // being edited this point is not reached, so the props stay visible and no spots are claimed.
    if (GeoManager::IsGeoSpotOccupied(spot, OccupantRadius, true, OccupantRadius))
        prop->SetActive(false);
    else
        GeoManager::AddOccupiedGeoSpot(spot, OccupantRadius)->type = GeoSpot::Type::PROPS;
}

} // namespace game
