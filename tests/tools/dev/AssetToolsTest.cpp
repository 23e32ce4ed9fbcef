/*
 * Tests three developer tools: a checker that counts the sprite widgets behind each atlas entry,
 * an uploader that posts the first save slot to a server, and the button handler of the graph
 * panel. The atlas tests build a small widget tree in the fixture's constructor and read the
 * checker's result list after each pass. The upload tests start a sequence, step the runtime until
 * it ends, and then compare the requests recorded by a local server with the lines in the log. A
 * log capture has to exist before the call it observes.
 */
#include "FixtureServer.h"
#include "TestRuntime.h"

#include "tools/dev/CheckAtlasUsage.h"
#include "tools/dev/DependencyGraphPanel.h"
#include "tools/dev/FileUploader.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::json;

// Reduces the list to name and count pairs in its own order, so a single comparison covers the
// order, the counts and any extra row.
std::vector<std::pair<std::string, int>> Counts(const std::vector<game::SpriteUsage>& list)
{
    std::vector<std::pair<std::string, int>> counts;
    for (const game::SpriteUsage& usage : list)
        counts.emplace_back(usage.spriteName, usage.count);
    return counts;
}

// An atlas listing c, a and b; under the checker two widgets show a (one of them hidden) and one c.
class AtlasCheckTest : public TestRuntime {
protected:
    AtlasCheckTest()
    {
        auto& object = engine::SceneObject::Create("Panel");
        check = &object.AddComponent<game::CheckAtlasUsage>();
        // The order c, a, b is neither alphabetical nor sorted by count (1, 2, 0), so rows that
        // came out sorted would fail the comparisons.
        check->atlas = engine::Atlas::Parse(R"({"texture": "t", "size": [8, 8], "sprites": {
            "c": {"rect": [0, 0, 1, 1]}, "a": {"rect": [1, 0, 1, 1]}, "b": {"rect": [2, 0, 1, 1]}}})", "abc");
        Show("a", object);
        Show("c", object);
        // Climbing one node from the new sprite reaches "Hidden", so it is the parent that is
        // switched off and not the widget itself.
        Show("a", engine::SceneObject::Create("Hidden", &object.GetNode())).Object().GetNode().Parent()->Object().SetActive(false);
    }

    // Reads check->atlas, so the checker needs its atlas before the first call.
    engine::Sprite& Show(const std::string& name, engine::SceneObject& parent)
    {
        auto& sprite = engine::SceneObject::Create("SPR_" + name, &parent.GetNode()).AddComponent<engine::Sprite>();
        sprite.SetAtlas(check->atlas);
        sprite.SetSprite(name);
        return sprite;
    }

    game::CheckAtlasUsage* check = nullptr;
};

TEST_F(AtlasCheckTest, EachCollectAppendsInTheAtlasOrder)
{
    using Row = std::vector<std::pair<std::string, int>>;
    check->CollectSprites();
    EXPECT_EQ(Counts(check->usageList), (Row {{"c", 1}, {"a", 2}, {"b", 0}}));
    EXPECT_EQ(check->sprites.size(), 3u);
    // Row 1 is a, and it holds the widgets themselves: the hidden one is among the two, as
    // m_includeInactive has not been turned off yet.
    EXPECT_EQ(check->usageList[1].sprites.size(), 2u);

    // Collecting appends, so without this clear the earlier three rows would stay in front. The
    // used pass then adds c and a, and the unused pass adds b behind them, which gives the same
    // list as CollectSprites.
    check->ClearSprites();
    check->CollectSpritesUsed();
    check->CollectUnusedSprites();
    EXPECT_EQ(Counts(check->usageList), (Row {{"c", 1}, {"a", 2}, {"b", 0}}));
    EXPECT_TRUE(check->usageList[2].sprites.empty());

    check->ClearSprites();
    check->m_includeInactive = false;
    check->CollectSpritesUsed();
    // The count of a falls from 2 to 1, and b has no row because the unused pass was not run.
    EXPECT_EQ(Counts(check->usageList), (Row {{"c", 1}, {"a", 1}})) << "the hidden widget left out";
}

// The uploader on an active object with a save of slot 1 in the data folder, and the local server.
class FileUploaderTest : public TestRuntime {
protected:
    // The profile text is a member with an initializer, so it is set before this body writes it to
    // disk. EXPECT is used because the ASSERT macros return from the function and do not compile
    // in a constructor.
    FileUploaderTest()
    {
        uploader = &engine::SceneObject::Create("Uploader").AddComponent<game::FileUploader>();
        EXPECT_TRUE(engine::FileSystem::WriteAllText(engine::FileSystem::DataFolder() / "GameProfile1.txt", profile));
    }

