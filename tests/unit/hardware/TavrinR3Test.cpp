// The register-protocol driver against the simulated instrument: start-up of both
// firmware generations, sweep programming byte for byte, FIFO reads in chunks, the
// firmware-update mode, and every FIFO fault ending in its outcome rather than a hang.
#include "SimHarness.h"
#include "core/Errors.h"
#include "hardware/Hardware.h"
#include "hardware/Tavrin_R3.h"
#include "sim/Bench.h"
#include "sim/RegisterInstrument.h"
#include "support/ErrorText.h"
#include "support/SimulatedPort.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wavelore;
using sim::Complex;
using test::LinkedInstrument;
using test::PtyInstrument;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);  // blanks between the bytes are skipped
}

const QByteArray NOPS(8, '\0');
const QByteArray VERSION_READ = hex("10 F3 10 F4");
const QByteArray CLEAR_FIFO = hex("20 30 00");

// The raw readings of the device behind the simulated instrument's error box.
std::vector<sim::RawReading> deviceReadings(const QString &device, const std::vector<std::int64_t> &hz)
{
    sim::Bench bench(sim::parseDevice(device), sim::ErrorBox::typical());
    std::vector<sim::RawReading> readings;
    for (std::int64_t f : hz)
        readings.push_back(bench.measure(double(f), 1000));
    return readings;
}

// Both value lists as the driver hands them out, against the device at the driver's
// own frequencies.
void expectDeviceValues(VNA &vna, const QString &device)
{
    const std::vector<std::int64_t> hz = vna.readFrequencies();
    const ValueRead s11 = vna.readValues("data 0");
    const ValueRead s21 = vna.readValues("data 1");
    ASSERT_EQ(s11.values.size(), hz.size());
    ASSERT_EQ(s21.values.size(), hz.size());
    EXPECT_TRUE(s11.flaws.empty());
    EXPECT_TRUE(s21.flaws.empty());
    const std::vector<sim::RawReading> expected = deviceReadings(device, hz);
    for (std::size_t i = 0; i < hz.size(); ++i) {
        const Complex a = s11.values[i], b = s21.values[i];
        ASSERT_NEAR(std::abs(a - expected[i].s11), 0.0, 1e-9) << "S11 at " << hz[i] << " Hz";
        ASSERT_NEAR(std::abs(b - expected[i].s21), 0.0, 1e-9) << "S21 at " << hz[i] << " Hz";
    }
}

// What the host has written so far. The pseudo-terminal's server reads on its own
// thread, so a request with a reply (a version read) marks the end: once its answer is
// back, everything written before it has arrived.
QByteArray writtenSoFar(PtyInstrument &sim, Tavrin_R3 &vna)
{
    vna.readVersion();
    QByteArray received = sim.server.received();
    EXPECT_TRUE(received.endsWith(VERSION_READ));
    received.chop(VERSION_READ.size());
    sim.server.clearReceived();
    return received;
}

std::unique_ptr<sim::Instrument> r3(const QString &firmware, const QString &fault = "none",
                                    const QString &device = "bandpass")
{
    return test::simulated("Tavrin-R3", firmware, fault, device);
}

std::shared_ptr<Tavrin_R3> asR3(const std::shared_ptr<VNA> &vna)
{
    auto r3 = std::dynamic_pointer_cast<Tavrin_R3>(vna);
    EXPECT_TRUE(r3) << "driver " << vna->name.toStdString();
    return r3;
}

struct Generation {
    const char *firmware;
    bool hack;
    QByteArray startUpSweep;  // the programming at the end of the start-up
    QByteArray sweep1To2MHz;  // setSweep(1000000, 2000000) with 101 points
    QByteArray fifoRead;      // the records a 101-point read asks for
};

