/*
 * Checks the link that sends a player to the translation server for a question, and the
 * installation's id that goes into it. The fixture fixes everything the link depends on: the
 * settings, the language and the user id. The tests then compare complete addresses and checksums,
 * and go through the cases where no link is opened. The last test stands apart and runs the local
 * analytics service on a data directory of its own.
 */
#include "quiz/Mirovane.h"

#include "TestRuntime.h"

#include "core/Analytics.h"
#include "core/AnalyticsService.h"
#include "core/GameSettings.h"
#include "core/LanguageFlag.h"
#include "core/LocalAnalyticsService.h"
#include "world/City.h"
#include "world/Question.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>

using game::Mirovane;

namespace {

constexpr const char* Uid = "0123456789abcdef0123456789abcdef";

// Returns the same id each time, so the checksums can be written down as constants; logged events
// are dropped.
class FixedId final : public game::AnalyticsService {
public:
    void CheckDependenciesAsync(StartupDone) override {}
    void LogEvent(std::string_view) override {}
    void LogEvent(std::string_view, const Parameters&) override {}
    std::string UserId() override { return Uid; }
};

// The shipped checksum constants; the expected sums were worked out apart from the game.
class Contribution : public TestRuntime {
protected:
    Contribution()
    {
        settings = &engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
        settings->SetInstance(settings);
        settings->urlTranslationServer = "https://translate.example.org";
        // The expected checksums hold for exactly these four values. Changing one means working
        // out the sums in the tests again.
        settings->checksumWord = "Wanderer";
        settings->checksumStart = 7;
        settings->checksumMask = 0x5B;
        settings->checksumAlphabet = "Q7wE2rT9yU4iO1pA8sD3fG6hJ5kL0zX_cVbNmMnBvCxZlKjHgFdSaPoIue";
        settings->languages = {{"en", "", false}, {"de", "", true}};
        engine::Localization::Load({{"key", "en", "de"}});
        engine::Localization::SetCurrentLanguage("de");
        game::Analytics::Init(std::make_unique<FixedId>());
    }
    ~Contribution() override
    {
        // The runtime with its scene goes before the static state, which would otherwise carry
        // over into the next test.
        runtime.reset();
        game::Analytics::Reset();
        game::GameSettings::Reset();
        game::LanguageFlag::Reset();
    }

    // The city gets its name through the scene object it is added to. The question refers to that
    // component, so it is valid as long as the runtime's scene.
    game::Question QuestionOf(const std::string& city, int index)
    {
        auto& object = engine::SceneObject::Create(city);
        game::Question question;
        question.city = &object.AddComponent<game::City>();
        question.indexInList = index;
        return question;
    }

    game::GameSettings* settings = nullptr;
};

TEST_F(Contribution, TheAddressEncodesEachValueAndItsChecksumIsOverTheRawOnes)
{
    struct Case {
        const char* city;
        int index;
        const char* checksum;
        const char* encodedCity;
    };
    // The key joins id, city and index without separators: the first case ends in "Cairo10". In
    // the address the city is percent-encoded byte by byte in UTF-8, so a space becomes %20 and
    // the two bytes of "ã" become %C3%A3, while the checksum still takes the plain name.
    const Case cases[] = {
        {"Cairo", 10, "XcIr5d", "Cairo"},
        {"Buenos Aires", 0, "fSAD3V", "Buenos%20Aires"},
        {"A&B", 3, "pSNvLP", "A%26B"},
        {"São Paulo", 7, "xwXTHM", "S%C3%A3o%20Paulo"},
        // One code point beyond the first plane is two UTF-16 units.
        {"\U0001D538x", 1, "wBBXFC", "%F0%9D%94%B8x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mirovane::CalculateChecksum(std::string(Uid) + c.city + std::to_string(c.index)), c.checksum) << c.city;
        // Recording starts afresh for each case, so the single entry is the link of this case.
        engine::LinkOpener::Reset();
        engine::LinkOpener::Record();
        EXPECT_TRUE(Mirovane::OpenURL(QuestionOf(c.city, c.index))) << c.city;
        ASSERT_EQ(engine::LinkOpener::Recorded().size(), 1u) << c.city;
        EXPECT_EQ(engine::LinkOpener::Recorded()[0], std::string("https://translate.example.org/translate/translate.php?uid=") +
                Uid + "&ch=" + c.checksum + "&city=" + c.encodedCity + "&idx=" + std::to_string(c.index) + "&lan=de");
    }
}

// 100,000 units take the sums past 32 bits: they wrap, and no remainder is negative.
TEST_F(Contribution, ChecksumsOfEmptyAndLongKeys)
{
    // An empty key is valid and still gives six characters.
    EXPECT_EQ(Mirovane::CalculateChecksum(""), "IaVBjy");
    EXPECT_EQ(Mirovane::CalculateChecksum(std::string(100000, 'x')), "xvBSGn");
}

TEST_F(Contribution, AnAddressTheOpenerRefusesOrNoServerIsLoggedAndPlayGoesOn)
{
    engine::Log::Capture log;
    // Three refusals follow: a scheme other than https, no server, and no alphabet for the
    // checksum. Each returns false and logs one line, which makes the three lines counted at the
    // end.
    settings->urlTranslationServer = "ftp://translate.example.org";
    EXPECT_FALSE(Mirovane::OpenURL(QuestionOf("Cairo", 1)));
    settings->urlTranslationServer.clear();
    EXPECT_FALSE(Mirovane::OpenURL(QuestionOf("Cairo", 1)));
    settings->checksumAlphabet.clear();
    // The good address is put back so that the empty alphabet is the sole reason for the third
    // refusal.
    settings->urlTranslationServer = "https://translate.example.org";
    EXPECT_FALSE(Mirovane::OpenURL(QuestionOf("Cairo", 1)));
    EXPECT_TRUE(engine::LinkOpener::Recorded().empty());
    EXPECT_EQ(log.Lines().size(), 3u);
}

// The anonymous id is the installation's own and never the device id, part of which keys old saves.
TEST(AnalyticsUserId, TheLocalServiceKeepsItsOwnIdPerInstallation)
{
    RuntimeSetUp setUp(std::filesystem::temp_directory_path() / "globetrail-test-analytics-user-id");
    // The executor runs each job on the spot, so nothing is left pending when this temporary
    // service is gone.
    const std::string first = game::LocalAnalyticsService(game::LocalAnalyticsService::Executor([](auto job) { job(); })).UserId();
    EXPECT_EQ(first.size(), 32u);
    // A second service object shares nothing with the first but the data directory, so an equal id
    // must have come from the stored file.
    const std::string again = game::LocalAnalyticsService(game::LocalAnalyticsService::Executor([](auto job) { job(); })).UserId();
    EXPECT_EQ(again, first);
    EXPECT_NE(first, engine::Device::UniqueIdentifier());
    EXPECT_TRUE(engine::FileSystem::ReadAllText(engine::FileSystem::DataPath(game::LocalAnalyticsService::UserIdFileName)));
}

} // namespace
