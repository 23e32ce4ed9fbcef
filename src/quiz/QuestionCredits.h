#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

class SheetReader;

// The picture credits: file names, without ".jpg", to their credit texts, read from the "credits" sheet.
class QuestionCredits {
public:
    static constexpr std::string_view SheetPath = "credits";

    // Adds the sheet's rows (no header row) until a "TODO" row.
    void Read(std::string_view sheetText);
    // The same from an opened sheet, its first row (which Open took for a header) included.
    void Read(SheetReader& sheet);
    // The exact key's credit when it is not empty, else the credit of the first key, in reading order,
    // that the name contains (even an empty one), else "".
    std::string Lookup(std::string_view fileName) const;
    bool Empty() const { return entries.empty(); }
    void Clear()
    {
        entries.clear();
        index.clear();
    }

private:
    // False at the "TODO" row.
    bool Take(const SheetReader& row);

    // In reading order: the lookup's fall-back takes the first match.
    std::vector<std::pair<std::string, std::string>> entries;
    // Key to its entry.
    std::unordered_map<std::string, size_t> index;
};

} // namespace game
