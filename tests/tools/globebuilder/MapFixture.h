/*
 * Builds small map geometry files and attribute tables as byte strings and writes them to the
 * test's data folder, where the readers can open them by path. Rings go through PolygonContent and
 * ShpFile, fields and rows go through DbfFile, and Write puts the result on disk. The byte helpers
 * append to a string, so the order of the calls is the layout of the file. The destructor resets
 * the readers' static state, so tests that follow start without it.
 */
#pragma once

#include "TestRuntime.h"

#include "tools/globebuilder/DB_Countries.h"
#include "tools/globebuilder/Shape.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using MapRing = std::vector<engine::Vec2>;

// Small shapefiles and attribute tables written byte by byte, so each shows one rule of the readers.
class MapFixture : public TestRuntime {
protected:
    // Runs before the base destructor, so the resets happen while TestRuntime is still alive.
    ~MapFixture() override
    {
        game::Shape::Reset();
        game::DB_Countries::Reset();
        game::Polygon::Reset();
    }

    using Ring = MapRing;

    // Copies the host's own bytes, so the little-endian values of the format come out right on a
    // little-endian host.
    static void Int(std::string& out, int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
    // For the big-endian values: the file code, the file length and the two numbers before each
    // record.
    static void BigInt(std::string& out, int32_t v) { Int(out, int32_t(game::Shape::InvertEndianness(uint32_t(v)))); }
    static void Double(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), 8); }

    // One record's content: polygon type, box, the parts' starts, the points.
    static std::string PolygonContent(const std::vector<Ring>& parts)
    {
        std::string out;
        Int(out, 5);
        // The box stays zero whatever the points are, so no test can lean on it.
        for (int i = 0; i < 4; ++i)
            Double(out, 0);
        int32_t points = 0;
        for (const Ring& ring : parts)
            points += int32_t(ring.size());
        Int(out, int32_t(parts.size()));
        Int(out, points);
        // Starts are indices into the joined point list: rings of 5 and 4 points start at 0 and 5.
        int32_t start = 0;
        for (const Ring& ring : parts) {
            Int(out, start);
            start += int32_t(ring.size());
        }
        for (const Ring& ring : parts)
            for (const engine::Vec2 p : ring) {
                Double(out, p.x);
                Double(out, p.y);
            }
        return out;
    }

    // A geometry file of the given type holding the records' contents; lengthWords < 0 gives the true length.
    static std::string ShpFile(const std::vector<std::string>& contents, int32_t type = 5, int32_t lengthWords = -1)
    {
        std::string body;
        int32_t number = 1;
        for (const std::string& content : contents) {
            BigInt(body, number++);
            // Lengths count 16-bit words: one ring of 5 points takes 48 + 5 * 16 = 128 bytes,
            // written as 64.
            BigInt(body, int32_t(content.size() / 2));
            body += content;
        }
        std::string out;
        BigInt(out, 9994);
        for (int i = 0; i < 5; ++i)
            Int(out, 0);
        // The length includes the 100-byte header. With that one record it is (100 + 8 + 128) / 2
        // = 118.
        BigInt(out, lengthWords >= 0 ? lengthWords : int32_t((100 + body.size()) / 2));
        Int(out, 1000);
        Int(out, type);
        for (int i = 0; i < 8; ++i)
            Double(out, 0);
        return out + body;
    }

    static std::string Polygons(const std::vector<std::vector<Ring>>& records)
    {
        std::vector<std::string> contents;
        for (const auto& parts : records)
            contents.push_back(PolygonContent(parts));
        return ShpFile(contents);
    }

    struct Field {
        std::string name;
        char type;
        uint8_t length;
    };

    // A table of the fields and rows of raw bytes (each value padded to its width by the caller).
    static std::string DbfFile(const std::vector<Field>& fields, const std::vector<std::vector<std::string>>& rows,
        int32_t count = -1)
    {
        std::string out(32, '\0');
        out[0] = 3;
        const int32_t records = count >= 0 ? count : int32_t(rows.size());
        std::memcpy(out.data() + 4, &records, 4);
        for (const Field& field : fields) {
            std::string descriptor(32, '\0');
            // The name must fit in the 11 bytes before the type; a shorter one leaves zeros behind
            // it.
            std::memcpy(descriptor.data(), field.name.data(), field.name.size());
            descriptor[11] = field.type;
            descriptor[16] = char(field.length);
            out += descriptor;
        }
        out += '\x0D';
        for (const auto& row : rows) {
            // A space marks the row as not deleted.
            out += ' ';
            for (const std::string& value : row)
                out += value;
        }
        return out + '\x1A';
    }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const auto path = dataFolder / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static Ring Points(const game::Polygon& poly) { return poly.vertices; }
};
