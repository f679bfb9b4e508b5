#pragma once
// Little-endian integers on the wire, byte by byte, whatever the host's own order.

#include <QByteArray>

#include <cstdint>

namespace wavelore {

// Appends the low `bytes` bytes of value, least significant first.
inline void appendLittleEndian(QByteArray &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The unsigned value of `bytes` bytes at p, least significant first.
inline std::uint64_t readLittleEndian(const char *p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(p[i]);
    return value;
}

// Two's-complement readings of 4 and 2 bytes.
inline std::int32_t readInt32LittleEndian(const char *p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(readLittleEndian(p, 4)));
}

inline std::int16_t readInt16LittleEndian(const char *p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(readLittleEndian(p, 2)));
}

}  // namespace wavelore
