// The simulated register-protocol instrument on its own: registers, the request parser,
// FIFO records measured from the device through the error box, the firmware
// variants, and the faults.
#include "core/Errors.h"
#include "hardware/LittleEndian.h"
#include "hardware/Serial.h"
#include "sim/Bench.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "sim/RegisterInstrument.h"
#include "support/SimulatedPort.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;
using sim::Complex;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Opcode byte, address byte, then `value` as `width` little-endian bytes.
QByteArray write(std::uint8_t opcode, std::uint8_t address, std::uint64_t value, int width)
{
    QByteArray request;
    request.append(char(opcode));
    request.append(char(address));
    appendLittleEndian(request, value, width);
    return request;
}

// One 32-byte FIFO record: three waves as int32 real/imaginary pairs at offsets 0, 8 and 16, a
// 16-bit index at 24, six reserved bytes at 26.
struct Record {
    Complex forward, reflected, transmitted;
    int index;
    QByteArray reserved;
};

Complex waveAt(const char *p)
{
    return {double(readInt32LittleEndian(p)), double(readInt32LittleEndian(p + 4))};
}

std::vector<Record> records(const QByteArray &bytes)
{
    // Records must come whole; the loop drops a trailing partial record after this flags it.
    EXPECT_EQ(bytes.size() % 32, 0);
    std::vector<Record> out;
    for (qsizetype at = 0; at + 32 <= bytes.size(); at += 32) {
        const char *p = bytes.constData() + at;
        out.push_back(
            {waveAt(p), waveAt(p + 8), waveAt(p + 16), readInt16LittleEndian(p + 24), bytes.mid(at + 26, 6)});
    }
    return out;
}

// Each instance owns its own link and serial port, so no two instruments share state.
class Registers {
public:
    explicit Registers(const QString &firmware = "1.0.2", const QString &fault = "none")
        : link_(makeInstrument(firmware, fault))
    {
        port_.port = "sim";
        port_.setOpener(test::simulatedOpener(link_));
        port_.open();
    }
    // Everything that comes within `seconds` of simulated time, at most `bytes` of it.
    QByteArray talk(const QByteArray &request, qsizetype bytes = 1 << 20, double seconds = 0.05)
    {
        port_.write(request);
        port_.setTimeout(seconds);
        return port_.read(bytes);
    }
    // Programs a sweep and empties the FIFO.
    void program(std::uint64_t start, std::uint64_t step, int points, int perFrequency = 1)
    {
        // 8-byte start and step, 2-byte point count and records per frequency, all in one write;
        // the reply is read and thrown away.
        talk(write(0x23, 0x00, start, 8) + write(0x23, 0x10, step, 8) + write(0x21, 0x20, points, 2) +
             write(0x21, 0x22, perFrequency, 2) + hex("20 30 00"));
    }
    std::vector<Record> readFifo(int count)
    {
        // Requests `count` records and waits up to 5 s of simulated time for count × 32 bytes.
        return records(talk(hex("18 30") + char(count), count * 32, 5.0));
    }
    sim::RegisterInstrument &instrument()
    {
        return dynamic_cast<sim::RegisterInstrument &>(link_.instrument());
    }

private:
    static std::unique_ptr<sim::Instrument> makeInstrument(const QString &firmware, const QString &fault)
    {
        sim::Config config;
        config.model = "Tavrin-R3";
        config.firmware = firmware;
        config.fault = fault;
        config.device = "bandpass";
        return sim::makeInstrument(config);
    }
    sim::InProcessLink link_;
    Serial port_;
};

// The configured device through the typical box; static, so built once, and with no seed it adds
// no noise, which allows comparison at 1e-9.
sim::RawReading device(double hz)
{
    static sim::Bench bench(sim::parseDevice("bandpass"), sim::ErrorBox::typical());
    return bench.measure(hz, 1000);
}

}  // namespace

TEST(SimulatedRegisters, AnswersIdentificationVersionsAndItsRegisters)
{
    Registers r;
    EXPECT_EQ(r.talk("\r"), "2");
    EXPECT_EQ(r.talk(hex("10 F3 10 F4")), hex("01 02"));
    EXPECT_EQ(r.talk(hex("10 F0 10 F2")), hex("02 03"));
    // Until programmed: 200 MHz in steps of 1 MHz, 101 points.
    EXPECT_EQ(r.talk(hex("12 00")), hex("00 C2 EB 0B"));
    EXPECT_EQ(r.talk(hex("11 20")), hex("65 00"));
    // The replies show 0x12 reading four bytes and 0x11 two from the same register: 04 03 02 01
    // and its low half 04 03.
    EXPECT_EQ(r.talk(write(0x22, 0x10, 0x01020304, 4) + hex("12 10 11 10")), hex("04 03 02 01 04 03"));
    // The version registers cannot be written.
    EXPECT_EQ(r.talk(hex("20 F3 07 10 F3")), hex("01"));
    // A request cut short is completed by the resynchronising NOPs; after them the
    // instrument is back in step.
    EXPECT_EQ(r.talk(hex("23 00 01 02") + QByteArray(8, '\0') + hex("10 F4")), hex("02"));
    // The 0x23 write needs eight value bytes; given 01 02 it takes six of the zeros, giving
    // 0x0201, and the two zeros left over are the NOPs.
    EXPECT_EQ(r.instrument().sweepStart(), 0x0201u);
}

