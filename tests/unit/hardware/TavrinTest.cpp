// The text-shell models: masked scans, sweep reset, and screen capture.
#include "hardware/Tavrin.h"
#include "SimHarness.h"
#include "core/Errors.h"
#include "hardware/Ombra.h"
#include "hardware/Tavrin_M.h"
#include "hardware/Tavrin_M_R3.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wavelore;
using test::LinkedInstrument;
using test::ScriptedShell;

namespace {

// A shell that identifies as firmware 0.7.1 with no optional features: scan-mask mode.
std::unique_ptr<ScriptedShell> maskedShell()
{
    auto shell = std::make_unique<ScriptedShell>();
    shell->lines("version", {"0.7.1"});
    shell->lines("help", {"Commands: help version"});
    return shell;
}

}  // namespace

// Frequencies and values come from separate scans. Mask 0b001 returns one frequency per line. Mask
// 0b110 returns four numbers per line: S11 real and imaginary, then S21 real and imaginary. The
// 101 in each command is the default point count.
TEST(Tavrin, MaskedScanSplitsEachLineIntoS11AndS21)
{
    auto shell = maskedShell();
    shell->lines("scan 27000000 30000000 101 0b001", {"27000000", "30000000"});
    // The second line has a leading blank and a tab, yet its expected values are clean. Masked
    // scan lines split on any run of white space, unlike the one-blank rule for plain value lines.
    shell->lines("scan 27000000 30000000 101 0b110", {"1.0   2.0 3.0 4.0", " -5e-3\t6 7 -8 9"});
    LinkedInstrument sim(std::move(shell));
    auto vna = VNA::create<Tavrin>(sim.iface);
    ASSERT_EQ(vna->sweep_method, SweepMethod::scan_mask);
    // Emptying the record of start-up traffic leaves commands() listing only what the reads below
    // send.
    sim.link.clearReceived();

    // Before any setSweep, the reads carry the 27 MHz to 30 MHz range.
    EXPECT_EQ(vna->readFrequencies(), (std::vector<std::int64_t>{27000000, 30000000}));
    const ValueRead s11 = vna->readValues("data 0");
    const ValueRead s21 = vna->readValues("data 1");
    EXPECT_EQ(s11.values, (std::vector<Complex>{{1.0, 2.0}, {-5e-3, 6.0}}));
    EXPECT_EQ(s21.values, (std::vector<Complex>{{3.0, 4.0}, {7.0, -8.0}}));
    EXPECT_TRUE(s11.flaws.empty());
    EXPECT_TRUE(s21.flaws.empty());
    // Messages quote a list's own two fields, as sent.
    EXPECT_EQ(s11.lineText(1), "-5e-3 6");
    EXPECT_EQ(s21.lineText(0), "3.0 4.0");
    EXPECT_EQ(sim.commands(),
              (QStringList{"scan 27000000 30000000 101 0b001", "scan 27000000 30000000 101 0b110"}));
}

// The first read uses the default 27 MHz to 30 MHz range. After setSweep, the next scan command
// carries 1000 and 2000 instead. Its second line has three numbers, so the whole read fails rather
// than giving a partial list.
TEST(Tavrin, MaskedScanLineWithTooFewValuesIsAValueError)
{
    auto shell = maskedShell();
    shell->lines("scan 27000000 30000000 101 0b110", {"1 2 3 4"});
    shell->lines("scan 1000 2000 101 0b110", {"1 2 3 4", "5 6 7"});
    LinkedInstrument sim(std::move(shell));
    auto vna = VNA::create<Tavrin>(sim.iface);
    EXPECT_EQ(vna->readValues("data 0").values, std::vector<Complex>{Complex(1.0, 2.0)});
    vna->setSweep(1000, 2000);
    try {
        vna->readValues("data 0");
        FAIL() << "short line accepted";
    } catch (const ValueError &e) {
        // The message quotes the offending line exactly, so the check looks for the quoted text "5
        // 6 7".
        EXPECT_NE(std::string(e.what()).find("\"5 6 7\""), std::string::npos) << e.what();
    }
    // Nothing of the failed scan, nor of the one before, is handed out as S21.
    EXPECT_TRUE(vna->readValues("data 1").values.empty());
}

// This scan-mask Tavrin still sends a plain sweep with its 101 points, then resume. That happens
// even though its scans name their own range.
TEST(Tavrin, ResetSweepAlwaysSweepsAndResumes)
{
    LinkedInstrument tavrin(test::simulated("Tavrin", "0.7.1"));
    auto masked = VNA::create<Tavrin>(tavrin.iface);
    ASSERT_EQ(masked->sweep_method, SweepMethod::scan_mask);
    tavrin.link.clearReceived();
    masked->resetSweep(1000000, 2000000);
    EXPECT_EQ(tavrin.commands(), (QStringList{"sweep 1000000 2000000 101", "resume"}));

    LinkedInstrument ombra(test::simulated("Ombra", "1.0.3"));
    auto vna = VNA::create<Ombra>(ombra.iface);
    EXPECT_TRUE(vna->features.count("Customizable data points"));
    ombra.link.clearReceived();
    // Ombra has "Customizable data points", so the 51 set here appears in both sweep commands.
    // setSweep sends only the sweep; resetSweep adds the resume.
    vna->datapoints = 51;
    vna->setSweep(3000000, 4000000);
    vna->resetSweep(1000000, 2000000);
    EXPECT_EQ(ombra.commands(),
              (QStringList{"sweep 3000000 4000000 51", "sweep 1000000 2000000 51", "resume"}));
}

