// The text-shell exchange and the operations of the VNA base class, against scripted
// and simulated shells on the in-process link (simulated time: budgets run at once).
#include "hardware/VNA.h"
#include "SimHarness.h"
#include "core/Errors.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wavelore;
using test::LinkedInstrument;
using test::ScriptedShell;

namespace {

// A driver made while the port is closed, so it has sent nothing; the port is then opened.
template <class T = VNA>
std::shared_ptr<T> quietDriver(LinkedInstrument &sim)
{
    // Creating the driver on a closed port keeps its start-up exchange off the link. Reopening
    // afterwards lets each test script every command itself.
    sim.iface->close();
    auto vna = VNA::create<T>(sim.iface);
    sim.iface->open();
    return vna;
}

std::unique_ptr<ScriptedShell> script()
{
    return std::make_unique<ScriptedShell>();
}

}  // namespace

// Table cases of bandwidth in Hz, point count and expected miss budget. The budget rises with more
// points and with narrower bandwidth. At 10 Hz, going from 101 to 201 points takes it from 438 to
// 852.
TEST(VNA, MaxRetriesGrowWithPointsAndNarrowBandwidth)
{
    const struct {
        int bandwidth, points, budget;
    } cases[] = {{1000, 101, 41}, {10, 101, 438}, {2000, 11, 22}, {10, 201, 852}};
    for (const auto &c : cases)
        EXPECT_EQ(VNA::_max_retries(c.bandwidth, c.points), c.budget) << c.bandwidth << " Hz, " << c.points;
}

TEST(VNA, ExchangeSkipsEchoReturnsResultsAndEndsAtPrompt)
{
    auto shell = script();
    // The reply repeats the command as an echo, then gives results, then the "ch> " prompt. Only
    // the lines between echo and prompt are returned.
    shell->on("bandwidth 1000", "bandwidth 1000\r\n10 33\r\nch> ");
    // The echo still counts as an echo when padded with blanks. The prompt ends the reply even
    // without a trailing blank.
    shell->on("info", "  info \r\n\r\n  line one\t\r\n\r\nline two\r\nch>");
    LinkedInstrument sim(std::move(shell));
    auto vna = quietDriver(sim);
    EXPECT_EQ(vna->exec_command("bandwidth 1000"), QStringList{"10 33"});
    // Surrounding white space goes; empty lines between results are misses, not results.
    EXPECT_EQ(vna->exec_command("info"), (QStringList{"line one", "line two"}));
    EXPECT_EQ(sim.commands(), (QStringList{"bandwidth 1000", "info"}));
}

TEST(VNA, SilentInstrumentFailsAfterTheMissBudget)
{
    auto shell = script();
    shell->silent();
    LinkedInstrument sim(std::move(shell));
    auto vna = quietDriver(sim);
    // At 10 Hz and 201 points the budget is 852, per the table above.
    vna->bandwidth = 10;
    vna->datapoints = 201;
    test::LogCapture capture;
    try {
        vna->exec_command("data 0");
        FAIL() << "a silent instrument gave a reply";
    } catch (const IoError &e) {
        EXPECT_STREQ(e.what(), "too many retries");
    }
    // 852 misses are tolerated, each followed by a pause; the 853rd ends the exchange.
    EXPECT_EQ(sim.pauses, 1 + 852);
    EXPECT_EQ(sim.link.emptyReads(), 1 + 853);  // the drain's read, then the misses
    EXPECT_TRUE(capture.contains(log::Level::Debug, "Max retries: 852"));
}

TEST(VNA, SlowInstrumentIsWaitedFor)
{
    LinkedInstrument sim(test::simulated("Tavrin", "0.7.1", "slow:all"));
    auto vna = quietDriver(sim);
    test::LogCapture capture;
    EXPECT_EQ(vna->readVersion(), Version("0.7.1"));
    // The slow shell makes at least one retry necessary, so a count of zero must not be logged.
    EXPECT_FALSE(capture.contains(log::Level::Debug, "Needed retries: 0"));
    EXPECT_TRUE(capture.contains(log::Level::Debug, "Needed retries: "));
}

