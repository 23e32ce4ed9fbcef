#include "tools/globebuilder/Shape.h"

#include "engine/base/Log.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <cctype>

namespace game {

std::map<std::string, std::unique_ptr<Shape>> Shape::dictShapes;

namespace {

constexpr size_t HeaderSize = 100;
constexpr size_t RecordHeaderSize = 8;
// Shape type, bounding box, part and point counts.
constexpr int64_t PolygonContentHead = 4 + 32 + 4 + 4;
constexpr int64_t PointSize = 16;
constexpr int32_t TypeNull = 0;
constexpr int32_t TypePolyline = 3;
constexpr int32_t TypePolygon = 5;

bool Fail(const std::string& file_name, const std::string& what)
{
    engine::Log::Error("ShapeFile '" + file_name + "': " + what);
    return false;
}

std::string RecordName(size_t record) { return "record " + std::to_string(record); }

// Part starts must rise, each below the point count, so every part holds a point of the record.
bool StartsRise(const std::vector<int32_t>& starts, int32_t numPoints)
{
    for (size_t k = 0; k < starts.size(); ++k)
        if (starts[k] < 0 || starts[k] >= numPoints || (k > 0 && starts[k] <= starts[k - 1]))
            return false;
    return true;
}

// The ring of points [first, end), less its closing point and consecutive repeats.
Shape::Part ReadPart(engine::ByteReader& in, size_t pointsAt, int32_t first, int32_t end)
{
    Shape::Part part;
    in.Seek(pointsAt + size_t(first) * PointSize);
    engine::Vec2 previous {};
    for (int32_t i = first; i < end; ++i) {
        const auto x = float(in.ReadDouble());
        const engine::Vec2 point(x, float(in.ReadDouble()));
        if (i + 1 < end && (i == first || !engine::math::Equal(point, previous)))
            part.poly.AddVertex(point);
        previous = point;
    }
    // A last kept point equal to the first would close the ring with an edge of no length.
    part.poly.DropClosingRepeats();
    if (part.poly.GetNumVertices() > 0)
        part.rect = part.poly.FindBoundingRect();
    return part;
}

struct FixUp {
    const char* text;
    size_t record;
    int threshold;
    int aFirst, aLast;
    int bHeadLast, bTailFirst;
    bool replacesSecond;
};

constexpr FixUp FixUps[] = {
    {"50", 1380, 10000, 6124, 7836, 6123, 7837, true},
    {"50", 1199, 5000, 3567, 5738, 3566, 5739, false},
    {"110", 112, 500, 498, 836, 498, 836, true},
    {"110", 95, 500, 315, 573, 315, 573, false},
};

Polygon Points(const Polygon& from, int first, int last)
{
    Polygon piece;
    for (int i = first; i <= last; ++i)
        piece.AddVertex(from.GetVertex(i));
    return piece;
}

Shape::Part Piece(Polygon poly)
{
    Shape::Part part;
    part.rect = poly.FindBoundingRect();
    part.poly = std::move(poly);
    return part;
}

void Apply(const FixUp& row, Shape::Record& record, size_t index)
{
    const Polygon& ring = record.parts[0].poly;
    const int n = ring.GetNumVertices();
    const std::string where = "ModifySpecialShapes: record " + std::to_string(index) + " (" + row.text + ")";
    if (std::max(row.aLast, row.bTailFirst) >= n) {
        engine::Log::Warning(where + ": its first part's " + std::to_string(n) + " points end before the cut");
        return;
    }
    if (row.replacesSecond && record.parts.size() < 2) {
        engine::Log::Warning(where + ": no second part to replace");
        return;
    }
    Polygon b = Points(ring, 0, row.bHeadLast);
    for (int i = row.bTailFirst; i < n; ++i)
        b.AddVertex(ring.GetVertex(i));
    Shape::Part pieceA = Piece(Points(ring, row.aFirst, row.aLast));
    Shape::Part pieceB = Piece(std::move(b));
    record.parts[0] = std::move(pieceA);
    if (row.replacesSecond)
        record.parts[1] = std::move(pieceB);
    else
        record.parts.push_back(std::move(pieceB));
}

} // namespace

Shape* Shape::CreateShape(const std::string& file_name)
{
    if (auto found = dictShapes.find(file_name); found != dictShapes.end())
        return found->second.get();
    auto shape = std::make_unique<Shape>();
    if (shape->LoadFromShpFile(file_name) < 0)
        return nullptr;
    engine::Log::Message("ShapeFile '" + file_name + "' loaded, num_shapes = " + std::to_string(shape->records.size()));
    return dictShapes.emplace(file_name, std::move(shape)).first->second.get();
}

uint32_t Shape::InvertEndianness(uint32_t i)
{
    return (i >> 24) | ((i >> 8) & 0xFF00u) | ((i << 8) & 0xFF0000u) | (i << 24);
}

std::string Shape::CompanionTableName(std::string& fileNameSHP)
{
    std::string lower = fileNameSHP;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find(".shp") != std::string::npos)
        return fileNameSHP.substr(0, fileNameSHP.size() - 4) + ".dbf";
    const std::string table = fileNameSHP + ".dbf";
    fileNameSHP += ".shp";
    return table;
}

