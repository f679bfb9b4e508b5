#pragma once
// Little-endian integers as the register instrument puts them on the wire.

#include <QByteArray>

#include <cstdint>

namespace wavelore::sim {

// Writes the low `bytes` bytes of value at p, least significant first.
inline void storeLittleEndian(char *p, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = char((value >> (8 * i)) & 0xFF);
}

// Appends the low `bytes` bytes of value, least significant first.
inline void putLittleEndian(QByteArray &out, std::uint64_t value, int bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes);
    storeLittleEndian(out.data() + at, value, bytes);
}

// The unsigned value of `bytes` bytes at p, least significant first.
inline std::uint64_t getLittleEndian(const std::uint8_t *p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

}  // namespace wavelore::sim
