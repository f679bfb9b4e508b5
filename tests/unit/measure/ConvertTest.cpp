// "wavelore convert" in-process: a raw sweep converted with a calibration equals the
// measurement corrected while sweeping, CSV columns are the table's quantities, and
// failures leave the output as it was with status 1 (2 for usage errors).
#include "app/ConvertCommand.h"
#include "app/MeasureOptions.h"
#include "app/Measurement.h"
#include "core/Calibration.h"
#include "core/FileIO.h"
#include "core/Touchstone.h"
#include "sim/Device.h"
#include "sim/ErrorBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace wavelore;

namespace {

// Parses "wavelore measure" plus the options as a full command line and runs the measurement
// in-process with string streams. It checks both that parsing succeeded and that the run returned
// MEASURE_OK. It returns -1 when parsing fails, so a caller's ASSERT_EQ against MEASURE_OK fails
// as well.
int measureWith(const QStringList &options)
{
    const MeasureCommand command = parseMeasureCommand(QStringList{"wavelore", "measure"} + options);
    EXPECT_TRUE(command.options) << command.err;
    if (!command.options)
        return -1;
    std::ostringstream out, err;
    const int status = measure(*command.options, out, err);
    EXPECT_EQ(status, MEASURE_OK) << err.str();
    return status;
}

// Status and standard-error text of one convert run, kept so a test can look for the reason of a
// refusal in the message.
struct Converted {
    int status = -1;
    std::string err;
};

// When parsing stops the command (a usage error or help), the parser's own exit status and message
// are returned and convert is never called. Otherwise convert runs with only an error stream,
// because its result goes to the file named by --output.
Converted convertWith(const QStringList &options)
{
    const ConvertCommand command = parseConvertCommand(QStringList{"wavelore", "convert"} + options);
    if (!command.options)
        return {command.exitStatus, command.err};
    std::ostringstream err;
    const int status = convert(*command.options, err);
    return {status, err.str()};
}

// Loads a Touchstone file from disk and reports any problem the loader found, with the path in the
// failure message. The file is returned either way, so later size checks still run on it.
Touchstone readBack(const QString &path)
{
    Touchstone file(path);
    file.load();
    EXPECT_FALSE(file.problem()) << path.toStdString();
    return file;
}

// Short, open, load, through and isolation as the simulator's error box shows them at the
// frequencies of a sweep.
Calibration benchCalibration(const DataList &at)
{
    // The same typical error box drives every standard, so all four readings share one set of
    // errors.
    const sim::ErrorBox box = sim::ErrorBox::typical();
    Calibration calibration;
    // Each standard is simulated at every frequency of the given sweep, so the calibration lies on
    // exactly the raw file's frequency grid and needs no interpolation.
    for (const char *standard : {"short", "open", "load", "through"}) {
        const auto device = sim::parseDevice(QLatin1String(standard));
        DataList s11, s21;
        for (const Datapoint &dp : at) {
            const sim::RawReading reading = box.apply(device->at(double(dp.freq)), double(dp.freq));
            s11.push_back({dp.freq, reading.s11.real(), reading.s11.imag()});
            s21.push_back({dp.freq, reading.s21.real(), reading.s21.imag()});
        }
        // The through standard is stored as its S21 reading and the others as S11. The load's S21
        // reading is also stored as the isolation standard.
        calibration.insert(standard, std::string_view(standard) == "through" ? s21 : s11);
        if (std::string_view(standard) == "load")
            calibration.insert("isolation", s21);
    }
    return calibration;
}

// A simulated sweep of 26 to 31 MHz at 101 points; the tests below count on those 101 points.
const QStringList DEMO_RANGE{"--simulate", "--start", "26M", "--stop", "31M", "--points", "101"};

}  // namespace

