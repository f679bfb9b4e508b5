// The simulated text shell on its own: what each firmware generation understands,
// the sweep it keeps, and which replies a fault hits.
#include "core/Errors.h"
#include "hardware/Serial.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "support/SimulatedPort.h"

#include <gtest/gtest.h>

using namespace wavelore;

namespace {

// Each instance builds its own instrument from model, firmware and fault, behind its own link and
// serial port.
class Shell {
public:
    explicit Shell(const QString &model, const QString &firmware = {}, const QString &fault = "none")
        : link_(makeInstrument(model, firmware, fault))
    {
        port_.port = "sim";
        port_.setOpener(test::simulatedOpener(link_));
        port_.open();
    }
    // The raw reply to one command line: everything that comes within the read time-out.
    QByteArray talk(const QByteArray &command)
    {
        // Adds the carriage return that ends a command and collects up to 4 MiB arriving before
        // the port's read time-out.
        port_.write(command + "\r");
        return port_.read(1 << 22);
    }

private:
    static std::unique_ptr<sim::Instrument> makeInstrument(const QString &model, const QString &firmware,
                                                           const QString &fault)
    {
        sim::Config config;
        config.model = model;
        config.firmware = firmware;
        config.fault = fault;
        return sim::makeInstrument(config);
    }
    sim::InProcessLink link_;
    Serial port_;
};

}  // namespace

TEST(SimulatedShell, FirmwareGenerationsDecideTheCommands)
{
    // Firmware 0.1.9 of the Tavrin answers unknown commands with their name and a question mark,
    // and lists what it knows under help.
    Shell old("Tavrin", "0.1.9");
    EXPECT_EQ(old.talk("scan 1000000 2000000 11"), "scan 1000000 2000000 11\r\nscan?\r\nch> ");
    EXPECT_EQ(old.talk("bandwidth"), "bandwidth\r\nbandwidth?\r\nch> ");
    EXPECT_EQ(old.talk("SN"), "SN\r\nSN?\r\nch> ");
    EXPECT_EQ(old.talk("help"),
              "help\r\nCommands: cal capture data frequencies help info pause resume sweep version\r\nch> ");

    // The same firmware on the K9 accepts scan.
    Shell k9("Tavrin-K9", "0.1.9");
    EXPECT_EQ(k9.talk("scan 1000000 2000000 11"), "scan 1000000 2000000 11\r\nch> ");

    Shell middle("Tavrin", "0.2.0");
    // 0.2.0 rejects the mask argument of scan and asks for a bandwidth from a fixed list.
    EXPECT_TRUE(middle.talk("scan 1000000 2000000 3 0b001").contains("usage: scan"));
    EXPECT_EQ(middle.talk("bandwidth"), "bandwidth\r\nusage: bandwidth {10|33|100|333|1000|2000}\r\nch> ");

    Shell masked("Tavrin-K9", "0.7.1");
    // Mask 0b001 prints frequencies only: 3 points from 1 to 2 MHz in 500 kHz steps.
    EXPECT_EQ(masked.talk("scan 1000000 2000000 3 0b001"),
              "scan 1000000 2000000 3 0b001\r\n1000000\r\n1500000\r\n2000000\r\nch> ");
    EXPECT_EQ(masked.talk("bandwidth"), "bandwidth\r\nbandwidth 1 (1000Hz)\r\nch> ");
    // Setting 19 is kept and read back as 100 Hz.
    EXPECT_EQ(masked.talk("bandwidth 19"), "bandwidth 19\r\nch> ");
    EXPECT_EQ(masked.talk("bandwidth"), "bandwidth\r\nbandwidth 19 (100Hz)\r\nch> ");
    EXPECT_EQ(masked.talk("SN"), "SN\r\nSIM-TAVRIN-K9-0.7.1\r\nch> ");
}

TEST(SimulatedShell, SweepRangeAndPointLimits)
{
    Shell shell("Tavrin");
    // Default range: 50 kHz to 900 MHz, 101 points.
    EXPECT_EQ(shell.talk("sweep"), "sweep\r\n50000 900000000 101\r\nch> ");
    EXPECT_EQ(shell.talk("sweep 1000000 2000000 7"), "sweep 1000000 2000000 7\r\nch> ");
    // Step is (2000000 − 1000000)/6 ≈ 166666.67 Hz, printed truncated: 1166666, not 1166667.
    EXPECT_EQ(shell.talk("frequencies"),
              "frequencies\r\n1000000\r\n1166666\r\n1333333\r\n1500000\r\n1666666\r\n"
              "1833333\r\n2000000\r\nch> ");
    // Beyond the member's largest count, below 10 kHz, or backwards: refused, range kept.
    for (const char *bad : {"sweep 1000000 2000000 201", "sweep 5000 2000000 11", "sweep 2000000 1000000 11"})
        EXPECT_TRUE(shell.talk(bad).contains("usage: sweep")) << bad;
    // Refused sweeps leave the last accepted range in place.
    EXPECT_EQ(shell.talk("sweep"), "sweep\r\n1000000 2000000 7\r\nch> ");
    const QList<QByteArray> data = shell.talk("data 1").split('\n');
    // The prompt has no newline, so it stays a piece of its own.
    EXPECT_EQ(data.size(), 1 + 7 + 1);  // echo, values, prompt

    // The Tavrin-M_R3 accepts the 201 points the Tavrin refused.
    Shell wide("Tavrin-M_R3");
    EXPECT_EQ(wide.talk("sweep 1000000 2000000 201"), "sweep 1000000 2000000 201\r\nch> ");
}

