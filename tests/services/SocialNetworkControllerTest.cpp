/*
 * Runs the social login against a local HTTP server with scripted answers and reads the outcome
 * from the labels of a small scene. Start sets the service and then loads the scene, whose
 * controller shows its progress in the status label. A login asks for the user, then for the
 * profile and the picture, and the answers arrive on other threads while the test steps frames.
 * The tests cover a full login, starts that fail and a login answer without a usable user, and
 * check which requests reached the server and what was logged.
 */
#include "services/LocalSocialNetwork.h"
#include "services/ServicesComponents.h"
#include "services/SocialNetworkController.h"

#include "core/CoreHooks.h"

#include "FixtureServer.h"
#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>

using namespace game;
using nlohmann::json;

namespace {

constexpr const char* Social = GLOBETRAIL_FIXTURES_DIR "/services/social";

// The controller and the core hooks keep static state, so it is reset around each test. The
// components are registered and the content root set before a test loads the scene that needs
// them.
class SocialNetworkControllerTest : public TestRuntime {
protected:
    SocialNetworkControllerTest()
    {
        SocialNetworkController::Reset();
        RegisterServicesComponents();
        engine::Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/services");
        Runtime().Scenes().AddContentSceneToBuild("Social", "scenes/Social");
    }
    ~SocialNetworkControllerTest() override
    {
        SocialNetworkController::Reset();
        CoreHooks::Reset();
    }

    // The service has to be set before the scene is loaded, because the controller starts with it.
    void Start(const std::string& address)
    {
        SocialNetworkController::SetService(std::make_unique<LocalSocialNetwork>(address));
        ASSERT_NE(Runtime().Scenes().LoadScene("Social"), nullptr);
    }

    // Frames run until the condition holds, the answers arriving from the server's threads meanwhile.
    bool StepUntil(const std::function<bool()>& condition)
    {
        // Limited by real time and not by frames: the answers depend on the server's threads, and
        // frames without waiting could run out before a reply arrives.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Step();
        }
        return true;
    }

    // Looks the object up afresh on each call. The names have to exist below the scene's Labels
    // root, since the result is dereferenced unchecked.
    static engine::SceneObject& Labelled(const std::string& name)
    {
        engine::Scene* scene = engine::Runtime::Get().Scenes().GetSceneByName("Social");
        return scene->FindRoot("Labels")->GetNode().Find(name)->Object();
    }

    static std::string Text(const std::string& name) { return Labelled(name).GetComponent<engine::Label>()->Text(); }

    void ScriptLogin(tests::FixtureServer& server)
    {
        server.Script("/init", json::array({{{"body", "{}"}}}));
        server.Script("/login", json::array({{{"file", "login.json"}}}));
        // The first profile answer is used once and the one without an email serves the requests
        // after it.
        server.Script("/me", json::array({{{"file", "profile.json"}, {"times", 1}}, {{"file", "profile_no_email.json"}}}));
        server.Script("/me/picture", json::array({{{"file", "picture.png"}}}));
    }
};

TEST_F(SocialNetworkControllerTest, TheLoginFillsTheLabelsAndLogsNothingPersonalNorSendsAnInvite)
{
    tests::FixtureServer server(Social);
    ScriptLogin(server);
    engine::Log::Capture log;
    Start(server.Url());
    // Read before any frame has run, so this is the text the controller writes as the scene loads.
    EXPECT_EQ(Text("EMAIL"), SocialNetworkController::StatusCreated);
    ASSERT_TRUE(StepUntil([] { return Text("STATUS") == SocialNetworkController::StatusInitialised; }));

    SocialNetworkController::LogInButton();
    Step();
    // Game time stands still during the login while frames go on running, so the answer can still
    // be taken in and set the scale back to 1.
    EXPECT_EQ(engine::Time::timeScale, 0.0f) << "the network's login screen covers the game";
    ASSERT_TRUE(StepUntil([] { return Text("EMAIL") == "email= ada@example.org"; }));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(Text("STATUS"), "Logged In");
    EXPECT_EQ(Text("ID"), "ID = 4815162342");
    EXPECT_EQ(Text("FIRST_NAME"), "firstname= Ada");
    EXPECT_EQ(Text("LAST_NAME"), "lastname= Lovelace-Example");
    EXPECT_EQ(Text("GENDER"), "gender= female");
    auto* picture = Labelled("PICTURE").GetComponent<engine::UiTexture>();
    // The picture is fetched by a request of its own and can arrive after the profile's labels are
    // filled.
    ASSERT_TRUE(StepUntil([&] { return picture->GetTexture() != nullptr; }));
    EXPECT_EQ(picture->GetTexture()->Width(), 16);

    // A second login asks again; the answer without an email leaves that label as it was.
    server.Clear();
    ScriptLogin(server);
    server.Script("/me", json::array({{{"file", "profile_no_email.json"}}}));
    SocialNetworkController::LogInButton();
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/me").size() == 1 && server.RequestsTo("/me/picture").size() == 1; }));
    // The condition above tells that the requests have reached the server, not that the answers
    // have been applied. A few frames more give them the chance to change the label wrongly.
    Step(5);
    EXPECT_EQ(Text("EMAIL"), "email= ada@example.org");

    // The capture has been open since before the start, so both logins are searched. The list
    // holds the id, the email, both names, the gender and one of the requested permissions.
    for (const auto& line : log.Lines()) {
        for (const char* personal : {"4815162342", "ada@example.org", "Ada", "Lovelace", "female", "user_friends"})
            EXPECT_EQ(line.text.find(personal), std::string::npos) << line.text;
    }
    // A multiset keeps repeated paths, so a request sent twice would fail the comparison just as
    // an unexpected one would.
    std::multiset<std::string> paths;
    for (const json& request : server.Record())
        paths.insert(request["path"].get<std::string>());
    EXPECT_EQ(paths, (std::multiset<std::string> {"/login", "/me", "/me/picture"})) << "no invitation goes out";
    const auto login = server.RequestsTo("/login");
    EXPECT_EQ(login[0]["query"]["permissions"], "public_profile,email,user_friends");
}

