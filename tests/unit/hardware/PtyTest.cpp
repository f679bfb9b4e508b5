// Whole exchanges over real pseudo-terminals through the program's own port code:
// identification and sweep traffic for every model and firmware generation, a pulled
// cable, two threads on one port, and real protocol timing.
#include "SimHarness.h"
#include "core/Errors.h"
#include "hardware/Hardware.h"
#include "hardware/Tavrin.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace wavelore;
using test::PtyInstrument;

namespace {

// One model and firmware pairing, with the exact commands expected during identification and
// start-up and during one sweep. method is what toString gives for a Tavrin's sweep_method.
struct Generation {
    const char *model;
    const char *firmware;
    const char *method;  // empty for Ombra, which always sweeps
    QStringList startUp;
    QStringList sweep;  // setSweep(1 MHz, 2 MHz), readFrequencies, data 0, data 1
};

// Lets gtest name a parameter in failure output by model and firmware.
void PrintTo(const Generation &g, std::ostream *os)
{
    *os << g.model << " " << g.firmware;
}

// The empty command is detection's lone carriage return.
const QStringList DETECT{"", "info"};
// version, help, SN, bandwidth query, then the list and the widest choice.
const QStringList LISTED_071{"version", "help", "SN", "bandwidth", "bandwidth", "bandwidth 2000"};
// The INDEXED lists set bandwidth 0 right after one query; the LISTED lists query twice and pick
// 2000. The 0.2.0 lists send no SN.
const QStringList INDEXED_071{"version", "help", "SN", "bandwidth", "bandwidth 0"};
const QStringList LISTED_020{"version", "help", "bandwidth", "bandwidth", "bandwidth 2000"};
const QStringList INDEXED_020{"version", "help", "bandwidth", "bandwidth 0"};
const QStringList OLD{"version", "help"};
// Tavrin's construction asks for the features a second time.
const QStringList AGAIN_071{"help", "SN", "bandwidth"};
const QStringList AGAIN_020{"help", "bandwidth"};
const QStringList AGAIN_OLD{"help"};

// Sweeps ask for 101 points between 1 and 2 MHz. On scan_mask firmware the sweep is just two
// masked scan commands, with no frequencies or data commands.
const QStringList SWEEP{"sweep 1000000 2000000 101", "frequencies", "data 0", "data 1"};
const QStringList SCAN{"scan 1000000 2000000 101", "frequencies", "data 0", "data 1"};
const QStringList MASK{"scan 1000000 2000000 101 0b001", "scan 1000000 2000000 101 0b110"};

// 18 cases: the three base models with three firmware generations each, then three each for
// Tavrin-K9, Tavrin-M_R3 and Ombra.
std::vector<Generation> generations()
{
    std::vector<Generation> out;
    for (const char *model : {"Tavrin", "Tavrin-K", "Tavrin-M"}) {
        out.push_back({model, "0.1.9", "sweep", DETECT + OLD + AGAIN_OLD, SWEEP});
        out.push_back({model, "0.2.0", "scan", DETECT + LISTED_020 + AGAIN_020, SCAN});
        out.push_back({model, "0.7.1", "scan_mask", DETECT + LISTED_071 + AGAIN_071, MASK});
    }
    // Tavrin-K9 scans even on 0.1.9, where Tavrin-M_R3 still sweeps.
    out.push_back({"Tavrin-K9", "0.1.9", "scan", DETECT + OLD + AGAIN_OLD, SCAN});
    out.push_back({"Tavrin-K9", "0.2.0", "scan", DETECT + INDEXED_020 + AGAIN_020, SCAN});
    out.push_back({"Tavrin-K9", "0.7.1", "scan_mask", DETECT + INDEXED_071 + AGAIN_071, MASK});
    out.push_back({"Tavrin-M_R3", "0.1.9", "sweep", DETECT + OLD + AGAIN_OLD, SWEEP});
    out.push_back({"Tavrin-M_R3", "0.2.0", "scan", DETECT + INDEXED_020 + AGAIN_020, SCAN});
    out.push_back({"Tavrin-M_R3", "0.7.1", "scan_mask", DETECT + INDEXED_071 + AGAIN_071, MASK});
    // Ombra has no second feature round and sweeps with the same commands on every firmware. It is
    // not a Tavrin, so the cast below fails and method must be empty.
    out.push_back({"Ombra", "0.1.9", "", DETECT + OLD, SWEEP});
    out.push_back({"Ombra", "0.2.0", "", DETECT + LISTED_020, SWEEP});
    out.push_back({"Ombra", "1.0.3", "", DETECT + LISTED_071, SWEEP});
    return out;
}

class EveryGeneration : public testing::TestWithParam<Generation> {};

}  // namespace

