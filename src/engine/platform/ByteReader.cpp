#include "engine/platform/ByteReader.h"

#include <bit>
#include <cstring>

namespace engine {

namespace {

// Assembles from explicit byte order so the result does not depend on the host's.
template <typename T>
T LittleEndian(const unsigned char* b)
{
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned value = 0;
    for (size_t i = sizeof(T); i-- > 0;)
        value = static_cast<Unsigned>((static_cast<uint64_t>(value) << 8) | b[i]);
    return static_cast<T>(value);
}

template <typename T>
T BigEndian(const unsigned char* b)
{
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<Unsigned>((static_cast<uint64_t>(value) << 8) | b[i]);
    return static_cast<T>(value);
}

template <typename T>
struct Raw {
    unsigned char b[sizeof(T)] = {};
};

} // namespace

int64_t ByteReader::ReadInt64()
{
    Raw<int64_t> raw;
    Take(raw.b, sizeof raw.b);
    return LittleEndian<int64_t>(raw.b);
}

int32_t ByteReader::ReadInt32BigEndian()
{
    Raw<int32_t> raw;
    Take(raw.b, sizeof raw.b);
    return BigEndian<int32_t>(raw.b);
}

double ByteReader::ReadDouble() { return std::bit_cast<double>(static_cast<uint64_t>(ReadInt64())); }

std::string ByteReader::ReadBytes(size_t count)
{
    // Checked before allocating: a corrupt length field must not ask for gigabytes.
    if (!Fits(count))
        return {};
    std::string out(bytes.substr(position, count));
    position += count;
    return out;
}

void ByteReader::Seek(size_t offset)
{
    if (offset > bytes.size()) {
        ok = false;
        offset = bytes.size();
    }
    position = offset;
}

bool ByteReader::Take(void* out, size_t count)
{
    if (!Fits(count)) {
        std::memset(out, 0, count);
        return false;
    }
    std::memcpy(out, bytes.data() + position, count);
    position += count;
    return true;
}

} // namespace engine
