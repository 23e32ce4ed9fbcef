#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A dBASE attribute table: field descriptors and one row of text values per geometry record. Values
// keep their padding; Latin-1 bytes come out as UTF-8. Tables read once stay cached by file name.
class DB_Countries {
public:
    struct FieldInfo {
        std::string name;
        int type = 0; // the descriptor's type byte: 'C' 67, 'N' 78
        int length = 0;
    };

    struct Record {
        // Empty when field_index lies outside the row.
        const std::string& GetFieldValueByIndex(int field_index) const;

        std::vector<std::string> field_data;
    };

    // The cached table, else the file read and cached; null, logged and uncached when it cannot be read.
    static DB_Countries* CreateDataBase(const std::string& file_name);
    static DB_Countries* FindCountryDatabase() { return nullptr; }
    static void Reset();

    // Fills the table from the file: the number of records, or -1 with a logged error naming the file
    // and the record where the file ends early or cannot be opened.
    int LoadFromDbfFile(const std::string& file_name);
    int LoadFromBytes(std::string_view bytes, const std::string& file_name);

    // Case-sensitive; the first field whose name contains field_name, -1 for none.
    int FindFieldBySubstring(std::string_view field_name) const;
    const Record* FindRecordFieldByName(int field_idx, std::string_view name) const;
    int FindRecordFieldIdxByName(int field_idx, std::string_view name) const;

    std::vector<FieldInfo> field_info_list;
    std::vector<Record> records;

private:
    static std::map<std::string, std::unique_ptr<DB_Countries>> dictDataBases;
};

} // namespace game
