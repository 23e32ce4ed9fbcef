/*
 * Builds scenes, bundles and templates from fixture files through the runtime and checks the
 * objects, the creation order and the logged errors that result. The Content fixture registers two
 * test components and three scenes, and each test then loads by name or path. Recorder components
 * append their labels to one shared list as they are created, so the list shows which callbacks
 * ran and in what order. Asynchronous loads move on only as the test calls Step, while LoadScene
 * and Instantiate have run the create callbacks by the time they return.
 */
#include "TestRuntime.h"

#include "engine/scene/Component.h"
#include "engine/scene/ContentBuild.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all Recorders in the process, so the fixture's constructor empties it before each
// test.
std::vector<std::string> created;

// Records when it is created and what the content set, so tests can check order and references.
class Recorder : public Component {
public:
    std::string label;
    float speed = 1;
    Rgba tint;
    Handle<SceneObject> target;
    std::vector<Handle<Recorder>> slots;
    // Sampled inside OnCreate, because a reference filled in later would look the same by the end
    // of a test.
    bool targetSetAtCreate = false;

    // The strings are the keys in the content file. A value of the wrong type is logged and leaves
    // the member as initialised, so a bad speed stays 1.
    void ReadFields(FieldReader& f) override
    {
        f.Read("label", label);
        f.Read("speed", speed);
        f.Read("tint", tint);
        f.Ref("target", target);
        f.Ref("slots", slots);
    }

protected:
    void OnCreate() override
    {
        // The label has been read by now: fields are filled before OnCreate runs.
        created.push_back(label);
        targetSetAtCreate = bool(target);
    }
};

// A component whose fields cannot be read without an exception, as a faulty game component might.
class Thrower : public Component {
public:
    // The exception's text reappears in the logged error, where a test looks for it.
    void ReadFields(FieldReader&) override { throw std::runtime_error("bad field"); }
};

class Content : public TestRuntime {
protected:
    Content()
    {
        created.clear();
        ComponentRegistry::Register<Recorder>("Recorder");
        ComponentRegistry::Register<Thrower>("Thrower");
        // Scene and template paths are relative to this root, whereas bundles are opened by their
        // full path.
        Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine");
        // The first argument is the name LoadScene takes, the second the file's path under the
        // content root. Nothing is loaded yet.
        Runtime().Scenes().AddContentSceneToBuild("Good", "scenes/Good");
        Runtime().Scenes().AddContentSceneToBuild("Bad", "scenes/Bad");
        Runtime().Scenes().AddContentSceneToBuild("Slots", "scenes/Slots");
    }
    ~Content() override { ComponentRegistry::Reset(); }

    // Returns the first match, so a label must be unique in a test for the result to be definite.
    // A miss records a failure but lets the test run on.
    Recorder& Find(const std::string& label)
    {
        for (Recorder* r : Runtime().FindObjectsOfType<Recorder>(true))
            if (r->label == label)
                return *r;
        ADD_FAILURE() << "no recorder " << label;
        // Static so that the returned reference outlives the call.
        static Recorder none;
        return none;
    }
};

} // namespace

TEST_F(Content, AsyncLoadBuildsEverythingBeforeTheFirstCreate)
{
    const auto load = Runtime().Scenes().LoadSceneAsync("Good");
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->IsDone());
    // The load takes two steps: after the first there is progress but no callback, and the second
    // runs the callbacks and finishes.
    Step();
    EXPECT_GT(load->Progress(), 0.0f);
    EXPECT_TRUE(created.empty()) << "callbacks wait until the whole scene exists";
    Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    // Depth first in document order; the inactive object is not created yet.
    EXPECT_EQ(created, (std::vector<std::string> {"menu", "button", "coin", "second"}));
    // Even "menu", created first, has its target, which lies further down its own tree. References
    // are therefore resolved before the first OnCreate.
    for (const char* label : {"menu", "button", "coin", "second"})
        EXPECT_TRUE(Find(label).targetSetAtCreate) << label;

    Scene* scene = Runtime().Scenes().GetSceneByName("Good");
    ASSERT_NE(scene, nullptr);
    SceneObject* menu = scene->FindRoot("Menu");
    ASSERT_NE(menu, nullptr);
    Recorder& m = Find("menu");
    EXPECT_FLOAT_EQ(m.speed, 2.5f);
    EXPECT_EQ(m.tint, (Rgba {1, 0, 0, 1}));
    EXPECT_EQ(m.target.Get(), &menu->GetNode().Find("ANIM/BTN_START")->Object());
    EXPECT_EQ(m.target->Layer(), Layers::NameToLayer("Click"));
    EXPECT_EQ(Find("coin").target->GetNode().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(menu->GetNode().Find("Coin")->LocalPosition(), Vec3(0, 6, 0)) << "a template entry keeps its own transform";
    EXPECT_EQ(menu->GetNode().Find("ANIM")->Position(), Vec3(1, 2, 3));
}

