// "wavelore measure" as a script runs it, against wavelore-sim on a real pseudo-terminal:
// the file it writes equals the window's sweep of the same range, a calibration file
// makes it the simulator's true device, and a silent instrument leaves no file.
#include "SimProgram.h"
#include "WindowRig.h"
#include "core/Calibration.h"
#include "core/Settings/Sweep.h"
#include "core/Touchstone.h"
#include "sim/Device.h"
#include "sim/ErrorBox.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace wavelore;

namespace {

// Exit status, standard output as bytes and standard error as text of one measure run.
struct ProgramRun {
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the measure subcommand with no display, waiting up to 90 seconds, with the options shown on
// a timeout; HOME and XDG_CONFIG_HOME point into the test's temporary folder, so the run reads and
// writes no settings of the user running the tests.
ProgramRun measureRun(const QStringList &options, const QString &home)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // No display at all: the command must not need one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(WAVELORE_BINARY), QStringList{"measure"} + options);
    EXPECT_TRUE(p.waitForFinished(90000)) << options.join(' ').toStdString();
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

// Loads a written Touchstone file and flags any load problem, but still returns it, so callers
// check point counts with ASSERT before indexing.
Touchstone readBack(const QString &path)
{
    Touchstone file(path);
    file.load();
    EXPECT_FALSE(file.problem()) << path.toStdString();
    return file;
}

// Device description given to wavelore-sim as --device, and parsed again by sim::parseDevice in
// the calibration test to compute the values the corrected file must hold.
const char *FILTER = "bandpass:f0=28.5M,bw=1M";

}  // namespace

// Two segments over 25 to 32 MHz give 202 points, 101 per segment as in the Sweep built below; the
// file must hold exactly the points the window measures for the same settings.
TEST(Measure, TheFileEqualsTheWindowsSweepOfTheSameRange)
{
    QTemporaryDir home;
    test::SimProgram instrument({"--device", FILTER});
    const QString output = home.filePath("filter.s2p");
    const ProgramRun run = measureRun({"--port", instrument.path(), "--start", "25MHz", "--stop", "32M",
                                       "--segments", "2", "--output", output},
                                      home.path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // All progress and the final message go to standard error; standard output stays empty when
    // --output names a file.
    EXPECT_TRUE(run.out.isEmpty());
    // After the first of the two segments half the sweep is done, so the progress line reads 50%.
    EXPECT_TRUE(run.err.contains("Measured 50%")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Wrote 202 points to " + output)) << run.err.toStdString();
    const Touchstone file = readBack(output);
    ASSERT_EQ(file.s11data().size(), 202u);
    ASSERT_EQ(file.s21data().size(), 202u);
    // The ends of the window's sweep definition of that range.
    const Sweep sweep(25000000, 32000000, 101, 2, std::make_shared<Properties>());
    EXPECT_EQ(file.min_freq(), sweep.get_index_range(0).first);
    EXPECT_EQ(file.max_freq(), sweep.get_index_range(1).second);

    // The same range swept in the window, on the same instrument, reached by its typed path.
    test::WindowRig rig;
    Wavelore &w = *rig.window;
    rig.typePort(instrument.path(), true);
    w.connect_device();
    // Connecting runs a first sweep, which must finish before the range is changed, or the new
    // settings would meet a sweep still running.
    ASSERT_TRUE(rig.sweepDone()) << rig.boxes.join('\n').toStdString();
    w.sweepControl()->set_start(25000000);
    w.sweepControl()->set_end(32000000);
    w.sweepControl()->set_segments(2);
    // Called after the setters so the derived settings follow the new start, end and segment count
    // before sweep_start.
    w.sweepControl()->update_center_span();
    w.sweepControl()->update_step_size();
    w.sweep_start();
    ASSERT_TRUE(rig.sweepDone());
    const auto [s11, s21] = w.currentData();
    ASSERT_EQ(s11->size(), 202u);
    // Frequencies must match exactly, and each complex value within 1e-12, point by point in both
    // lists.
    for (std::size_t i = 0; i < s11->size(); ++i) {
        ASSERT_EQ(file.s11data()[i].freq, (*s11)[i].freq) << i;
        EXPECT_NEAR(std::abs(file.s11data()[i].z() - (*s11)[i].z()), 0.0, 1e-12) << i;
        EXPECT_NEAR(std::abs(file.s21data()[i].z() - (*s21)[i].z()), 0.0, 1e-12) << i;
    }
    EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
}

// The raw run has no calibration; its 51 frequencies are where the calibration standards are
// computed, so the calibrated run, using the same range, sees the same points.
TEST(Measure, ACalibrationFileMakesTheResultTheSimulatorsTrueDevice)
{
    QTemporaryDir home;
    test::SimProgram instrument({"--device", FILTER});
    const QStringList range{"--port", instrument.path(), "--start", "26M", "--stop", "31M", "--points", "51"};
    const QString rawPath = home.filePath("raw.s2p");
    const ProgramRun raw = measureRun(range + QStringList{"--output", rawPath}, home.path());
    ASSERT_EQ(raw.status, 0) << raw.err.toStdString();
    const Touchstone rawFile = readBack(rawPath);
    ASSERT_EQ(rawFile.s11data().size(), 51u);

    // The standards as this instrument's error box shows them, at the frequencies it sweeps.
    const sim::ErrorBox box = sim::ErrorBox::typical();
    Calibration calibration;
    // Each ideal standard is passed through the error box at every raw frequency, giving the
    // reflection and transmission the instrument would report for it.
    for (const char *standard : {"short", "open", "load", "through"}) {
        const auto device = sim::parseDevice(QLatin1String(standard));
        DataList s11;
        DataList s21;
        for (const Datapoint &dp : rawFile.s11data()) {
            const sim::RawReading reading = box.apply(device->at(double(dp.freq)), double(dp.freq));
            s11.push_back({dp.freq, reading.s11.real(), reading.s11.imag()});
            s21.push_back({dp.freq, reading.s21.real(), reading.s21.imag()});
        }
        // The through standard is stored as its transmission, every other as its reflection; the
        // load's transmission is also stored as the isolation reading.
        calibration.insert(standard, std::string_view(standard) == "through" ? s21 : s11);
        if (std::string_view(standard) == "load")
            calibration.insert("isolation", s21);
    }
    const QString calPath = home.filePath("bench.cal");
    calibration.save(calPath);

    const QString correctedPath = home.filePath("corrected.s2p");
    const ProgramRun corrected =
        measureRun(range + QStringList{"--calibration", calPath, "--output", correctedPath}, home.path());
    ASSERT_EQ(corrected.status, 0) << corrected.err.toStdString();
    const Touchstone file = readBack(correctedPath);
    ASSERT_EQ(file.s11data().size(), 51u);
    ASSERT_EQ(file.s21data().size(), 51u);
    // What remains is what a short-open-load-through calibration cannot know: port 2 closes
    // the filter with its own small mismatch e22 (and e11 meets it on the way through).
    const auto filter = sim::parseDevice(QLatin1String(FILTER));
    // rawError measures how far the uncorrected S11 lies from the bare filter; bareError the
    // largest distance of the corrected S11 or S21 from it.
    double rawError = 0.0;
    double bareError = 0.0;
    for (std::size_t i = 0; i < 51; ++i) {
        const double f = double(file.s11data()[i].freq);
        const sim::SParameters s = filter->at(f);
        const sim::ErrorTerms t = box.at(f);
        // Input reflection of the filter closed by a load whose reflection is e22: S11 +
        // S21·S12·e22 / (1 - S22·e22).
        const Complex seen11 = s.s11 + s.s21 * s.s12 * t.e22 / (1.0 - s.s22 * t.e22);
        // Loop term of the filter between the two port mismatches e11 and e22, which divides the
        // transmission the instrument sees.
        const Complex denom = (1.0 - t.e11 * s.s11) * (1.0 - t.e22 * s.s22) - t.e11 * t.e22 * s.s21 * s.s12;
        // The through calibration takes port 2's match for port 1's (1 - e11²), the through
        // itself met 1 - e11 e22.
        const Complex seen21 = s.s21 * (1.0 - t.e11 * t.e22) / (denom * (1.0 - t.e11 * t.e11));
        // The corrected file must equal these residual values to within 1e-6 at every point.
        EXPECT_LT(std::abs(file.s11data()[i].z() - seen11), 1e-6) << f;
        EXPECT_LT(std::abs(file.s21data()[i].z() - seen21), 1e-6) << f;
        bareError = std::max(
            {bareError, std::abs(file.s11data()[i].z() - s.s11), std::abs(file.s21data()[i].z() - s.s21)});
        rawError = std::max(rawError, std::abs(rawFile.s11data()[i].z() - s.s11));
    }
    // Corrected values stay within 0.05 of the bare filter while the raw S11 is off by more than
    // 0.05, so the check shows a real correction rather than a small error box.
    EXPECT_LT(bareError, 0.05);
    EXPECT_GT(rawError, 0.05);  // the error box mattered
}

// Run once for each silence fault, each with a fresh folder, so the empty-folder check catches a
// written file of any name, not only the requested one.
TEST(Measure, ASilentInstrumentFailsWithStatusOneAndNoOutputFile)
{
    for (const char *fault : {"silence", "silence:all"}) {
        QTemporaryDir home;
        test::SimProgram instrument({"--fault", fault});
        const QString output = home.filePath("never.s2p");
        const ProgramRun run = measureRun(
            {"--port", instrument.path(), "--start", "1M", "--stop", "30M", "--output", output}, home.path());
        EXPECT_EQ(run.status, 1) << fault << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << fault;
        EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty()) << fault;
        EXPECT_TRUE(run.out.isEmpty()) << fault;
        // SkipEmptyParts drops the empty piece after the final newline, so the last element is the
        // last line printed.
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith("wavelore measure: error: ")) << fault << run.err.toStdString();
    }
}

TEST(Measure, HelpUsageErrorsAndASimulatedModelOnStandardOutput)
{
    QTemporaryDir home;
    // Help goes to standard output with status 0 and nothing on standard error.
    const ProgramRun help = measureRun({"--help"}, home.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("usage: wavelore measure (--port DEVICE | --simulate[=MODEL])"));
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    // A stop below the start is a usage error with status 2; --simulate needs no port, so the
    // range check is what fails.
    const ProgramRun usage = measureRun({"--simulate", "--start", "2.4G", "--stop", "1M"}, home.path());
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.out.isEmpty());
    EXPECT_TRUE(usage.err.contains("error: the stop frequency must lie above the start frequency"))
        << usage.err.toStdString();

