/*
 * Checks the question sheets, in English and in each listed language, against the sheets of
 * cities, countries, currencies and credits and against the pictures they name. The helpers read a
 * sheet into plain rows, cut it down to the rows that count and work out the picture and credit of
 * a row. SetUpTestSuite fills static tables once for the suite; each test then walks cities and
 * opens the sheet that ResourceName derives from the city's name. The tables must be filled before
 * a test runs, since an empty city list would leave most loops with nothing to check.
 */
#include "TestRuntime.h"

#include "core/SheetReader.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// Positions of the cells in a question row. OPTION1 is 6 and four options follow one another from
// there, so the last option sits in cell 9 and a full row has at least 10 cells.
enum Column { TOPIC, GEOPOS, TAGS, QUESTION, ABOUT, IMAGE, OPTION1 };

// A sheet that cannot be opened gives an empty list and no failure of its own, so callers notice
// it by the row count. With withHeader the row that is current right after opening is copied
// before the first ReadRow, which makes the header rows[0].
std::vector<Row> Rows(std::string_view path, bool withHeader = false)
{
    std::vector<Row> rows;
    auto reader = game::SheetReader::Open(path);
    if (!reader)
        return rows;
    if (withHeader)
        rows.push_back(reader->CopyRow());
    while (reader->ReadRow())
        rows.push_back(reader->CopyRow());
    return rows;
}

// Reading past the end of a short row gives an empty string, so a missing cell and an empty one
// look the same to the tests.
std::string Cell(const Row& row, size_t column)
{
    return column < row.size() ? row[column] : std::string();
}

// The rows the game turns into questions, by the loader's row tests.
std::vector<Row> Usable(const std::vector<Row>& rows)
{
    std::vector<Row> usable;
    for (const Row& row : rows) {
        if (row.size() < 2)
            continue;
        if (Cell(row, TAGS) == "TODO")
            break;
        // The minimum of 10 cells is what lets callers take the four options from OPTION1 on by
        // iterator without checking the length again.
        if (Cell(row, TAGS) == "SKIP" || row.size() < 10 || Cell(row, GEOPOS).find("Dont use.") != std::string::npos ||
            Cell(row, IMAGE).empty())
            continue;
        usable.push_back(row);
    }
    return usable;
}

// The list starts with one empty piece, so pieces[0] exists even for empty text. Neighbouring
// separators give empty pieces: "a::b" becomes "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back().push_back(c);
    }
    return pieces;
}

struct Picture {
    std::string path;
    std::string credit;
};

// The IMAGE cell as the loader reads it: the picture's path and the credit piece.
Picture PictureOf(const std::string& cell, const std::string& sheet)
{
    auto pieces = Split(cell, ':');
    // The prefix is dropped only when something follows it; a cell of just "POLY" is taken as a
    // file name, and erasing it would leave no piece to read. In the sheet Rome, "POLY:a:b" gives
    // the path images/Rome/a and the credit b.
    if (pieces.size() > 1 && (pieces[0] == "POLY" || pieces[0] == "GREY"))
        pieces.erase(pieces.begin());
    const std::string& file = pieces[0];
    const std::string credit = pieces.size() > 1 ? pieces[1] : "";
    if (file.find("lgflags") != std::string::npos)
        return {"flags/" + file, credit};
    // The first three characters are cut, which fits a cell that begins with "../": "../shared/x"
    // becomes images/shared/x, outside the sheet's own folder.
    if (file.find("../") != std::string::npos)
        return {"images/" + file.substr(3), credit};
    return {"images/" + sheet + "/" + file, credit};
}

// Dots are dropped and spaces become underscores, so "St. Louis" is looked up as "St_Louis".
std::string ResourceName(std::string name)
{
    std::string out;
    for (char c : name)
        if (c != '.')
            out.push_back(c == ' ' ? '_' : c);
    return out;
}

