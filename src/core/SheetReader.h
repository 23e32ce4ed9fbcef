#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The one reader of the game's comma-separated sheets. Every read refills one shared row, so a sheet
// loader takes the cells it needs before it reads the next row.
//
// The dialect: a row ends at CR, LF or CRLF (LF CR is two line ends) outside quotes. Bytes below 32 at
// the start of a row are skipped, so blank lines give no row. A double quote opens a quoted section
// only when the cell is still empty; inside one, commas and line ends are text (a line end becomes one
// LF), a doubled quote is one quote, and an unclosed quote runs to the end of the text. Backslash and n
// become a line feed everywhere. A byte-order mark is kept as the first character of the first cell.
class SheetReader {
public:
    // Stop markers end a sheet's data where a loader says they stand.
    static constexpr std::string_view StopOut = "OUT";
    static constexpr std::string_view StopTodo = "TODO";

    explicit SheetReader(std::string bytes);

    // The sheet at a resource path, with its first row (the header) read, or nothing when the sheet is
    // missing or has no row, an error naming the path. Reading on to a last row that looks cut short
    // (no line end, fewer cells than the header or inside quotes) is an error naming the path too.
    static std::optional<SheetReader> Open(std::string_view resourcePath);
    // Exactly "OUT" or "TODO": case and blanks count.
    static bool IsStopMarker(std::string_view cell);

    // The next row into the shared row; false at the end of the text.
    bool ReadRow();
    // As ReadRow, and also false when the new row holds a stop marker in the column.
    bool ReadRowBeforeStopMarker(size_t column);

    size_t CellCount() const { return cellEnds.size(); }
    // The cell's text until the next read; empty for a cell beyond the end of the row.
    std::string_view Cell(size_t index) const;
    std::vector<std::string> CopyRow() const;
    // The last row's line counted in rows: the header is line 1, a multi-line cell counts once.
    int Line() const { return line; }

private:
    void ReadLine(bool& inQuotes);
    void SkipLineEnd();
    void EndCell();
    void CheckLastRow(bool inQuotes) const;

    std::string text;
    size_t position = 0;
    // The row's cells, back to back; each ends at its entry of cellEnds.
    std::string cells;
    std::vector<size_t> cellEnds;
    int line = 0;
    size_t headerCells = 0;
    // The resource path of a sheet Open made; empty for text given directly.
    std::string name;
};

} // namespace game
