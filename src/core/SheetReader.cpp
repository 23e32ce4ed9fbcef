#include "core/SheetReader.h"

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

#include <array>
#include <cstdint>

namespace game {

namespace {

enum class Kind : uint8_t { Plain, Comma, Quote, Backslash, LineEnd };

constexpr std::array<Kind, 256> MakeKinds()
{
    std::array<Kind, 256> kinds {};
    kinds[','] = Kind::Comma;
    kinds['"'] = Kind::Quote;
    kinds['\\'] = Kind::Backslash;
    kinds['\r'] = Kind::LineEnd;
    kinds['\n'] = Kind::LineEnd;
    return kinds;
}

constexpr std::array<Kind, 256> Kinds = MakeKinds();

Kind KindOf(char c) { return Kinds[static_cast<uint8_t>(c)]; }

} // namespace

SheetReader::SheetReader(std::string bytes)
    : text(std::move(bytes))
{
}

std::optional<SheetReader> SheetReader::Open(std::string_view resourcePath)
{
    auto bytes = engine::Resources::LoadBytes(resourcePath);
    if (!bytes) {
        // Every sheet ships with the game: a missing one is broken content.
        engine::Log::Error("Sheet '" + std::string(resourcePath) + "' is missing");
        return std::nullopt;
    }
    SheetReader reader(std::move(*bytes));
    reader.name = resourcePath;
    if (!reader.ReadRow()) {
        engine::Log::Error("Sheet '" + std::string(resourcePath) + "' is empty: it has no header row");
        return std::nullopt;
    }
    return reader;
}

bool SheetReader::IsStopMarker(std::string_view cell) { return cell == StopOut || cell == StopTodo; }

bool SheetReader::ReadRow()
{
    cells.clear();
    cellEnds.clear();
    if (position >= text.size())
        return false;
    while (position < text.size() && static_cast<uint8_t>(text[position]) < 32)
        ++position;
    bool inQuotes = false;
    ReadLine(inQuotes);
    // A line that ends inside quotes continues the cell on the next physical line, taken as it is.
    while (inQuotes && position < text.size()) {
        cells += '\n';
        ReadLine(inQuotes);
    }
    EndCell();
    ++line;
    if (line == 1)
        headerCells = cellEnds.size();
    else if (position >= text.size())
        CheckLastRow(inQuotes);
    return true;
}

// Every sheet the game writes ends its last row with a line end. A last row without one that is
// shorter than the header, or still inside quotes, is what a file cut short leaves.
void SheetReader::CheckLastRow(bool inQuotes) const
{
    if (name.empty())
        return;
    const bool lineEnd = !inQuotes && (text.back() == '\n' || text.back() == '\r');
    if (!lineEnd && (inQuotes || cellEnds.size() < headerCells))
        engine::Log::Error("Sheet '" + name + "' is cut short: its last row (line " + std::to_string(line) + ") ends "
            + (inQuotes ? "inside quotes" : "with " + std::to_string(cellEnds.size()) + " of the header's "
                + std::to_string(headerCells) + " cells") + " and no line end");
}

bool SheetReader::ReadRowBeforeStopMarker(size_t column) { return ReadRow() && !IsStopMarker(Cell(column)); }

std::string_view SheetReader::Cell(size_t index) const
{
    if (index >= cellEnds.size())
        return {};
    const size_t begin = index == 0 ? 0 : cellEnds[index - 1];
    return std::string_view(cells).substr(begin, cellEnds[index] - begin);
}

std::vector<std::string> SheetReader::CopyRow() const
{
    std::vector<std::string> row;
    row.reserve(CellCount());
    for (size_t i = 0; i < CellCount(); ++i)
        row.emplace_back(Cell(i));
    return row;
}

// Walks one physical line into the row and consumes its line end.
void SheetReader::ReadLine(bool& inQuotes)
{
    const size_t size = text.size();
    size_t cellStart = cellEnds.empty() ? 0 : cellEnds.back();
    while (position < size) {
        const char c = text[position];
        switch (KindOf(c)) {
        case Kind::Plain: {
            const size_t runStart = position;
            while (++position < size && KindOf(text[position]) == Kind::Plain) {
            }
            cells.append(text, runStart, position - runStart);
            break;
        }
        case Kind::Comma:
            ++position;
            if (inQuotes) {
                cells += ',';
            } else {
                EndCell();
                cellStart = cells.size();
            }
            break;
        case Kind::Quote:
            ++position;
            if (inQuotes) {
                if (position < size && text[position] == '"') {
                    cells += '"';
                    ++position;
                } else {
                    inQuotes = false;
                }
            } else if (cells.size() == cellStart) {
                inQuotes = true;
            } else {
                cells += '"';
            }
            break;
        case Kind::Backslash:
            ++position;
            if (position < size && text[position] == 'n') {
                cells += '\n';
                ++position;
            } else {
                cells += '\\';
            }
            break;
        case Kind::LineEnd:
            SkipLineEnd();
            return;
        }
    }
}

void SheetReader::SkipLineEnd()
{
    if (text[position++] == '\r' && position < text.size() && text[position] == '\n')
        ++position;
}

void SheetReader::EndCell() { cellEnds.push_back(cells.size()); }

} // namespace game