    // Runs the upload to its end; the request's thread takes what real time it needs.
    void Upload()
    {
        const engine::SequenceHandle upload = uploader->StartUpload();
        // The cap turns an upload that never ends into a failed expectation instead of an endless
        // loop. It counts steps, not time.
        for (int frame = 0; frame < 5'000'000 && upload.Running(); ++frame)
            Step();
        EXPECT_FALSE(upload.Running());
    }

    // GoogleTest builds a new fixture for each test, so the record of requests starts empty every
    // time.
    tests::FixtureServer server;
    game::FileUploader* uploader = nullptr;
    const std::string profile = "coins=120\nstars=7\n";
};

TEST_F(FileUploaderTest, UploadNamesAreSixCapitalsOrDigits)
{
    for (int n = 0; n < 50; ++n) {
        const std::string name = game::FileUploader::MakeUploadName();
        // Six characters and the four of ".txt" make 10, as in "7QK2ZD.txt".
        ASSERT_EQ(name.size(), 10u) << name;
        EXPECT_TRUE(name.ends_with(".txt")) << name;
        for (const char c : name.substr(0, 6))
            EXPECT_TRUE(std::isdigit(c) || std::isupper(c)) << name;
    }
}

TEST_F(FileUploaderTest, TheSaveGoesAsAMultipartForm)
{
    server.Script(game::FileUploader::UploadPath, json::array({{{"body", "stored"}}}));
    uploader->uploadAddress = server.Url();
    const engine::Log::Capture log;
    Upload();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Message, "Finished Uploading Screenshot"));
    const auto posts = server.RequestsTo(game::FileUploader::UploadPath);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["method"], "POST");
    std::vector<std::string> fields;
    std::string fileName;
    for (const json& part : posts[0]["parts"]) {
        // A part without a filename is a plain form field and is kept as "name=value"; the part
        // with one carries the save's text.
        if (part["filename"].get<std::string>().empty()) {
            fields.push_back(part["name"].get<std::string>() + "=" + part["content"].get<std::string>());
        } else {
            EXPECT_EQ(part["name"], "file");
            EXPECT_EQ(part["content_type"], "text/plain");
            EXPECT_EQ(part["content"], profile);
            fileName = part["filename"];
        }
    }
    // Sorted so that the order of the form fields does not matter.
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields, (std::vector<std::string> {"action=fileupload", "file=file"}));
    EXPECT_EQ(fileName.size(), 10u);
    EXPECT_TRUE(log.Contains(fileName)) << "the log names the upload";
}

TEST_F(FileUploaderTest, NothingIsSentWithoutAnAllowedAddressOrASave)
{
    struct Case {
        std::string address;
        bool removeSave;
        const char* logged;
    };
    // The first two rows keep the save, so the address alone stops them; the third has a good
    // address and no save. That row must stay last, since the deleted file is not written again.
    const Case cases[] = {
        {"", false, "no upload address"},
        {"http://uploads.example.org", false, "is refused"},
        {server.Url(), true, "no GameProfile1.txt"},
    };
    for (const Case& c : cases) {
        if (c.removeSave)
            engine::FileSystem::Delete(engine::FileSystem::DataFolder() / "GameProfile1.txt");
        uploader->uploadAddress = c.address;
        const engine::Log::Capture log;
        Upload();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.logged)) << c.address;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    // Checked once after the loop, so it covers all three cases together.
    EXPECT_TRUE(server.Record().empty());
}

TEST_F(FileUploaderTest, ServerAndNetworkErrorsAreLoggedAndNotRetried)
{
    server.Script(game::FileUploader::UploadPath, json::array({{{"status", 500}}}));
    uploader->uploadAddress = server.Url();
    {
        const engine::Log::Capture log;
        Upload();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "HTTPError: ")) << "no retry either";
        // One recorded request after a reply of status 500 shows that the upload ended with the
        // first failure.
        EXPECT_EQ(server.RequestsTo(game::FileUploader::UploadPath).size(), 1u);
    }
    // A port nothing listens on: another server's, once it has gone.
    std::string gone;
    {
        const tests::FixtureServer other;
        gone = other.Url();
    }
    uploader->uploadAddress = gone;
    const engine::Log::Capture log;
    Upload();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "NetworkError: "));
}

TEST_F(FileUploaderTest, TheGraphPanelNamesAnUnknownButton)
{
    auto& panel = engine::SceneObject::Create("Graph").AddComponent<game::DependencyGraphPanel>();
    const engine::Log::Capture log;
    panel.OnClick("Btn_CreateGraph");
    // The known button goes first: the same capture runs through both clicks, and the count would
    // no longer be zero after the unknown one.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    panel.OnClick("Btn_Nope");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no button 'Btn_Nope'"));
}

} // namespace
