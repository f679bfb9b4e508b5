// A command-line measurement run in-process against the built-in simulator on a
// pseudo-terminal: what it writes, and that a failure leaves no output behind.
#include "app/Measurement.h"
#include "app/MeasureOptions.h"
#include "app/MeasureOutput.h"
#include "core/Calibration.h"
#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Settings/Sweep.h"
#include "core/Touchstone.h"
#include "support/IdealStandards.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace wavelore;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome run(const QStringList &options)
{
    const MeasureCommand command = parseMeasureCommand(QStringList{"wavelore", "measure"} + options);
    EXPECT_TRUE(command.options) << command.err;
    if (!command.options)
        return {};
    std::ostringstream out;
    std::ostringstream err;
    const int status = measure(*command.options, out, err);
    return {status, out.str(), err.str()};
}

// The last line written, which holds the reason of a failure.
std::string lastLine(const std::string &text)
{
    // The index of the last character that is not a newline, so trailing newlines are ignored.
    const std::size_t end = text.find_last_not_of('\n');
    const std::size_t start = text.rfind('\n', end);
    // Example: for "a\nbc\n", end is 3 and start is 1, giving substr(2, 2) = "bc". With no newline
    // before the line, start is npos and the line starts at 0. Empty text gives end npos, and npos
    // + 1 wraps to a length of 0, so the result is "".
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

TEST(Measurement, WithoutAnOutputFileTheResultGoesToStandardOutputAndProgressToStandardError)
{
    // No --output, so the Touchstone text arrives on standard output.
    const Outcome outcome =
        run({"--simulate=Tavrin-R3", "--start", "27M", "--stop", "30M", "--format", "s1p"});
    ASSERT_EQ(outcome.status, MEASURE_OK) << outcome.err;
    Touchstone file;
    file.loads(outcome.out);
    EXPECT_FALSE(file.problem());
    // No --points was given, so the count of 101 comes from the instrument. An s1p file holds no
    // S21.
    EXPECT_EQ(file.s11data().size(), 101u);
    EXPECT_TRUE(file.s21data().empty());
    EXPECT_EQ(file.min_freq(), 27000000);
    EXPECT_EQ(file.max_freq(), 30000000);
    EXPECT_NE(outcome.err.find("Connecting to /dev/"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("Measured 100%"), std::string::npos) << outcome.err;
    // Progress goes to standard error, and a clean run writes nothing there containing "error".
    EXPECT_EQ(outcome.err.find("error"), std::string::npos) << outcome.err;
}

TEST(Measurement, SegmentsAndAveragesGiveEveryPointOnceInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("filter.csv");
    // Three segments of 51 points with two averaged sweeps each. Averaging must not add rows, so
    // the file holds 3 * 51 = 153 data lines plus the header.
    const Outcome outcome = run({"--simulate=Tavrin-K9", "--start", "20M", "--stop", "40M", "--points", "51",
                                 "--segments", "3", "--average", "2", "--output", path});
    ASSERT_EQ(outcome.status, MEASURE_OK) << outcome.err;
    const QStringList lines = QString::fromUtf8(readWholeFile(path)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 3 * 51);
    EXPECT_EQ(lines[0], "frequency_hz,s11_re,s11_im,s21_re,s21_im");
    // Each segment spans the range the window's sweep of the same definition gives it.
    const Sweep sweep(20000000, 40000000, 51, 3, std::make_shared<Properties>());
    std::vector<std::int64_t> frequencies;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 5) << lines[i].toStdString();
        frequencies.push_back(fields[0].toLongLong());
    }
    EXPECT_TRUE(std::is_sorted(frequencies.begin(), frequencies.end()));
    // Sorted with no equal neighbours means strictly increasing, so no point is repeated where two
    // segments meet.
    EXPECT_EQ(std::adjacent_find(frequencies.begin(), frequencies.end()), frequencies.end());
    // Segment k occupies rows k * 51 to k * 51 + 50.
    for (int segment = 0; segment < 3; ++segment) {
        const auto [first, last] = sweep.get_index_range(segment);
        EXPECT_EQ(frequencies[static_cast<std::size_t>(segment) * 51], first) << segment;
        EXPECT_EQ(frequencies[static_cast<std::size_t>(segment) * 51 + 50], last) << segment;
    }
    EXPECT_NE(outcome.err.find("Wrote 153 points to " + path.toStdString()), std::string::npos)
        << outcome.err;
}