TEST(SimulatedRegisters, FifoRecordsAreTheDeviceThroughTheErrorBox)
{
    Registers r;
    // 1 MHz start and step, 4 points, 2 records each, so index i stands for (i + 1) MHz.
    r.program(1000000, 1000000, 4, 2);
    EXPECT_EQ(r.instrument().sweepPoints(), 4);
    EXPECT_EQ(r.instrument().valuesPerFrequency(), 2);
    const std::vector<Record> got = r.readFifo(10);
    ASSERT_EQ(got.size(), 10u);
    // Two records per frequency, the sweep wrapping round after four frequencies,
    // starting wherever the sweep was when the FIFO was emptied.
    int offset = -1;
    // Eight phases cover every place in the 4 × 2 cycle; record k must carry ((m + k) / 2) mod 4,
    // e.g. m = 1 gives 0, 1, 1, 2, 2, ...
    for (int m = 0; m < 8 && offset < 0; ++m) {
        bool fits = true;
        for (std::size_t k = 0; k < got.size(); ++k)
            fits = fits && got[k].index == int((m + k) / 2 % 4);
        if (fits)
            offset = m;
    }
    EXPECT_GE(offset, 0) << "indices out of sequence";
    for (const Record &rec : got) {
        // The forward wave has a fixed magnitude; the measurement lies in the ratios to it.
        EXPECT_EQ(std::abs(rec.forward), sim::RegisterInstrument::FORWARD_WAVE);
        EXPECT_EQ(rec.reserved, QByteArray(6, char(0xA5)));
        const sim::RawReading expected = device(1e6 * (rec.index + 1));
        EXPECT_LT(std::abs(rec.reflected / rec.forward - expected.s11), 1e-9) << rec.index;
        EXPECT_LT(std::abs(rec.transmitted / rec.forward - expected.s21), 1e-9) << rec.index;
    }
    // The forward wave turns, so the waves take every sign.
    EXPECT_NE(got[0].forward, got[1].forward);
}

TEST(SimulatedRegisters, Firmware101AndOlderMeasuresTheFirstPointWrongly)
{
    const struct {
        const char *firmware;
        bool odd;
    } cases[] = {{"0.0.9", true}, {"1.0.0", true}, {"1.0.1", true}, {"1.0.2", false}, {"2.0.0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firmware);
        Registers r(c.firmware);
        r.program(1000000, 1000000, 3);
        for (const Record &rec : r.readFifo(6)) {
            const sim::RawReading expected = device(1e6 * (rec.index + 1));
            EXPECT_LT(std::abs(rec.reflected / rec.forward - expected.s11), 1e-9);
            const bool right = std::abs(rec.transmitted / rec.forward - expected.s21) < 1e-9;
            EXPECT_EQ(right, !(c.odd && rec.index == 0)) << rec.index;
        }
    }
}

TEST(SimulatedRegisters, UpdateModeAnswersItsVersionButDoesNotSweep)
{
    // Major version 255 means update mode: registers F3 and F4 read FF 00, as they read 01 02 for
    // 1.0.2.
    Registers r("255.0.0");
    EXPECT_EQ(r.talk(hex("10 F3 10 F4")), hex("FF 00"));
    r.program(1000000, 1000000, 3);
    // Three records asked for and 2 s of simulated time allowed, yet no byte comes.
    EXPECT_TRUE(r.talk(hex("18 30 03"), 96, 2.0).isEmpty());
}

TEST(SimulatedRegisters, FaultsHitTheFifoRecords)
{
    {
        Registers r("1.0.2", "short-fifo");
        r.program(1000000, 1000000, 3);
        // Five asked for, four delivered.
        EXPECT_EQ(r.readFifo(5).size(), 4u);
    }
    {
        Registers r("1.0.2", "zero-forward");
        r.program(1000000, 1000000, 5);
        // Only the record for index 2 has a zero forward wave.
        for (const Record &rec : r.readFifo(5))
            EXPECT_EQ(rec.forward == Complex(0, 0), rec.index == 2) << rec.index;
    }
    {
        Registers r("1.0.2", "bad-index");
        r.program(1000000, 1000000, 5);
        std::vector<int> indices;
        for (const Record &rec : r.readFifo(5))
            indices.push_back(rec.index);
        std::sort(indices.begin(), indices.end());
        // Five records of a five-point sweep cover each index once; index 4 comes back as 5.
        EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 5}));
    }
    {
        Registers r("1.0.2", "silence");
        r.program(1000000, 1000000, 3);
        // Plain silence still answers identification but not the FIFO; silence:all answers
        // nothing.
        EXPECT_EQ(r.talk("\r"), "2");
        EXPECT_TRUE(r.readFifo(3).empty());
        Registers all("1.0.2", "silence:all");
        EXPECT_TRUE(all.talk("\r").isEmpty());
        EXPECT_TRUE(all.talk(hex("10 F3")).isEmpty());
    }
    {
        Registers r("1.0.2", "disconnect");
        r.program(1000000, 1000000, 4);
        // Reading the FIFO ends the connection, which surfaces as IoError.
        EXPECT_THROW(r.readFifo(4), IoError);
    }
}