TEST(VNA, BadRepliesGiveValueErrorsAndLeaveTheShellUsable)
{
    const struct {
        const char *fault;
        const char *message;
    } cases[] = {
        {"garbage", "invalid frequency"},
        {"malformed", "invalid frequency"},
        {"non-ascii", "reply to \"frequencies\" is not ASCII text: \"\\xb0\\xb1 "},
    };
    for (const auto &c : cases) {
        // Each fault corrupts the frequencies reply in its own way, and each surfaces as a
        // ValueError, not an IoError. Old firmware 0.1.9 is used here.
        LinkedInstrument sim(test::simulated("Tavrin", "0.1.9", c.fault));
        auto vna = quietDriver(sim);
        try {
            vna->readFrequencies();
            ADD_FAILURE() << c.fault << ": no error";
        } catch (const ValueError &e) {
            // The non-ASCII message escapes the offending bytes as \x sequences.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.fault << ": " << e.what();
        }
        // After each bad reply, a version exchange must still succeed, so the shell is left at its
        // prompt.
        EXPECT_EQ(vna->readVersion(), Version("0.1.9")) << c.fault;
    }
}

TEST(VNA, FeaturesComeFromWholeWordsOfHelp)
{
    {
        auto shell = script();
        // Features are matched against whole words of the help text. So recapture, capture2 and
        // bandwidths enable neither screenshots nor bandwidth.
        shell->lines("help", {"Commands: recapture capture2 SN bandwidths", "SN:x"});
        LinkedInstrument sim(std::move(shell));
        auto vna = quietDriver(sim);
        vna->read_features();
        EXPECT_EQ(vna->features, std::set<QString>{"Customizable data points"});
        // Without the SN feature, no SN command is sent and SN keeps this placeholder text.
        EXPECT_EQ(vna->SN, "NOT SUPORT");
        EXPECT_EQ(sim.commands(), QStringList{"help"});
    }
    {
        auto shell = script();
        shell->lines("help", {"Commands: capture bandwidth", "SN: serial"});
        shell->lines("SN", {"ABC", "123"});
        shell->lines("bandwidth", {"bandwidth 1 (1000Hz)"});
        LinkedInstrument sim(std::move(shell));
        auto vna = quietDriver(sim);
        // Allowing only one point count keeps "Customizable data points" out of the feature set
        // this time.
        vna->valid_datapoints = {101};
        vna->read_features();
        EXPECT_EQ(vna->features, (std::set<QString>{"Screenshots", "SN", "Bandwidth"}));
        // The SN reply lines are joined with one blank.
        EXPECT_EQ(vna->SN, "ABC 123");
        // The bandwidth probe's reply gives an index with a value in parentheses, and that selects
        // the indexed method.
        EXPECT_EQ(vna->bw_method, BandwidthMethod::indexed);
        EXPECT_EQ(sim.commands(), (QStringList{"help", "SN", "bandwidth"}));
    }
}

TEST(VNA, ListedBandwidthsAreParsedFromTheUsageText)
{
    const struct {
        const char *reply;
        std::vector<int> bandwidths;
        bool warns;
    } cases[] = {
        {"usage: bandwidth {10|33|100|1000}", {10, 33, 100, 1000}, false},
        {"usage: bandwidth {1000|10|333}", {10, 333, 1000}, false},
        {"bandwidth 1000", {1000}, false},
        {"usage: bandwidth {10|33} {more|text}", {10, 33}, false},
        {"usage: bandwidth {10|wide|100}", {10, 100}, true},
        {"usage: bandwidth {fast|slow}", {1000}, true},
    };
    for (const auto &c : cases) {
        auto shell = script();
        shell->lines("bandwidth", {c.reply});
        LinkedInstrument sim(std::move(shell));
        auto vna = quietDriver(sim);
        test::LogCapture capture(log::Level::Warning);
        EXPECT_EQ(vna->get_bandwidths(), c.bandwidths) << c.reply;
        EXPECT_EQ(!capture.records().empty(), c.warns) << c.reply;
    }
}