TEST_F(Content, UnloadRemovesTheScene)
{
    Scene* scene = Runtime().Scenes().LoadScene("Good");
    ASSERT_NE(scene, nullptr);
    // A handle turns false once its object is gone, so it can be tested after the unload, when a
    // raw pointer would dangle.
    const Handle<SceneObject> menu(scene->FindRoot("Menu"));
    const auto unload = Runtime().Scenes().UnloadSceneAsync(*scene);
    // The name stops resolving at once, before any step; the objects are checked only after two.
    EXPECT_EQ(Runtime().Scenes().GetSceneByName("Good"), nullptr);
    Step(2);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(menu);
}

TEST_F(Content, BadFileIsReportedKeyByKeyAndStillLoads)
{
    Log::Capture capture;
    Scene* scene = Runtime().Scenes().LoadScene("Bad");
    ASSERT_NE(scene, nullptr);
    // All seven messages come from a single load, so one mistake does not stop the reading of the
    // rest.
    for (const char* expected : {"scenes/Bad: /A: unknown key 'colour'", "unknown component type 'NoSuchComponent'",
             "field 'speed': expected a number", "field 'unknownField': unknown field", "reference 'Nowhere' names no object",
             "key 'name' is missing", "/C: key 'position' must be a list of three numbers"})
        EXPECT_TRUE(capture.Contains(LogLevel::Error, expected)) << expected;
    EXPECT_NE(scene->FindRoot("B"), nullptr);
    EXPECT_FLOAT_EQ(scene->FindRoot("B")->GetComponent<Recorder>()->speed, 1.0f) << "a bad value leaves the default";
}

TEST_F(Content, ListOfReferencesKeepsItsEmptySlots)
{
    Log::Capture capture;
    ASSERT_NE(Runtime().Scenes().LoadScene("Slots"), nullptr);
    const Recorder& menu = Find("menu");
    const Recorder* page = &Find("page");
    // Fatal on a wrong size, since the indexing below would run past the end.
    ASSERT_EQ(menu.slots.size(), 5u);
    EXPECT_FALSE(menu.slots[0]);
    EXPECT_EQ(menu.slots[1].Get(), page);
    EXPECT_FALSE(menu.slots[2]);
    EXPECT_FALSE(menu.slots[3]) << "an object without the component leaves the slot empty";
    EXPECT_EQ(menu.slots[4].Get(), page);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "field 'slots': object 'Plain' lacks the referenced component"));
}

