#include "core/SheetReader.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

using namespace game;
using Rows = std::vector<std::vector<std::string>>;

namespace {

Rows ReadAll(std::string bytes)
{
    SheetReader reader(std::move(bytes));
    Rows rows;
    while (reader.ReadRow())
        rows.push_back(reader.CopyRow());
    return rows;
}

struct DialectCase {
    const char* what;
    std::string bytes;
    Rows rows;
};

} // namespace

TEST(SheetReader, ReadsTheDialect)
{
    const DialectCase cases[] = {
        {"empty text", "", {}},
        {"quoted comma", "a,\"b,c\",d", {{"a", "b,c", "d"}}},
        {"doubled quote", "\"x\"\"y\"", {{"x\"y"}}},
        {"four quotes are one quote", "\"\"\"\"", {{"\""}}},
        {"empty quoted cell", "\"\",b", {{"", "b"}}},
        {"quote inside a cell is ordinary", "a\"b,c\"", {{"a\"b", "c\""}}},
        {"quote after a blank is ordinary", " \"a,b\"", {{" \"a", "b\""}}},
        {"text after the closing quote joins", "\"ab\"cd,e", {{"abcd", "e"}}},
        {"blanks are kept", " a , b ", {{" a ", " b "}}},
        {"line ends CR, LF, CRLF", "a\rb\nc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"quoted LF", "\"a\nb\",c\nd", {{"a\nb", "c"}, {"d"}}},
        {"quoted CRLF is one LF", "\"a\r\nb\",c\r\nd", {{"a\nb", "c"}, {"d"}}},
        {"quoted CR", "\"a\rb\"", {{"a\nb"}}},
        {"quoted LF CR is two", "\"a\n\rb\"", {{"a\n\nb"}}},
        {"blank line between rows", "a\n\n\r\nb", {{"a"}, {"b"}}},
        {"blank line inside quotes", "\"a\n\n\tb\"", {{"a\n\n\tb"}}},
        {"trailing comma", "a,b,", {{"a", "b", ""}}},
        {"single final line end", "a\n", {{"a"}}},
        {"only control bytes after the last line end", "a\n\t\x01", {{"a"}, {""}}},
        {"control bytes skipped only at a row's start", "\t\x01x,\ty\x01", {{"x", "\ty\x01"}}},
        {"backslash n outside and inside quotes", "a\\nb,\"c\\nd\"", {{"a\nb", "c\nd"}}},
        {"other backslashes stay", "a\\b\\", {{"a\\b\\"}}},
        {"unterminated quote runs to the end", "a,\"b\nc,d\r\ne", {{"a", "b\nc,d\ne"}}},
        {"unterminated quote before a final line end", "\"abc\n", {{"abc"}}},
        {"UTF-8 kept", "caf\xC3\xA9,\xE5\x8C\x97", {{"caf\xC3\xA9", "\xE5\x8C\x97"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.bytes), c.rows) << c.what;
}

TEST(SheetReader, KeepsTheByteOrderMarkInTheFirstCell)
{
    EXPECT_EQ(ReadAll("\xEF\xBB\xBFkey,en\nk,v"), (Rows {{"\xEF\xBB\xBFkey", "en"}, {"k", "v"}}));
    EXPECT_EQ(ReadAll("\xEF\xBB\xBF\"q\""), (Rows {{"\xEF\xBB\xBF\"q\""}})) << "the mark is text, so no quote opens";
}

TEST(SheetReader, CountsLinesInRows)
{
    SheetReader reader("key,en\n\"two\nlines\",x\n\n\nlast");
    std::vector<int> lines;
    while (reader.ReadRow())
        lines.push_back(reader.Line());
    EXPECT_EQ(lines, (std::vector<int> {1, 2, 3}));
}

TEST(SheetReader, CellsBeyondTheRowAreEmpty)
{
    SheetReader reader("a,b");
    ASSERT_TRUE(reader.ReadRow());
    EXPECT_EQ(reader.CellCount(), 2u);
    EXPECT_EQ(reader.Cell(1), "b");
    EXPECT_EQ(reader.Cell(8), "");
}

TEST(SheetReader, StopsAtAnExactMarkerInItsColumn)
{
    for (const char* cell : {"OUT", "TODO"})
        EXPECT_TRUE(SheetReader::IsStopMarker(cell)) << cell;
    for (const char* cell : {"out", "Todo", " OUT", "OUT ", "OUTSIDE", ""})
        EXPECT_FALSE(SheetReader::IsStopMarker(cell)) << cell;

    SheetReader reader("a,OUT\nOUT,b\nc");
    std::vector<std::string> firstCells;
    while (reader.ReadRowBeforeStopMarker(0))
        firstCells.emplace_back(reader.Cell(0));
    EXPECT_EQ(firstCells, (std::vector<std::string> {"a"})) << "a marker in another column does not stop";
    EXPECT_EQ(reader.Line(), 2) << "the marker row is read, nothing below it";
}

namespace {

class SheetOpen : public TestRuntime {
protected:
    SheetOpen()
    {
        std::filesystem::create_directories(dataFolder / "content/data");
        engine::Resources::SetContentRoot(dataFolder / "content");
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dataFolder / "content/data" / name, std::ios::binary) << bytes;
    }
};

} // namespace

TEST_F(SheetOpen, ReadsTheHeaderOfASheetByItsResourcePath)
{
    Write("towns.csv", "\xEF\xBB\xBFname,lat\nOslo,59.9\n");
    auto sheet = SheetReader::Open("data/towns");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->CopyRow(), (std::vector<std::string> {"\xEF\xBB\xBFname", "lat"}));
    EXPECT_EQ(sheet->Line(), 1);
    ASSERT_TRUE(sheet->ReadRow());
    EXPECT_EQ(sheet->Cell(0), "Oslo");
}

TEST_F(SheetOpen, MissingAndEmptySheetsYieldNothingAndSaySo)
{
    Write("blank.csv", "\n\r\n");
    Write("empty.csv", "");
    const std::tuple<const char*, engine::LogLevel, const char*> cases[] = {
        {"data/none", engine::LogLevel::Error, "Sheet 'data/none' is missing"},
        {"data/empty", engine::LogLevel::Error, "Sheet 'data/empty' is empty: it has no header row"},
    };
    for (const auto& [path, level, message] : cases) {
        engine::Log::Capture log;
        EXPECT_FALSE(SheetReader::Open(path)) << path;
        EXPECT_TRUE(log.Contains(level, message)) << path;
    }
    auto blank = SheetReader::Open("data/blank");
    ASSERT_TRUE(blank) << "only control bytes still make one row of an empty cell";
    EXPECT_EQ(blank->CopyRow(), (std::vector<std::string> {""}));
}

TEST_F(SheetOpen, ALastRowCutShortIsAnErrorNamingTheSheet)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"whole.csv", "key,en,de\nhello,Hello,Hallo\n", false},
        {"noend.csv", "key,en,de\nhello,Hello,Hallo", false},
        {"ragged.csv", "key,en,de\nhello,Hello\n", false},
        {"cells.csv", "key,en,de\nhello,Hel", true},
        {"quote.csv", "key,en,de\nhello,\"Hello, wor", true},
    };
    for (const auto& [file, text, cut] : cases) {
        Write(file, text);
        engine::Log::Capture log;
        const std::string path = "data/" + std::string(file).substr(0, std::string(file).size() - 4);
        auto sheet = SheetReader::Open(path);
        ASSERT_TRUE(sheet) << file;
        while (sheet->ReadRow()) {
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Error), cut ? 1 : 0) << file;
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Sheet '" + path + "' is cut short"), cut) << file;
    }
}