// The credits sheet by its reading rules: no header, "TODO" ends it, the first of a key holds.
std::vector<std::pair<std::string, std::string>> Credits()
{
    // A list of pairs keeps the sheet's order and its repeated keys, and LookupCredit relies on
    // that order to let the first match win.
    std::vector<std::pair<std::string, std::string>> credits;
    for (const Row& row : Rows("credits", true)) {
        if (Cell(row, 0) == "TODO")
            break;
        // An empty key must stay out: the substring search in LookupCredit would find it in every
        // name.
        if (row.size() >= 2 && !row[0].empty())
            credits.emplace_back(row[0], row[1]);
    }
    return credits;
}

// An exact key with a credit wins wherever it stands in the list. Otherwise the first key
// contained in the name decides, and its credit is returned even if that is empty.
std::string LookupCredit(const std::vector<std::pair<std::string, std::string>>& credits, const std::string& name)
{
    for (const auto& [key, credit] : credits)
        if (key == name && !credit.empty())
            return credit;
    for (const auto& [key, credit] : credits)
        if (name.find(key) != std::string::npos)
            return credit;
    return "";
}

// The shipped question sheets beside the world's sheets, loaded once.
class QuestionContent : public TestRuntime {
protected:
    static void SetUpTestSuite()
    {
        // The capture spans all the loading below, and each line logged meanwhile becomes a
        // failure.
        engine::Log::Capture log;
        for (const Row& row : Rows("data/cities"))
            cities.push_back(row);
        const auto header = Rows("data/translation", true).at(0);
        // Languages start at the third header cell, so a header of four cells gives two. The
        // header needs at least two cells for this range to be valid, and at(0) throws if the
        // sheet gave no row.
        languages.assign(header.begin() + 2, header.end());
        // Two maps form a chain from a country's key to its currency's key and on to the
        // currency's name. A repeated key takes the value of its last row.
        for (const Row& row : Rows("countries"))
            currencyOfCountry[Cell(row, 1)] = Cell(row, 16);
        for (const Row& row : Rows("currencies"))
            currencyName[Cell(row, 0)] = Cell(row, 1);
        for (const auto& line : log.Lines())
            ADD_FAILURE() << line.text;
    }

    static inline std::vector<Row> cities;
    static inline std::vector<std::string> languages;
    static inline std::map<std::string, std::string> currencyOfCountry, currencyName;
};

} // namespace

TEST_F(QuestionContent, EveryCitysSheetsHaveItsRoundsInEveryLanguage)
{
    ASSERT_GT(cities.size(), 300u);
    ASSERT_FALSE(languages.empty()) << "data/translation names no language besides English";
    for (const Row& city : cities) {
        const std::string sheet = ResourceName(city[0]);
        engine::Log::Capture log;
        const auto english = Rows("questions/" + sheet);
        const auto usable = Usable(english);
        EXPECT_GE(usable.size(), 10u) << sheet;
        EXPECT_LE(usable.size(), 24u) << sheet << ": more than four rounds";
        // Whole division drops an unfinished round: 10 usable rows are 2 rounds, and 24 are still
        // 4. The city's fifth cell must hold that number as text.
        EXPECT_EQ(Cell(city, 4), std::to_string(usable.size() / 5)) << sheet << ": rounds of data/cities";
        for (const std::string& language : languages) {
            const auto translated = Rows("questions/" + language + "/" + sheet);
            // Equal lengths are asserted first because the loop below uses the English row index
            // on the translated rows.
            ASSERT_EQ(translated.size(), english.size()) << language << "/" << sheet;
            for (size_t i = 0; i < english.size(); ++i)
                for (const size_t column : {TOPIC, GEOPOS, TAGS, IMAGE})
                    EXPECT_EQ(Cell(translated[i], column), Cell(english[i], column))
                        << language << "/" << sheet << " row " << i + 1 << " column " << column;
            for (const Row& row : Usable(translated)) {
                // A repeated option makes the set smaller than four, and an empty one is caught by
                // the count below.
                const std::set<std::string> options(row.begin() + OPTION1, row.begin() + OPTION1 + 4);
                EXPECT_EQ(options.size(), 4u) << language << "/" << sheet << ": " << Cell(row, QUESTION);
                EXPECT_EQ(options.count(""), 0u) << language << "/" << sheet << ": " << Cell(row, QUESTION);
            }
        }
        for (const auto& line : log.Lines())
            ADD_FAILURE() << sheet << ": " << line.text;
    }
}