const Generation GENERATIONS[] = {
    {"1.0.1", true,
     hex("23 00 C0 7F DC 0B 00 00 00 00 23 10 40 42 0F 00 00 00 00 00 21 20 66 00 21 22 01 00"),
     hex("23 00 30 1B 0F 00 00 00 00 00 23 10 10 27 00 00 00 00 00 00 21 20 66 00 21 22 01 00"),
     hex("18 30 66")},
    {"1.0.2", false,
     hex("23 00 00 C2 EB 0B 00 00 00 00 23 10 40 42 0F 00 00 00 00 00 21 20 65 00 21 22 01 00"),
     hex("23 00 40 42 0F 00 00 00 00 00 23 10 10 27 00 00 00 00 00 00 21 20 65 00 21 22 01 00"),
     hex("18 30 65")},
};

}  // namespace

TEST(TavrinR3Pty, BothFirmwareGenerationsStartUpProgramOnceAndReadTheDevice)
{
    for (const Generation &g : GENERATIONS) {
        SCOPED_TRACE(g.firmware);
        PtyInstrument sim(r3(g.firmware));
        test::LogCapture capture;
        const auto vna = asR3(Hardware::get_VNA(sim.iface));
        ASSERT_TRUE(vna);
        EXPECT_TRUE(capture.contains(log::Level::Info, "Type: Tavrin-R3"));
        EXPECT_EQ(vna->name, "Tavrin-R3");
        EXPECT_EQ(vna->version, Version(g.firmware));
        std::set<QString> features{"Customizable data points", "Multi data points"};
        if (g.hack)
            features.insert("S21 hack");
        EXPECT_EQ(vna->getFeatures(), features);
        EXPECT_EQ(vna->valid_datapoints,
                  (std::vector<int>{101, 11, 51, 201, 301, 501, g.hack ? 1021 : 1023}));
        // The carriage return of identification, then the start-up; no text command.
        EXPECT_EQ(writtenSoFar(sim, *vna), "\r" + VERSION_READ + NOPS + g.startUpSweep);
        const std::vector<std::int64_t> startUp = vna->readFrequencies();
        ASSERT_EQ(startUp.size(), 101u);
        EXPECT_EQ(startUp.front(), 200000000);
        EXPECT_EQ(startUp.back(), 300000000);
        EXPECT_EQ(vna->getCalibration(), "Unknown");
        EXPECT_EQ(vna->readFirmware(), QString("HW: 2.0.3\nFW: %1").arg(g.firmware));

        writtenSoFar(sim, *vna);
        vna->setSweep(1000000, 2000000);
        EXPECT_EQ(writtenSoFar(sim, *vna), g.sweep1To2MHz);
        vna->setSweep(1000000, 2000000);
        EXPECT_EQ(writtenSoFar(sim, *vna), "") << "the same range was programmed again";

        expectDeviceValues(*vna, "bandpass");
        EXPECT_EQ(writtenSoFar(sim, *vna), NOPS + CLEAR_FIFO + g.fifoRead);
        EXPECT_EQ(vna->readFrequencies().front(), 1000000);
        EXPECT_EQ(sim.iface->timeout(), Serial::DEFAULT_TIMEOUT);
    }
}

TEST(TavrinR3Pty, ThousandPointsComeInChunksOf255)
{
    // In real time: the instrument fills its FIFO during the pauses after each request,
    // so the reads meet records that wait as well as records still being measured.
    PtyInstrument sim(r3("1.0.2"), true);
    const auto vna = asR3(Hardware::get_VNA(sim.iface));
    ASSERT_TRUE(vna);
    vna->datapoints = 1023;
    vna->setSweep(1000000, 1000000 + 1022 * 10000);
    writtenSoFar(sim, *vna);
    expectDeviceValues(*vna, "bandpass");
    const QByteArray chunk = hex("18 30 FF");
    EXPECT_EQ(writtenSoFar(sim, *vna), NOPS + CLEAR_FIFO + chunk + chunk + chunk + chunk + hex("18 30 03"));
    EXPECT_EQ(sim.iface->timeout(), Serial::DEFAULT_TIMEOUT);
}

