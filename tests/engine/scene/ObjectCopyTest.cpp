#include "TestRuntime.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTexture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace engine;

namespace {

enum class Mode { Slow, Fast };

// Every kind of field a component reads, and whether its references were set before OnCreate.
class Linked : public Component {
public:
    std::string label;
    float speed = 1;
    Quat turn {1, 0, 0, 0};
    Mode mode = Mode::Slow;
    std::vector<int> steps;
    Vec2 nested {0, 0};
    std::vector<float> entries;
    Handle<SceneObject> target;
    Handle<Linked> peer;
    std::vector<Handle<SceneObject>> slots;
    int creations = 0;
    bool targetSetAtCreate = false;

    void ReadFields(FieldReader& f) override
    {
        f.Read("label", label);
        f.Read("speed", speed);
        f.Read("turn", turn);
        f.ReadEnum("mode", mode, {{"Slow", Mode::Slow}, {"Fast", Mode::Fast}});
        f.Read("steps", steps);
        f.ReadObject("nested", [this](FieldReader& n) { n.Read("at", nested); });
        f.ReadList("entries", [this](FieldReader& e) {
            float value = 0;
            e.Read("value", value);
            entries.push_back(value);
        });
        f.Ref("target", target);
        f.Ref("peer", peer);
        f.Ref("slots", slots);
    }
    void WriteFields(FieldWriter& f) const override
    {
        f.Write("label", label);
        f.Write("speed", speed);
        f.Write("turn", turn);
        f.WriteEnum("mode", mode, {{"Slow", Mode::Slow}, {"Fast", Mode::Fast}});
        f.Write("steps", steps);
        f.WriteObject("nested", [this](FieldWriter& n) { n.Write("at", nested); });
        f.WriteList("entries", entries.size(), [this](size_t i, FieldWriter& e) { e.Write("value", entries[i]); });
        f.Ref("target", target);
        f.Ref("peer", peer);
        f.Ref("slots", slots);
    }

protected:
    void OnCreate() override
    {
        ++creations;
        targetSetAtCreate = bool(target);
    }
};

class Unregistered : public Component {};

class ObjectCopyTest : public TestRuntime {
protected:
    ObjectCopyTest() { ComponentRegistry::Register<Linked>("Linked"); }
    ~ObjectCopyTest() override
    {
        Mesh::Reset();
        Material::Reset();
    }
};

TEST_F(ObjectCopyTest, CopiesTheTreeWithItsFieldsAndRepointsReferencesInside)
{
    SceneObject& outside = SceneObject::Create("Outside");
    SceneObject& root = SceneObject::Create("Root");
    root.GetNode().SetLocalPosition({1, 2, 3});
    root.GetNode().SetLocalScale({2, 2, 2});
    root.SetLayer(5);
    root.SetTag("Land");
    SceneObject& child = SceneObject::Create("Child", &root.GetNode());
    child.GetNode().SetLocalEulerAngles({0, 90, 0});
    SceneObject& hidden = SceneObject::Create("Hidden", &root.GetNode());
    hidden.SetActive(false);
    Linked& hiddenPart = hidden.AddComponent<Linked>();

    Linked& top = root.AddComponent<Linked>();
    top.label = "top";
    top.speed = 2.5f;
    top.turn = math::Euler({10, 20, 30});
    top.mode = Mode::Fast;
    top.steps = {3, 1, 2};
    top.nested = {4, 5};
    top.entries = {0.5f, 7};
    Linked& below = child.AddComponent<Linked>();
    below.label = "below";
    below.SetEnabled(false);
    top.target = Handle<SceneObject>(child);  // inside: re-pointed
    top.peer = Handle<Linked>(below);         // a component inside: its copy
    top.slots = {Handle<SceneObject>(outside), Handle<SceneObject>(), Handle<SceneObject>(root)};
    below.target = Handle<SceneObject>(outside); // outside: kept
    hiddenPart.label = "hidden";

    Log::Capture log;
    SceneObject* copy = Resources::Instantiate(root, &outside.GetNode());
    ASSERT_TRUE(copy);
    EXPECT_EQ(0, log.Count(LogLevel::Error) + log.Count(LogLevel::Warning));
    EXPECT_EQ(&outside.GetNode(), copy->GetNode().Parent());
    EXPECT_EQ("Root", copy->Name());
    EXPECT_EQ(Vec3(1, 2, 3), copy->GetNode().LocalPosition());
    EXPECT_EQ(Vec3(2, 2, 2), copy->GetNode().LocalScale());
    EXPECT_EQ(5, copy->Layer());
    EXPECT_EQ("Land", copy->Tag());
    ASSERT_EQ(2u, copy->GetNode().ChildCount());
    SceneObject& childCopy = copy->GetNode().Child(0).Object();
    SceneObject& hiddenCopy = copy->GetNode().Child(1).Object();
    EXPECT_EQ(child.GetNode().LocalRotation(), childCopy.GetNode().LocalRotation());
    EXPECT_FALSE(hiddenCopy.ActiveSelf());

    const Linked* topCopy = copy->GetComponent<Linked>();
    ASSERT_TRUE(topCopy);
    EXPECT_NE(&top, topCopy);
    EXPECT_EQ("top", topCopy->label);
    EXPECT_FLOAT_EQ(2.5f, topCopy->speed);
    EXPECT_NEAR(1.0f, std::abs(glm::dot(top.turn, topCopy->turn)), 1e-5f);
    EXPECT_EQ(Mode::Fast, topCopy->mode);
    EXPECT_EQ(top.steps, topCopy->steps);
    EXPECT_EQ(Vec2(4, 5), topCopy->nested);
    EXPECT_EQ(top.entries, topCopy->entries);
    EXPECT_EQ(&childCopy, topCopy->target.Get());
    EXPECT_EQ(childCopy.GetComponent<Linked>(), topCopy->peer.Get());
    ASSERT_EQ(3u, topCopy->slots.size());
    EXPECT_EQ(&outside, topCopy->slots[0].Get());
    EXPECT_FALSE(topCopy->slots[1]);
    EXPECT_EQ(copy, topCopy->slots[2].Get());
    EXPECT_TRUE(topCopy->targetSetAtCreate);
    EXPECT_EQ(1, topCopy->creations);

    const Linked* belowCopy = childCopy.GetComponent<Linked>();
    ASSERT_TRUE(belowCopy);
    EXPECT_FALSE(belowCopy->Enabled());
    EXPECT_EQ(&outside, belowCopy->target.Get());
    EXPECT_EQ(0, hiddenCopy.GetComponent<Linked>()->creations); // waits for activation, as in a file
    EXPECT_EQ("hidden", hiddenCopy.GetComponent<Linked>()->label);

    // The original is untouched.
    EXPECT_EQ(&child, top.target.Get());
    EXPECT_EQ(2u, root.GetNode().ChildCount());
}

TEST_F(ObjectCopyTest, LandObjectSharesItsMeshAndMaterialsAndKeepsItsCollider)
{
    auto mesh = std::make_shared<Mesh>("land");
    mesh->SetPositions({{-1, -1, 6}, {-1, 1, 6}, {1, 0, 6}});
    mesh->SetTriangles({0, 1, 2});
    auto material = std::make_shared<Material>();
    SceneObject& land = SceneObject::Create("objMeshOrigLand");
    MeshRenderer& renderer = land.AddComponent<MeshRenderer>();
    renderer.SetSharedMesh(mesh);
    renderer.SetSharedMaterials({material, nullptr});
    renderer.SetSortingOrder(3);
    land.AddComponent<MeshCollider>().SetMesh(*mesh);
    land.AddComponent<SphereCollider>().radius = 6;

    Log::Capture log;
    SceneObject* copy = Resources::Instantiate(land);
    ASSERT_TRUE(copy);
    EXPECT_EQ(0, log.Count(LogLevel::Error) + log.Count(LogLevel::Warning));
    const auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(mesh, copied->SharedMesh());
    EXPECT_EQ(renderer.SharedMaterials(), copied->SharedMaterials());
    EXPECT_EQ(3, copied->SortingOrder());
    ASSERT_TRUE(copy->GetComponent<MeshCollider>());
    EXPECT_EQ(1u, copy->GetComponent<MeshCollider>()->TriangleCount());
    EXPECT_FLOAT_EQ(6, copy->GetComponent<SphereCollider>()->radius);
}

TEST_F(ObjectCopyTest, AnUnregisteredComponentIsLeftOutWithAWarning)
{
    SceneObject& root = SceneObject::Create("Root");
    root.AddComponent<Unregistered>();
    root.AddComponent<Linked>().label = "kept";
    Log::Capture log;
    SceneObject* copy = Resources::Instantiate(root);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "copy of Root: Root: a component of a type not registered"));
    ASSERT_EQ(1u, copy->Components().size());
    EXPECT_EQ("kept", copy->GetComponent<Linked>()->label);
}

