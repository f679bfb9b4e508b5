#pragma once
// The register instrument's wire format as the instrument itself defines it: request
// opcodes, register addresses and the layout of a FIFO record. All multi-byte values
// on the wire are little-endian.

#include <cstdint>

namespace wavelore::sim::regs {

// First byte of every request.
enum Opcode : std::uint8_t {
    NOP = 0x00,
    INDICATE = 0x0D,   // answered with the ASCII digit "2"
    READ1 = 0x10,      // register → 1 byte
    READ2 = 0x11,      // register → 2 bytes
    READ4 = 0x12,      // register → 4 bytes
    READ_FIFO = 0x18,  // register, count → count records
    WRITE1 = 0x20,     // register, 1-byte value
    WRITE2 = 0x21,     // register, 2-byte value
    WRITE4 = 0x22,     // register, 4-byte value
    WRITE8 = 0x23,     // register, 8-byte value
    WRITE_FIFO = 0x28,
};

// Register addresses.
enum Address : std::uint8_t {
    SWEEP_START = 0x00,            // 8 bytes, Hz
    SWEEP_STEP = 0x10,             // 8 bytes, Hz
    SWEEP_POINTS = 0x20,           // 2 bytes
    SWEEP_VALUES_PER_FREQ = 0x22,  // 2 bytes, records per frequency
    RAW_SAMPLES_MODE = 0x26,
    VALUES_FIFO = 0x30,     // any write clears it; READ_FIFO drains it
    DEVICE_VARIANT = 0xF0,  // read-only from here on
    PROTOCOL_VERSION = 0xF1,
    HARDWARE_REVISION = 0xF2,
    FIRMWARE_MAJOR = 0xF3,
    FIRMWARE_MINOR = 0xF4,
};

// One FIFO record: three complex waves as signed 32-bit pairs (real, imaginary), the
// frequency index as a signed 16-bit number, then reserved bytes.
namespace record {
constexpr int FORWARD = 0;
constexpr int REFLECTED = 8;
constexpr int TRANSMITTED = 16;
constexpr int INDEX = 24;
constexpr int SIZE = 32;
}  // namespace record

}  // namespace wavelore::sim::regs
