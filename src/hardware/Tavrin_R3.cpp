/*
 * Drives the register-protocol instrument by writing opcode, address and value requests, then
 * reading back either pairs of one-byte registers or 32-byte FIFO records. initialize brings the
 * request parser back into step, rejects firmware-update mode, picks the point counts and programs
 * a default sweep. setSweep keeps a mirror of start and step and writes the registers only when
 * they or the point count change. A "data 0" read drains the FIFO into sweepData_, and a later
 * "data 1" returns the S21 from that same buffer. Firmware at or below 1.0.1 gets one extra
 * leading point, programmed below the start and dropped after reading.
 */
#include "hardware/Tavrin_R3.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/LittleEndian.h"
#include "hardware/TimeoutRestorer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    // Looked up once: the hot paths log at every exchange, mostly at levels that are off.
    static const log::Logger &logger = log::getLogger("Hardware.Tavrin_R3");
    return logger;
}

// Feature name that read_features stores and extraPoints looks up; the two must match exactly.
const QString S21_HACK = QStringLiteral("S21 hack");

// Point counts offered without the extra point; the first entry, 101, comes first in the list.
const std::vector<int> DATAPOINTS{101, 11, 51, 201, 301, 501, 1023};
// With the extra first point the instrument sweeps one more than asked.
const std::vector<int> DATAPOINTS_WITH_HACK{101, 11, 51, 201, 301, 501, 1021};

// Builds a request from literal byte values, in the order given.
QByteArray bytes(std::initializer_list<std::uint8_t> values)
{
    QByteArray out;
    for (std::uint8_t v : values)
        out.append(char(v));
    return out;
}

// One register write is the opcode, the address, then the value packed by appendLittleEndian into
// width bytes, for example 8 for start and step and 2 for the point count.
void appendWrite(QByteArray &request, std::uint8_t opcode, std::uint8_t address, std::uint64_t value,
                 int width)
{
    request.append(char(opcode));
    request.append(char(address));
    appendLittleEndian(request, value, width);
}

// Real part at offset and imaginary part at offset + 4, each a signed 32-bit integer turned into a
// double.
std::complex<double> complexAt(const char *record, int offset)
{
    return {double(readInt32LittleEndian(record + offset)),
            double(readInt32LittleEndian(record + offset + 4))};
}

// Frequency index of a record, a signed 16-bit field at byte 24, so a corrupt record can read as
// negative.
int indexOf(const char *record)
{
    return readInt16LittleEndian(record + Tavrin_R3::RECORD_INDEX);
}

}  // namespace

// Derives from VNA directly, not from the text-shell Tavrin, and allows 50 kHz to 6 GHz.
Tavrin_R3::Tavrin_R3(std::shared_ptr<Interface> iface) : VNA(std::move(iface))
{
    name = QStringLiteral("Tavrin-R3");
    valid_datapoints = DATAPOINTS;
    min_frequency = MIN_START_HZ;
    max_frequency = MAX_STOP_HZ;
}

void Tavrin_R3::initialize()
{
    // Without a port nothing is set up, and the mirror keeps its defaults.
    if (!connected())
        return;
    VNA::initialize();
    {
        // Holds the port for the setup writes only; the lock is released before the DFU check can
        // throw.
        const Interface::Claim claim(*serial);
        // A Windows port has no terminal settings to undo.
        if (serial->platform != Platform::Windows)
            serial->setRawMode();
        // Sent before any other request, so that a half-finished earlier request cannot take in
        // the first bytes of the next one.
        send(QByteArray(RESYNC_NOPS, char(_CMD_NOP)));
    }
    // Relies on version as it stands after VNA::initialize; a firmware major of 255 means update
    // mode, where sweeping cannot work.
    if (version.major() == DFU_MAJOR)
        throw IoError("Device is in DFU mode");
    // Must come after the features are known, because extraPoints reads them.
    valid_datapoints = extraPoints() ? DATAPOINTS_WITH_HACK : DATAPOINTS;
    // Resets the mirror to 200 MHz start and 1 MHz step, drops data from any earlier session, and
    // programs that sweep so registers and mirror agree.
    sweepStartHz = 200000000.0;
    sweepStepHz = 1000000.0;
    firstPointHz_ = sweepStartHz;
    sweepData_.clear();
    _updateSweep();
}

