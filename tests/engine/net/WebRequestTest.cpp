#include "FixtureServer.h"
#include "engine/ScopedEnvironment.h"

#include "engine/net/WebAddress.h"
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using engine::WebAddress;
using engine::WebRequest;
using engine::WebRequestOptions;
using engine::WebResult;
using nlohmann::json;

class WebRequestTest : public ::testing::Test {
protected:
    tests::FixtureServer server {GLOBETRAIL_FIXTURES_DIR "/net"};

    engine::WebResponse Get(const std::string& path, WebRequestOptions options = {})
    {
        const auto request = WebRequest::GetText(server.Url(path), options);
        request->Wait();
        EXPECT_TRUE(request->IsDone());
        return request->Response();
    }
};

TEST_F(WebRequestTest, TextComesWithoutItsByteOrderMarkAndBytesAsTheyAre)
{
    const engine::WebResponse text = Get("/hello.txt");
    ASSERT_TRUE(text.Ok()) << text.error;
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.body, "Hallo, Welt\n");

    const auto bytes = WebRequest::GetBytes(server.Url("/hello.txt"));
    bytes->Wait();
    ASSERT_TRUE(bytes->Response().Ok());
    EXPECT_EQ(bytes->Response().Bytes().size(), 15u);
    EXPECT_EQ(bytes->Response().Bytes().front(), 0xef);
}

struct HostileCase {
    const char* name;
    json answers;
    WebResult result;
    const char* logged;
    double stallSeconds = 0.5;
};

class WebRequestHostileTest : public WebRequestTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(WebRequestHostileTest, EndsWithAClearResultAndNoBody)
{
    const HostileCase& hostile = GetParam();
    server.Script("/answer", hostile.answers);
    WebRequestOptions options;
    options.timeoutSeconds = 1.5;
    options.stallSeconds = hostile.stallSeconds;
    options.maxBodyBytes = 1024 * 1024;
    const auto started = std::chrono::steady_clock::now();
    const engine::WebResponse response = Get("/answer", options);
    EXPECT_EQ(response.result, hostile.result) << response.error;
    EXPECT_TRUE(response.body.empty());
    EXPECT_NE(response.error.find(hostile.logged), std::string::npos) << response.error;
    EXPECT_NE(response.error.find(server.Url("/answer")), std::string::npos) << response.error;
    // Nothing waits for the whole of a hostile answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Answers, WebRequestHostileTest,
    ::testing::Values(
        HostileCase {"FiftyMebibytes", json::array({{{"size", 50 * 1024 * 1024}}}), WebResult::TooLarge, "larger than"},
        HostileCase {"Stalled", json::array({{{"body", "{\"a\": 1}"}, {"stall_ms", 20000}}}), WebResult::Stalled,
            "nothing arrived"},
        HostileCase {"Slow", json::array({{{"delay_ms", 20000}}}), WebResult::TimedOut, "no answer within", 10.0},
        HostileCase {"RedirectToHttp", json::array({{{"redirect", "http://127.0.0.1:9/feed.json"}}}),
            WebResult::Refused, "redirect"},
        HostileCase {"ServerError", json::array({{{"status", 500}}}), WebResult::HttpError, "status 500"}),
    [](const auto& each) { return std::string(each.param.name); });

TEST_F(WebRequestTest, AScriptedPathFailsTwiceThenAnswers)
{
    server.Script("/feed", json::array({{{"status", 503}, {"times", 2}}, {{"body", "fine"}}}));
    EXPECT_EQ(Get("/feed").status, 503);
    EXPECT_EQ(Get("/feed").result, WebResult::HttpError);
    EXPECT_EQ(Get("/feed").body, "fine");
    EXPECT_EQ(server.RequestsTo("/feed").size(), 3u);
}

TEST_F(WebRequestTest, RefusedAddressesSendNothing)
{
    for (const std::string address : {"ftp://127.0.0.1/x", "http://example.com/feed", "file:///etc/passwd",
             "javascript:alert(1)", "https://user@example.com/", "http://127.0.0.1.example.com/", "",
             "https://exa mple.com/"}) {
        SCOPED_TRACE(address);
        const auto request = WebRequest::GetText(address);
        request->Wait();
        EXPECT_EQ(request->Response().result, WebResult::Refused);
    }
    EXPECT_TRUE(WebAddress::IsAllowed("https://example.com/xpromo/"));
    EXPECT_TRUE(WebAddress::IsAllowed(server.Url("/x")));
    EXPECT_TRUE(WebAddress::IsAllowed("http://[::1]:80/x"));
    EXPECT_TRUE(server.Record().empty());
}

TEST_F(WebRequestTest, TheEnvironmentsProxyIsNotUsed)
{
    const engine::test::ScopedEnvironment http("http_proxy", "http://127.0.0.1:9");
    const engine::test::ScopedEnvironment all("ALL_PROXY", "http://127.0.0.1:9");
    EXPECT_TRUE(Get("/hello.txt").Ok());
}

TEST_F(WebRequestTest, AnUnreachableServerFails)
{
    const auto request = WebRequest::GetText("http://127.0.0.1:9/nothing");
    request->Wait();
    EXPECT_EQ(request->Response().result, WebResult::Failed);
    EXPECT_FALSE(request->Response().error.empty());
}

TEST_F(WebRequestTest, DroppingARequestEndsItsTransfer)
{
    server.Script("/slow", json::array({{{"delay_ms", 60000}}}));
    const auto started = std::chrono::steady_clock::now();
    {
        const auto request = WebRequest::GetText(server.Url("/slow"));
        while (server.RequestsTo("/slow").empty()) {
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(WebRequestTest, AMultipartPostSendsEveryPart)
{
    server.Script("/upload", json::array({{{"body", "stored"}}}));
    const auto request = WebRequest::PostMultipart(server.Url("/upload"),
        {{"region", "Europe", "", ""}, {"sheet", std::string("a\0b", 3), "cities.csv", "text/csv"}});
    request->Wait();
    ASSERT_TRUE(request->Response().Ok()) << request->Response().error;
    const auto posts = server.RequestsTo("/upload");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["method"], "POST");
    ASSERT_EQ(posts[0]["parts"].size(), 2u);
    for (const json& part : posts[0]["parts"]) {
        if (part["name"] == "sheet") {
            EXPECT_EQ(part["filename"], "cities.csv");
            EXPECT_EQ(part["content_type"], "text/csv");
            EXPECT_EQ(part["content"].get<std::string>(), std::string("a\0b", 3));
        } else {
            EXPECT_EQ(part["content"], "Europe");
        }
    }
}

TEST(WebAddressTest, SegmentsArePercentEncoded)
{
    EXPECT_EQ(WebAddress::EncodeSegment("My Game"), "My%20Game");
    EXPECT_EQ(WebAddress::EncodeSegment("a/b?c#d&e"), "a%2Fb%3Fc%23d%26e");
    EXPECT_EQ(WebAddress::EncodeSegment("globetrail-1.0_x~"), "globetrail-1.0_x~");
    EXPECT_EQ(WebAddress::EncodeSegment("\xc3\xa9"), "%C3%A9");
}

} // namespace