TEST(Measurement, AFailureLeavesThePreviousOutputFileAsItWasAndSaysWhyOnOneLine)
{
    QTemporaryDir dir;
    const QString output = dir.filePath("kept.s2p");
    const QString notCalibration = dir.filePath("bench.cal");
    // A file with a calibration header but a bad data line. It serves both as a calibration that
    // must be refused and as a port path that is not a serial device.
    writeFileSafely(notCalibration, "# Calibration data for Wavelore\n1000000 nonsense\n");
    const QStringList range{"--start", "27M", "--stop", "30M", "--output", output};
    // Instrument, port and calibration failures give MEASURE_FAILED. Points and ranges that the
    // connected instrument cannot sweep give MEASURE_USAGE, although they are only found after
    // connecting.
    const struct {
        QStringList options;
        int status;
        std::string reason;
    } cases[] = {
        {QStringList{"--simulate", "--simulate-fault", "silence"} + range, MEASURE_FAILED,
         "the sweep failed: "},
        {QStringList{"--simulate", "--simulate-fault", "silence:all"} + range, MEASURE_FAILED,
         "cannot connect to the instrument on /dev/"},
        {QStringList{"--port", dir.filePath("nothing-here")} + range, MEASURE_FAILED,
         "No such file or directory"},
        {QStringList{"--port", notCalibration} + range, MEASURE_FAILED, "is not a serial device"},
        {QStringList{"--simulate", "--calibration", notCalibration} + range, MEASURE_FAILED,
         "calibration file " + notCalibration.toStdString() + " cannot be used: "},
        {QStringList{"--simulate", "--points", "77"} + range, MEASURE_USAGE,
         "sweeps 101, 51, 11 points per segment, not 77"},
        // Checked against the connected instrument before anything is swept.
        {{"--simulate", "--start", "1M", "--stop", "100G", "--output", output}, MEASURE_USAGE,
         "the Tavrin sweeps from 10kHz to 10GHz; 1MHz to 100GHz lies outside that range"},
        {{"--simulate", "--start", "1.5", "--stop", "2M", "--output", output}, MEASURE_USAGE,
         "the Tavrin sweeps from 10kHz to 10GHz; "},
        {{"--simulate=Tavrin-R3", "--start", "1M", "--stop", "7G", "--output", output}, MEASURE_USAGE,
         "the Tavrin-R3 sweeps from 50kHz to 6GHz"},
        {{"--simulate", "--start", "20k", "--stop", "20.05k", "--output", output}, MEASURE_USAGE,
         "the range from 20000 Hz to 20050 Hz is too narrow for 101 points: neighbouring points would lie "
         "less than 1 Hz apart; widen the range or measure fewer points"},
        // A register instrument whose FIFO stays short gave nothing: one error for the run,
        // naming the segment and the cause, at once and not per segment.
        {QStringList{"--simulate=Tavrin-R3", "--simulate-fault", "short-fifo", "--segments", "4"} + range,
         MEASURE_FAILED,
         "the instrument's FIFO read was still short after one retry (3200 of 3232 bytes); Stopped in segment 1 "
         "of 4 (27000000 to "},
    };
    for (const auto &c : cases) {
        const std::string args = c.options.join(' ').toStdString();
        // The output is reset before each case so that every case proves on its own that it left
        // the file alone.
        writeFileSafely(output, "previous\n");
        const Outcome outcome = run(c.options);
        EXPECT_EQ(outcome.status, c.status) << args << "\n" << outcome.err;
        // A failure writes nothing to standard output.
        EXPECT_EQ(outcome.out, "") << args;
        EXPECT_EQ(readWholeFile(output), "previous\n") << args;
        const std::string reason = lastLine(outcome.err);
        // The reason is the last line of standard error, with the command's error prefix.
        EXPECT_TRUE(reason.starts_with("wavelore measure: error: ")) << args << "\n" << outcome.err;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << args << "\n" << outcome.err;
        // Only kept.s2p and bench.cal may be in the directory.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << args;  // no temporary file left
    }
}

TEST(MeasureOutput, CsvHoldsEveryValueExactlyAndRefusesListsThatDoNotMatch)
{
    const DataList s11{{1000000, 0.5, -0.25}, {2000000, 1e-05, 0.1}};
    const DataList s21{{1000000, -0.125, 3.0}, {2000000, 0.0, -1e+16}};
    // CSV values must match the input exactly. Whole values such as 3.0 keep their ".0", and very
    // small or large values use exponent form.
    EXPECT_EQ(measurementText(OutputFormat::csv, s11, s21), "frequency_hz,s11_re,s11_im,s21_re,s21_im\n"
                                                            "1000000,0.5,-0.25,-0.125,3.0\n"
                                                            "2000000,1e-05,0.1,0.0,-1e+16\n");
    Touchstone twoPort;
    // The two-port text read back gives exactly the same lists.
    twoPort.loads(measurementText(OutputFormat::s2p, s11, s21));
    EXPECT_EQ(twoPort.s11data(), s11);
    EXPECT_EQ(twoPort.s21data(), s21);
    // The second frequency differs from S11's, so both CSV and s2p output refuse the lists with
    // ValueError.
    const DataList shifted{{1000000, 0.0, 0.0}, {3000000, 0.0, 0.0}};
    for (const OutputFormat format : {OutputFormat::csv, OutputFormat::s2p})
        EXPECT_THROW(measurementText(format, s11, shifted), ValueError);
}

TEST(Measurement, ACalibrationForAnotherRangeIsAppliedWithAWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Ideal standards from 27 to 28 MHz in 100 kHz steps.
    const Calibration calibration = test::idealStandards(27000000, 28000000, 100000);
    const QString path = dir.filePath("narrow.cal");
    calibration.save(path);

    const Outcome inside =
        run({"--simulate=Tavrin-R3", "--start", "27M", "--stop", "28M", "--format", "s1p", "--calibration", path});
    ASSERT_EQ(inside.status, MEASURE_OK) << inside.err;
    // A sweep inside the calibrated range gives no warning.
    EXPECT_EQ(inside.err.find("warning"), std::string::npos) << inside.err;

    const Outcome wider =
        run({"--simulate=Tavrin-R3", "--start", "27M", "--stop", "30M", "--format", "s1p", "--calibration", path});
    ASSERT_EQ(wider.status, MEASURE_OK) << wider.err;
    // A wider sweep still succeeds, with one warning that names the calibrated span and the span
    // that is not corrected accurately.
    EXPECT_NE(wider.err.find("wavelore measure: warning: Calibrated 27\u201328 MHz: 28\u201330 MHz is not "
                             "corrected accurately\n"),
              std::string::npos)
        << wider.err;
}