TEST(Convert, ARawSweepWithTheCalibrationEqualsTheMeasurementCorrectedWithIt)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("raw.s2p");
    // First the raw sweep, with no calibration, saved as a two-port file.
    ASSERT_EQ(measureWith(DEMO_RANGE + QStringList{"--output", raw}), MEASURE_OK);
    const Touchstone rawFile = readBack(raw);
    ASSERT_EQ(rawFile.s11data().size(), 101u);
    const QString cal = dir.filePath("demo.cal");
    // The calibration is built on the raw file's own frequencies and saved, so that measure and
    // convert both read it from the same file.
    benchCalibration(rawFile.s11data()).save(cal);

    const QString measured = dir.filePath("measured.s2p");
    // The reference: the same range measured with the calibration applied while sweeping.
    ASSERT_EQ(measureWith(DEMO_RANGE + QStringList{"--calibration", cal, "--output", measured}), MEASURE_OK);
    const QString converted = dir.filePath("converted.s2p");
    // The raw file is corrected afterwards with the same calibration file.
    const Converted run = convertWith({raw, "--calibration", cal, "--output", converted});
    ASSERT_EQ(run.status, MEASURE_OK) << run.err;
    // Convert reports the number of points it wrote on standard error.
    EXPECT_NE(run.err.find("Wrote 101 points to"), std::string::npos) << run.err;

    const Touchstone a = readBack(measured);
    const Touchstone b = readBack(converted);
    ASSERT_EQ(a.s11data().size(), 101u);
    ASSERT_EQ(b.s11data().size(), 101u);
    ASSERT_EQ(b.s21data().size(), 101u);
    double corrected = 0;
    // Frequencies must match exactly, and the S11 and S21 values must agree within 1e-12 at each
    // of the 101 points.
    for (std::size_t i = 0; i < 101; ++i) {
        ASSERT_EQ(a.s11data()[i].freq, b.s11data()[i].freq);
        EXPECT_LE(std::abs(a.s11data()[i].z() - b.s11data()[i].z()), 1e-12) << i;
        EXPECT_LE(std::abs(a.s21data()[i].z() - b.s21data()[i].z()), 1e-12) << i;
        // Keeps the largest distance between raw and converted S11. Without it, the equality
        // checks above would also pass if neither run applied the calibration.
        corrected = std::max(corrected, std::abs(rawFile.s11data()[i].z() - b.s11data()[i].z()));
    }
    EXPECT_GT(corrected, 0.01);  // the calibration changed the sweep

    // The same as CSV of chosen quantities: the table's values of the corrected sweep.
    const QString csv = dir.filePath("converted.csv");
    // The --quantities list sets both which CSV columns appear and their order. The output format
    // follows from the .csv suffix.
    ASSERT_EQ(convertWith({raw, "--calibration", cal, "--quantities", "freq_Hz,s11_vswr,s21_gain_dB", "--output", csv})
                  .status,
              MEASURE_OK);
    const QByteArray text = readWholeFile(csv);
    const NumberTable table = readNumberCsv(std::string_view(text.constData(), text.size()));
    ASSERT_EQ(table.header, (std::vector<std::string>{"freq_Hz", "s11_vswr", "s21_gain_dB"}));
    ASSERT_EQ(table.rows.size(), 101u);
    const std::vector<quantities::Sample> rows = quantities::samplesOf(b.s11data(), b.s21data());
    for (std::size_t i = 0; i < 101; ++i) {
        // Each CSV cell is checked against the quantities functions applied to the converted
        // Touchstone data, so the CSV and Touchstone paths must give the same corrected values.
        EXPECT_EQ(table.rows[i][0], double(b.s11data()[i].freq));
        EXPECT_NEAR(table.rows[i][1], quantities::vswr(b.s11data()[i]), 1e-9) << i;
        EXPECT_NEAR(table.rows[i][2], quantities::decibels(b.s21data()[i]), 1e-9) << i;
    }
}

TEST(Convert, AOnePortFileGivesCsvWithoutTransmissionAndTouchstoneAsItWas)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("one.s1p");
    // A two-point one-port file in the Touchstone option-line form: Hz, S-parameters,
    // real/imaginary pairs, 50 ohm reference.
    writeFileSafely(in, "# Hz S RI R 50\n1000000 0.5 0.0\n2000000 0.0 0.5\n");
    const QString csv = dir.filePath("one.csv");
    // No --quantities, so the CSV gets the default columns for a file with only S11.
    ASSERT_EQ(convertWith({in, "--output", csv}).status, MEASURE_OK);
    const QByteArray text = readWholeFile(csv);
    const NumberTable table = readNumberCsv(std::string_view(text.constData(), text.size()));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.header.front(), "freq_Hz");
    for (const std::string &column : table.header)
        EXPECT_EQ(column.rfind("s21", 0), std::string::npos) << column;
    const QString copy = dir.filePath("copy.s1p");
    // One-port in and one-port out must keep the reflection data exactly.
    ASSERT_EQ(convertWith({in, "--output", copy}).status, MEASURE_OK);
    EXPECT_EQ(readBack(copy).s11data(), readBack(in).s11data());
    // No S21 to write as a two-port file.
    const Converted twoPort = convertWith({in, "--output", dir.filePath("two.s2p")});
    // This is MEASURE_FAILED, not MEASURE_USAGE; the arguments themselves are well formed.
    EXPECT_EQ(twoPort.status, MEASURE_FAILED);
    EXPECT_NE(twoPort.err.find("holds no S21"), std::string::npos) << twoPort.err;
}

