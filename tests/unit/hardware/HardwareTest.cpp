// Identification: the answer to a lone carriage return, the info text, and the choice
// of driver class.
#include "hardware/Hardware.h"
#include "SimHarness.h"
#include "core/Errors.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wavelore;
using test::LinkedInstrument;
using test::ScriptedShell;

TEST(Identification, DetectVersionByTheAnswerToACarriageReturn)
{
    // Each case gives the shell's answer to an empty command, the version label detection should
    // return, and how many carriage returns should reach the instrument. Any answer not
    // recognised, including non-UTF-8 bytes, gives an empty label after three tries.
    const struct {
        QByteArray reply;
        const char *version;
        int carriageReturns;
    } cases[] = {
        {"ch> ", "v1", 1},
        {"\r\nch> ", "vh", 1},
        {"2", "v2", 1},
        {"what?\r\n", "", 3},
        {"\xff\xfe"
         "ch> ",
         "", 3},
        {"\r\n\xe9"
         "ch> ",
         "", 3},
    };
    for (const auto &c : cases) {
        auto shell = std::make_unique<ScriptedShell>();
        shell->on("", c.reply);
        LinkedInstrument sim(std::move(shell));
        test::LogCapture capture;
        EXPECT_EQ(Hardware::detect_version(*sim.iface), c.version) << c.reply.toStdString();
        // received() holds exactly what the host sent, so one CR means detection stopped at the
        // first answer and three means it retried.
        EXPECT_EQ(sim.link.received(), QByteArray(c.carriageReturns, '\r'));
        if (c.carriageReturns == 3) {
            EXPECT_TRUE(capture.contains(log::Level::Debug, "Retry detection: 3"));
            EXPECT_TRUE(
                capture.contains(log::Level::Error, "No VNA detected. Hardware responded to CR with: "));
        }
    }
    // With no reply at all detection still ends empty and logs the same error; the CR count is not
    // checked here.
    auto silent = std::make_unique<ScriptedShell>();
    silent->silent();
    LinkedInstrument sim(std::move(silent));
    test::LogCapture capture;
    EXPECT_EQ(Hardware::detect_version(*sim.iface), "");
    EXPECT_TRUE(capture.contains(log::Level::Error, "No VNA detected. Hardware responded to CR with: "));
}

TEST(Identification, InfoTextOrEmptyAfterMisses)
{
    auto shell = std::make_unique<ScriptedShell>();
    // The reply carries an echo, a blank line, padded lines and a prompt. get_info keeps only the
    // content lines, trimmed and joined with '\n'.
    shell->on("info", "info\r\n\r\nBoard: Tavrin-K\r\n  Firmware: 0.7.1  \r\nch> ");
    LinkedInstrument sim(std::move(shell));
    EXPECT_EQ(Hardware::get_info(*sim.iface), "Board: Tavrin-K\nFirmware: 0.7.1");

    // Nothing at all: a slow instrument's reply may start late, so the echo is waited
    // for longer than a pause inside the reply.
    auto silent = std::make_unique<ScriptedShell>();
    silent->silent();
    LinkedInstrument quiet(std::move(silent));
    test::LogCapture capture;
    EXPECT_EQ(Hardware::get_info(quiet.iface.operator*()), "");
    // pauses counts the waits taken; with no reply at all they are drawn from ECHO_RETRIES.
    EXPECT_EQ(quiet.pauses, Hardware::ECHO_RETRIES);
    EXPECT_TRUE(capture.contains(log::Level::Warning, "No answer to \"info\""));

    // The reply stops after its echo: three misses waited for, the fourth gives up.
    auto stalled = std::make_unique<ScriptedShell>();
    stalled->on("info", "info\r\nBoard: Tavrin-K\r\n");
    LinkedInstrument stall(std::move(stalled));
    EXPECT_EQ(Hardware::get_info(*stall.iface), "");
    // Once the echo has arrived, waits are counted against RETRIES instead.
    EXPECT_EQ(stall.pauses, Hardware::RETRIES);
}

