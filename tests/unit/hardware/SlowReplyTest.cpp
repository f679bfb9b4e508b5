// A slow instrument must never hand one command another command's reply: lines that
// come before a command's echo belong to an earlier command, and the rest of a reply
// an exchange gave up on is read away before the next command goes out.
#include "SimHarness.h"
#include "core/Errors.h"
#include "hardware/Hardware.h"
#include "support/ErrorText.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wavelore;
using test::LinkedInstrument;
using test::ScriptedShell;

namespace {

const char *const TEXT_SHELL_MODELS[] = {"Tavrin",   "Tavrin-K",    "Tavrin-K9",
                                         "Tavrin-M", "Tavrin-M_R3", "Ombra"};

struct Sweep {
    std::vector<std::int64_t> frequencies;
    std::vector<Complex> s11, s21;
};

std::vector<Complex> valuesRead(VNA &vna, const QString &what)
{
    const ValueRead read = vna.readValues(what);
    EXPECT_TRUE(read.flaws.empty()) << what.toStdString();
    return read.values;
}

Sweep firstSweep(VNA &vna)
{
    vna.setSweep(1000000, 2000000);
    Sweep sweep;
    sweep.frequencies = vna.readFrequencies();
    sweep.s11 = valuesRead(vna, "data 0");
    sweep.s21 = valuesRead(vna, "data 1");
    return sweep;
}

}  // namespace

TEST(SlowReplies, LinesBeforeTheEchoBelongToAnEarlierCommand)
{
    auto shell = std::make_unique<ScriptedShell>();
    // The end of a late "info" reply, its prompt glued to the next echo, then the reply.
    shell->on("version", "info\r\nBoard: Tavrin-K\r\n\xff\xfe\r\nch> version\r\n0.7.1\r\nch> ");
    shell->on("frequencies", "sweep 1 2 3\r\nch> \r\nfrequencies\r\n100\r\n200\r\nch> ");
    LinkedInstrument sim(std::move(shell));
    const auto vna = VNA::create<VNA>(sim.iface);  // start-up asks for the version
    EXPECT_EQ(vna->version, Version("0.7.1"));
    EXPECT_EQ(vna->readFrequencies(), (std::vector<std::int64_t>{100, 200}));
}

TEST(SlowReplies, EveryTextShellModelIsIdentifiedAndSweepsRight)
{
    for (const char *model : TEXT_SHELL_MODELS) {
        LinkedInstrument reference(test::simulated(model));
        const auto expectedVna = Hardware::get_VNA(reference.iface);
        const Sweep expected = firstSweep(*expectedVna);
        ASSERT_EQ(expected.frequencies.size(), 101u) << model;

        LinkedInstrument sim(test::simulated(model, {}, "slow:all"));
        const auto vna = Hardware::get_VNA(sim.iface);
        EXPECT_EQ(vna->name, expectedVna->name) << model;
        EXPECT_EQ(vna->version, expectedVna->version) << model;
        EXPECT_EQ(vna->getFeatures(), expectedVna->getFeatures()) << model;
        const Sweep sweep = firstSweep(*vna);
        EXPECT_EQ(sweep.frequencies, expected.frequencies) << model;
        EXPECT_EQ(sweep.s11, expected.s11) << model;
        EXPECT_EQ(sweep.s21, expected.s21) << model;
    }
}

TEST(SlowReplies, TooSlowForInfoStillNeverShiftsReplies)
{
    // "info" is given up on; the generic driver's first exchange reads the rest of that
    // reply away, so the version is the instrument's and the sweep is right.
    LinkedInstrument reference(test::simulated("Tavrin-K", "0.7.1"));
    const Sweep expected = firstSweep(*Hardware::get_VNA(reference.iface));

    LinkedInstrument sim(test::simulated("Tavrin-K", "0.7.1", "slow=3:all"));
    test::LogCapture capture;
    const auto vna = Hardware::get_VNA(sim.iface);
    EXPECT_TRUE(capture.contains(log::Level::Warning, "No answer to \"info\""));
    EXPECT_TRUE(capture.contains(log::Level::Warning, "Did not recognize Tavrin type from firmware."));
    EXPECT_EQ(vna->name, "Tavrin");
    EXPECT_EQ(vna->version, Version("0.7.1"));
    const Sweep sweep = firstSweep(*vna);
    EXPECT_EQ(sweep.frequencies, expected.frequencies);
    EXPECT_EQ(sweep.s11, expected.s11);
    EXPECT_EQ(sweep.s21, expected.s21);

    // Slower than any exchange waits: identification fails with the exchange's error.
    LinkedInstrument stuck(test::simulated("Tavrin-K", "0.7.1", "slow=20:all"));
    EXPECT_EQ(test::errorText<IoError>([&] { Hardware::get_VNA(stuck.iface); }), "too many retries");
}

TEST(SlowReplies, AGivenUpReplyIsReadAwayBeforeTheNextCommand)
{
    // "data 0" times out (its reply is 5 s late); the same command sent again must get
    // its own reply, not the echo and lines of the first one.
    LinkedInstrument sim(test::simulated("Tavrin", "0.1.9", "slow=5"));
    const auto vna = Hardware::get_VNA(sim.iface);
    vna->setSweep(1000000, 2000000);
    EXPECT_EQ(test::errorText<IoError>([&] { vna->readFrequencies(); }), "too many retries");
    sim.link.clearReceived();
    test::LogCapture capture;
    EXPECT_EQ(vna->exec_command("version"), QStringList{"0.1.9"});
    EXPECT_EQ(sim.commands(), QStringList{"version"});
    EXPECT_TRUE(capture.contains(log::Level::Debug, "Read away 102 lines of an earlier reply"));
}