TEST_F(Content, MissingOrMalformedFilesNeverCrash)
{
    Log::Capture capture;
    // An unknown name or path gives null at once. A bundle file that exists but is broken gives an
    // operation that still finishes, with the error in the log.
    EXPECT_EQ(Runtime().Scenes().LoadSceneAsync("Nope"), nullptr);
    EXPECT_EQ(Resources::Instantiate("templates/Missing"), nullptr);
    EXPECT_EQ(Runtime().Scenes().LoadBundleAsync("/no/such/bundle"), nullptr);
    const auto broken = Runtime().Scenes().LoadBundleAsync(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine/broken_bundle.json");
    ASSERT_TRUE(broken);
    Step();
    EXPECT_TRUE(broken->IsDone());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken_bundle.json"));
}

TEST_F(Content, BundleMakesItsScenesLoadable)
{
    // The scene has no build index until its bundle has loaded.
    EXPECT_EQ(Runtime().Scenes().BuildIndexOf("FromBundle"), -1);
    const auto bundle = Runtime().Scenes().LoadBundleAsync(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine/bundle.json");
    ASSERT_TRUE(bundle);
    Step();
    ASSERT_TRUE(bundle->IsDone());
    ASSERT_NE(Runtime().Scenes().LoadScene("FromBundle"), nullptr);
    EXPECT_EQ(created, (std::vector<std::string> {"bundled"}));
}

TEST_F(Content, TemplateInstancesAreIndependent)
{
    SceneObject* a = Resources::Instantiate("templates/Coin");
    SceneObject* b = Resources::Instantiate("templates/Coin");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Each copy's reference leads to its own Pivot, not to the other copy's.
    EXPECT_EQ(a->GetComponent<Recorder>()->target.Get(), &a->GetNode().Find("Pivot")->Object());
    EXPECT_EQ(b->GetComponent<Recorder>()->target.Get(), &b->GetNode().Find("Pivot")->Object());
    EXPECT_EQ(created, (std::vector<std::string> {"coin", "coin"}));
}

TEST_F(Content, TemplatesThatNameThemselvesAreReportedWithTheirChain)
{
    const struct {
        const char* path;
        const char* chain;
    } cases[] {
        {"hostile/SelfTemplate", "template cycle hostile/SelfTemplate -> hostile/SelfTemplate"},
        {"hostile/PingTemplate", "template cycle hostile/PingTemplate -> hostile/PongTemplate -> hostile/PingTemplate"},
        {"hostile/PongTemplate", "template cycle hostile/PongTemplate -> hostile/PingTemplate -> hostile/PongTemplate"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the count of one covers that case alone.
        Log::Capture capture;
        Resources::Instantiate(c.path);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.chain)) << c.path;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.path;
    }
    SceneObject* ping = Resources::Instantiate("hostile/PingTemplate");
    ASSERT_NE(ping, nullptr) << "the object before the cycle is kept";
    EXPECT_EQ(ping->GetNode().Find("Pong"), nullptr);
    EXPECT_NE(Resources::Instantiate("templates/Coin"), nullptr) << "and templates go on working";
}

TEST_F(Content, TreesDeeperThanTheLimitAreCutWithAnErrorNamingTheFile)
{
    // The fixture nests 300 deep; the written bundle nests deep enough to exhaust the stack if followed.
    const auto deepBundle = dataFolder / "deep_bundle.json";
    {
        const int depth = 6000;
        // The enclosing block closes the stream, so the file is complete before the bundle is
        // read.
        std::ofstream out(deepBundle);
        out << R"({"scenes": [{"scene": "DeepBundle", "objects": [)";
        // With a depth of 2 the two loops would write {"name": "d", "children": [{"name": "d",
        // "children": []}]}. "Shallow" then follows as a sibling of the outermost "d".
        for (int i = 0; i < depth; ++i)
            out << R"({"name": "d", "children": [)";
        for (int i = 0; i < depth; ++i)
            out << "]}";
        out << R"(, {"name": "Shallow"}]}]})";
    }
    Runtime().Scenes().AddContentSceneToBuild("Deep", "hostile/DeepScene");
    const auto bundle = Runtime().Scenes().LoadBundleAsync(deepBundle.string());
    Step();
    ASSERT_TRUE(bundle && bundle->IsDone());
    for (const auto& [scene, file] : {std::pair {"Deep", std::string("hostile/DeepScene")}, std::pair {"DeepBundle", deepBundle.string()}}) {
        Log::Capture capture;
        Scene* loaded = Runtime().Scenes().LoadScene(scene);
        ASSERT_NE(loaded, nullptr) << scene;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, file + ": /d")) << scene;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "deeper than 256 levels")) << scene;
        // One error per cut, however many levels lie below it.
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << scene;
        ASSERT_NE(loaded->FindRoot("Shallow"), nullptr) << "the rest of the file loads";
        int levels = 0;
        // Follows first children down, counting the root "d" as level 1.
        for (const Node* n = &loaded->FindRoot("d")->GetNode(); n; n = n->Children().empty() ? nullptr : n->Children().front())
            ++levels;
        EXPECT_EQ(levels, ContentBuild::MaxDepth) << scene;
    }
}

TEST_F(Content, ExceptionsInAComponentsFieldsStopAtTheComponent)
{
    Log::Capture capture;
    SceneObject* host = Resources::Instantiate("hostile/ThrowingTemplate");
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "hostile/ThrowingTemplate: /Host [Thrower]: refused (bad field)"));
    EXPECT_EQ(host->GetComponent<Recorder>()->label, "after") << "the components after it are read";
}

TEST_F(Content, TemplatePathsOutsideTheContentFolderAreRefused)
{
    Log::Capture capture;
    SceneObject* escape = Resources::Instantiate("hostile/EscapingTemplate");
    ASSERT_NE(escape, nullptr);
    // Both an absolute path and one that climbs with ".." are refused, and the errors name the
    // path as well as the object that asked for it.
    for (const char* expected : {"'/elsewhere/Secret' refused", "'../scenes/Good' refused", "/Escape/Absolute: key 'template'",
             "/Escape/Up: key 'template'"})
        EXPECT_TRUE(capture.Contains(LogLevel::Error, expected)) << expected;
    // Only the refused entry is dropped; its sibling is still built.
    EXPECT_NE(escape->GetNode().Find("Kept"), nullptr);
    EXPECT_EQ(escape->GetNode().Find("Absolute"), nullptr);
}
