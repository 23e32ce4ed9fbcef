// The save store: the input is the plain file or, when its first byte is odd, the enciphered variant;
// the checksum is checked or not by the second bit, so both the check and the parser behind it are
// reached. Every entry is then read back through the typed getters.
#include "FuzzRun.h"

#include "core/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    const uint8_t mode = size > 0 ? data[0] : 0;
    run.WriteData((mode & 1) ? "Sfuzz.txt" : "fuzz.txt");
    game::SaveFile store;
    store.performChecksum = (mode & 2) == 0;
    store.Load("fuzz.txt", true);
    store.Deserialize();
    for (const auto& key : {"cs", "a", "language", "pos", "colour", "count"}) {
        store.GetString(key);
        store.GetInt(key);
        store.GetLong(key);
        store.GetFloat(key);
        store.GetBool(key);
        store.GetPos(key);
        store.GetColor(key);
    }
    store.Serialize();
    return 0;
}
