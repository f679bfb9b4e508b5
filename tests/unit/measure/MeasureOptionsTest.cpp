// The command line of "wavelore measure" and the choice of simulated instrument.
#include "app/MeasureOptions.h"
#include "app/SimulatorChoice.h"
#include "core/Errors.h"
#include "sim/Config.h"

#include <gtest/gtest.h>

using namespace wavelore;

namespace {

// Prepends the program and command names as they would appear in argv.
MeasureCommand parse(const QStringList &options)
{
    return parseMeasureCommand(QStringList{"wavelore", "measure"} + options);
}

}  // namespace

TEST(MeasureOptions, EveryOptionOfTheShapeIsTakenWithTheSweepPanelsFrequencyTexts)
{
    // Every option at once, with frequencies given in the short SI-suffix form that the sweep
    // panel accepts.
    const MeasureCommand command =
        parse({"--port", "/dev/rfcomm0", "--start", "1M", "--stop", "2.4G", "--points", "51", "--segments",
               "3", "--log", "--average", "4", "--calibration", "bench.cal", "--output", "result.csv"});
    ASSERT_TRUE(command.options) << command.err;
    const MeasureOptions &o = *command.options;
    EXPECT_EQ(o.port, "/dev/rfcomm0");
    EXPECT_FALSE(o.simulate);
    EXPECT_EQ(o.start, 1000000);
    // "2.4G" becomes exactly 2400000000 Hz, which needs more than 32 bits.
    EXPECT_EQ(o.stop, 2400000000);
    EXPECT_EQ(o.points, 51);
    EXPECT_EQ(o.segments, 3);
    EXPECT_TRUE(o.logarithmic);
    EXPECT_EQ(o.average, 4);
    EXPECT_EQ(o.calibration, "bench.cal");
    EXPECT_EQ(o.output, "result.csv");
    // No --format was given, so CSV comes from the .csv suffix of the output.
    EXPECT_EQ(o.format, OutputFormat::csv);

    // A unit after the number is accepted, with or without a space before it.
    const MeasureCommand defaults = parse({"--simulate", "--start", "30MHz", "--stop", "31 MHz"});
    ASSERT_TRUE(defaults.options) << defaults.err;
    EXPECT_EQ(defaults.options->start, 30000000);
    EXPECT_EQ(defaults.options->stop, 31000000);
    EXPECT_FALSE(defaults.options->points);  // the instrument's
    EXPECT_EQ(defaults.options->segments, 1);
    // Without the options, segments and average default to 1, and an empty output means standard
    // output.
    EXPECT_EQ(defaults.options->average, 1);
    EXPECT_TRUE(defaults.options->output.isEmpty());
    ASSERT_TRUE(defaults.options->simulate);
    // A bare --simulate picks the Tavrin model with no fault.
    EXPECT_EQ(defaults.options->simulate->model, "Tavrin");
    EXPECT_EQ(defaults.options->simulate->fault, "none");
}

TEST(MeasureOptions, TheFormatIsTheOptionElseTheOutputSuffixElseTwoPortTouchstone)
{
    // --format wins over the output suffix, and the suffix wins over the two-port default.
    // Suffixes match regardless of case, and an unknown suffix such as .txt falls back to s2p.
    const struct {
        QStringList options;
        OutputFormat format;
    } cases[] = {
        {{}, OutputFormat::s2p},
        {{"--output", "a.s1p"}, OutputFormat::s1p},
        {{"--output", "A.S1P"}, OutputFormat::s1p},
        {{"--output", "a.csv"}, OutputFormat::csv},
        {{"--output", "a.txt"}, OutputFormat::s2p},
        {{"--format", "csv", "--output", "a.s2p"}, OutputFormat::csv},
        {{"--format", "s1p"}, OutputFormat::s1p},
    };
    for (const auto &c : cases) {
        const MeasureCommand command =
            parse(QStringList{"--port", "/dev/x", "--start", "1M", "--stop", "2M"} + c.options);
        ASSERT_TRUE(command.options) << c.options.join(' ').toStdString() << command.err;
        EXPECT_EQ(command.options->format, c.format) << c.options.join(' ').toStdString();
    }
}

