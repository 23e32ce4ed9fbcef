/*
 * Reads a dBASE table from bytes into field descriptors and rows of UTF-8 text, and answers
 * lookups by field and value. CreateDataBase is the cached way in: it goes through LoadFromDbfFile
 * to LoadFromBytes, which reads the header, the descriptors and then the rows in file order. Rows
 * carry no markers of their own, so a value is found only by adding up the field widths before it.
 * Lookups take a field index, normally one from FindFieldBySubstring, and report a miss as -1 or
 * null.
 */
#include "tools/globebuilder/DB_Countries.h"

#include "tools/globebuilder/Latin1.h"

#include "engine/base/Log.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/FileSystem.h"

namespace game {

std::map<std::string, std::unique_ptr<DB_Countries>> DB_Countries::dictDataBases;

namespace {

constexpr uint8_t DescriptorEnd = 0x0D;
constexpr uint8_t EndOfFile = 0x1A;
constexpr size_t DescriptorSize = 32;
constexpr size_t NameArea = 11;
constexpr int TypeCharacter = 'C';
constexpr int TypeNumeric = 'N';

bool Fail(const std::string& file_name, const std::string& where)
{
    engine::Log::Error("Database '" + file_name + "': " + where);
    return false;
}

// Consumes exactly one descriptor of 32 bytes: 11 for the name, 1 for the type, 4 skipped, 1 for
// the length and the remaining 32 - 11 - 6 = 15 skipped.
DB_Countries::FieldInfo ReadDescriptor(engine::ByteReader& in)
{
    const std::string area = in.ReadBytes(NameArea);
    DB_Countries::FieldInfo info;
    // The name stops at its first zero byte. A name that fills the whole area has none, and substr
    // then takes all 11 bytes.
    info.name = Latin1::ToUtf8(area.substr(0, area.find('\0')));
    info.type = in.ReadByte();
    in.ReadBytes(4);
    info.length = in.ReadByte();
    in.ReadBytes(DescriptorSize - NameArea - 6);
    return info;
}

// The value ends at an end-of-file byte. The field's whole width is consumed, whatever its type, so the
// fields after it stay in place; types other than text and number read as empty.
std::string ReadValue(engine::ByteReader& in, const DB_Countries::FieldInfo& field)
{
    std::string raw = in.ReadBytes(size_t(field.length));
    if (field.type != TypeCharacter && field.type != TypeNumeric)
        return {};
    if (const size_t end = raw.find(char(EndOfFile)); end != std::string::npos)
        raw.resize(end);
    return Latin1::ToUtf8(raw);
}

} // namespace

const std::string& DB_Countries::Record::GetFieldValueByIndex(int field_index) const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string empty;
    return field_index >= 0 && size_t(field_index) < field_data.size() ? field_data[size_t(field_index)] : empty;
}

DB_Countries* DB_Countries::CreateDataBase(const std::string& file_name)
{
    // The map owns each table through a unique_ptr, so the returned pointer stays good while other
    // tables are added. A failed load is not remembered, and the next call tries the file again.
    if (auto found = dictDataBases.find(file_name); found != dictDataBases.end())
        return found->second.get();
    auto table = std::make_unique<DB_Countries>();
    if (table->LoadFromDbfFile(file_name) < 0)
        return nullptr;
    engine::Log::Message("Database '" + file_name + "' loaded, num_records = " + std::to_string(table->records.size())
        + ", num_fields = " + std::to_string(table->field_info_list.size()));
    return dictDataBases.emplace(file_name, std::move(table)).first->second.get();
}

// Destroys the cached tables, so pointers from CreateDataBase, and the records reached through
// them, must not be used afterwards.
void DB_Countries::Reset() { dictDataBases.clear(); }

int DB_Countries::LoadFromDbfFile(const std::string& file_name)
{
    const auto bytes = engine::FileSystem::ReadAllBytes(file_name);
    if (!bytes) {
        Fail(file_name, "cannot be read");
        return -1;
    }
    return LoadFromBytes(*bytes, file_name);
}

int DB_Countries::LoadFromBytes(std::string_view bytes, const std::string& file_name)
{
    field_info_list.clear();
    records.clear();
    engine::ByteReader in(bytes);
    // The record count sits in bytes 4 to 7. Skipping 24 more bytes ends the 32-byte header, where
    // the first descriptor starts.
    in.ReadBytes(4);
    const uint32_t count = in.ReadUInt32();
    in.ReadBytes(DescriptorSize - 8);
    while (in.Ok() && in.ReadByte() != DescriptorEnd) {
        // The byte just read was not the end mark but the first character of a field name, so it
        // is handed back before the descriptor is read.
        in.Seek(in.Position() - 1);
        field_info_list.push_back(ReadDescriptor(in));
    }
    if (!in.Ok()) {
        Fail(file_name, "the field descriptors have no end");
        field_info_list.clear();
        return -1;
    }
    // A lying count cannot make us reserve more rows than the file could hold.
    records.reserve(std::min<size_t>(count, bytes.size()));
    for (uint32_t i = 0; i < count; ++i) {
        in.ReadByte(); // deleted rows are kept
        Record& record = records.emplace_back();
        for (const FieldInfo& field : field_info_list)
            record.field_data.push_back(ReadValue(in, field));
        // One short record discards the whole table, so callers see either every record or none.
        if (!in.Ok()) {
            Fail(file_name, "record " + std::to_string(i) + " runs past the end of the file");
            field_info_list.clear();
            records.clear();
            return -1;
        }
    }
    return int(records.size());
}

// An empty field_name is contained in any name and so gives field 0 if the table has fields.
int DB_Countries::FindFieldBySubstring(std::string_view field_name) const
{
    for (size_t i = 0; i < field_info_list.size(); ++i)
        if (field_info_list[i].name.find(field_name) != std::string::npos)
            return int(i);
    return -1;
}

const DB_Countries::Record* DB_Countries::FindRecordFieldByName(int field_idx, std::string_view name) const
{
    const int index = FindRecordFieldIdxByName(field_idx, name);
    return index < 0 ? nullptr : &records[size_t(index)];
}

int DB_Countries::FindRecordFieldIdxByName(int field_idx, std::string_view name) const
{
    if (field_idx < 0 || size_t(field_idx) >= field_info_list.size())
        return -1;
    // The comparison is exact and includes the padding: "Chad" does not match a stored "Chad  ".
    // Of several equal rows the first one wins.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].GetFieldValueByIndex(field_idx) == name)
            return int(i);
    return -1;
}

} // namespace game