TEST(TavrinR3Pty, UpdateModeFirmwareIsRefused)
{
    PtyInstrument sim(r3("255.0.0"));
    EXPECT_EQ(test::errorText<IoError>([&] { Hardware::get_VNA(sim.iface); }), "Device is in DFU mode");
    // Nothing is programmed into an instrument that is being updated. (The last
    // carriage return, answered, marks the end of what was written.)
    sim.iface->write("\r");
    EXPECT_EQ(sim.iface->read(1), "2");
    EXPECT_EQ(sim.server.received(), "\r" + VERSION_READ + NOPS + "\r");
}

TEST(TavrinR3Pty, FifoFaultsEndInTheirOutcomes)
{
    const struct {
        const char *fault;
        const char *firmware;
        const char *error;    // empty: the read gives no values
        const char *warning;  // logged on the way
    } cases[] = {
        {"short-fifo", "1.0.2", "", "expected 352 bytes, got 320"},
        {"silence", "1.0.2", "", "expected 352 bytes, got 0"},
        {"zero-forward", "1.0.2", "FIFO record for frequency index 5 has no forward wave", ""},
        {"bad-index", "1.0.2", "FIFO record with frequency index 11 outside 0 to 10", ""},
        {"bad-index", "1.0.1", "FIFO record with frequency index 12 outside 0 to 11", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.firmware);
        PtyInstrument sim(r3(c.firmware, c.fault));
        const auto vna = asR3(Hardware::get_VNA(sim.iface));
        ASSERT_TRUE(vna);
        vna->datapoints = 11;  // short read time-outs
        vna->setSweep(1000000, 2000000);
        // Twice: the lock is released and the time-out restored after each failure.
        for (int round = 0; round < 2; ++round) {
            test::LogCapture capture;
            if (*c.error) {
                EXPECT_EQ(test::errorText<ValueError>([&] { vna->readValues("data 0"); }), c.error);
            } else {
                EXPECT_TRUE(vna->readValues("data 0").values.empty());
                EXPECT_TRUE(capture.contains(log::Level::Warning, c.warning)) << capture.text();
            }
            EXPECT_EQ(sim.iface->timeout(), Serial::DEFAULT_TIMEOUT);
        }
    }
}

namespace {

sim::Fault faultOf(sim::Fault::Kind kind, double delay = 0.5)
{
    sim::Fault fault;
    fault.kind = kind;
    fault.delay = delay;
    return fault;
}

std::unique_ptr<sim::RegisterInstrument> firmware102(sim::Fault fault = {})
{
    return std::make_unique<sim::RegisterInstrument>(
        1, 2, std::make_unique<sim::Bench>(sim::parseDevice("bandpass"), sim::ErrorBox::typical()), fault);
}

// Two instruments that see every request: the good one answers until the switch,
// the faulty one after it.
class TurnsFaulty : public sim::Instrument {
public:
    explicit TurnsFaulty(sim::Fault fault) : good_(firmware102()), faulty_(firmware102(fault)) {}
    void receive(QByteArrayView bytes, sim::ReplyQueue &out) override
    {
        unheard_.setNow(out.now());
        good_->receive(bytes, faulty ? unheard_ : out);
        faulty_->receive(bytes, faulty ? out : unheard_);
    }
    bool faulty = false;

private:
    std::unique_ptr<sim::Instrument> good_, faulty_;
    sim::ReplyQueue unheard_;
};

}  // namespace

TEST(TavrinR3, AShortReadIsRetriedOnceThenGivesUp)
{
    // 101 records at 3.635 s of read time-out: a reply 5 s late comes within the
    // retry, one 8 s late not even then.
    const struct {
        double delay;
        std::size_t values;
    } cases[] = {{5.0, 101}, {8.0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.delay);
        LinkedInstrument sim(firmware102(faultOf(sim::Fault::Kind::slow, c.delay)));
        const auto vna = VNA::create<Tavrin_R3>(sim.iface);
        test::LogCapture capture;
        EXPECT_EQ(vna->readValues("data 0").values.size(), c.values);
        EXPECT_EQ(vna->readValues("data 1").values.size(), c.values);
        EXPECT_TRUE(capture.contains(log::Level::Warning, "expected 3232 bytes, got 0"));
        EXPECT_EQ(sim.iface->timeout(), Serial::DEFAULT_TIMEOUT);
    }
}

