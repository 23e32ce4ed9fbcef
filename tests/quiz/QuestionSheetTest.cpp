/*
 * Tests how QuestionSheet reads a sheet into questions and how the sheets, their cursor and their
 * pictures behave afterwards. LoadSheet picks the file by name and language, falls back where it
 * is missing, and keeps the result in a static cache from which later calls are served.
 * GetNextQuestionInSheet steps the cursor of the cached sheet, and a language change empties the
 * cache. Pictures go through LoadImage, which may reuse one static texture, or LoadThumbnail,
 * which does not. As cache, settings, hooks and last image are all static, the fixture resets them
 * after each test.
 */
#include "quiz/QuestionSheet.h"
#include "quiz/QuizComponents.h"

#include "TestRuntime.h"

#include "core/AppState.h"
#include "core/GameSettings.h"
#include "core/LanguageFlag.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/QuestionSheetHooks.h"

#include "core/Hook.h"
#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

#include <optional>
#include <string>

using namespace game;
using engine::LogLevel;
using engine::SceneObject;
using Blur = Question::BlurMode;
using Gps = Question::GpsMode;

namespace {

// Starts with one city, St. Gallen, and no settings object. That absence matters, because the
// loader considers the language only when settings exist; tests that need a language call
// UseLanguage.
class QuestionSheetTest : public TestRuntime {
protected:
    QuestionSheetTest()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/quiz/sheets");
        engine::Localization::Load({{"key", "en", "de", "fr"}, {"yes", "yes", "ja", "oui"}});
        auto& object = SceneObject::Create("St. Gallen");
        object.SetActive(false);
        city = &object.AddComponent<City>();
        // Questions without a position of their own take this one.
        city->geopos = GeoPos(47.4f, 9.4f);
    }
    ~QuestionSheetTest() override
    {
        // As long as the runtime lives, its objects may use the static state, so it ends before
        // the resets.
        runtime.reset();
        QuestionSheet::Reset();
        GameSettings::Reset();
        CityController::Reset();
        LanguageFlag::Reset();
        engine::Button::Reset();
        AppState::Reset();
        Hook<QuestionSheetHooks>::Reset();
    }

    static void UseLanguage(std::string_view lan)
    {
        // Settings are made on the first call and reused later. Once made they stay until the test
        // ends, so a test cannot go back to the state without them.
        if (!GameSettings::Instance())
            SceneObject::Create("Settings").AddComponent<GameSettings>();
        engine::Localization::SetCurrentLanguage(lan);
    }

    // Belongs to the scene; the fixture just points at it.
    City* city = nullptr;
};

// Expected values for one row that survives reading. In credits, nullopt means that the question
// has no credit entry at all, which the comparison tells apart from any string.
struct RowCase {
    int indexInCSV;
    std::string question;
    std::string image;
    Blur blur;
    std::optional<std::string> credits;
    int order;
    int unesco;
    Gps gps;
    size_t options;
};

