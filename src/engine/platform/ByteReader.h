#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Reads numbers from a byte buffer, little-endian unless the name says otherwise. Reading past the end
// yields zeros and clears Ok().
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : bytes(data) {}

    // The small reads are inline: mesh and sound files are read a few bytes at a time.
    uint8_t ReadByte() { return uint8_t(ReadLittleEndian(1)); }
    int16_t ReadInt16() { return int16_t(ReadUInt16()); }
    uint16_t ReadUInt16() { return uint16_t(ReadLittleEndian(2)); }
    int32_t ReadInt32() { return int32_t(ReadUInt32()); }
    uint32_t ReadUInt32() { return uint32_t(ReadLittleEndian(4)); }
    int64_t ReadInt64();
    int32_t ReadInt32BigEndian();
    float ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }
    double ReadDouble();
    std::string ReadBytes(size_t count);
    // Copies count bytes as they are; past the end, zeros and false.
    bool Take(void* out, size_t count);

    size_t Position() const { return position; }
    void Seek(size_t offset);
    size_t Size() const { return bytes.size(); }
    bool AtEnd() const { return position >= bytes.size(); }
    bool Ok() const { return ok; }

private:
    // An unsigned little-endian number of up to 4 bytes; zero past the end.
    uint32_t ReadLittleEndian(size_t count)
    {
        if (!Fits(count))
            return 0;
        uint32_t value = 0;
        for (size_t i = count; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(bytes[position + i]);
        position += count;
        return value;
    }

    // Whether count more bytes remain; otherwise the reader is spent: not Ok, at the end.
    bool Fits(size_t count)
    {
        if (count <= bytes.size() - position)
            return true;
        ok = false;
        position = bytes.size();
        return false;
    }

    std::string_view bytes;
    size_t position = 0;
    bool ok = true;
};

} // namespace engine