TEST_F(QuestionContent, PostcardQuestionsExist)
{
    // The numbers are zero-based positions among the usable rows, so 10 for Cairo needs at least
    // 11 of them. Even 0 demands a sheet with one usable row.
    const std::map<std::string, size_t> postcards = {{"Cairo", 10}, {"Delhi", 0}, {"Buenos Aires", 0}, {"Rome", 8},
        {"Moscow", 1}, {"Nairobi", 0}, {"Sydney", 5}, {"Honolulu", 1}, {"Dubai", 0}, {"Barcelona", 6}};
    for (const auto& [city, index] : postcards) {
        EXPECT_TRUE(std::any_of(cities.begin(), cities.end(), [&](const Row& row) { return row[0] == city; }))
            << city << " is no city of data/cities";
        EXPECT_GT(Usable(Rows("questions/" + ResourceName(city))).size(), index) << city;
        for (const std::string& language : languages)
            EXPECT_GT(Usable(Rows("questions/" + language + "/" + ResourceName(city))).size(), index)
                << language << "/" << city;
    }
}

TEST_F(QuestionContent, EveryQuestionHasItsPictureAndCredit)
{
    const auto credits = Credits();
    ASSERT_FALSE(credits.empty());
    std::set<std::string> checked;
    for (const Row& city : cities) {
        const std::string sheet = ResourceName(city[0]);
        for (const Row& row : Usable(Rows("questions/" + sheet))) {
            const Picture picture = PictureOf(Cell(row, IMAGE), sheet);
            // A picture used by several rows is checked once, with the credit piece of the first
            // row that names it.
            if (!checked.insert(picture.path).second)
                continue;
            engine::Log::Capture log;
            EXPECT_TRUE(engine::Texture::Find(picture.path)) << sheet << ": " << picture.path;
            // One source is enough: a credit in the cell itself or one found in the credits sheet.
            EXPECT_FALSE(picture.credit.empty() && LookupCredit(credits, picture.path).empty()) << picture.path;
        }
    }
    for (const char* placeholder : {"images/missing", "images/work_in_progress"}) {
        EXPECT_TRUE(engine::Texture::Find(placeholder)) << placeholder;
        EXPECT_FALSE(LookupCredit(credits, placeholder).empty()) << placeholder;
    }
}

TEST_F(QuestionContent, FactsAgreeWithTheWorldSheets)
{
    std::map<std::string, std::string> countryOfCity;
    for (const Row& city : cities)
        countryOfCity[city[0]] = Cell(city, 7);
    int countries = 0, currencies = 0;
    for (const Row& city : cities) {
        const std::string sheet = ResourceName(city[0]);
        for (const Row& row : Usable(Rows("questions/" + sheet))) {
            const std::string kind = Cell(row, TAGS), right = Cell(row, OPTION1);
            if (kind == "country" || kind == "flag") {
                ++countries;
                EXPECT_EQ(right, Cell(city, 7)) << sheet << ": " << Cell(row, QUESTION);
            } else if (kind == "city") {
                EXPECT_EQ(right, city[0]) << sheet << ": " << Cell(row, QUESTION);
                EXPECT_NE(Cell(row, QUESTION).find(Cell(city, 7)), std::string::npos) << sheet;
                // The wrong options must be cities of other countries, or the question would have
                // two right answers. A name that data/cities lacks maps to an empty country and so
                // differs from any named one.
                for (size_t wrong = OPTION1 + 1; wrong < OPTION1 + 4; ++wrong)
                    EXPECT_NE(countryOfCity[Cell(row, wrong)], Cell(city, 7)) << sheet << ": " << Cell(row, wrong);
            } else if (kind == "currency") {
                ++currencies;
                // A break anywhere in the chain from country to currency name yields an empty
                // string, which cannot match a filled answer.
                EXPECT_EQ(right, currencyName[currencyOfCountry[Cell(city, 2)]]) << sheet << ": " << Cell(row, QUESTION);
            }
        }
    }
    // These floors keep the test from passing because few or no rows carry the tags it looks for.
    EXPECT_GT(countries, 300);
    EXPECT_GT(currencies, 300);
}