// The address is a function because the server's own URL is known only once the test has started
// it. anyRequest tells whether /init is expected to reach that server.
struct FailedStartCase {
    const char* name;
    std::function<std::string(tests::FixtureServer&)> address;
    bool anyRequest;
};

class SocialNetworkFailedStartTest : public SocialNetworkControllerTest,
                                     public ::testing::WithParamInterface<FailedStartCase> {};

// The server is scripted to answer /init with 503, which matters to the one case that uses its
// address. A login after the failed start ends as cancelled without any request to /login, and
// game time is left running.
TEST_P(SocialNetworkFailedStartTest, ShowsTheFailedStatusLogsItOnceAndCancelsALogin)
{
    tests::FixtureServer server(Social);
    server.Script("/init", json::array({{{"status", 503}}}));
    engine::Log::Capture log;
    Start(GetParam().address(server));
    ASSERT_TRUE(StepUntil([] { return Text("STATUS") == SocialNetworkController::StatusFailed; }));
    SocialNetworkController::LogInButton();
    ASSERT_TRUE(StepUntil([] { return Text("STATUS") == SocialNetworkController::StatusCancelled; }));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // Counts the matching lines, as each comparison adds 0 or 1. The failure must be logged once,
    // and the final check wants it below the error level.
    int logged = 0;
    for (const auto& line : log.Lines())
        logged += line.text.find("could not be initialised") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(log.Contains("User cancelled login"));
    EXPECT_EQ(server.RequestsTo("/init").size(), GetParam().anyRequest ? 1u : 0u);
    EXPECT_TRUE(server.RequestsTo("/login").empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Covers an empty address, a local port where no answer is expected, plain HTTP to another host,
// and a server that answers with an error. The last one alone expects a recorded /init. The names
// become part of the test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Addresses, SocialNetworkFailedStartTest,
    ::testing::Values(FailedStartCase {"NoAddress", [](tests::FixtureServer&) { return std::string(); }, false},
        FailedStartCase {"Unreachable", [](tests::FixtureServer&) { return std::string("http://127.0.0.1:9"); }, false},
        FailedStartCase {"PlainHttpElsewhere", [](tests::FixtureServer&) { return std::string("http://example.com"); }, false},
        FailedStartCase {"ServerError", [](tests::FixtureServer& s) { return s.Url(); }, true}),
    [](const auto& each) { return std::string(each.param.name); });

TEST_F(SocialNetworkControllerTest, ALoginAnswerWithoutAUserIsACancelAndAsksNoProfile)
{
    tests::FixtureServer server(Social);
    server.Script("/init", json::array({{{"body", "{}"}}}));
    // The answer does hold a user_id, but as a number and not as text. It has to be treated like a
    // login without a user.
    server.Script("/login", json::array({{{"body", "{\"user_id\": 7}"}}}));
    Start(server.Url());
    ASSERT_TRUE(StepUntil([] { return Text("STATUS") == SocialNetworkController::StatusInitialised; }));
    SocialNetworkController::LogInButton();
    ASSERT_TRUE(StepUntil([] { return Text("STATUS") == SocialNetworkController::StatusCancelled; }));
    // Gives a profile request sent by mistake time to reach the server before its absence is
    // checked. The id label still shows the text it had in the scene.
    Step(3);
    EXPECT_TRUE(server.RequestsTo("/me").empty());
    EXPECT_EQ(Text("ID"), "unchanged");
}

} // namespace