TEST(MeasureOptions, UsageErrorsEndWithStatusTwoTheUsageAndTheReason)
{
    // The range alone, without --port or --simulate, so each case adds what it tests.
    const QStringList range{"--start", "1M", "--stop", "30M"};
    // The cases cover a missing or doubled instrument choice, missing or bad frequencies, a stop
    // below the start, and bad numbers (0 points is refused). They also cover unknown formats,
    // models, firmware and faults, stray arguments, empty file names and averages above the cap of
    // 100.
    const struct {
        QStringList options;
        const char *reason;
    } cases[] = {
        {range, "either --port DEVICE or --simulate"},
        {QStringList{"--port", "/dev/x", "--simulate"} + range, "either --port DEVICE or --simulate"},
        {{"--port", "/dev/x", "--stop", "30M"}, "argument --start is required"},
        {{"--port", "/dev/x", "--start", "1M"}, "argument --stop is required"},
        {{"--port", "/dev/x", "--start", "one", "--stop", "30M"},
         "argument --start: \"one\" is not a frequency"},
        {{"--port", "/dev/x", "--start", "30M", "--stop", "1M"}, "must lie above the start"},
        {QStringList{"--port", "/dev/x", "--points", "0"} + range,
         "argument --points: expected a whole number"},
        {QStringList{"--port", "/dev/x", "--segments", "two"} + range, "argument --segments: expected"},
        {QStringList{"--port", "/dev/x", "--average", "-3"} + range, "argument --average: expected"},
        {QStringList{"--port", "/dev/x", "--format", "xls"} + range, "\"xls\" is not one of s1p, s2p, csv"},
        {QStringList{"--simulate=Tavrin-X"} + range, "unknown model \"Tavrin-X\""},
        {QStringList{"--simulate=Tavrin-R3:1.2"} + range, "is not of the form major.0.minor"},
        {QStringList{"--simulate=Tavrin-R3", "--simulate-fault", "garbage"} + range,
         "does not apply to the Tavrin-R3"},
        {QStringList{"--port", "/dev/x", "--simulate-fault", "silence"} + range,
         "only together with --simulate"},
        {QStringList{"--port", "/dev/x", "stray"} + range, "unrecognized arguments: stray"},
        {QStringList{"--port", "/dev/x", "--bogus"} + range, "Unknown option 'bogus'"},
        {QStringList{"--port", "/dev/x", "--output", ""} + range,
         "argument --output: expected a file name, or - for standard output"},
        {QStringList{"--port", "/dev/x", "--average", "101"} + range,
         "argument --average: at most 100 sweeps of each segment are averaged, not 101"},
        {QStringList{"--port", "/dev/x", "--average", "1000000"} + range, "at most 100 sweeps"},
        {QStringList{"--port", "/dev/x", "--limits", ""} + range, "argument --limits: expected a file name"},
    };
    // Every refusal gives no options, the usage status, nothing on standard output, and standard
    // error starting with the usage line and containing the reason.
    for (const auto &c : cases) {
        const MeasureCommand command = parse(c.options);
        const std::string args = c.options.join(' ').toStdString();
        EXPECT_FALSE(command.options) << args;
        EXPECT_EQ(command.exitStatus, MEASURE_USAGE) << args;
        EXPECT_EQ(command.out, "") << args;
        EXPECT_TRUE(command.err.starts_with("usage: wavelore measure (--port DEVICE | --simulate[=MODEL])"))
            << args;
        EXPECT_NE(command.err.find(c.reason), std::string::npos) << args << "\n" << command.err;
    }
}

TEST(MeasureOptions, HelpDescribesTheCommandAndEndsWithStatusZero)
{
    // Help gives no options, status zero and no error text; the description goes to standard
    // output.
    const MeasureCommand command = parse({"--help"});
    EXPECT_FALSE(command.options);
    EXPECT_EQ(command.exitStatus, MEASURE_OK);
    EXPECT_EQ(command.err, "");
    // The last fragment includes the line break where the help text wraps, so the match depends on
    // that wrapping.
    for (const char *part :
         {"--port DEVICE", "--simulate[=MODEL]", "--start FREQ", "--points N", "--segments N", "--log",
          "--average N", "--calibration FILE", "--format s1p|s2p|csv", "--output FILE", "--limits FILE",
          "3 when\nthe result fails a limit"})
        EXPECT_NE(command.out.find(part), std::string::npos) << part;
}

TEST(SimulatorChoice, EveryModelOfTheSimulatorWithOrWithoutFirmwareAndAFaultThatFitsIt)
{
    // An empty value gives the default model with no firmware and no fault.
    const SimulatorChoice plain = SimulatorChoice::parse(QString());
    EXPECT_EQ(plain.model, "Tavrin");
    EXPECT_EQ(plain.firmware, "");
    EXPECT_EQ(plain.fault, "none");
    const QStringList models = sim::modelNames();
    EXPECT_TRUE(models.contains("Tavrin-R3"));
    // Every model the simulator lists must parse back to its own name.
    for (const QString &model : models)
        EXPECT_EQ(SimulatorChoice::parse(model).model, model);

    // A colon separates the model from its firmware version. The fault text is kept as given,
    // including a suffix such as ":all".
    const SimulatorChoice old = SimulatorChoice::parse("Tavrin-R3:1.0.1", "short-fifo");
    EXPECT_EQ(old.model, "Tavrin-R3");
    EXPECT_EQ(old.firmware, "1.0.1");
    EXPECT_EQ(old.fault, "short-fifo");
    EXPECT_EQ(SimulatorChoice::parse("Tavrin-K9:0.1.9", "silence:all").fault, "silence:all");

    // Unknown models, malformed firmware, unknown faults and a fault that does not fit the model
    // throw ValueError. Here the error is thrown; the measure parser reports the same kinds of
    // error as usage messages.
    for (const auto &[value, fault] : {std::pair{"Nope", "none"}, std::pair{"Tavrin:seven", "none"},
                                       std::pair{"Tavrin", "bad-index"}, std::pair{"Ombra", "sideways"}})
        EXPECT_THROW(SimulatorChoice::parse(value, fault), ValueError) << value << " " << fault;
}

