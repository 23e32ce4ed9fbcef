// Attribute tables: the input read as a .dbf, then every field looked up by its name and every record
// found by its value in each field, as the globe builder pairs rows with shapes.
#include "FuzzRun.h"

#include "tools/globebuilder/DB_Countries.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    game::DB_Countries table;
    if (table.LoadFromBytes(run.bytes, "maps/fuzz.dbf") <= 0)
        return 0;
    // A few rows are enough to reach every lookup; all of them would make a long table quadratic.
    const size_t rows = std::min<size_t>(table.records.size(), 8);
    for (const auto& field : table.field_info_list) {
        const int index = table.FindFieldBySubstring(field.name);
        for (size_t r = 0; r < rows; ++r)
            table.FindRecordFieldByName(index, table.records[r].GetFieldValueByIndex(index));
    }
    return 0;
}
