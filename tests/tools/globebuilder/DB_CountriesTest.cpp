/*
 * Checks the reader of dBASE attribute tables on tables built in memory or written to the test's
 * folder. LoadFromBytes parses bytes and returns the record count, while CreateDataBase reads a
 * file, logs the outcome and keeps the table for later calls. Values keep their fixed width, so
 * lookups by value must include the padding.
 */
#include "MapFixture.h"

#include "engine/base/Log.h"

using engine::LogLevel;
using game::DB_Countries;

namespace {

class AttributeTable : public MapFixture {
protected:
    // The field name_long stands before name on purpose: a search for "name" matches both, and the
    // order decides which is found.
    const std::vector<Field> fields {{"name_long", 'C', 10}, {"name", 'C', 10}, {"pop", 'N', 6}};
};

} // namespace

TEST_F(AttributeTable, KeepsPaddingReadsLatin1AsUtf8AndStopsAValueAtTheEndMarker)
{
    DB_Countries table;
    // The literal is split after \x1A because the c that follows is a hex digit and would become
    // part of the escape. The value still fills its 10 bytes: Ab, the marker and seven letters.
    const std::string bytes = DbfFile(fields,
        {{"Kingdom of", "Lesoth    ", "  1234"}, {"C\xF4te d'Ivo", "Ab\x1A" "cdefghi", "    42"}});
    ASSERT_EQ(table.LoadFromBytes(bytes, "t.dbf"), 2);
    ASSERT_EQ(table.field_info_list.size(), 3u);
    EXPECT_EQ(table.field_info_list[0].name, "name_long");
    // Field types are kept as character codes; 78 is 'N'.
    EXPECT_EQ(table.field_info_list[2].type, 78);
    EXPECT_EQ(table.field_info_list[2].length, 6);
    EXPECT_EQ(table.records[0].GetFieldValueByIndex(1), "Lesoth    ");
    EXPECT_EQ(table.records[0].GetFieldValueByIndex(2), "  1234");
    // The Latin-1 byte F4 becomes the two bytes C3 B4, so a value can be longer than its field.
    EXPECT_EQ(table.records[1].GetFieldValueByIndex(0), "C\xC3\xB4te d'Ivo");
    EXPECT_EQ(table.records[1].GetFieldValueByIndex(1), "Ab");
    // The field after the marker is still read from its own place.
    EXPECT_EQ(table.records[1].GetFieldValueByIndex(2), "    42");
    // An index past the last field gives an empty string.
    EXPECT_EQ(table.records[1].GetFieldValueByIndex(3), "");
}

TEST_F(AttributeTable, AFieldOfAnotherTypeReadsEmptyAndKeepsTheNextInPlace)
{
    DB_Countries table;
    // The D and L fields read as empty, but their 8 and 1 bytes must still be skipped, or Chad and
    // 17 would be read from the wrong place.
    const std::vector<Field> dated {{"founded", 'D', 8}, {"name", 'C', 4}, {"member", 'L', 1}, {"pop", 'N', 3}};
    ASSERT_EQ(table.LoadFromBytes(DbfFile(dated, {{"19600101", "Chad", "T", " 17"}}), "t.dbf"), 1);
    EXPECT_EQ(table.records[0].GetFieldValueByIndex(0), "");
    EXPECT_EQ(table.records[0].GetFieldValueByIndex(1), "Chad");
    EXPECT_EQ(table.records[0].GetFieldValueByIndex(2), "");
    EXPECT_EQ(table.records[0].GetFieldValueByIndex(3), " 17");
}

TEST_F(AttributeTable, FindsTheFirstFieldContainingTheTextAndRecordsByExactValue)
{
    DB_Countries table;
    ASSERT_EQ(table.LoadFromBytes(DbfFile(fields, {{"Aaaaaaaaaa", "Fiji      ", "     1"},
                                                      {"Bbbbbbbbbb", "Chad      ", "     2"}}),
                  "t.dbf"),
        2);
    // Field 0 wins although field 1 matches exactly. The search also minds case, as the -1 for
    // "Name" shows.
    EXPECT_EQ(table.FindFieldBySubstring("name"), 0);
    EXPECT_EQ(table.FindFieldBySubstring("pop"), 2);
    EXPECT_EQ(table.FindFieldBySubstring("Name"), -1);
    EXPECT_EQ(table.FindRecordFieldIdxByName(1, "Chad      "), 1);
    // Without its padding the value does not match, and a column outside the table finds nothing
    // either.
    EXPECT_EQ(table.FindRecordFieldIdxByName(1, "Chad"), -1);
    EXPECT_EQ(table.FindRecordFieldIdxByName(3, "Chad      "), -1);
    ASSERT_NE(table.FindRecordFieldByName(1, "Fiji      "), nullptr);
    EXPECT_EQ(table.FindRecordFieldByName(1, "Fiji      ")->GetFieldValueByIndex(2), "     1");
    EXPECT_EQ(table.FindRecordFieldByName(-1, "Fiji      "), nullptr);
}

TEST_F(AttributeTable, CachesTheTableAndLogsItsSize)
{
    const std::string name = Write("t.dbf", DbfFile(fields, {{"Aaaaaaaaaa", "Fiji      ", "     1"}}));
    engine::Log::Capture log;
    DB_Countries* table = DB_Countries::CreateDataBase(name);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(log.Contains("Database '" + name + "' loaded, num_records = 1, num_fields = 3"));
    // With the file gone, the second call can return the table only from the cache.
    std::filesystem::remove(name);
    EXPECT_EQ(DB_Countries::CreateDataBase(name), table);
    EXPECT_EQ(DB_Countries::FindCountryDatabase(), nullptr);
}

TEST_F(AttributeTable, RefusesTablesThatEndEarlyOrLieAboutTheirRecords)
{
    const std::string whole = DbfFile(fields, {{"Aaaaaaaaaa", "Fiji      ", "     1"}});
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The first table claims 3 records but holds one, so record 0 is read and record 1 fails. The
    // third is cut 10 bytes into its second descriptor, after the 32-byte header and one 32-byte
    // descriptor; the last ends inside the header.
    const Case cases[] = {
        {"record count beyond the rows", DbfFile(fields, {{"Aaaaaaaaaa", "Fiji      ", "     1"}}, 3),
            "record 1 runs past"},
        {"last row cut short", whole.substr(0, whole.size() - 5), "record 0 runs past"},
        {"descriptors without their end", whole.substr(0, 32 + 32 + 10), "no end"},
        {"header cut short", whole.substr(0, 12), "no end"},
    };
    for (const Case& c : cases) {
        engine::Log::Capture log;
        // The same file name serves each round. A refused table must not be remembered, or the
        // next round would not log its own message.
        const std::string name = Write("bad.dbf", c.bytes);
        EXPECT_EQ(DB_Countries::CreateDataBase(name), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Database '" + name + "': ")) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.what;
    }
}
