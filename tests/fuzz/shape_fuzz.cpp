// Shapefile geometry: the input read as a .shp, then the fix-ups of the two known map files cut its
// rings and every part's ring and bounds read, as the map preview reads them.
#include "FuzzRun.h"

#include "tools/globebuilder/Shape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    for (const char* name : {"maps/fuzz_110m.shp", "maps/fuzz_50m.shp"}) {
        game::Shape shape;
        if (shape.LoadFromBytes(run.bytes, name) <= 0)
            continue;
        shape.ModifySpecialShapes(name);
        for (const auto& record : shape.records)
            for (const auto& part : record.parts) {
                if (part.poly.GetNumVertices() > 0)
                    part.poly.FindBoundingRect();
                for (int i = 0; i < part.poly.GetNumVertices(); ++i)
                    part.poly.GetVertex(i);
            }
    }
    return 0;
}
