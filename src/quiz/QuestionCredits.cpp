/*
 * Collects credit rows into an ordered list of key and text pairs, plus a hash index from each key
 * to its place in that list. Both Read overloads pass rows to Take, which alone fills the two
 * containers, until it returns false or the rows run out. Reading appends, so a second sheet adds
 * to the first until Clear empties both together.
 */
#include "quiz/QuestionCredits.h"

#include "core/SheetReader.h"

#include "engine/base/Log.h"

namespace game {

namespace {

std::string WithoutJpg(std::string_view name)
{
    std::string key(name);
    // The search resumes where the last match was cut, so "a.jpg.jpg" becomes "a".
    for (size_t at = key.find(".jpg"); at != std::string::npos; at = key.find(".jpg", at))
        key.erase(at, 4);
    return key;
}

} // namespace

void QuestionCredits::Read(std::string_view sheetText)
{
    SheetReader reader {std::string(sheetText)};
    while (reader.ReadRow() && Take(reader)) {
    }
}

void QuestionCredits::Read(SheetReader& sheet)
{
    if (Take(sheet))
        while (sheet.ReadRow() && Take(sheet)) {
        }
}

bool QuestionCredits::Take(const SheetReader& reader)
{
    const std::string_view file = reader.Cell(0);
    if (file == SheetReader::StopTodo)
        return false;
    if (reader.CellCount() < 2 || file.empty() || index.contains(std::string(file)))
        return true;
    std::string key = WithoutJpg(file);
    // An empty key would lie within every name and credit every picture.
    if (key.empty())
        return true;
    // "x" and "x.jpg" share the key "x"; the entry read first keeps its credit.
    if (index.contains(key)) {
        engine::Log::Error("Credit on file named '" + std::string(file) + "' is too similar or identical to another entry");
        return true;
    }
    index.emplace(key, entries.size());
    entries.emplace_back(std::move(key), std::string(reader.Cell(1)));
    return true;
}

std::string QuestionCredits::Lookup(std::string_view fileName) const
{
    const std::string key = WithoutJpg(fileName);
    if (const auto exact = index.find(key); exact != index.end() && !entries[exact->second].second.empty())
        return entries[exact->second].second;
    for (const auto& [known, credit] : entries)
        if (key.find(known) != std::string::npos)
            return credit;
    return {};
}

} // namespace game
