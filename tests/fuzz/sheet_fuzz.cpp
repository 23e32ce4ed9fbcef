// The game's sheet reader over any bytes: every row, every cell, and the stop markers.
#include "FuzzRun.h"

#include "core/SheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    game::SheetReader sheet(run.bytes);
    while (sheet.ReadRowBeforeStopMarker(0)) {
        for (size_t i = 0; i <= sheet.CellCount(); ++i)
            sheet.Cell(i);
        sheet.CopyRow();
    }
    if (auto opened = game::SheetReader::Open(run.WriteContent("data/fuzz.csv")))
        while (opened->ReadRow())
            opened->Line();
    return 0;
}