TEST_F(ObjectCopyTest, ACopyUnderItsOwnOriginalCopiesTheOriginalOnce)
{
    SceneObject& root = SceneObject::Create("Pool");
    SceneObject::Create("Item", &root.GetNode());
    SceneObject* copy = Resources::Instantiate(root, &root.GetNode());
    ASSERT_TRUE(copy);
    EXPECT_EQ(2u, root.GetNode().ChildCount());
    EXPECT_EQ(1u, copy->GetNode().ChildCount());
}

// Copies made in one go, as a list's rows, are each whole: their references inside point into their own
// tree, those outside are kept, each is created once, and none copies another one, even under the original.
TEST_F(ObjectCopyTest, CopiesMadeTogetherAreEachTheirOwn)
{
    SceneObject& outside = SceneObject::Create("Outside");
    SceneObject& row = SceneObject::Create("Row");
    SceneObject& check = SceneObject::Create("Check", &row.GetNode());
    Linked& top = row.AddComponent<Linked>();
    top.label = "row";
    top.target = Handle<SceneObject>(check);
    top.peer = Handle<Linked>(check.AddComponent<Linked>());
    top.slots = {Handle<SceneObject>(outside)};

    Log::Capture log;
    const std::vector<SceneObject*> copies = ObjectCopy::Instantiate(row, &row.GetNode(), 3);
    EXPECT_EQ(0, log.Count(LogLevel::Error) + log.Count(LogLevel::Warning));
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(row.GetNode().ChildCount(), 4u) << "the check and the three copies, in order";
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        SceneObject& copy = *copies[i];
        EXPECT_EQ(&row.GetNode().Child(i + 1), &copy.GetNode());
        ASSERT_EQ(copy.GetNode().ChildCount(), 1u) << "no copy holds another";
        SceneObject& ownCheck = copy.GetNode().Child(0).Object();
        const Linked& linked = *copy.GetComponent<Linked>();
        EXPECT_EQ(linked.label, "row");
        EXPECT_EQ(linked.target.Get(), &ownCheck);
        EXPECT_EQ(linked.peer.Get(), ownCheck.GetComponent<Linked>());
        EXPECT_EQ(linked.slots.at(0).Get(), &outside);
        EXPECT_EQ(linked.creations, 1);
    }
    EXPECT_EQ(top.target.Get(), &check) << "the original is untouched";
    EXPECT_TRUE(ObjectCopy::Instantiate(row, nullptr, 0).empty());
}

// What a content file sets, the copy writes back: every key, with its value.
TEST_F(ObjectCopyTest, EngineComponentsWriteWhatTheyRead)
{
    const nlohmann::json entries[] = {
        {{"type", "Light"}, {"lightType", "Point"}, {"color", {1, 0.5, 0, 1}}, {"intensity", 2}, {"range", 9}},
        {{"type", "SphereCollider"}, {"isTrigger", true}, {"center", {0, 1, 0}}, {"radius", 6}},
        {{"type", "BoxCollider"}, {"center", {1, 0, 0}}, {"size", {2, 3, 4}}},
        {{"type", "CapsuleCollider"}, {"radius", 0.25}, {"height", 3}, {"direction", 2}},
        {{"type", "TextMesh"}, {"text", "Paris"}, {"fontSize", 12}, {"anchor", "LowerRight"}, {"alignment", "Center"},
            {"drawing", false}, {"sortingOrder", 4}},
        {{"type", "LineRenderer"}, {"positions", {0, 0, 0, 1, 2, 3}}, {"loop", true}, {"startWidth", 0.5},
            {"endWidth", 0.25}, {"startColor", {1, 0, 0, 1}}},
        {{"type", "Widget"}, {"width", 90}, {"height", 60}, {"pivot", {0, 1}}, {"depth", 6}, {"color", {0.25, 0.75, 0.375, 1}},
            {"blocksInput", true}, {"anchor", {{"point", "TopLeft"}, {"offset", {10, -10}}}}},
        {{"type", "Label"}, {"text", "A compass?"}, {"fontSize", 30}, {"color", {0.125, 0.25, 0.5, 1}}, {"width", 240},
            {"overflow", "ResizeHeight"}, {"alignment", "Center"}, {"depth", 4}},
        {{"type", "Panel"}, {"depth", 3}, {"alpha", 0.5}},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.dump());
        const Template source("entry", {{"name", "Original"}, {"components", {entry}}});
        Log::Capture log;
        SceneObject* original = source.Instantiate();
        ASSERT_TRUE(original);
        SceneObject* copy = Resources::Instantiate(*original);
        EXPECT_EQ(0, log.Count(LogLevel::Error) + log.Count(LogLevel::Warning));
        std::vector<Handle<SceneObject>> objects;
        FieldWriter fromOriginal(objects), fromCopy(objects);
        original->Components().front()->WriteFields(fromOriginal);
        copy->Components().front()->WriteFields(fromCopy);
        EXPECT_EQ(fromOriginal.Fields(), fromCopy.Fields());
        for (const auto& [key, value] : entry.items())
            if (key != "type") {
                ASSERT_TRUE(fromCopy.Fields().contains(key)) << key;
                EXPECT_EQ(nlohmann::json(value), fromCopy.Fields()[key]) << key; // 2 and 2.0 compare equal
            }
    }
}