int Tavrin_R3::extraPoints() const
{
    return features.count(S21_HACK) ? 1 : 0;
}

// Every request costs at least the 0.05 s pause, so initialize spends at least 0.1 s on its two
// sends.
void Tavrin_R3::send(QByteArrayView request)
{
    serial->write(request);
    pause(WRITE_SLEEP);
}

std::optional<Version> Tavrin_R3::readVersionRegisters(std::uint8_t first, std::uint8_t second)
{
    QByteArray reply;
    {
        const Interface::Claim claim(*serial);
        // Both reads go in one request, and the instrument answers with one byte per register.
        send(bytes({_CMD_READ, first, _CMD_READ, second}));
        reply = serial->read(2);
    }
    // A short reply is logged here; readVersion turns it into an IoError, while
    // read_board_revision hands it back as none.
    if (reply.size() < 2) {
        logger().error("Timeout reading version registers");
        return std::nullopt;
    }
    // The cast to quint8 keeps a byte of 0xFF as 255 instead of -1; for example, bytes 1 and 2
    // give "1.0.2".
    return Version(QStringLiteral("%1.0.%2").arg(quint8(reply[0])).arg(quint8(reply[1])));
}

// Throws on timeout, since initialize needs a version for its DFU check and the feature test.
Version Tavrin_R3::readVersion()
{
    const std::optional<Version> firmware = readVersionRegisters(_ADDR_FW_MAJOR, _ADDR_FW_MINOR);
    if (!firmware)
        throw IoError("Timeout reading version registers");
    logger().debug("readVersion: %s", firmware->toString());
    return *firmware;
}

std::optional<Version> Tavrin_R3::read_board_revision()
{
    return readVersionRegisters(_ADDR_DEVICE_VARIANT, _ADDR_HARDWARE_REVISION);
}

// A missing board answer is shown as "unknown" rather than failing the whole text.
QString Tavrin_R3::readFirmware()
{
    const std::optional<Version> board = read_board_revision();
    const QString text = QStringLiteral("HW: %1\nFW: %2")
                             .arg(board ? board->toString() : QStringLiteral("unknown"), version.toString());
    logger().debug("readFirmware: %s", text);
    return text;
}

void Tavrin_R3::read_features()
{
    features.insert(QStringLiteral("Customizable data points"));
    features.insert(QStringLiteral("Multi data points"));
    // Only firmware up to 1.0.1 gets S21_HACK, which later makes extraPoints return 1.
    if (version <= Version(QStringLiteral("1.0.1"))) {
        logger().debug("Hack for s21 oddity in first sweeppoint");
        features.insert(S21_HACK);
    }
}

