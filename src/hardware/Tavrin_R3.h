#pragma once
// The register-protocol instrument: no text shell, but byte-addressed registers and a
// FIFO of measurement records. The sweep is programmed by writing start, step and
// point count; S11 and S21 are the reflected and transmitted waves over the forward wave.

#include "hardware/VNA.h"

#include <complex>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace wavelore {

class Tavrin_R3 : public VNA {
    friend class VNA;

public:
    // Opcodes: the first byte of every request.
    static constexpr std::uint8_t _CMD_NOP = 0x00;
    static constexpr std::uint8_t _CMD_INDICATE = 0x0D;
    static constexpr std::uint8_t _CMD_READ = 0x10;
    static constexpr std::uint8_t _CMD_READ2 = 0x11;
    static constexpr std::uint8_t _CMD_READ4 = 0x12;
    static constexpr std::uint8_t _CMD_READFIFO = 0x18;
    static constexpr std::uint8_t _CMD_WRITE = 0x20;
    static constexpr std::uint8_t _CMD_WRITE2 = 0x21;
    static constexpr std::uint8_t _CMD_WRITE4 = 0x22;
    static constexpr std::uint8_t _CMD_WRITE8 = 0x23;
    static constexpr std::uint8_t _CMD_WRITEFIFO = 0x28;

    // Register addresses.
    static constexpr std::uint8_t _ADDR_SWEEP_START = 0x00;
    static constexpr std::uint8_t _ADDR_SWEEP_STEP = 0x10;
    static constexpr std::uint8_t _ADDR_SWEEP_POINTS = 0x20;
    static constexpr std::uint8_t _ADDR_SWEEP_VALS_PER_FREQ = 0x22;
    static constexpr std::uint8_t _ADDR_RAW_SAMPLES_MODE = 0x26;
    static constexpr std::uint8_t _ADDR_VALUES_FIFO = 0x30;
    static constexpr std::uint8_t _ADDR_DEVICE_VARIANT = 0xF0;
    static constexpr std::uint8_t _ADDR_PROTOCOL_VERSION = 0xF1;
    static constexpr std::uint8_t _ADDR_HARDWARE_REVISION = 0xF2;
    static constexpr std::uint8_t _ADDR_FW_MAJOR = 0xF3;
    static constexpr std::uint8_t _ADDR_FW_MINOR = 0xF4;

    // FIFO record: forward, reflected and transmitted wave as signed 32-bit real and
    // imaginary parts, then the signed 16-bit frequency index; the rest is reserved.
    static constexpr int FIFO_RECORD_SIZE = 32;
    static constexpr int RECORD_FORWARD = 0;
    static constexpr int RECORD_REFLECTED = 8;
    static constexpr int RECORD_TRANSMITTED = 16;
    static constexpr int RECORD_INDEX = 24;
    // The count of a FIFO read is one byte.
    static constexpr int FIFO_CHUNK_MAX = 255;

    // Eight NOPs in a row bring the instrument's request parser back into step.
    static constexpr int RESYNC_NOPS = 8;
    // Firmware major version of the firmware-update mode.
    static constexpr int DFU_MAJOR = 255;
    // The instrument sweeps no lower than this.
    static constexpr std::int64_t MIN_START_HZ = 50000;
    // Nor higher than this.
    static constexpr std::int64_t MAX_STOP_HZ = 6000000000;

    // Pause after every write.
    static constexpr double WRITE_SLEEP = 0.05;
    // FIFO read time-out: per record of the first chunk, plus a margin.
    static constexpr double FIFO_SECONDS_PER_RECORD = 0.035;
    static constexpr double FIFO_TIMEOUT_MARGIN = 0.1;

    int screenwidth = 320;
    int screenheight = 240;
    // Mirror of the instrument's sweep registers; decide whether setSweep must write.
    double sweepStartHz = 200000000.0;
    double sweepStepHz = 1000000.0;

    Version readVersion() override;
    // Device variant and hardware revision as a version text; none when the instrument
    // does not answer.
    std::optional<Version> read_board_revision();
    QString readFirmware() override;
    void read_features() override;
    void setSweep(std::int64_t start, std::int64_t stop) override;
    void resetSweep(std::int64_t start, std::int64_t stop) override;
    std::vector<std::int64_t> readFrequencies() override;
    // "data 0" drains the FIFO and gives S11, "data 1" the S21 of that same read.
    ValueRead readValues(const QString &what) override;
    QString getCalibration() override;

    // Programs start, step and point count from the mirror and datapoints.
    void _updateSweep();

protected:
    explicit Tavrin_R3(std::shared_ptr<Interface> iface);
    void initialize() override;

private:
    using Complex = std::complex<double>;
    using SweepData = std::vector<std::pair<Complex, Complex>>;

    // 1 when the firmware needs the extra first point, else 0.
    int extraPoints() const;
    // Writes one request and pauses; the caller holds the lock.
    void send(QByteArrayView request);
    // Two one-byte registers read in one request, as "first.0.second"; none (and the
    // error logged) when the instrument does not answer.
    std::optional<Version> readVersionRegisters(std::uint8_t first, std::uint8_t second);
    // Clears the FIFO and reads that many records into a list by frequency index; the
    // caller holds the lock. None, with the reason in shortRead, when the instrument
    // delivers too little even after one retry.
    std::optional<SweepData> readFifo(int records, std::string &shortRead);
    ValueRead valuesOf(Complex std::pair<Complex, Complex>::*which) const;

    // S11 and S21 of the last FIFO read, by frequency index.
    SweepData sweepData_;
    // Point count last programmed; a change of it alone also needs a write.
    int programmedPoints_ = 0;
    // Frequency of the first point handed out: the requested start, unless the
    // instrument's lowest frequency held the programmed start up.
    double firstPointHz_ = sweepStartHz;
};

}  // namespace wavelore