TEST(MeasureOptions, ADashIsStandardOutputAndTheAverageCapIsAllowed)
{
    // "-" names standard output and is stored as an empty output. An average of 100 is the largest
    // accepted; 101 is refused.
    const MeasureCommand command =
        parse({"--port", "/dev/x", "--start", "1M", "--stop", "30M", "--output", "-", "--average", "100"});
    ASSERT_TRUE(command.options) << command.err;
    EXPECT_TRUE(command.options->output.isEmpty());
    // No suffix to go by, so the format falls back to s2p.
    EXPECT_EQ(command.options->format, OutputFormat::s2p);
    EXPECT_EQ(command.options->average, 100);
}

TEST(MeasureOptions, TheTransmissionCorrectionAndTheReversedFileGoWithACalibration)
{
    const QStringList base{"--port", "/dev/x", "--start", "1M", "--stop", "30M"};
    // A calibration alone leaves the transmission correction unset and no reversed file.
    const MeasureCommand none = parse(base + QStringList{"--calibration", "bench.cal"});
    ASSERT_TRUE(none.options) << none.err;
    EXPECT_FALSE(none.options->correction);  // as the file says
    EXPECT_TRUE(none.options->reverseFile.isEmpty());

    const MeasureCommand all = parse(base + QStringList{"--calibration", "bench.cal", "--correction", "enhanced",
                                                        "--reverse-file", "turned.s2p"});
    ASSERT_TRUE(all.options) << all.err;
    EXPECT_EQ(all.options->correction, TransmissionCorrection::Enhanced);
    EXPECT_EQ(all.options->reverseFile, "turned.s2p");
    const MeasureCommand simple = parse(base + QStringList{"--calibration", "b.cal", "--correction", "simple"});
    ASSERT_TRUE(simple.options) << simple.err;
    EXPECT_EQ(simple.options->correction, TransmissionCorrection::Simple);

    // --correction and --reverse-file each need --calibration. --correction accepts only simple or
    // enhanced, and an empty reversed file name is refused.
    const struct {
        QStringList options;
        const char *reason;
    } refused[] = {
        {{"--correction", "enhanced"}, "argument --correction needs --calibration FILE"},
        {{"--reverse-file", "turned.s2p"}, "argument --reverse-file needs --calibration FILE"},
        {{"--calibration", "b.cal", "--correction", "full"}, "argument --correction: \"full\" is not one of simple, enhanced"},
        {{"--calibration", "b.cal", "--reverse-file", ""}, "argument --reverse-file: expected a file name"},
    };
    // Each refusal is a usage error that names the argument concerned.
    for (const auto &c : refused) {
        const MeasureCommand command = parse(base + c.options);
        EXPECT_FALSE(command.options) << c.reason;
        EXPECT_EQ(command.exitStatus, MEASURE_USAGE) << c.reason;
        EXPECT_NE(command.err.find(c.reason), std::string::npos) << command.err;
    }
    // The help text offers the reversed-file option.
    EXPECT_NE(measureHelpText().find("--reverse-file FILE"), std::string::npos);
}

TEST(MeasureOptions, RecordNamesTheFileAndItsHelpWarnsOfTheSerialNumber)
{
    const QStringList base{"--simulate", "--start", "1M", "--stop", "2M"};
    // --record keeps the file name as given, stays empty when absent, and refuses an empty name.
    const MeasureCommand recorded = parse(base + QStringList{"--record", "session.txt"});
    ASSERT_TRUE(recorded.options) << recorded.err;
    EXPECT_EQ(recorded.options->record, "session.txt");
    EXPECT_TRUE(parse(base).options->record.isEmpty());
    const MeasureCommand empty = parse(base + QStringList{"--record", ""});
    EXPECT_EQ(empty.exitStatus, MEASURE_USAGE);
    EXPECT_NE(empty.err.find("argument --record: expected a file name"), std::string::npos) << empty.err;
    // The match spans the wrapped help line, including its indentation, so a change in wrapping
    // breaks it.
    EXPECT_NE(measureHelpText().find("serial\n                        number: wavelore-sim --anonymise FILE"),
              std::string::npos)
        << measureHelpText();
}