// The instrument gets points + h points, starting one step early when h is 1.
void Tavrin_R3::_updateSweep()
{
    const int h = extraPoints();
    const int points = datapoints.load();
    // The points register is 16 bits wide, so with h = 1 the largest accepted count is 65534, and
    // zero or negative counts are rejected.
    if (points < 1 || points + h > std::numeric_limits<std::uint16_t>::max())
        throw ValueError("the instrument cannot sweep " + std::to_string(points) + " points");
    // One step below the requested start for the extra point, never below the floor.
    const double wanted = std::trunc(sweepStartHz - sweepStepHz * h);
    // Worked case without the floor: start 200 MHz, step 1 MHz, h = 1 gives wanted = 199 MHz and
    // programmed start 199 MHz. Registers hold whole hertz, so fractions are cut off.
    const double start = std::max(double(MIN_START_HZ), wanted);
    const double step = std::trunc(sweepStepHz);
    QByteArray request;
    appendWrite(request, _CMD_WRITE8, _ADDR_SWEEP_START, static_cast<std::uint64_t>(start), 8);
    appendWrite(request, _CMD_WRITE8, _ADDR_SWEEP_STEP, static_cast<std::uint64_t>(step), 8);
    // Values per frequency is always 1, so each FIFO record is one frequency.
    appendWrite(request, _CMD_WRITE2, _ADDR_SWEEP_POINTS, std::uint64_t(points + h), 2);
    appendWrite(request, _CMD_WRITE2, _ADDR_SWEEP_VALS_PER_FREQ, 1, 2);
    {
        const Interface::Claim claim(*serial);
        send(request);
    }
    // Stored without h, so that setSweep can compare it with datapoints directly.
    programmedPoints_ = points;
    // Held up by the floor, the instrument measures from there: its points, not the
    // requested ones, are what the values belong to.
    firstPointHz_ = start > wanted ? start + sweepStepHz * h : sweepStartHz;
}

void Tavrin_R3::setSweep(std::int64_t start, std::int64_t stop)
{
    const int points = datapoints.load();
    // The step registers are unsigned and a single point has no step.
    if (points < 2)
        throw ValueError("a sweep needs at least two points");
    if (stop < start)
        throw ValueError("sweep stop " + std::to_string(stop) + " Hz lies below its start " +
                         std::to_string(start) + " Hz");
    // For example, 1 MHz to 2 MHz with 101 points gives a step of 10000 Hz. Start equal to stop
    // gives a step of 0, which is allowed.
    const double step = double(stop - start) / (points - 1);
    // The values are compared exactly, so any change to start, step or point count leads to a
    // write, and an unchanged request writes nothing.
    if (double(start) == sweepStartHz && step == sweepStepHz && points == programmedPoints_)
        return;
    sweepStartHz = double(start);
    sweepStepHz = step;
    logger().info("TavrinR3: set sweep start %d step %d", start, static_cast<std::int64_t>(step));
    _updateSweep();
}

void Tavrin_R3::resetSweep(std::int64_t start, std::int64_t stop)
{
    // No forced write: when nothing changed, resetting sends nothing to the instrument.
    setSweep(start, stop);
}

std::vector<std::int64_t> Tavrin_R3::readFrequencies()
{
    const int points = datapoints.load();
    std::vector<std::int64_t> frequencies;
    frequencies.reserve(std::max(points, 0));
    for (int i = 0; i < points; ++i)
        frequencies.push_back(static_cast<std::int64_t>(firstPointHz_ + i * sweepStepHz));
    return frequencies;
}

ValueRead Tavrin_R3::readValues(const QString &what)
{
    // Reads nothing from the instrument: it gives the S21 kept by the last "data 0" call, which is
    // empty if that read failed or none was made.
    if (what == QStringLiteral("data 1"))
        return valuesOf(&std::pair<Complex, Complex>::second);
    if (what != QStringLiteral("data 0"))
        throw ValueError("the instrument has no value list \"" + what.toStdString() + "\"");

    // Nothing of an earlier read may pass for this one's S21, whatever happens below.
    sweepData_.clear();
    const int h = extraPoints();
    std::optional<SweepData> data;
    std::string shortRead;
    {
        const Interface::Claim claim(*serial);
        TimeoutRestorer restore(*serial);
        // The restorer is destroyed before the claim, so the time-out that readFifo changed is put
        // back while the port is still held, including when readFifo throws.
        data = readFifo(datapoints.load() + h, shortRead);
    }
    // A short read is not thrown; the caller gets no values and the reason in linkFailure.
    if (!data) {
        ValueRead none;
        none.linkFailure = shortRead;
        return none;
    }
    // Drops the record of the extra point, which is at index 0 because it is the lowest frequency.
    if (h && !data->empty())
        data->erase(data->begin());
    sweepData_ = std::move(*data);
    return valuesOf(&std::pair<Complex, Complex>::first);
}