    // Without --output the CSV goes to standard output, one header line and one line per point.
    const ProgramRun simulated = measureRun(
        {"--simulate=Tavrin-M_R3", "--start", "1M", "--stop", "30M", "--points", "201", "--format", "csv"},
        home.path());
    ASSERT_EQ(simulated.status, 0) << simulated.err.toStdString();
    const QList<QByteArray> lines = simulated.out.split('\n');
    EXPECT_EQ(lines.first(), "frequency_hz,s11_re,s11_im,s21_re,s21_im");
    // 201 points plus the header give 202 lines; splitting after the last newline adds one empty
    // element, 203 in all.
    EXPECT_EQ(lines.count(), 1 + 201 + 1);  // header, points, the empty rest after the last line end
    EXPECT_TRUE(simulated.err.contains("with the Tavrin-M_R3")) << simulated.err.toStdString();
}

// A device that is not alike from both ends (an even-order ladder), swept forward and
// turned around: with the saved calibration and the reversed file all four parameters
// are the simulator's truth; the enhanced response alone corrects S21 of the forward
// sweep only.
TEST(Measure, AReversedFileGivesAllFourParametersOfTheTrueDevice)
{
    // Fourth-order lowpass swept as is; the second instrument presents the same ladder turned
    // around, standing in for the reversed connection.
    const QString ladder = QStringLiteral("lowpass:fc=30M,order=4");
    QTemporaryDir home;
    test::SimProgram forward({"--device", ladder});
    test::SimProgram turned({"--device", QStringLiteral("lowpass-reversed:fc=30M,order=4")});
    const QStringList range{"--start", "5M", "--stop", "60M", "--points", "51"};
    // The reversed sweep is measured first, without calibration, and fed to the full run as
    // --reverse-file.
    const QString reversedPath = home.filePath("reversed.s2p");
    const ProgramRun reversed =
        measureRun(QStringList{"--port", turned.path(), "--output", reversedPath} + range, home.path());
    ASSERT_EQ(reversed.status, 0) << reversed.err.toStdString();
    const Touchstone reversedFile = readBack(reversedPath);
    ASSERT_EQ(reversedFile.s11data().size(), 51u);

    const sim::ErrorBox box = sim::ErrorBox::typical();
    Calibration calibration;
    // Reading of an ideal standard through the error box at each reversed-file frequency: its
    // transmission when transmitted is set, else its reflection.
    auto reading = [&](const char *standard, bool transmitted) {
        const auto device = sim::parseDevice(QLatin1String(standard));
        DataList out;
        for (const Datapoint &dp : reversedFile.s11data()) {
            const sim::RawReading r = box.apply(device->at(double(dp.freq)), double(dp.freq));
            const Complex z = transmitted ? r.s21 : r.s11;
            out.push_back({dp.freq, z.real(), z.imag()});
        }
        return out;
    };
    for (const char *standard : {"short", "open", "load"})
        calibration.insert(standard, reading(standard, false));
    calibration.insert("isolation", reading("load", true));
    calibration.insert("through", reading("through", true));
    // The through standard's reflection is stored as well, in addition to its transmission.
    calibration.insertThroughReflection(reading("through", false));
    const QString calPath = home.filePath("bench.cal");
    calibration.save(calPath);

    const QString fullPath = home.filePath("full.s2p");
    // Forward sweep with calibration and the reversed file; the result must hold all four
    // parameters, 51 points each.
    const ProgramRun full = measureRun(QStringList{"--port", forward.path(), "--calibration", calPath,
                                                   "--reverse-file", reversedPath, "--output", fullPath} +
                                           range,
                                       home.path());
    ASSERT_EQ(full.status, 0) << full.err.toStdString();
    const Touchstone file = readBack(fullPath);
    ASSERT_EQ(file.s22data().size(), 51u);
    const auto truth = sim::parseDevice(ladder);
    double asymmetry = 0.0;
    for (std::size_t i = 0; i < 51; ++i) {
        const double f = double(file.s11data()[i].freq);
        const sim::SParameters s = truth->at(f);
        EXPECT_LT(std::abs(file.s11data()[i].z() - s.s11), 1e-6) << f;
        EXPECT_LT(std::abs(file.s21data()[i].z() - s.s21), 1e-6) << f;
        EXPECT_LT(std::abs(file.s12data()[i].z() - s.s12), 1e-6) << f;
        EXPECT_LT(std::abs(file.s22data()[i].z() - s.s22), 1e-6) << f;
        // Largest difference between S11 and S22 of the truth; above 0.05 it shows the S22 check
        // is not passed by S11 again.
        asymmetry = std::max(asymmetry, std::abs(s.s11 - s.s22));
    }
    EXPECT_GT(asymmetry, 0.05);  // S22 is not S11 in another place

    // A reversed sweep of other frequencies is refused, and no file is written.
    const QString refusedPath = home.filePath("refused.s2p");
    // Same calibration and reversed file, but a stop of 50 MHz instead of 60 MHz, so the forward
    // points no longer line up with the reversed file's; the run must fail with status 1 and write
    // nothing.
    const ProgramRun refused = measureRun(
        {"--port", forward.path(), "--calibration", calPath, "--reverse-file", reversedPath, "--start", "5M",
         "--stop", "50M", "--points", "51", "--output", refusedPath},
        home.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(QFile::exists(refusedPath));
    EXPECT_TRUE(refused.err.contains("does not fit: The reversed sweep's point 2 lies at")) << refused.err.toStdString();
}