TEST(VNA, IndexedBandwidthsSendTheDivider)
{
    LinkedInstrument sim(script());
    auto vna = quietDriver(sim);
    vna->bw_method = BandwidthMethod::indexed;
    // Indexed bandwidths are a fixed list, so reading them sends no command.
    EXPECT_EQ(vna->get_bandwidths(), (std::vector<int>{10, 33, 100, 333, 1000, 2000}));
    EXPECT_TRUE(sim.commands().isEmpty());
    // The expected commands show each listed width sent as a divider: 33 Hz as "bandwidth 58" and
    // 2000 Hz as "bandwidth 0".
    vna->set_bandwidth(33);
    EXPECT_EQ(vna->bandwidth, 33);
    vna->set_bandwidth(2000);
    EXPECT_EQ(vna->bandwidth, 2000);
    // A width not in the list fails before anything is sent and leaves the bandwidth unchanged.
    EXPECT_THROW(vna->set_bandwidth(50), ValueError);
    EXPECT_EQ(vna->bandwidth, 2000);
    EXPECT_EQ(sim.commands(), (QStringList{"bandwidth 58", "bandwidth 0"}));
}

TEST(VNA, ListedBandwidthRefusalIsAnIoErrorAndKeepsTheOldValue)
{
    // The instrument answers the listed bandwidth command with a refusal. This must throw IoError
    // and keep the earlier 1000.
    LinkedInstrument sim(test::simulated("Tavrin", "0.7.1", "refused-bandwidth"));
    auto vna = quietDriver(sim);
    try {
        vna->set_bandwidth(100);
        FAIL() << "refusal not reported";
    } catch (const IoError &e) {
        EXPECT_STREQ(e.what(), "set_bandwith(100: bandwidth 100: refused");
    }
    EXPECT_EQ(vna->bandwidth, 1000);

    LinkedInstrument accepting(test::simulated("Tavrin", "0.7.1"));
    auto listed = quietDriver(accepting);
    listed->set_bandwidth(100);
    EXPECT_EQ(listed->bandwidth, 100);
    // A listed bandwidth is sent as the value itself, not as a divider.
    EXPECT_EQ(accepting.commands(), QStringList{"bandwidth 100"});
}

TEST(VNA, StartUpReadsVersionFeaturesAndSelectsTheWidestBandwidth)
{
    {
        LinkedInstrument sim(test::simulated("Tavrin", "0.7.1"));
        test::LogCapture capture;
        auto vna = VNA::create<VNA>(sim.iface);
        // Start-up order is version, help, then SN, then the bandwidth probe. For the listed
        // method, a second bandwidth call reads the list before setting the widest width, 2000.
        EXPECT_EQ(sim.commands(),
                  (QStringList{"version", "help", "SN", "bandwidth", "bandwidth", "bandwidth 2000"}));
        EXPECT_EQ(vna->version, Version("0.7.1"));
        EXPECT_EQ(vna->bandwidth, 2000);
        EXPECT_EQ(vna->SN, "SIM-TAVRIN-0.7.1");
        EXPECT_EQ(vna->bw_method, BandwidthMethod::listed);
        EXPECT_TRUE(capture.contains(log::Level::Debug,
                                     "Features: Bandwidth, Customizable data points, SN, Screenshots"));
    }
    {
        LinkedInstrument sim(test::simulated("Tavrin-K9", "0.7.1"));
        auto vna = VNA::create<VNA>(sim.iface);
        // For the indexed method, the list is not queried. The widest width is set directly with
        // divider 0.
        EXPECT_EQ(sim.commands(), (QStringList{"version", "help", "SN", "bandwidth", "bandwidth 0"}));
        EXPECT_EQ(vna->bw_method, BandwidthMethod::indexed);
        EXPECT_EQ(vna->bandwidth, 2000);
    }
}

TEST(VNA, DriverOnAClosedPortSendsNothing)
{
    LinkedInstrument sim(test::simulated("Tavrin", "0.7.1"));
    sim.iface->close();
    auto vna = VNA::create<VNA>(sim.iface);
    EXPECT_FALSE(vna->connected());
    // These are the defaults before identification: version 0.0.0, no features and 101 points.
    EXPECT_EQ(vna->version, Version("0.0.0"));
    EXPECT_TRUE(vna->features.empty());
    EXPECT_EQ(vna->datapoints, 101);
    vna->flushSerialBuffers();
    EXPECT_TRUE(vna->getScreenshot().isNull());
    EXPECT_TRUE(sim.link.received().isEmpty());
    // Unlike flush and capture, a read on a closed port throws.
    EXPECT_THROW(vna->readVersion(), IoError);
}