std::optional<Tavrin_R3::SweepData> Tavrin_R3::readFifo(int records, std::string &shortRead)
{
    // Resync first, so the FIFO clear is read as a fresh request.
    send(QByteArray(RESYNC_NOPS, char(_CMD_NOP)));
    send(bytes({_CMD_WRITE, _ADDR_VALUES_FIFO, 0}));  // any value clears the FIFO

    // Each index has a slot. A slot the instrument never fills stays as a pair of zeros, and a
    // repeated index overwrites the earlier record.
    SweepData data(std::max(records, 0));
    // Set once for all chunks and sized for the first one: 1024 records give 255 × 0.035 + 0.1 =
    // 9.025 s, and 102 records give 3.67 s.
    serial->setTimeout(std::min(records, FIFO_CHUNK_MAX) * FIFO_SECONDS_PER_RECORD + FIFO_TIMEOUT_MARGIN);
    for (int remaining = records; remaining > 0;) {
        logger().info("reading values");
        // For example, 1024 records are read as chunks of 255, 255, 255, 255 and 4, each reply
        // being chunk × 32 bytes, such as 8160 bytes.
        const int chunk = std::min(FIFO_CHUNK_MAX, remaining);
        send(bytes({_CMD_READFIFO, _ADDR_VALUES_FIFO, std::uint8_t(chunk)}));
        const qsizetype expected = qsizetype(chunk) * FIFO_RECORD_SIZE;
        QByteArray reply = serial->read(expected);
        if (reply.size() < expected) {
            logger().warning("expected %d bytes, got %d", expected, reply.size());
            // One more read for just the bytes still missing, appended to what came.
            reply += serial->read(expected - reply.size());
            if (reply.size() < expected) {
                logger().warning("FIFO read still short after one retry (%d of %d bytes): no values",
                                 reply.size(), expected);
                shortRead = "the instrument's FIFO read was still short after one retry (" +
                            std::to_string(reply.size()) + " of " + std::to_string(expected) + " bytes)";
                return std::nullopt;
            }
        }
        const char *first = reply.constData();
        logger().debug("Freq index from: %i", indexOf(first));
        logger().debug("Freq index to: %i", indexOf(first + expected - FIFO_RECORD_SIZE));
        for (const char *record = first; record < first + expected; record += FIFO_RECORD_SIZE) {
            const int index = indexOf(record);
            // Checked before the index is used, because data has only records slots and the field
            // is signed.
            if (index < 0 || index >= records)
                throw ValueError("FIFO record with frequency index " + std::to_string(index) +
                                 " outside 0 to " + std::to_string(records - 1));
            const Complex forward = complexAt(record, RECORD_FORWARD);
            // A zero forward wave would make both ratios divide by zero, so the record is rejected
            // instead.
            if (forward == Complex(0, 0))
                throw ValueError("FIFO record for frequency index " + std::to_string(index) +
                                 " has no forward wave");
            data[index] = {complexAt(record, RECORD_REFLECTED) / forward,
                           complexAt(record, RECORD_TRANSMITTED) / forward};
        }
        remaining -= chunk;
    }
    return data;
}

// The member pointer picks first for S11 or second for S21, and the values keep sweepData_'s index
// order.
ValueRead Tavrin_R3::valuesOf(Complex std::pair<Complex, Complex>::*which) const
{
    std::vector<Complex> values;
    values.reserve(sweepData_.size());
    for (const auto &pair : sweepData_)
        values.push_back(pair.*which);
    return ValueRead(std::move(values));
}

// This instrument reports no calibration state, so the text is fixed.
QString Tavrin_R3::getCalibration()
{
    return QStringLiteral("Unknown");
}

}  // namespace wavelore