// A pooled bubble is a copy of a live one: its pictures must come along, or it draws nothing.
TEST_F(ObjectCopyTest, ASpriteAndATextureCopyShareTheirPictures)
{
    const Template source("entry", {{"name", "Bubble"},
        {"components", {{{"type", "Sprite"}, {"atlas", "ui/Bubbles"}, {"sprite", "THOUGHT"}, {"width", 300}, {"height", 150}}}},
        {"children", {{{"name", "Icon"}, {"components", {{{"type", "UiTexture"}, {"texture", "images/gifts/GEMS"}}}}}}}});
    SceneObject* original = source.Instantiate();
    ASSERT_TRUE(original);
    Log::Capture log;
    SceneObject* copy = Resources::Instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(0, log.Count(LogLevel::Error) + log.Count(LogLevel::Warning));
    const auto* a = original->GetComponent<Sprite>();
    const auto* b = copy->GetComponent<Sprite>();
    ASSERT_TRUE(a && b && a->GetAtlas());
    EXPECT_EQ(a->GetAtlas(), b->GetAtlas());
    EXPECT_EQ(b->SpriteName(), "THOUGHT");
    EXPECT_NE(b->Info(), nullptr);
    EXPECT_EQ(b->Size(), Vec2(300, 150));
    const auto* texture = copy->GetNode().Child(0).Object().GetComponent<UiTexture>();
    ASSERT_TRUE(texture && texture->GetTexture());
    EXPECT_EQ(texture->GetTexture(), original->GetNode().Child(0).Object().GetComponent<UiTexture>()->GetTexture());
}

TEST_F(ObjectCopyTest, AnAnimationCopySharesTheClipsItPlaysByName)
{
    RegisterAnimationComponents();
    const Template source("entry", {{"name", "Coin"},
        {"components", {{{"type", "Animation"}, {"clips", {"clips/pickups/groundcoin_popup"}},
            {"clip", "clips/pickups/groundcoin_rotate"}, {"playAutomatically", false}}}}});
    SceneObject* original = source.Instantiate();
    ASSERT_TRUE(original);
    Log::Capture log;
    SceneObject* copy = Resources::Instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(0, log.Count(LogLevel::Error) + log.Count(LogLevel::Warning));
    const auto* a = original->GetComponent<Animation>();
    const auto* b = copy->GetComponent<Animation>();
    ASSERT_TRUE(a && b);
    for (const char* name : {"groundcoin_popup", "groundcoin_rotate"}) {
        EXPECT_TRUE(b->HasClip(name)) << name;
        EXPECT_EQ(a->GetClip(name), b->GetClip(name)) << "one clip, shared";
    }
    EXPECT_EQ(b->DefaultClip(), "groundcoin_rotate");
    EXPECT_FALSE(b->IsPlaying()) << "a copy that does not play on its own stays still";
}

} // namespace