TEST(TavrinR3, AFailedReadHandsOutNothingOfTheReadBefore)
{
    for (const auto kind : {sim::Fault::Kind::short_fifo, sim::Fault::Kind::zero_forward,
                            sim::Fault::Kind::bad_index, sim::Fault::Kind::silence}) {
        SCOPED_TRACE(sim::Fault::name(kind).toStdString());
        auto instrument = std::make_unique<TurnsFaulty>(faultOf(kind));
        TurnsFaulty &turns = *instrument;
        LinkedInstrument sim(std::move(instrument));
        const auto vna = VNA::create<Tavrin_R3>(sim.iface);
        ASSERT_EQ(vna->readValues("data 0").values.size(), 101u);
        ASSERT_EQ(vna->readValues("data 1").values.size(), 101u);
        turns.faulty = true;
        ValueRead s11(std::vector<Complex>{1.0});  // "not read"
        try {
            s11 = vna->readValues("data 0");
        } catch (const ValueError &) {
            s11 = {};  // the record faults end the read with an error
        }
        EXPECT_TRUE(s11.values.empty());
        EXPECT_TRUE(vna->readValues("data 1").values.empty());
    }
}

TEST(TavrinR3, TheStartFloorHoldsTheFirstPointUp)
{
    const struct {
        const char *firmware;
        std::int64_t start, stop;
        QByteArray programmedStart;
        std::int64_t firstPoint;
    } cases[] = {
        // The extra point would lie below the floor: the instrument starts at the floor,
        // and after dropping that point the values begin one step higher.
        {"1.0.1", 50000, 1050000, hex("50 C3 00 00 00 00 00 00"), 60000},
        {"1.0.1", 60000, 1060000, hex("50 C3 00 00 00 00 00 00"), 60000},
        {"1.0.2", 20000, 1020000, hex("50 C3 00 00 00 00 00 00"), 50000},
        {"1.0.2", 50000, 1050000, hex("50 C3 00 00 00 00 00 00"), 50000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.firmware) + " from " + std::to_string(c.start));
        LinkedInstrument sim(r3(c.firmware));
        const auto vna = VNA::create<Tavrin_R3>(sim.iface);
        sim.link.clearReceived();
        vna->setSweep(c.start, c.stop);
        EXPECT_EQ(sim.link.received().mid(2, 8), c.programmedStart);
        const std::vector<std::int64_t> hz = vna->readFrequencies();
        EXPECT_EQ(hz.front(), c.firstPoint);
        EXPECT_EQ(hz.back(), c.firstPoint + 1000000);
        expectDeviceValues(*vna, "bandpass");
    }
}

TEST(TavrinR3, TheRangeIsProgrammedWhenStartStepOrPointCountChanges)
{
    LinkedInstrument sim(r3("1.0.2"));
    const auto vna = VNA::create<Tavrin_R3>(sim.iface);
    auto &instrument = dynamic_cast<sim::RegisterInstrument &>(sim.link.instrument());
    const auto programs = [&](std::int64_t start, std::int64_t stop) {
        sim.link.clearReceived();
        vna->setSweep(start, stop);
        return !sim.link.received().isEmpty();
    };
    EXPECT_TRUE(programs(1000000, 2000000));
    EXPECT_FALSE(programs(1000000, 2000000));
    // The same start and step with fewer points.
    vna->datapoints = 51;
    EXPECT_TRUE(programs(1000000, 1500000));
    EXPECT_EQ(instrument.sweepPoints(), 51);
    EXPECT_EQ(instrument.sweepStep(), 10000u);
    EXPECT_TRUE(programs(1000000, 2000000));
    EXPECT_EQ(instrument.sweepStep(), 20000u);
    EXPECT_TRUE(programs(3000000, 4000000));
    EXPECT_EQ(instrument.sweepStart(), 3000000u);
    EXPECT_EQ(instrument.valuesPerFrequency(), 1);
    // resetSweep is a plain setSweep.
    sim.link.clearReceived();
    vna->resetSweep(3000000, 4000000);
    EXPECT_TRUE(sim.link.received().isEmpty());
}