void Shape::Reset() { dictShapes.clear(); }

int Shape::LoadFromShpFile(const std::string& file_name)
{
    const auto bytes = engine::FileSystem::ReadAllBytes(file_name);
    if (!bytes) {
        Fail(file_name, "cannot be read");
        return -1;
    }
    return LoadFromBytes(*bytes, file_name);
}

int Shape::LoadFromBytes(std::string_view bytes, const std::string& file_name)
{
    records.clear();
    engine::ByteReader in(bytes);
    in.Seek(24);
    const auto length = size_t(Shape::InvertEndianness(in.ReadUInt32())) * 2;
    in.ReadInt32(); // version
    const int32_t type = in.ReadInt32();
    if (!in.Ok() || bytes.size() < HeaderSize) {
        Fail(file_name, "the header runs past the end of the file");
        return -1;
    }
    if (type != TypePolygon && type != TypePolyline)
        return 0;
    size_t parts = 0;
    size_t index = 0;
    auto fail = [&](const std::string& what) {
        Fail(file_name, RecordName(index) + ": " + what);
        records.clear();
        return -1;
    };
    for (size_t position = HeaderSize; position < length;) {
        index = records.size();
        in.Seek(position);
        in.ReadInt32BigEndian(); // record number
        const int64_t content = int64_t(in.ReadInt32BigEndian()) * 2;
        if (!in.Ok() || content < 4 || position + RecordHeaderSize + size_t(content) > bytes.size())
            return fail("runs past the end of the file");
        const int32_t recordType = in.ReadInt32();
        Record& record = records.emplace_back();
        position += RecordHeaderSize + size_t(content);
        if (recordType == TypeNull)
            continue;
        in.ReadBytes(32); // bounding box
        const int32_t numParts = in.ReadInt32();
        const int32_t numPoints = in.ReadInt32();
        if (content < PolygonContentHead || numParts < 0 || numPoints < 0
            || PolygonContentHead + 4 * int64_t(numParts) + PointSize * int64_t(numPoints) > content)
            return fail(std::to_string(numParts) + " parts and " + std::to_string(numPoints)
                + " points do not fit its length");
        std::vector<int32_t> starts(static_cast<size_t>(numParts));
        for (int32_t& start : starts)
            start = in.ReadInt32();
        if (!StartsRise(starts, numPoints))
            return fail("its part starts do not rise within its " + std::to_string(numPoints) + " points");
        const size_t pointsAt = in.Position();
        for (size_t k = 0; k < starts.size(); ++k) {
            const int32_t end = k + 1 < starts.size() ? starts[k + 1] : numPoints;
            record.parts.push_back(ReadPart(in, pointsAt, starts[k], end));
        }
        parts += starts.size();
    }
    engine::Log::Message("num shapes loaded: " + std::to_string(records.size()));
    engine::Log::Message("num parts loaded: " + std::to_string(parts));
    return int(records.size());
}

void Shape::ModifySpecialShapes(const std::string& fileNameSHP)
{
    for (const FixUp& row : FixUps) {
        if (fileNameSHP.find(row.text) == std::string::npos || row.record >= records.size())
            continue;
        Record& record = records[row.record];
        if (!record.parts.empty() && record.parts[0].poly.GetNumVertices() > row.threshold)
            Apply(row, record, row.record);
    }
}

} // namespace game
