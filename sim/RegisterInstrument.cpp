/*
 * Simulates the register instrument byte for byte. receive buffers host input, cuts it into whole
 * requests by opcode length, and execute turns each one into a register read, a register write or
 * a FIFO read. The sweep is driven by time: restartSweep sets when the next record is due, advance
 * fills the FIFO with every record due by now, and measureNext asks the bench for one point and
 * packs it with record. readFifo sends what the FIFO holds at once and schedules the rest at the
 * times they will be measured. The fault is applied in reply, measureNext and readFifo; replies
 * that are not measurements are affected only when the fault is set to apply everywhere.
 */
#include "sim/RegisterInstrument.h"

#include "sim/RegisterMap.h"
#include "sim/WireBytes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wavelore::sim {

namespace {

// Writes below this address, to the start, step, points or values-per-frequency registers, restart
// the sweep.
constexpr int SWEEP_REGISTERS_END = regs::SWEEP_VALUES_PER_FREQ + 2;
// Writes stop here, so the version registers keep the values the constructor gave them.
constexpr int READ_ONLY_FROM = regs::DEVICE_VARIANT;

// Clamped before the cast, since converting an out-of-range double to int32 is undefined; 3e9
// becomes 2147483647.
std::int32_t wave(double value)
{
    const double limited = std::clamp(std::round(value), double(std::numeric_limits<std::int32_t>::min()),
                                      double(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(limited);
}

void storeWave(QByteArray &out, int offset, Complex value)
{
    // The cast through uint32 keeps the two's-complement bits, so −1 goes out as FF FF FF FF.
    storeLittleEndian(out.data() + offset, std::uint32_t(wave(value.real())), 4);
    storeLittleEndian(out.data() + offset + 4, std::uint32_t(wave(value.imag())), 4);
}

// The forward wave turns a quarter at every record, so that the host's division meets
// every sign and both parts.
Complex forwardWave(std::uint64_t record)
{
    // Record n gets FORWARD_WAVE times i to the power n % 4; record 5 gets (0, FORWARD_WAVE).
    static const Complex turns[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    return RegisterInstrument::FORWARD_WAVE * turns[record % 4];
}

// The old firmware's wrong S21 at the first point of a sweep.
RawReading withFirstPointOddity(RawReading r)
{
    r.s21 = r.s21 * Complex(0.25, 0.6) + Complex(0.3, -0.2);
    return r;
}

}  // namespace

RegisterInstrument::RegisterInstrument(int firmwareMajor, int firmwareMinor, std::unique_ptr<Bench> bench,
                                       Fault fault)
    : firmwareMajor_(firmwareMajor), firmwareMinor_(firmwareMinor), bench_(std::move(bench)), fault_(fault)
{
    registers_[regs::DEVICE_VARIANT] = DEVICE_VARIANT;
    registers_[regs::PROTOCOL_VERSION] = PROTOCOL_VERSION;
    registers_[regs::HARDWARE_REVISION] = HARDWARE_REVISION;
    registers_[regs::FIRMWARE_MAJOR] = std::uint8_t(firmwareMajor);
    registers_[regs::FIRMWARE_MINOR] = std::uint8_t(firmwareMinor);
    // Until programmed: 101 points from 200 MHz in steps of 1 MHz, one record each.
    QByteArray value;
    // Both defaults are packed into one buffer and then split into their two 8-byte registers.
    putLittleEndian(value, 200000000, 8);
    putLittleEndian(value, 1000000, 8);
    std::copy(value.begin(), value.begin() + 8, registers_.begin() + regs::SWEEP_START);
    std::copy(value.begin() + 8, value.end(), registers_.begin() + regs::SWEEP_STEP);
    // One-byte stores; the high bytes of these 2-byte registers stay zero from the registers_
    // initialiser.
    registers_[regs::SWEEP_POINTS] = 101;
    registers_[regs::SWEEP_VALUES_PER_FREQ] = 1;
}

std::uint64_t RegisterInstrument::sweepStart() const
{
    return getLittleEndian(&registers_[regs::SWEEP_START], 8);
}

std::uint64_t RegisterInstrument::sweepStep() const
{
    return getLittleEndian(&registers_[regs::SWEEP_STEP], 8);
}

int RegisterInstrument::sweepPoints() const
{
    return int(getLittleEndian(&registers_[regs::SWEEP_POINTS], 2));
}

int RegisterInstrument::valuesPerFrequency() const
{
    return int(getLittleEndian(&registers_[regs::SWEEP_VALUES_PER_FREQ], 2));
}

double RegisterInstrument::frequency(int index) const
{
    // Start plus index times step; with the defaults, index 3 gives 203 MHz.
    return double(sweepStart() + std::uint64_t(index) * sweepStep());
}

QByteArray RegisterInstrument::record(Complex forward, Complex reflected, Complex transmitted, int index)
{
    // Bytes 26 to 31 keep RESERVED_FILL, since nothing below writes them.
    QByteArray out(regs::record::SIZE, RESERVED_FILL);
    storeWave(out, regs::record::FORWARD, forward);
    storeWave(out, regs::record::REFLECTED, reflected);
    storeWave(out, regs::record::TRANSMITTED, transmitted);
    // Through int16 to uint16, so −1 is sent as FFFF and indices above 32767 wrap.
    storeLittleEndian(out.data() + regs::record::INDEX, std::uint16_t(std::int16_t(index)), 2);
    return out;
}

void RegisterInstrument::receive(QByteArrayView bytes, ReplyQueue &out)
{
    pending_ += bytes;
    for (;;) {
        const qsizetype length = requestLength();
        // A partial request stays in pending_ for the next call; several requests in one chunk are
        // all run in this loop.
        if (length == 0 || pending_.size() < length)
            return;
        const QByteArray request = pending_.left(length);
        pending_.remove(0, length);
        execute(request, out);
    }
}

qsizetype RegisterInstrument::requestLength() const
{
    if (pending_.isEmpty())
        return 0;
    switch (std::uint8_t(pending_[0])) {
    case regs::READ1:
    case regs::READ2:
    case regs::READ4:
        return 2;
    case regs::READ_FIFO:
    case regs::WRITE1:
        return 3;
    case regs::WRITE2:
        return 4;
    case regs::WRITE4:
        return 6;
    case regs::WRITE8:
        return 10;
    case regs::WRITE_FIFO:
        // opcode, register, count, then count bytes
        return pending_.size() < 3 ? 0 : 3 + std::uint8_t(pending_[2]);
    default:
        // NOP, INDICATE and unknown opcodes are one byte long.
        return 1;
    }
}

bool RegisterInstrument::faulty(bool measurement) const
{
    // Measurement replies meet any set fault; other replies meet it only when it applies
    // everywhere.
    return fault_.kind != Fault::Kind::none && (measurement || fault_.everywhere);
}

void RegisterInstrument::reply(QByteArray bytes, bool measurement, ReplyQueue &out)
{
    if (!faulty(measurement)) {
        out.send(std::move(bytes));
        return;
    }
    switch (fault_.kind) {
    case Fault::Kind::silence:
        return;
    case Fault::Kind::slow:
        out.send(std::move(bytes), fault_.delay);
        return;
    case Fault::Kind::disconnect:
        // The first half, rounded down, and then the line drops.
        out.send(bytes.left(bytes.size() / 2));
        out.hangUp();
        return;
    // The remaining kinds leave register replies alone and act on records in measureNext and
    // readFifo.
    default:
        out.send(std::move(bytes));
    }
}

void RegisterInstrument::execute(const QByteArray &request, ReplyQueue &out)
{
    const auto opcode = std::uint8_t(request[0]);
    // Reads stop at the end of the 256-byte map, so READ4 at 0xFE returns only two bytes.
    const auto address = request.size() > 1 ? std::uint8_t(request[1]) : std::uint8_t(0);
    const auto registerBytes = [&](int width) {
        QByteArray value;
        for (int i = 0; i < width && address + i < int(registers_.size()); ++i)
            value.append(char(registers_[address + i]));
        return value;
    };
    switch (opcode) {
    case regs::INDICATE:
        reply("2", false, out);
        break;
    case regs::READ1:
        reply(registerBytes(1), false, out);
        break;
    case regs::READ2:
        reply(registerBytes(2), false, out);
        break;
    case regs::READ4:
        reply(registerBytes(4), false, out);
        break;
    case regs::READ_FIFO:
        // A FIFO read from any other register is answered with nothing.
        if (address == regs::VALUES_FIFO)
            readFifo(std::uint8_t(request[2]), out);
        break;
    case regs::WRITE1:
    case regs::WRITE2:
    case regs::WRITE4:
    case regs::WRITE8:
        // The value is everything after the opcode and the address, so its width follows from the
        // opcode's length.
        writeRegister(address, QByteArrayView(request).sliced(2), out.now());
        break;
    default:
        // NOP, and requests this firmware ignores (writes into the FIFO).
        break;
    }
}

void RegisterInstrument::writeRegister(std::uint8_t address, QByteArrayView value, double now)
{
    if (address == regs::VALUES_FIFO) {
        // Any write empties the FIFO; the sweep goes on where it was.
        advance(now);
        fifo_.clear();
        return;
    }
    bool sweepChanged = false;
    // WRITE8 at 0xEC stores 0xEC to 0xEF and drops the other four bytes.
    for (qsizetype i = 0; i < value.size() && address + i < READ_ONLY_FROM; ++i) {
        registers_[address + i] = std::uint8_t(value[i]);
        sweepChanged = sweepChanged || address + i < SWEEP_REGISTERS_END;
    }
    if (sweepChanged)
        restartSweep(now);
}

bool RegisterInstrument::sweeping() const
{
    // Zero points or zero values per frequency stops the sweep, which also keeps measureNext from
    // dividing by zero.
    return firmwareMajor_ != UPDATE_MODE_MAJOR && sweepPoints() > 0 && valuesPerFrequency() > 0;
}

void RegisterInstrument::restartSweep(double now)
{
    fifo_.clear();
    measured_ = 0;
    // The first record of a new sweep is due one RECORD_TIME after programming.
    nextRecordAt_ = now + RECORD_TIME;
}

void RegisterInstrument::advance(double now)
{
    if (!sweeping())
        return;
    // Catches up on every record now due: 4.5 ms after nextRecordAt_, five records go in, at +0 to
    // +4 ms.
    while (nextRecordAt_ <= now && fifo_.size() < std::size_t(FIFO_CAPACITY)) {
        fifo_.push_back(measureNext());
        nextRecordAt_ += RECORD_TIME;
    }
    // A full FIFO holds the sweep until the host makes room.
    if (fifo_.size() >= std::size_t(FIFO_CAPACITY))
        nextRecordAt_ = std::max(nextRecordAt_, now + RECORD_TIME);
}

QByteArray RegisterInstrument::measureNext()
{
    const int points = sweepPoints();
    const std::uint64_t n = measured_++;
    // With 3 values per frequency and 101 points, record 305 gives 305 / 3 = 101, and 101 % 101 =
    // 0.
    const int index = int((n / std::uint64_t(valuesPerFrequency())) % std::uint64_t(points));
    RawReading r = bench_->measure(frequency(index), 1000);
    // Applies to major 0 with any minor, and to major 1 with minor 0 or 1.
    if (index == 0 && firmwareMajor_ <= 1 && (firmwareMajor_ == 0 || firmwareMinor_ <= 1))
        r = withFirstPointOddity(r);
    Complex forward = forwardWave(n);
    int sentIndex = index;
    // The reflected and transmitted waves are scaled by forward, so all three are zero; with 101
    // points this hits index 50.
    if (faulty(true) && fault_.kind == Fault::Kind::zero_forward && index == points / 2)
        forward = 0;
    // Sends the point count itself, one past the last valid index.
    if (faulty(true) && fault_.kind == Fault::Kind::bad_index && index == points - 1)
        sentIndex = points;
    return record(forward, r.s11 * forward, r.s21 * forward, sentIndex);
}

void RegisterInstrument::readFifo(int count, ReplyQueue &out)
{
    const double now = out.now();
    advance(now);
    // The FIFO has already advanced, so its records stay for a later read.
    if (faulty(true) && fault_.kind == Fault::Kind::silence)
        return;
    // What the FIFO holds goes at once, the rest as the sweep measures it.
    struct Timed {
        double due;
        QByteArray bytes;
    };
    std::vector<Timed> records;
    while (int(records.size()) < count && !fifo_.empty()) {
        records.push_back({now, std::move(fifo_.front())});
        fifo_.pop_front();
    }
    // Records beyond the FIFO are measured now but stamped with their future due times, and
    // nextRecordAt_ moves past them so advance does not measure them again.
    while (int(records.size()) < count && sweeping()) {
        records.push_back({nextRecordAt_, measureNext()});
        nextRecordAt_ += RECORD_TIME;
    }
    if (faulty(true) && fault_.kind == Fault::Kind::short_fifo && !records.empty())
        records.pop_back();  // lost on the way
    if (faulty(true) && fault_.kind == Fault::Kind::disconnect) {
        // Gone in the middle of the reply, a record cut short.
        QByteArray half;
        for (const Timed &r : records)
            half += r.bytes;
        // Half the bytes plus half a record: four records, 128 bytes, give 64 + 16 = 80 bytes.
        out.send(half.left(half.size() / 2 + regs::record::SIZE / 2));
        out.hangUp();
        return;
    }
    const double delay = faulty(true) && fault_.kind == Fault::Kind::slow ? fault_.delay : 0.0;
    double sentUpTo = now;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Each wait is the gap after the latest due time sent so far, with the slow delay added to
        // the first record only; FIFO records have a gap of 0.
        const double after = (i == 0 ? delay : 0.0) + std::max(0.0, records[i].due - sentUpTo);
        out.send(std::move(records[i].bytes), after);
        sentUpTo = std::max(sentUpTo, records[i].due);
    }
}

}  // namespace wavelore::sim