TEST_F(QuestionSheetTest, RowsFollowTheRowTestsAndKeepTheirRowNumbers)
{
    // Set before loading, because the sheet's cursor is worked out from the city's round and
    // progress.
    city->progressInRound = 3;
    city->currentRound = 1;
    engine::Log::Capture log;
    const QuestionSheet& sheet = QuestionSheet::LoadSheet("St. Gallen", city, "");

    // Rows 2 (SKIP), 3 ("Dont use."), 5 (one cell), 6 (no picture) and 8 (nine cells) are skipped but
    // counted; nothing after the TODO row is read.
    const RowCase cases[] = {
        {1, "Say \"hi\"?", "images/St_Gallen/a.jpg", Blur::POLY, "", 2, 268, Gps::POINT, 4},
        {4, "Q4", "images/St_Gallen/b.jpg", Blur::GREYSCALE, "Photo B", 5, 0, Gps::RANDOM, 2},
        // Unmarked rows follow the last mark in file order (OrderX3), not the highest.
        {7, "Q7", "images/St_Gallen/c.jpg", Blur::NONE, "Credit C", 4, 0, Gps::FREE, 4},
        {9, "Q9", "images/shared/map.png", Blur::NONE, std::nullopt, 3, 12, Gps::UNDEFINED, 4},
        {10, "Q10", "flags/fr-lgflags.png", Blur::NONE, std::nullopt, 4, 0, Gps::UNDEFINED, 4},
    };
    // The last row read is 17, and five of the 17 are skipped, which leaves 12. It is an ASSERT
    // because the loop below indexes the list.
    ASSERT_EQ(sheet.listQuestions.size(), 12u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RowCase& c = cases[i];
        const Question& q = sheet.listQuestions[i];
        SCOPED_TRACE(c.question);
        EXPECT_EQ(q.indexInCSV, c.indexInCSV);
        // The two indices part at the first skipped row: indexInList has no gaps, while indexInCSV
        // keeps the row's place in the file. Q7 is row 7 but third in the list, at 2.
        EXPECT_EQ(q.indexInList, int(i));
        EXPECT_EQ(q.question, c.question);
        EXPECT_EQ(q.image, c.image);
        EXPECT_EQ(q.blurMode, c.blur);
        EXPECT_EQ(q.imageCredits, c.credits);
        EXPECT_EQ(q.order, c.order);
        EXPECT_EQ(q.unesco_id, c.unesco);
        EXPECT_EQ(q.gpsMode, c.gps);
        EXPECT_EQ(q.options.size(), c.options);
        EXPECT_EQ(q.city, city);
        EXPECT_EQ(q.round, 1);
        EXPECT_EQ(q.requirementLevel, -1);
    }
    const Question& first = sheet.listQuestions[0];
    EXPECT_EQ(first.answer, "About \"1\"");
    EXPECT_EQ(first.options, (std::vector<std::string> {"A1", "B1", "C1", "D1"}));
    EXPECT_NEAR(first.geopos.lattitude, 47.42f, 1e-4f);
    EXPECT_NEAR(first.geopos.longitude, 9.37f, 1e-4f);
    EXPECT_EQ(sheet.listQuestions[1].geopos, city->geopos);
    EXPECT_EQ(sheet.listQuestions.back().indexInCSV, 17);
    EXPECT_EQ(sheet.listQuestions.back().question, "Q17");

    EXPECT_EQ(sheet.name, "St. Gallen");
    // Rounds hold five questions, and only full ones count: 12 questions give two rounds, with two
    // questions left over.
    EXPECT_EQ(sheet.numRounds, 2);
    // One round of five already played plus a progress of 3.
    EXPECT_EQ(sheet.nextQuestionIdx, 8);
    // Loading also writes the counts back to the city it was given.
    EXPECT_EQ(city->numValidQuestionsInCSV, 12);
    EXPECT_EQ(city->numRoundsAvailable, 2);
    // Skipped rows are part of the format and are not reported.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(QuestionSheetTest, TopicFilterNamesTheSheetButPicturesFollowTheSheetName)
{
    const QuestionSheet& sheet = QuestionSheet::LoadSheet("npc_questions", nullptr, "Ada");
    EXPECT_EQ(sheet.name, "Ada");
    ASSERT_EQ(sheet.listQuestions.size(), 2u);
    EXPECT_EQ(sheet.listQuestions[1].question, "Ada two");
    EXPECT_EQ(sheet.listQuestions[1].indexInCSV, 3);
    EXPECT_EQ(sheet.listQuestions[1].image, "images/npc_questions/a.jpg");
    // The filtered sheet is cached under the topic, so the same call finds it again, while a
    // search for the file's name finds nothing.
    EXPECT_EQ(&QuestionSheet::LoadSheet("npc_questions", nullptr, "Ada"), &sheet);
    EXPECT_EQ(QuestionSheet::FindQuestionSheet("npc_questions"), nullptr);
}

TEST_F(QuestionSheetTest, LanguageFallsBackToEnglishAndThenToTheDummySheet)
{
    struct Case {
        bool settings; // without the settings object the language is never looked at
        const char* lan;
        const char* name;
        const char* firstQuestion;
        const char* error;
    };
    // The case without settings has to come first, since UseLanguage creates them for the rest of
    // the test. English sheets lie directly under questions, other languages in a folder of their
    // own, and blanks in a name become underscores in the path.
    const Case cases[] = {
        {false, "de", "St. Gallen", "Say \"hi\"?", nullptr},
        {true, "en", "St. Gallen", "Say \"hi\"?", nullptr},
        {true, "de", "St. Gallen", "Frage eins", nullptr},
        {true, "de", "Lonely", "Only English", "Question sheet 'questions/de/Lonely' not found. Using English."},
        {true, "en", "Nowhere Town", "Nowhere Town is not yet implemented. Please just answer 'A'.",
            "Question sheet 'questions/Nowhere_Town' is missing; the city asks the stand-in question"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lan) + " " + c.name);
        // Without this, a name loaded by an earlier case would be served from the cache in that
        // case's language.
        QuestionSheet::Reset();
        if (c.settings)
            UseLanguage(c.lan);
        else
            engine::Localization::SetCurrentLanguage(c.lan);
        engine::Log::Capture log;
        const QuestionSheet& sheet = QuestionSheet::LoadSheet(c.name, nullptr, "");
        ASSERT_FALSE(sheet.listQuestions.empty());
        EXPECT_EQ(sheet.listQuestions[0].question, c.firstQuestion);
        // A fallback reports exactly one error; a sheet found where it was expected reports
        // nothing.
        if (c.error) {
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(QuestionSheetTest, DummySheetKeepsTheCityCounts)
{
    city->numRoundsAvailable = 3;
    city->numValidQuestionsInCSV = 15;
    const QuestionSheet& sheet = QuestionSheet::LoadSheet("Nowhere", city, "");
    ASSERT_EQ(sheet.listQuestions.size(), 1u);
    const Question& q = sheet.listQuestions[0];
    EXPECT_EQ(q.answer, "'A' was indeed the right answer!");
    EXPECT_EQ(q.image, "images/work_in_progress");
    EXPECT_EQ(q.options, (std::vector<std::string> {"A", "B", "C", "D"}));
    EXPECT_EQ(q.round, 0);
    EXPECT_EQ(q.gpsMode, Gps::POINT);
    EXPECT_EQ(q.geopos, city->geopos);
    EXPECT_EQ(sheet.numRounds, 0);
    EXPECT_EQ(city->numRoundsAvailable, 3);
    EXPECT_EQ(city->numValidQuestionsInCSV, 15);
    EXPECT_EQ(QuestionSheet::FindQuestionSheet("Nowhere"), &sheet);
}

TEST_F(QuestionSheetTest, SheetWithoutMarksGivesOrderOne)
{
    UseLanguage("de");
    const QuestionSheet& sheet = QuestionSheet::LoadSheet("St. Gallen", nullptr, "");
    ASSERT_EQ(sheet.listQuestions.size(), 2u);
    // Unmarked rows take the order of the last mark before them; with no mark in the sheet there
    // is nothing to take over, and they get 1.
    EXPECT_EQ(sheet.listQuestions[0].order, 1);
    EXPECT_EQ(sheet.listQuestions[1].order, 1);
}

TEST_F(QuestionSheetTest, NextQuestionWrapsTheCursor)
{
    QuestionSheet& sheet = QuestionSheet::LoadSheet("St. Gallen", nullptr, "");
    struct Case {
        int cursor;
        const char* question;
        int after;
    };
    // The sheet has 12 questions, so 11 is the last and the cursor returns to 0. A cursor outside
    // the list starts over instead of being wrapped: -5 gives question 0, not 7. In each case the
    // cursor ends one past the question handed out.
    const Case cases[] = {{11, "Q17", 0}, {0, "Say \"hi\"?", 1}, {12, "Say \"hi\"?", 1}, {-5, "Say \"hi\"?", 1}};
    for (const Case& c : cases) {
        sheet.nextQuestionIdx = c.cursor;
        const Question* q = sheet.GetNextQuestionInSheet();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->question, c.question);
        EXPECT_EQ(sheet.nextQuestionIdx, c.after);
    }
    // A copy steps the cached sheet of its name.
    QuestionSheet copy = sheet;
    // The last case left the cached cursor at 1. The copy's call returns the cached sheet's own
    // question 1 and moves that cursor to 2, because the sheet is looked up by name.
    EXPECT_EQ(copy.GetNextQuestionInSheet(), &sheet.listQuestions[1]);
    EXPECT_EQ(sheet.nextQuestionIdx, 2);
}

TEST_F(QuestionSheetTest, NextQuestionOfAnEmptyOrUncachedSheetIsNone)
{
    engine::Log::Capture log;
    QuestionSheet& empty = QuestionSheet::LoadSheet("Empty", nullptr, "");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(empty.numRounds, 0);
    EXPECT_EQ(empty.GetNextQuestionInSheet(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Question sheet named 'Empty' is empty."));
    // This sheet has a question but was never cached, so the lookup by its name finds nothing to
    // step.
    QuestionSheet loose;
    loose.name = "Loose";
    loose.listQuestions.emplace_back();
    EXPECT_EQ(loose.GetNextQuestionInSheet(), nullptr);
    EXPECT_EQ(QuestionSheet::GetNumQuestionsInSheet("Loose"), 0);
}

TEST_F(QuestionSheetTest, LanguageSwitchForgetsSheetsButHeldOnesStayValid)
{
    // The hook used below is null until it has been registered.
    RegisterQuizComponents();
    CityController::listCities.push_back(city);
    QuestionSheet& held = QuestionSheet::LoadSheet("St. Gallen", city, "");
    // A plain pointer to the cached sheet, which the language change must set to null so that the
    // city loads the new sheet instead of asking from the old one.
    city->sheet = &held;
    EXPECT_EQ(QuestionSheet::GetNumQuestionsInSheet("St. Gallen"), 12);

    // The city's round restart moves the cursor through the world's face.
    Hook<QuestionSheetHooks>::Get()->ContinueAt(held, 7);
    EXPECT_EQ(held.nextQuestionIdx, 7);

    // The language flag's press re-translates the sheets.
    UseLanguage("en");
    // With two languages listed, one press moves from English to German.
    GameSettings::Instance()->languages = {{"en", "", false}, {"de", "", false}};
    SceneObject& flag = SceneObject::Create("Flag");
    flag.AddComponent<engine::Widget>();
    auto& button = flag.AddComponent<engine::Button>();
    // The click handler is named by a string, so it can be registered before LanguageFlag, which
    // answers it, is on the object.
    button.onClick.AddMessage(engine::Handle<SceneObject>(&flag), "OnFlag");
    flag.AddComponent<LanguageFlag>();
    button.Click();
    ASSERT_EQ(engine::Localization::CurrentLanguage(), "de");
    EXPECT_EQ(city->sheet, nullptr);
    EXPECT_EQ(QuestionSheet::FindQuestionSheet("St. Gallen"), nullptr);
    EXPECT_EQ(QuestionSheet::GetNumQuestionsInSheet("St. Gallen"), 0);
    // Forgetting a sheet takes it out of the lookup but does not destroy it, so a question page
    // that still holds a reference can finish with it.
    EXPECT_EQ(held.listQuestions.size(), 12u);

    QuestionSheet& reloaded = QuestionSheet::LoadSheet("St. Gallen", city, "");
    // The addresses are sure to differ because the old sheet is still alive.
    EXPECT_NE(&reloaded, &held);
    EXPECT_EQ(reloaded.listQuestions[0].question, "Frage eins");
}

TEST_F(QuestionSheetTest, PicturesComeFromTexturesRawBytesOrThePlaceholder)
{
    using engine::Texture;
    engine::Log::Capture log;
    // A path that names a texture returns that texture and leaves lastLoadedImage alone; the paths
    // below are decoded from raw bytes into it.
    const auto texture = QuestionSheet::LoadImage("images/St_Gallen/tex");
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture, Texture::Find("images/St_Gallen/tex"));
    EXPECT_EQ(QuestionSheet::lastLoadedImage, nullptr);

    const auto raw = QuestionSheet::LoadImage("images/St_Gallen/raw.jpg");
    EXPECT_EQ(raw, QuestionSheet::lastLoadedImage);
    EXPECT_EQ(raw->Width(), 3);
    EXPECT_EQ(raw->Height(), 2);
    EXPECT_EQ(raw->Pixels().At(0, 0).r, 255);
    // The next decode overwrites the shared texture.
    EXPECT_EQ(QuestionSheet::LoadImage("images/St_Gallen/other.jpg"), raw);
    // The same pointer now shows the other picture, 5 wide instead of 3. Whoever needs a decoded
    // picture beyond the next LoadImage has to use a copy.
    EXPECT_EQ(raw->Width(), 5);
    EXPECT_TRUE(log.Lines().empty());

    for (const char* bad : {"images/St_Gallen/none.jpg", "images/St_Gallen/broken.jpg"}) {
        SCOPED_TRACE(bad);
        const auto placeholder = QuestionSheet::LoadImage(bad);
        EXPECT_EQ(placeholder, Texture::Missing());
        // The placeholder also becomes the last loaded image, which sets up the check after the
        // loop.
        EXPECT_EQ(QuestionSheet::lastLoadedImage, placeholder);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("ERROR IMAGE NOT FOUND: city=, image=") + bad));
    }

    // Decoding never lands in the shared placeholder.
    const auto afterMissing = QuestionSheet::LoadImage("images/St_Gallen/raw.jpg");
    // The last image is the placeholder at this point, so the decoder has to make a new texture
    // rather than reuse it; otherwise the placeholder would shrink from 8 to 3 wide for all its
    // users.
    EXPECT_NE(afterMissing, Texture::Missing());
    EXPECT_EQ(Texture::Missing()->Width(), 8);
    EXPECT_EQ(afterMissing->Width(), 3);

    Question q;
    q.image = "images/St_Gallen/other.jpg";
    const auto thumbnail = QuestionSheet::LoadThumbnail(q);
    // The thumbnail has a texture of its own, so the picture on show keeps its width of 3 while
    // the thumbnail is 5 wide.
    EXPECT_NE(thumbnail, afterMissing);
    EXPECT_EQ(afterMissing->Width(), 3);
    EXPECT_EQ(thumbnail->Width(), 5);
}

TEST(QuestionWords, CountsPiecesBetweenSingleBlanks)
{
    // Blanks at the ends and runs of blanks add no words, so this question counts 3.
    Question q;
    q.question = "  Where   is it? ";
    q.answer = "";
    q.options = {"Here", "over there"};
    // 3 + 1 (empty answer) + 1 + 2.
    EXPECT_EQ(q.CountWords(), 7);
    QuestionSheet sheet;
    sheet.listQuestions = {q, q};
    // The sheet adds up its questions, here twice 7.
    EXPECT_EQ(sheet.CountWords(), 14);
}

} // namespace
