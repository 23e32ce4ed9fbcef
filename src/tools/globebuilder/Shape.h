#pragma once

#include "polygon/Polygon.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A polygon or polyline shapefile's geometry: records of rings in degrees (x = longitude, y =
// latitude), each ring without its closing point and without consecutive repeats. Files read once stay
// cached by the name as passed.
class Shape {
public:
    struct Part {
        bool is_hole = false; // never set: holes are used as outlines of their own
        Polygon poly;
        Polygon::Rect rect;
    };

    struct Record {
        std::vector<Part> parts;
    };

    // The cached shape, else the file read and cached; null, logged and uncached when it cannot be read.
    static Shape* CreateShape(const std::string& file_name);
    static uint32_t InvertEndianness(uint32_t i);
    // The attribute table's name for a geometry name the user entered; a name without ".shp" (in any
    // letter case) gets it appended in place.
    static std::string CompanionTableName(std::string& fileNameSHP);
    static void Reset();

    // The number of records, 0 for a file of another shape type, or -1 with a logged error naming the
    // file and the record where the file ends early or its counts do not fit.
    int LoadFromShpFile(const std::string& file_name);
    int LoadFromBytes(std::string_view bytes, const std::string& file_name);
    // Cuts the very large rings of two known map files in two.
    void ModifySpecialShapes(const std::string& fileNameSHP);

    std::vector<Record> records;

private:
    static std::map<std::string, std::unique_ptr<Shape>> dictShapes;
};

} // namespace game