TEST(Identification, ModelNameTableInOrder)
{
    // Order matters. "Ombra" wins over "Tavrin" in the same text, and "Tavrin-K 9" reads as
    // Tavrin-K9 before plain Tavrin-K can match. M_R3 is checked before M. Any other "Tavrin"
    // gives the generic driver, and text with no match still gives the name "Tavrin" with a
    // warning.
    const struct {
        QByteArray info;
        const char *name;
        const char *logLine;
    } cases[] = {
        {"Board: Tavrin\nOmbra + Kestrel", "Ombra", "Type: Ombra"},
        {"Board: Tavrin-K 9", "Tavrin-K9", "Type: Tavrin-K9"},
        {"Board: Tavrin-K", "Tavrin-K", "Type: Tavrin-K"},
        {"Tavrin-M_R3 board", "Tavrin-M_R3", "Type: Tavrin-M_R3"},
        {"Board: Tavrin-M", "Tavrin-M", "Type: Tavrin-M"},
        {"xTavrinx", "Tavrin", "Type: Generic Tavrin"},
        {"Board: something else", "Tavrin", "Did not recognize Tavrin type from firmware."},
    };
    for (const auto &c : cases) {
        auto shell = std::make_unique<ScriptedShell>();
        shell->on("", "ch> ");
        // lines() scripts each element as its own reply line, so the info text is split at its
        // line breaks.
        shell->lines("info", c.info.split('\n'));
        shell->lines("version", {"0.1.9"});
        LinkedInstrument sim(std::move(shell));
        test::LogCapture capture;
        const auto vna = Hardware::get_VNA(sim.iface);
        EXPECT_EQ(vna->name, c.name) << c.info.toStdString();
        EXPECT_TRUE(capture.contains(log::Level::Info, "Finding correct VNA type..."));
        EXPECT_TRUE(capture.contains(log::Level::Info, "Finding firmware variant..."));
        EXPECT_TRUE(capture.text().find(c.logLine) != std::string::npos) << c.logLine;
    }
}

TEST(Identification, RegisterProtocolInstrumentIsRecognised)
{
    // The CR starts detection; the register reads that follow replace the info exchange, so the
    // text-shell variant logging never appears.
    LinkedInstrument sim(test::simulated("Tavrin-R3", "1.0.2"));
    test::LogCapture capture;
    const auto vna = Hardware::get_VNA(sim.iface);
    EXPECT_EQ(vna->name, "Tavrin-R3");
    EXPECT_TRUE(capture.contains(log::Level::Info, "Type: Tavrin-R3"));
    EXPECT_FALSE(capture.contains(log::Level::Info, "Finding firmware variant..."));
    // A carriage return, then register reads: no info exchange.
    EXPECT_TRUE(sim.link.received().startsWith("\r\x10\xF3\x10\xF4"));
}

TEST(Identification, FaultyInstrumentsEndInErrorsNotCrashes)
{
    {
        // Silent from the start: detection and info fail, the generic driver's start-up
        // runs out of retries.
        LinkedInstrument sim(test::simulated("Tavrin", "0.7.1", "silence:all"));
        test::LogCapture capture;
        try {
            Hardware::get_VNA(sim.iface);
            FAIL() << "a silent instrument was identified";
        } catch (const IoError &e) {
            // The IoError comes from the generic driver's start-up after detection and model
            // lookup have both failed.
            EXPECT_STREQ(e.what(), "too many retries");
        }
        EXPECT_TRUE(capture.contains(log::Level::Error, "No VNA detected."));
        EXPECT_TRUE(capture.contains(log::Level::Warning, "Did not recognize Tavrin type from firmware."));
    }
    {
        LinkedInstrument sim(test::simulated("Tavrin-K", "0.7.1", "non-ascii:all"));
        // Non-ASCII replies make identification itself throw, rather than fall back to the generic
        // driver.
        EXPECT_THROW(Hardware::get_VNA(sim.iface), ValueError);
    }
    {
        // Junk everywhere: the generic driver with no features, and a sweep read fails cleanly.
        LinkedInstrument sim(test::simulated("Tavrin-K", "0.7.1", "garbage:all"));
        const auto vna = Hardware::get_VNA(sim.iface);
        EXPECT_EQ(vna->name, "Tavrin");
        // The junk version text does not parse, so it becomes 0.0.0, as in VersionTest.
        EXPECT_EQ(vna->version, Version("0.0.0"));
        EXPECT_THROW(vna->readFrequencies(), ValueError);
    }
}