// Each 5-6-5 field is shifted into the top bits of its 8-bit channel, and alpha is always 0xFF.
// For 0x8410 the red field is 10000, green is 100000 and blue is 10000. Each becomes 0x80, giving
// 0xFF808080. A full field never reaches 0xFF: red and blue stop at 0xF8, green at 0xFC.
TEST(Tavrin, PixelsConvertFrom565ToOpaqueArgb)
{
    const struct {
        std::uint16_t pixel;
        std::uint32_t argb;
    } cases[] = {
        {0xFFFF, 0xFFF8FCF8}, {0xF800, 0xFFF80000}, {0x0000, 0xFF000000},
        {0x07E0, 0xFF00FC00}, {0x001F, 0xFF0000F8}, {0x8410, 0xFF808080},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tavrin::pixelToArgb(c.pixel), c.argb) << std::hex << c.pixel;
}

// Runs over a pseudo-terminal rather than the in-process link. The image is 320 by 240 converted
// to ARGB32, so 320 * 240 * 4 = 307200 bytes. The capture changes the port time-out and must put
// it back to 0.05.
TEST(Tavrin, ScreenCaptureOverAPseudoTerminal)
{
    test::PtyInstrument sim(test::simulated("Tavrin", "0.7.1"));
    auto vna = VNA::create<Tavrin>(sim.iface);
    sim.server.clearReceived();
    const Screenshot image = vna->getScreenshot();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 240);
    EXPECT_EQ(image.format, Screenshot::Format::argb32);
    EXPECT_EQ(image.pixels.size(), 320 * 240 * 4);
    EXPECT_EQ(image.pixel(0, 0), 0xFFF8FCF8u);  // white frame
    EXPECT_EQ(image.pixel(4, 4), 0xFFF80000u);  // red status block
    EXPECT_EQ(image.pixel(1, 1), 0xFF000000u);  // black background
    EXPECT_DOUBLE_EQ(sim.iface->timeout(), 0.05);
    // The prompt left behind is drained by the next exchange.
    EXPECT_EQ(vna->readVersion(), Version("0.7.1"));
    EXPECT_EQ(sim.commands(), (QStringList{"capture", "version"}));
}

// Unlike the Tavrin, the M_R3 keeps its 800 by 480 picture as raw 5-6-5 words. That is two bytes a
// pixel, and pixel() returns the word itself.
TEST(Tavrin, M_R3CaptureIsUsedAsHost565)
{
    test::PtyInstrument sim(test::simulated("Tavrin-M_R3", "0.7.1"));
    auto vna = VNA::create<Tavrin_M_R3>(sim.iface);
    const Screenshot image = vna->getScreenshot();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
    // Handed over as 5-6-5 words, unconverted: 0xF800 is the red status block.
    EXPECT_EQ(image.format, Screenshot::Format::rgb565);
    EXPECT_EQ(image.pixels.size(), 800 * 480 * 2);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFu);
    EXPECT_EQ(image.pixel(4, 4), 0xF800u);
    EXPECT_EQ(image.pixel(1, 1), 0x0000u);
}

// Every failure returns a null Screenshot and logs the cause instead of throwing.
TEST(Tavrin, FailedCapturesGiveNoImage)
{
    {
        // Half the picture arrives: no image, a warning, and the port time-out restored.
        LinkedInstrument sim(test::simulated("Tavrin-M", "0.7.1", "malformed"));
        auto vna = VNA::create<Tavrin_M>(sim.iface);
        test::LogCapture capture;
        EXPECT_TRUE(vna->getScreenshot().isNull());
        // Half the pixels, then the prompt.
        EXPECT_TRUE(capture.contains(log::Level::Warning, "Screenshot incomplete: 384004 of 768000 bytes"));
        // The time-out is restored even when the capture ends early.
        EXPECT_DOUBLE_EQ(sim.iface->timeout(), 0.05);
    }
    {
        // The instrument drops off the bus mid-picture: an exception record, no image.
        LinkedInstrument sim(test::simulated("Tavrin", "0.7.1", "disconnect"));
        auto vna = VNA::create<Tavrin>(sim.iface);
        test::LogCapture capture;
        EXPECT_TRUE(vna->getScreenshot().isNull());
        // A dropped link is logged at Error with an exception prefix. A short picture is logged at
        // Warning.
        EXPECT_TRUE(capture.contains(log::Level::Error, "Exception while capturing screenshot: "));
        EXPECT_DOUBLE_EQ(sim.iface->timeout(), 0.05);
    }
    {
        LinkedInstrument sim(test::simulated("Tavrin", "0.7.1"));
        auto vna = VNA::create<Tavrin>(sim.iface);
        // After disconnect, the capture must not touch the port at all, so nothing is received.
        vna->disconnect();
        sim.link.clearReceived();
        EXPECT_TRUE(vna->getScreenshot().isNull());
        EXPECT_TRUE(sim.link.received().isEmpty());
    }
}