TEST(SimulatedShell, EachMemberAnswersACarriageReturnItsOwnWay)
{
    // An empty line gets the bare prompt from the Tavrin, a blank line before it from the
    // Tavrin-K.
    EXPECT_EQ(Shell("Tavrin").talk(""), "ch> ");
    EXPECT_EQ(Shell("Tavrin-K").talk(""), "\r\nch> ");
    EXPECT_EQ(Shell("Ombra").talk("info"),
              "info\r\nBoard: Ombra + Kestrel\r\nFirmware: 1.0.3\r\nSimulated instrument\r\nch> ");
}

TEST(SimulatedShell, FaultsHitMeasurementRepliesUnlessEverywhere)
{
    Shell silent("Tavrin", "0.7.1", "silence");
    // Plain silence still answers version, while frequencies and capture get nothing, not even the
    // echo.
    EXPECT_EQ(silent.talk("version"), "version\r\n0.7.1\r\nch> ");
    EXPECT_EQ(silent.talk("frequencies"), "");
    EXPECT_EQ(silent.talk("capture"), "");

    Shell allSilent("Tavrin", "0.7.1", "silence:all");
    EXPECT_EQ(allSilent.talk(""), "");
    EXPECT_EQ(allSilent.talk("version"), "");

    Shell wild("Tavrin", "0.7.1", "out-of-range");
    EXPECT_EQ(wild.talk("sweep 1000000 2000000 2"), "sweep 1000000 2000000 2\r\nch> ");
    // out-of-range keeps frequencies right but puts 12.5 into data.
    EXPECT_EQ(wild.talk("frequencies"), "frequencies\r\n1000000\r\n2000000\r\nch> ");
    const QByteArray values = wild.talk("data 0");
    EXPECT_TRUE(values.contains("12.500000000")) << values.toStdString();

    Shell malformed("Tavrin", "0.7.1", "malformed");
    const QList<QByteArray> lines = malformed.talk("scan 1000000 2000000 2 0b011").split('\n');
    ASSERT_EQ(lines.size(), 4);  // echo, two values lines, prompt
    // Under malformed each values line is one number short, and frequencies gain a trailing x.
    EXPECT_EQ(lines[1].trimmed().split(' ').size(), 2) << lines[1].toStdString();  // one value short
    EXPECT_EQ(malformed.talk("frequencies"), "frequencies\r\n1000000x\r\n2000000x\r\nch> ");
}

TEST(SimulatedShell, ConfigurationErrorsNameTheBadChoice)
{
    // Designated initializers leave every other Config field at its default.
    const struct {
        sim::Config config;
        const char *message;
    } cases[] = {
        {{.model = "Tavrin-X"}, "unknown model \"Tavrin-X\""},
        {{.firmware = "seven"}, "firmware version \"seven\""},
        {{.device = "resistor"}, "unknown device \"resistor\""},
        {{.fault = "smoke"}, "unknown fault \"smoke\""},
        {{.bandwidth = "wide"}, "unknown bandwidth style \"wide\""},
        {{.fault = "short-fifo"}, "fault \"short-fifo\" does not apply to the Tavrin"},
        {{.model = "Tavrin-R3", .firmware = "1.2.3"}, "firmware version \"1.2.3\" of the Tavrin-R3"},
        {{.model = "Tavrin-R3", .firmware = "256.0.1"}, "firmware version \"256.0.1\" of the Tavrin-R3"},
        {{.model = "Tavrin-R3", .fault = "garbage"}, "fault \"garbage\" does not apply to the Tavrin-R3"},
        {{.model = "Tavrin-R3", .bandwidth = "listed"}, "the Tavrin-R3 has no bandwidth setting"},
    };
    for (const auto &c : cases) {
        // makeInstrument must throw ValueError with the expected text in its message; not throwing
        // counts as a failure.
        try {
            sim::makeInstrument(c.config);
            ADD_FAILURE() << c.message;
        } catch (const ValueError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