TEST(TavrinR3, RequestsThatCannotBeMadeSendNothing)
{
    LinkedInstrument sim(r3("1.0.2"));
    const auto vna = VNA::create<Tavrin_R3>(sim.iface);
    sim.link.clearReceived();
    EXPECT_EQ(test::errorText<ValueError>([&] { vna->setSweep(2000000, 1000000); }),
              "sweep stop 1000000 Hz lies below its start 2000000 Hz");
    EXPECT_EQ(test::errorText<ValueError>([&] { vna->readValues("frequencies"); }),
              "the instrument has no value list \"frequencies\"");
    vna->datapoints = 1;
    EXPECT_EQ(test::errorText<ValueError>([&] { vna->setSweep(1000000, 2000000); }),
              "a sweep needs at least two points");
    EXPECT_TRUE(sim.link.received().isEmpty());
    EXPECT_TRUE(vna->readValues("data 1").values.empty());  // nothing read yet
}

TEST(TavrinR3, SilentVersionRegistersFailTheConnection)
{
    // Identified by its digit, then silent.
    auto shell = std::make_unique<test::ScriptedShell>();
    shell->on("", "2");
    LinkedInstrument scripted(std::move(shell));
    test::LogCapture capture;
    EXPECT_EQ(test::errorText<IoError>([&] { Hardware::get_VNA(scripted.iface); }),
              "Timeout reading version registers");
    EXPECT_TRUE(capture.contains(log::Level::Error, "Timeout reading version registers"));
    EXPECT_EQ(scripted.link.received(), "\r" + VERSION_READ);

    LinkedInstrument silent(r3("1.0.2", "silence:all"));
    EXPECT_EQ(test::errorText<IoError>([&] { VNA::create<Tavrin_R3>(silent.iface); }),
              "Timeout reading version registers");
}

namespace {

// The port's device with a count of the switches to raw mode; everything else goes through.
class RawModeCounter : public SerialDevice {
public:
    RawModeCounter(std::unique_ptr<SerialDevice> inner, int &count) : inner_(std::move(inner)), count_(count) {}
    void write(QByteArrayView data) override { inner_->write(data); }
    QByteArray readSome(qsizetype max, double timeout) override { return inner_->readSome(max, timeout); }
    void discardInput() override { inner_->discardInput(); }
    void discardOutput() override { inner_->discardOutput(); }
    void setRawMode() override { ++count_; }
    qintptr nativeHandle() const override { return inner_->nativeHandle(); }
    double now() const override { return inner_->now(); }

private:
    std::unique_ptr<SerialDevice> inner_;
    int &count_;
};

}  // namespace

TEST(TavrinR3, TheStartUpSwitchesThePortToRawModeExceptOnWindows)
{
    const struct {
        Platform platform;
        int switches;
    } cases[] = {{Platform::Windows, 0}, {Platform::Other, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.switches);
        LinkedInstrument sim(r3("1.0.2"));
        int switches = 0;
        sim.iface->close();
        sim.iface->setOpener([&switches, open = test::simulatedOpener(sim.link)](const QString &port, int baud) {
            return std::make_unique<RawModeCounter>(open(port, baud), switches);
        });
        sim.iface->open();
        sim.iface->platform = c.platform;
        const auto vna = asR3(Hardware::get_VNA(sim.iface));
        ASSERT_TRUE(vna);
        EXPECT_EQ(switches, c.switches);
        // The start-up is the same bytes either way.
        EXPECT_EQ(sim.link.received(), "\r" + VERSION_READ + NOPS + GENERATIONS[1].startUpSweep);
    }
}
