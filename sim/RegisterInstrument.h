#pragma once
// The simulated register-protocol instrument: no shell, but byte-addressed registers
// and a FIFO of 32-byte measurement records. It sweeps the programmed range without
// pause, one record per RECORD_TIME, into the FIFO; the host clears the FIFO and drains
// it. Each record carries its frequency index, so a read that starts mid-sweep still
// places every point. Firmware 1.0.1 and older measure S21 wrongly at the first point
// of every sweep; firmware major 255 is the firmware-update mode, which answers the
// version registers and nothing else.

#include "sim/Bench.h"
#include "sim/Fault.h"
#include "sim/Instrument.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

namespace wavelore::sim {

class RegisterInstrument : public Instrument {
public:
    static constexpr const char *MODEL = "Tavrin-R3";
    static constexpr const char *DEFAULT_FIRMWARE = "1.0.3";
    static constexpr std::uint8_t DEVICE_VARIANT = 2;
    static constexpr std::uint8_t PROTOCOL_VERSION = 1;
    static constexpr std::uint8_t HARDWARE_REVISION = 3;
    static constexpr int UPDATE_MODE_MAJOR = 255;
    // Time to measure one record.
    static constexpr double RECORD_TIME = 0.001;
    // Records the FIFO holds; the sweep waits while it is full.
    static constexpr int FIFO_CAPACITY = 2048;
    // Size of the forward wave. Large, so that rounding the waves to whole numbers
    // changes their quotients by less than 1e-9; a power of two, so that it is exact.
    static constexpr double FORWARD_WAVE = 1073741824.0;
    // Fills the reserved bytes of a record, which the host must ignore.
    static constexpr char RESERVED_FILL = char(0xA5);

    RegisterInstrument(int firmwareMajor, int firmwareMinor, std::unique_ptr<Bench> bench, Fault fault = {});

    void receive(QByteArrayView bytes, ReplyQueue &out) override;

    // The sweep registers.
    std::uint64_t sweepStart() const;
    std::uint64_t sweepStep() const;
    int sweepPoints() const;
    int valuesPerFrequency() const;
    double frequency(int index) const;

    // A record as the instrument sends it: waves rounded to whole numbers (limited to
    // the 32-bit range), the index as a 16-bit number.
    static QByteArray record(Complex forward, Complex reflected, Complex transmitted, int index);

private:
    // Bytes of the request that starts the pending input; 0 while they are not known yet.
    qsizetype requestLength() const;
    void execute(const QByteArray &request, ReplyQueue &out);
    void writeRegister(std::uint8_t address, QByteArrayView value, double now);
    void readFifo(int count, ReplyQueue &out);
    // Sends a reply, as the fault has it for this kind of reply.
    void reply(QByteArray bytes, bool measurement, ReplyQueue &out);
    bool faulty(bool measurement) const;

    bool sweeping() const;
    // Records measured by `now` go into the FIFO.
    void advance(double now);
    void restartSweep(double now);
    QByteArray measureNext();

    const int firmwareMajor_;
    const int firmwareMinor_;
    std::unique_ptr<Bench> bench_;
    const Fault fault_;

    std::array<std::uint8_t, 256> registers_{};
    QByteArray pending_;
    std::deque<QByteArray> fifo_;
    std::uint64_t measured_ = 0;  // records since the sweep was last programmed
    double nextRecordAt_ = 0;
};

}  // namespace wavelore::sim
