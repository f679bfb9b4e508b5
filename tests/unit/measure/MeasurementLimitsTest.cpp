// measure --limits: the demo filter judged by a mask it passes and by a tightened one; the
// output file is written either way, the verdict goes to standard error and the status says.
#include "app/ConvertCommand.h"
#include "app/Measurement.h"
#include "app/MeasureOptions.h"
#include "core/Limits/LimitFile.h"
#include "support/DemoMasks.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

using namespace wavelore;

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

// Parses and runs one measurement. It returns a default Outcome with status -1 when parsing
// failed, and keeps only the status and standard error.
Outcome run(const QStringList &options)
{
    const MeasureCommand command = parseMeasureCommand(QStringList{"wavelore", "measure"} + options);
    EXPECT_TRUE(command.options) << command.err;
    if (!command.options)
        return {};
    std::ostringstream out;
    std::ostringstream err;
    const int status = measure(*command.options, out, err);
    return {status, err.str()};
}

// The lines of standard error that are the verdict.
std::vector<std::string> verdictLines(const std::string &err)
{
    // Only lines that are exactly "PASS" or start with "FAIL: " are kept, so progress lines do not
    // affect the comparisons.
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line == "PASS" || line.starts_with("FAIL: "))
            lines.push_back(line);
    return lines;
}

}  // namespace

TEST(MeasurementLimits, APassingMaskGivesStatusZeroAndATightenedOneStatusThreeWithTheRange)
{
    QTemporaryDir dir;
    const QString passing = dir.filePath("pass.json");
    const QString tight = dir.filePath("tight.json");
    // The simulated demo filter passes the mask built with -8 and fails the one built with -6.
    limits::writeLimitsFile(passing, test::demoFilterMask(-8));
    limits::writeLimitsFile(tight, test::demoFilterMask(-6));
    const QStringList sweep{"--simulate", "--start", "27M", "--stop", "30M", "--format", "s2p"};

    const QString passOutput = dir.filePath("pass.s2p");
    const Outcome passed = run(sweep + QStringList{"--output", passOutput, "--limits", passing});
    EXPECT_EQ(passed.status, MEASURE_OK) << passed.err;
    EXPECT_EQ(verdictLines(passed.err), std::vector<std::string>{"PASS"}) << passed.err;
    EXPECT_TRUE(QFile::exists(passOutput));

    const QString failOutput = dir.filePath("fail.s2p");
    const Outcome failed = run(sweep + QStringList{"--output", failOutput, "--limits", tight});
    // A failed limit has its own status, distinct from MEASURE_FAILED, and the output file is
    // still written.
    EXPECT_EQ(failed.status, MEASURE_LIMIT_FAILED) << failed.err;
    EXPECT_TRUE(QFile::exists(failOutput));  // written as usual
    // The verdict names the quantity and the limit, each frequency span below it, and the worst
    // value with its frequency.
    EXPECT_EQ(verdictLines(failed.err),
              std::vector<std::string>{"FAIL: S21 Gain below -6 dB at 28.20\u201328.32 MHz, 28.65\u201328.80 MHz "
                                       "(worst -6.74 dB at 28.20 MHz)"})
        << failed.err;
}

// A saved sweep converted with --limits is judged as measuring it was: the same lines and
// status, and the output file written either way.
TEST(MeasurementLimits, ConvertJudgesASavedSweepAsMeasureJudgedIt)
{
    QTemporaryDir dir;
    const QString passing = dir.filePath("pass.json");
    const QString tight = dir.filePath("tight.json");
    limits::writeLimitsFile(passing, test::demoFilterMask(-8));
    limits::writeLimitsFile(tight, test::demoFilterMask(-6));
    const QString saved = dir.filePath("filter.s2p");
    // Measuring with the tight mask saves the sweep and gives the reference verdict lines for
    // convert.
    const Outcome measured = run({"--simulate", "--start", "27M", "--stop", "30M", "--output", saved, "--limits", tight});
    ASSERT_EQ(measured.status, MEASURE_LIMIT_FAILED) << measured.err;

    // Runs convert on the saved sweep with the given limits and output, and returns -1 when
    // parsing fails.
    const auto convertWith = [&](const QString &limitsFile, const QString &output) {
        const ConvertCommand command = parseConvertCommand(
            QStringList{"wavelore", "convert", saved, "--limits", limitsFile, "--output", output});
        EXPECT_TRUE(command.options) << command.err;
        std::ostringstream err;
        const int status = command.options ? convert(*command.options, err) : -1;
        return Outcome{status, err.str()};
    };
    const QString failCsv = dir.filePath("fail.csv");
    const Outcome failed = convertWith(tight, failCsv);
    EXPECT_EQ(failed.status, MEASURE_LIMIT_FAILED) << failed.err;
    // Convert must print exactly the verdict lines that measure printed for the same data.
    EXPECT_EQ(verdictLines(failed.err), verdictLines(measured.err)) << failed.err;
    EXPECT_TRUE(QFile::exists(failCsv));

    const Outcome passed = convertWith(passing, dir.filePath("pass.csv"));
    EXPECT_EQ(passed.status, MEASURE_OK) << passed.err;
    EXPECT_EQ(verdictLines(passed.err), std::vector<std::string>{"PASS"}) << passed.err;

    // A file that is no limits file: status 1, and nothing written.
    const QString broken = dir.filePath("broken.json");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty JSON object, which has none of a limits file's fields.
    file.write("{}");
    file.close();
    const QString untouched = dir.filePath("untouched.csv");
    // The limits file is read before any output is written, so a refusal leaves the output path
    // absent.
    const Outcome refused = convertWith(broken, untouched);
    EXPECT_EQ(refused.status, MEASURE_FAILED) << refused.err;
    EXPECT_NE(refused.err.find("limits file"), std::string::npos) << refused.err;
    EXPECT_FALSE(QFile::exists(untouched));
}

TEST(MeasurementLimits, AFileThatIsNoLimitsFileFailsBeforeTheInstrumentIsTouched)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.json");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A JSON file with the limits format name that is still refused.
    file.write(R"({"format": "Wavelore limits", "version": 7, "charts": []})");
    file.close();
    const QString output = dir.filePath("out.s2p");
    // A file that is refused and a missing file must both fail in the same way.
    for (const QString &path : {broken, dir.filePath("missing.json")}) {
        const Outcome outcome =
            run({"--simulate", "--start", "27M", "--stop", "30M", "--output", output, "--limits", path});
        EXPECT_EQ(outcome.status, MEASURE_FAILED);
        EXPECT_NE(outcome.err.find("wavelore measure: error: limits file "), std::string::npos) << outcome.err;
        // No "Connecting" line proves the limits file was checked before the instrument was
        // opened.
        EXPECT_EQ(outcome.err.find("Connecting"), std::string::npos) << outcome.err;
        // The run stopped before sweeping, so no output file appears.
        EXPECT_FALSE(QFile::exists(output));
    }
}