TEST(Convert, UsageErrorsAreStatusTwoAndFailuresStatusOneLeavingTheOutputAlone)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.s1p");
    writeFileSafely(in, "# Hz S RI R 50\n1000000 0.5 0.0\n2000000 0.0 0.5\n");
    const QString out = dir.filePath("out.csv");
    // Each case pairs a command line with a fragment that the message must contain.
    const struct {
        QStringList options;
        const char *reason;
    } usage[] = {
        {{"--output", out}, "give the sweep file to convert"},
        {{in}, "--output FILE is required"},
        {{in, "--output", dir.filePath("out.xls")}, "does not end in .csv, .s1p, .s2p or .pdf"},
        {{dir.filePath("in.txt"), "--output", out}, "is a Touchstone file"},
        {{in, "--quantities", "freq_Hz,vswr", "--output", out}, "\"vswr\" is not a quantity"},
        {{in, "--quantities", "freq_Hz", "--output", dir.filePath("o.s1p")}, "--quantities needs a .csv output"},
        {{in, "--correction", "simple", "--output", out}, "--correction needs --calibration"},
        {{in, in, "--output", out}, "unrecognized arguments"},
    };
    // Every case must end with the usage status and name its reason.
    for (const auto &c : usage) {
        const Converted run = convertWith(c.options);
        EXPECT_EQ(run.status, MEASURE_USAGE) << c.reason;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }

    // The output file gets known content before the failure cases, so the final check can prove
    // that no failing run replaced it.
    writeFileSafely(out, "before\n");
    const QString broken = dir.filePath("broken.cal");
    // A file with only the calibration header line, which convert must refuse as a calibration.
    writeFileSafely(broken, "# Calibration data for Wavelore\n");
    const struct {
        QStringList options;
        const char *reason;
    } failures[] = {
        {{dir.filePath("missing.s1p"), "--output", out}, "missing.s1p"},
        {{in, "--calibration", broken, "--output", out}, "calibration file"},
        {{in, "--output", dir.filePath("report.pdf")}, "cannot write reports"},
    };
    // These commands parse but fail while running, so they return MEASURE_FAILED and name the file
    // or the cause.
    for (const auto &c : failures) {
        const Converted run = convertWith(c.options);
        EXPECT_EQ(run.status, MEASURE_FAILED) << c.reason;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    // None of the failing runs touched the existing output.
    EXPECT_EQ(readWholeFile(out), QByteArray("before\n"));
}

TEST(Convert, HelpListsEveryQuantityWithItsUnit)
{
    // Help is a normal end with MEASURE_OK. The text goes to the command's out field.
    const ConvertCommand help = parseConvertCommand({"wavelore", "convert", "--help"});
    EXPECT_EQ(help.exitStatus, MEASURE_OK);
    for (const auto &row : quantities::table()) {
        // A column name is matched with two leading spaces and one trailing space, so it must
        // stand as its own entry in the listing. A unit is matched as the label followed by the
        // unit in parentheses, and only for quantities that have a unit.
        EXPECT_NE(help.out.find("  " + std::string(row.column) + " "), std::string::npos) << row.column;
        if (!row.unit.isEmpty())
            EXPECT_NE(help.out.find(row.label.toStdString() + " (" + row.unit.toStdString() + ")"), std::string::npos)
                << row.column;
    }
}

TEST(MeasureOptions, QuantitiesChooseCsvColumnsAndRefuseOtherFormats)
{
    // Only parsing happens here, so the port device is never opened.
    const QStringList range{"--port", "/dev/x", "--start", "1M", "--stop", "30M"};
    const MeasureCommand chosen =
        parseMeasureCommand(QStringList{"wavelore", "measure", "--quantities", "freq_Hz,z_R_ohm"} + range);
    ASSERT_TRUE(chosen.options) << chosen.err;
    // --quantities without --format or --output makes the format CSV, and the named quantities are
    // kept in the order given.
    EXPECT_EQ(chosen.options->format, OutputFormat::csv);
    EXPECT_EQ(chosen.options->quantities,
              (QuantityList{quantities::Quantity::Frequency, quantities::Quantity::ZResistance}));
    // Both an explicit non-CSV format and an unknown quantity name are usage errors that name the
    // argument --quantities.
    for (const QStringList &bad : {QStringList{"--quantities", "freq_Hz", "--format", "s2p"},
                                   QStringList{"--quantities", "frequency"}}) {
        const MeasureCommand refused = parseMeasureCommand(QStringList{"wavelore", "measure"} + bad + range);
        EXPECT_EQ(refused.exitStatus, MEASURE_USAGE) << bad.join(' ').toStdString();
        EXPECT_NE(refused.err.find("argument --quantities"), std::string::npos) << refused.err;
    }
}