TEST(VNA, EmptyVersionReplyFailsIdentification)
{
    auto shell = script();
    shell->lines("version", {});
    LinkedInstrument sim(std::move(shell));
    auto vna = quietDriver(sim);
    EXPECT_THROW(vna->readVersion(), IoError);
}

TEST(VNA, ReadOperationsSendTheirCommands)
{
    auto shell = script();
    shell->lines("info", {"Board: X", "Build: 1"});
    shell->lines("cal", {"C0", "C1 applied"});
    shell->lines("SN", {"12", "34"});
    shell->lines("frequencies", {"1000000", "1500000", "2000000"});
    shell->lines("data 1", {"0.1 -0.2", "0.3 0.4"});
    LinkedInstrument sim(std::move(shell));
    auto vna = quietDriver(sim);
    EXPECT_EQ(vna->readFirmware(), "Board: X\nBuild: 1");
    EXPECT_EQ(vna->getCalibration(), "C0 C1 applied");
    EXPECT_EQ(vna->getSerialNumber(), "12 34");
    EXPECT_EQ(vna->readFrequencies(), (std::vector<std::int64_t>{1000000, 1500000, 2000000}));
    EXPECT_EQ(vna->readValues("data 1").values, (std::vector<Complex>{{0.1, -0.2}, {0.3, 0.4}}));
    vna->datapoints = 51;
    vna->setSweep(1000000, 2000000);
    vna->resetSweep(1000000, 2000000);  // nothing on the base class
    EXPECT_EQ(sim.commands(),
              (QStringList{"info", "cal", "SN", "frequencies", "data 1", "sweep 1000000 2000000 51"}));
}

TEST(VNA, FlushSendsLineBreaksAndDiscardsWaitingInput)
{
    LinkedInstrument sim(script());
    auto vna = quietDriver(sim);
    // Writing directly leaves the echo of "stale" and a prompt unread, for the flush to discard.
    sim.iface->write("stale\r");  // its echo and prompt are now waiting
    const int pauses = sim.pauses;
    vna->flushSerialBuffers();
    // The flush pauses twice and sends two line breaks. It then empties the input, so a later read
    // returns nothing.
    EXPECT_EQ(sim.pauses, pauses + 2);
    EXPECT_TRUE(sim.link.received().endsWith("stale\r\r\n\r\n"));
    EXPECT_EQ(sim.iface->read(64), "");
}

TEST(VNA, ConnectDisconnectAndReconnectLogAndSwitchThePort)
{
    LinkedInstrument sim(test::simulated("Tavrin", "0.7.1"));
    auto vna = quietDriver(sim);
    test::LogCapture capture;
    vna->disconnect();
    EXPECT_FALSE(vna->connected());
    // The log names the port by its description.
    EXPECT_TRUE(capture.contains(log::Level::Info, "disconnect sim (Tavrin)"));
    vna->connect();
    EXPECT_TRUE(vna->connected());
    EXPECT_TRUE(capture.contains(log::Level::Info, "connect sim (Tavrin)"));
    const int pauses = sim.pauses;
    vna->reconnect();
    // Reconnect pauses twice and leaves the port open and usable.
    EXPECT_EQ(sim.pauses, pauses + 2);
    EXPECT_TRUE(vna->connected());
    EXPECT_EQ(vna->readVersion(), Version("0.7.1"));
}

TEST(VNA, CommandsMustBeOneLineOfAscii)
{
    LinkedInstrument sim(script());
    auto vna = quietDriver(sim);
    // An embedded carriage return or a non-ASCII character is rejected before sending, so the link
    // receives nothing.
    EXPECT_THROW(vna->exec_command("scan\r1"), ValueError);
    EXPECT_THROW(vna->exec_command(QString::fromUtf8("sweep 1 2 µ")), ValueError);
    EXPECT_TRUE(sim.link.received().isEmpty());
}