TEST_P(EveryGeneration, IdentifiesStartsUpAndSweepsWithTheRightCommands)
{
    const Generation &g = GetParam();
    PtyInstrument sim(test::simulated(g.model, g.firmware));
    const auto vna = Hardware::get_VNA(sim.iface);
    EXPECT_EQ(vna->name, g.model);
    EXPECT_EQ(vna->version, Version(g.firmware));
    // commands() lists the command lines the instrument received, in order.
    EXPECT_EQ(sim.commands(), g.startUp);
    if (auto *tavrin = dynamic_cast<Tavrin *>(vna.get()))
        EXPECT_EQ(toString(tavrin->sweep_method), g.method);
    else
        EXPECT_STREQ(g.method, "");

    // Cleared so the sweep comparison sees only the sweep's own commands.
    sim.server.clearReceived();
    vna->setSweep(1000000, 2000000);
    const std::vector<std::int64_t> frequencies = vna->readFrequencies();
    const ValueRead s11 = vna->readValues("data 0");
    const ValueRead s21 = vna->readValues("data 1");
    EXPECT_EQ(sim.commands(), g.sweep);
    ASSERT_EQ(frequencies.size(), 101u);
    EXPECT_EQ(frequencies.front(), 1000000);
    // 101 even points over 1 MHz are 10 kHz apart, so point 50 is 1000000 + 50 × 10000 = 1500000.
    EXPECT_EQ(frequencies[50], 1500000);
    EXPECT_EQ(frequencies.back(), 2000000);
    ASSERT_EQ(s11.values.size(), 101u);
    ASSERT_EQ(s21.values.size(), 101u);
    EXPECT_TRUE(s11.flaws.empty());
    EXPECT_TRUE(s21.flaws.empty());
    // Different first values show the two data commands were not answered with the same reply.
    EXPECT_NE(s11.values.front(), s21.values.front());
}

INSTANTIATE_TEST_SUITE_P(Pty, EveryGeneration, testing::ValuesIn(generations()),
                         [](const testing::TestParamInfo<Generation> &info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "Tavrin-K9" with "0.7.1" becomes Tavrin_K9_0_7_1.
                             return QString("%1_%2")
                                 .arg(info.param.model, info.param.firmware)
                                 .replace(QRegularExpression("[^A-Za-z0-9]"), "_")
                                 .toStdString();
                         });

TEST(PtyLink, UnpluggedMidExchangeIsAnIoError)
{
    {
        // The instrument drops off the bus halfway through a reply.
        PtyInstrument sim(test::simulated("Tavrin", "0.2.0", "disconnect"));
        // Identification completes, so the drop falls in the later frequency read.
        const auto vna = Hardware::get_VNA(sim.iface);
        EXPECT_THROW(vna->readFrequencies(), IoError);
        vna->disconnect();
        EXPECT_THROW(vna->connect(), IoError);  // the device is gone
    }
    {
        // The cable is pulled while the host waits for an answer.
        auto shell = std::make_unique<test::ScriptedShell>();
        shell->silent();
        PtyInstrument sim(std::move(shell));
        // With real sleeps, the reader is blocked in genuine waits when the cable goes.
        sim.iface->setSleeper(realSleep);
        auto exchange = std::async(std::launch::async, [&] {
            const Interface::Claim claim(*sim.iface);
            // The loop ends only by an exception; the silent shell never answers.
            for (;;)
                sim.iface->readLine();
        });
        // Gives the reader time to be inside its read loop before the unplug.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sim.server.unplug();
        // get() rethrows the exception raised on the reader's thread.
        EXPECT_THROW(exchange.get(), IoError);
    }
}

