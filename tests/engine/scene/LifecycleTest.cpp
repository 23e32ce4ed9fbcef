#include "TestRuntime.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> calls;

class Probe : public Component {
public:
    explicit Probe(std::string tag = "p") : tag(std::move(tag)) {}
    std::string tag;
    std::function<void()> onTick;

protected:
    void OnCreate() override { calls.push_back(tag + ".create"); }
    void OnBegin() override { calls.push_back(tag + ".begin"); }
    void Tick() override
    {
        calls.push_back(tag + ".tick");
        if (onTick)
            onTick();
    }
    void LateTick() override { calls.push_back(tag + ".late"); }
    void OnShown() override { calls.push_back(tag + ".shown"); }
    void OnHidden() override { calls.push_back(tag + ".hidden"); }
    void OnRemoved() override { calls.push_back(tag + ".removed"); }
};

class Lifecycle : public TestRuntime {
protected:
    Lifecycle() { calls.clear(); }
};

} // namespace

TEST_F(Lifecycle, FullLifeInOrder)
{
    SceneObject& o = SceneObject::Create("o");
    o.AddComponent<Probe>();
    Step();
    o.SetActive(false);
    Step();
    o.SetActive(true);
    SceneObject::Destroy(o);
    EXPECT_EQ(o.Name(), "o") << "removal waits for the end of the frame";
    Step();
    const std::vector<std::string> expected {"p.create", "p.shown", "p.begin", "p.tick", "p.late", "p.hidden",
        "p.shown", "p.hidden", "p.removed"};
    EXPECT_EQ(calls, expected);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivation)
{
    SceneObject& parent = SceneObject::Create("parent");
    parent.SetActive(false);
    SceneObject& child = SceneObject::Create("child", &parent.GetNode());
    child.AddComponent<Probe>();
    Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string> {"p.create", "p.shown"}));
}

TEST_F(Lifecycle, ObjectsMadeDuringTickBeginNextFrame)
{
    SceneObject& spawner = SceneObject::Create("spawner");
    Probe& a = spawner.AddComponent<Probe>("a");
    bool spawned = false;
    a.onTick = [&] {
        if (spawned)
            return;
        spawned = true;
        SceneObject::Create("late").AddComponent<Probe>("b");
    };
    Step();
    EXPECT_EQ(calls, (std::vector<std::string> {"a.create", "a.shown", "a.begin", "a.tick", "b.create", "b.shown", "a.late"}));
    calls.clear();
    Step();
    EXPECT_EQ(calls[0], "b.begin");
}

TEST_F(Lifecycle, DestroyedDuringTickStopsTickingAndGoesAtFrameEnd)
{
    SceneObject& victim = SceneObject::Create("victim");
    victim.AddComponent<Probe>("v");
    SceneObject& killer = SceneObject::Create("killer");
    Probe& k = killer.AddComponent<Probe>("k");
    Handle<SceneObject> handle(victim);
    bool armed = false;
    k.onTick = [&] {
        if (SceneObject* v = handle.Get(); v && armed)
            SceneObject::Destroy(*v);
    };
    Step();
    armed = true;
    calls.clear();
    Step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "v.removed"), 1);
    EXPECT_EQ(Runtime().ObjectCount(), 1u);
}

TEST_F(Lifecycle, HandlesToRemovedObjectsAndComponentsReadNull)
{
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& child = SceneObject::Create("child", &parent.GetNode());
    Handle<SceneObject> childHandle(child);
    Handle<Probe> probe(child.AddComponent<Probe>());
    SceneObject& other = SceneObject::Create("other");
    Handle<Probe> kept(other.AddComponent<Probe>());
    Component::Destroy(*kept);
    SceneObject::Destroy(parent);
    Step();
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(kept);
    EXPECT_EQ(other.Components().size(), 0u);
    // A new object may reuse the slot; the old handle must still read null.
    SceneObject::Create("reuse");
    EXPECT_FALSE(childHandle);
}

TEST_F(Lifecycle, PathLookupAndReparenting)
{
    SceneObject& root = SceneObject::Create("Menu");
    SceneObject& anim = SceneObject::Create("ANIM", &root.GetNode());
    SceneObject& button = SceneObject::Create("BTN_START", &anim.GetNode());
    EXPECT_EQ(root.GetNode().Find("ANIM/BTN_START"), &button.GetNode());
    EXPECT_EQ(root.GetNode().Find("ANIM/NOPE"), nullptr);
    EXPECT_EQ(button.GetNode().Path(), "Menu/ANIM/BTN_START");

    root.GetNode().SetLocalPosition({10, 0, 0});
    button.GetNode().SetParent(nullptr);
    EXPECT_EQ(button.GetScene(), root.GetScene()) << "a node taken out of its parent stays in its scene";
    EXPECT_EQ(button.GetNode().Position(), Vec3(10, 0, 0)) << "the world position stays";
    anim.SetActive(false);
    button.GetNode().SetParent(&anim.GetNode());
    EXPECT_FALSE(button.ActiveInHierarchy());
}

TEST_F(Lifecycle, AppPauseAndQuitReachShownComponents)
{
    struct Pausable : Component {
        int pauses = 0, quits = 0;
        void OnAppPause(bool paused) override { pauses += paused ? 1 : 0; }
        void OnAppQuit() override { ++quits; }
    };
    Pausable& shown = SceneObject::Create("a").AddComponent<Pausable>();
    SceneObject& hiddenObject = SceneObject::Create("b");
    Pausable& hidden = hiddenObject.AddComponent<Pausable>();
    hiddenObject.SetActive(false);
    Runtime().AppPause(true);
    Runtime().AppQuit();
    EXPECT_EQ(shown.pauses + shown.quits, 2);
    EXPECT_EQ(hidden.pauses + hidden.quits, 0);
}

TEST_F(Lifecycle, StepsATypeLeavesOutAreSkippedAndTheOrderKept)
{
    // The passes skip a component whose type has no Tick or no LateTick; the others keep their order,
    // whatever happens to the skipped ones in between.
    struct LateOnly : Component {
        void LateTick() override { calls.push_back("late-only"); }
    };
    struct Inherits : Probe {
        Inherits() : Probe("i") {}
    };
    struct Plain : Component {};
    SceneObject& a = SceneObject::Create("a");
    a.AddComponent<Probe>("a");
    SceneObject& quiet = SceneObject::Create("quiet");
    quiet.AddComponent<Plain>();
    LateOnly& late = quiet.AddComponent<LateOnly>();
    SceneObject::Create("i").AddComponent<Inherits>();
    Step();
    late.SetEnabled(false);
    quiet.SetActive(false);
    Step();
    quiet.SetActive(true);
    late.SetEnabled(true);
    calls.clear();
    Step(2);
    const std::vector<std::string> frame {"a.tick", "i.tick", "a.late", "late-only", "i.late"};
    std::vector<std::string> expected = frame;
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, expected);
}

TEST_F(Lifecycle, ShownBeforeBeginningBeginsOnceWhenShownAgain)
{
    SceneObject& o = SceneObject::Create("o");
    Probe& p = o.AddComponent<Probe>();
    p.SetEnabled(false);
    Step(2);
    EXPECT_EQ(calls, (std::vector<std::string> {"p.create", "p.shown", "p.hidden"}));
    p.SetEnabled(true);
    Component::Destroy(p);
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string> {"p.hidden", "p.removed"})) << "a component marked for removal never begins";
    SceneObject::Create("q").AddComponent<Probe>("q").SetEnabled(false);
    calls.clear();
    Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Lifecycle, ATickThatHidesOrShowsALaterComponentCountsInTheSameFrame)
{
    // The passes read the components' steps in runs; a change made by a Tick must still count for
    // those after it in the same pass, near it or further on, whether it hides or shows them.
    struct Case {
        size_t actor;
        size_t target;
    };
    for (const Case c : {Case {0, 1}, Case {0, 7}, Case {3, 8}, Case {2, 17}}) {
        std::vector<Probe*> probes;
        for (size_t i = 0; i < 20; ++i)
            probes.push_back(&SceneObject::Create("o").AddComponent<Probe>(std::to_string(i)));
        Step();
        Probe& target = *probes[c.target];
        probes[c.actor]->onTick = [&target] { target.SetEnabled(!target.Enabled()); };
        const auto ticked = [&] { return std::count(calls.begin(), calls.end(), target.tag + ".tick"); };
        calls.clear();
        Step();
        EXPECT_EQ(ticked(), 0) << c.actor << " hides " << c.target;
        calls.clear();
        Step();
        EXPECT_EQ(ticked(), 1) << c.actor << " shows " << c.target;
        for (Probe* p : probes)
            SceneObject::Destroy(p->Object());
        Step();
    }
}