TEST(PtyLink, TwoThreadsNeverInterleaveOnTheWire)
{
    PtyInstrument sim(test::simulated("Tavrin", "0.1.9"));
    const auto vna = Hardware::get_VNA(sim.iface);
    sim.server.clearReceived();
    // Read once before the threads start, as the expected reply; this is the extra "info" in the
    // counts below.
    const QStringList info = vna->readFirmware().split('\n');
    constexpr int ROUNDS = 6;
    // Each thread runs its own command; any mixing of the two exchanges on the port
    // would hand one thread the other's lines or garble a command on the wire.
    auto infoThread = std::async(std::launch::async, [&] {
        int good = 0;
        for (int i = 0; i < ROUNDS; ++i)
            good += vna->exec_command("info") == info;
        return good;
    });
    auto frequencyThread = std::async(std::launch::async, [&] {
        int good = 0;
        for (int i = 0; i < ROUNDS; ++i) {
            const auto f = vna->readFrequencies();
            // 50 kHz to 900 MHz over 101 points is what this instrument reports with no setSweep
            // call.
            good += f.size() == 101 && f.front() == 50000 && f.back() == 900000000;
        }
        return good;
    });
    EXPECT_EQ(infoThread.get(), ROUNDS);
    EXPECT_EQ(frequencyThread.get(), ROUNDS);
    const QStringList commands = sim.commands();
    // 1 + 2 × 6 = 13 commands: a garbled or merged command on the wire would change the count.
    EXPECT_EQ(commands.size(), 1 + 2 * ROUNDS);
    EXPECT_EQ(commands.count("info"), 1 + ROUNDS);
    EXPECT_EQ(commands.count("frequencies"), ROUNDS);
}

TEST(PtyLink, RealTimingEndToEnd)
{
    PtyInstrument sim(test::simulated("Tavrin-K9", "0.7.1", "none", "antenna"), true);
    const auto vna = Hardware::get_VNA(sim.iface);
    EXPECT_EQ(vna->name, "Tavrin-K9");
    // Set before setSweep, so the sweep asks for 201 points.
    vna->datapoints = 201;
    vna->setSweep(100000000, 200000000);
    EXPECT_EQ(vna->readFrequencies().size(), 201u);
    const ValueRead s11 = vna->readValues("data 0");
    ASSERT_EQ(s11.values.size(), 201u);
    EXPECT_TRUE(s11.flaws.empty());
    for (const Complex value : s11.values)
        EXPECT_LE(std::abs(value), 1.0) << value;  // a passive antenna
    // After reconnecting, reading the version again shows the link works once more.
    vna->reconnect();
    EXPECT_EQ(vna->readVersion(), Version("0.7.1"));
}

TEST(PtyLink, SlowInstrumentInRealTime)
{
    PtyInstrument sim(test::simulated("Tavrin", "0.2.0", "slow"), true);
    const auto vna = Hardware::get_VNA(sim.iface);
    test::LogCapture capture;
    EXPECT_EQ(vna->readFrequencies().size(), 101u);
    // The delayed reply should cost at least one retry, so a log line of zero retries fails the
    // test.
    EXPECT_FALSE(capture.contains(log::Level::Debug, "Needed retries: 0"));
}

// Replies that start half a second late, on a real pseudo-terminal in real time: every
// text-shell model is identified as itself and its first sweep reads the same values
// as without the delay.
class SlowModel : public testing::TestWithParam<const char *> {};

TEST_P(SlowModel, IdentifiedAndFirstSweepRight)
{
    const char *model = GetParam();
    // Packing every result into one tuple lets a single == compare whole sweeps.
    const auto sweepOf = [](VNA &vna) {
        vna.setSweep(1000000, 2000000);
        const std::vector<std::int64_t> frequencies = vna.readFrequencies();
        const ValueRead s11 = vna.readValues("data 0");
        const ValueRead s21 = vna.readValues("data 1");
        return std::make_tuple(frequencies, s11.values, s11.flaws, s21.values, s21.flaws);
    };
    // The reference runs on the direct link with no delay, at the model's default firmware.
    test::LinkedInstrument reference(test::simulated(model));
    const auto expectedVna = Hardware::get_VNA(reference.iface);
    const auto expected = sweepOf(*expectedVna);
    ASSERT_EQ(std::get<0>(expected).size(), 101u);

    // Passing {} as the firmware gives the same default as the reference, which the version check
    // below confirms. "slow:all" delays every reply, and true runs in real time.
    PtyInstrument sim(test::simulated(model, {}, "slow:all"), true);
    const auto vna = Hardware::get_VNA(sim.iface);
    EXPECT_EQ(vna->name, model);
    EXPECT_EQ(vna->version, expectedVna->version);
    EXPECT_EQ(sweepOf(*vna), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pty, SlowModel, testing::Values("Tavrin", "Tavrin-K", "Tavrin-K9", "Tavrin-M", "Tavrin-M_R3", "Ombra"),
    [](const testing::TestParamInfo<const char *> &info) {
        // Only letters, digits and underscores are allowed, so "Tavrin-M_R3" becomes Tavrin_M_R3.
        return QString(info.param).replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });
