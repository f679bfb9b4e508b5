/*
 * Runs a measurement without a window. It checks the calibration, reversed-sweep and limits files,
 * opens any recording, starts a simulator or a serial port, and connects a SweepSession. It then
 * checks the point count and range against the instrument, sweeps on a local event loop, writes
 * Touchstone or CSV, and judges limits. Run carries the options and both streams through these
 * steps, and each failure logs, prints a one-line reason and returns a MeasureStatus.
 * runMeasureCommand wraps it with argument parsing, logging and a QCoreApplication.
 */
#include "app/Measurement.h"

#include "app/MeasureOutput.h"
#include "app/ProgramRecording.h"
#include "core/Calibration.h"
#include "core/CalibrationRange.h"
#include "core/Errors.h"
#include "core/Limits/LimitFile.h"
#include "core/Limits/LimitVerdict.h"
#include "core/FileIO.h"
#include "core/Formatting.h"
#include "core/Settings/SweepInputs.h"
#include "core/Logging.h"
#include "core/QuantityCsv.h"
#include "core/Touchstone.h"
#include "hardware/Interface.h"
#include "hardware/TypedPort.h"
#include "hardware/VNA.h"
#include "sweep/SweepSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Measure");
}

// Scripts read the reason from one line.
QString oneLine(const QString &text)
{
    // Blank lines are dropped and the others trimmed, so "cannot open\n\n  disk full\n" becomes
    // "cannot open; disk full".
    QStringList parts;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            parts << line.trimmed();
    return parts.join(QStringLiteral("; "));
}

// Lists the instrument's allowed point counts for a message, such as {101, 201} giving "101, 201".
QString listText(const std::vector<int> &values)
{
    QStringList texts;
    for (const int value : values)
        texts << QString::number(value);
    return texts.join(QStringLiteral(", "));
}

// The uncorrected S11 and S21 of the reversed sweep's file.
std::pair<DataList, DataList> loadReversed(const QString &path)
{
    Touchstone file(path);
    file.load();
    if (const auto &problem = file.problem())
        throw ValueError(problem->line == 0 ? problem->reason
                                            : "line " + std::to_string(problem->line) + ": " + problem->reason);
    // S11 must be non-empty and S21 the same length; whether the lists fit the forward sweep is
    // only checked at correction.
    if (file.s11data().empty() || file.s21data().size() != file.s11data().size())
        throw ValueError("it holds no S11 and S21 of the same frequencies");
    return {file.s11data(), file.s21data()};
}

QString hertzText(std::int64_t hz)
{
    return format_frequency_sweep(static_cast<double>(hz));
}

// Why the lists are not a whole measurement (every point of every segment measured and
// finite, in rising frequency); none when they are.
std::optional<QString> incompleteness(const DataList &s11, const DataList &s21, std::size_t expected)
{
    // The expected count is points times segments: 101 points in 2 segments expect 202, and 150
    // returned gives "the instrument returned 150 of 202 points".
    if (s11.size() != expected || s21.size() != expected)
        return QStringLiteral("the instrument returned %1 of %2 points").arg(std::min(s11.size(), s21.size())).arg(expected);
    for (std::size_t i = 0; i < expected; ++i) {
        // Each point needs a positive frequency, the same in S11 and S21, strictly above the
        // previous point; anything else is reported as that point not measured.
        if (s11[i].freq <= 0 || s21[i].freq != s11[i].freq || (i > 0 && s11[i].freq <= s11[i - 1].freq))
            return QStringLiteral("point %1 of %2 was not measured").arg(i + 1).arg(expected);
        for (const Datapoint &dp : {s11[i], s21[i]})
            if (!std::isfinite(dp.re) || !std::isfinite(dp.im))
                return QStringLiteral("the value at %1 is not a finite number: %2, %3")
                    .arg(hertzText(dp.freq))
                    .arg(dp.re)
                    .arg(dp.im);
    }
    return std::nullopt;
}

// One measurement. It only holds references to the options and streams, so they must outlive the
// call.
class Run {
public:
    Run(const MeasureOptions &options, std::ostream &out, std::ostream &err)
        : options_(options), out_(out), err_(err)
    {
    }

    int operator()();

private:
    // Logs the full reason but prints it collapsed to one line, then hands back the status for the
    // caller to return.
    int fail(int status, const QString &reason)
    {
        logger().error("%s", reason);
        err_ << "wavelore measure: error: " << oneLine(reason).toStdString() << std::endl;
        return status;
    }
    void progress(const QString &text) { err_ << text.toStdString() << std::endl; }
    bool sweep(SweepSession &session, QString &error);
    std::optional<QString> rangeProblem(const VNA &vna, int points) const;

    const MeasureOptions &options_;
    std::ostream &out_;
    std::ostream &err_;
};

// Whether the connected instrument can sweep what was asked for; the words for the user when not.
std::optional<QString> Run::rangeProblem(const VNA &vna, int points) const
{
    // A range outside the instrument's limits is reported with both ranges; otherwise sweepProblem
    // judges points and segments within the range.
    if (options_.start < vna.min_frequency || options_.stop > vna.max_frequency)
        return QStringLiteral("the %1 sweeps from %2 to %3; %4 to %5 lies outside that range")
            .arg(vna.name, hertzText(vna.min_frequency), hertzText(vna.max_frequency),
                 hertzText(options_.start), hertzText(options_.stop));
    return sweepProblem(options_.start, options_.stop, points, options_.segments);
}

int Run::operator()()
{
    // A calibration file that cannot be used fails before the instrument is touched.
    std::optional<Calibration> calibration;
    std::optional<std::pair<DataList, DataList>> reversed;
    if (!options_.calibration.isEmpty()) {
        try {
            // needsTwoPort is set when a reversed sweep is given, so a file without through and
            // isolation fails here, before any connection.
            calibration = loadCalibrationFile(options_.calibration, options_.correction,
                                              !options_.reverseFile.isEmpty());
        } catch (const std::exception &error) {
            return fail(MEASURE_FAILED, QStringLiteral("calibration file %1 cannot be used: %2")
                                            .arg(QDir::toNativeSeparators(options_.calibration),
                                                 QString::fromUtf8(error.what())));
        }
        // The reversed sweep is only read inside the calibration branch; the parser already
        // refuses --reverse-file without --calibration.
        if (!options_.reverseFile.isEmpty()) {
            try {
                reversed = loadReversed(options_.reverseFile);
            } catch (const std::exception &error) {
                return fail(MEASURE_FAILED, QStringLiteral("reversed sweep %1 cannot be used: %2")
                                                .arg(QDir::toNativeSeparators(options_.reverseFile),
                                                     QString::fromUtf8(error.what())));
            }
        }
        // A calibration that does not cover the sweep only draws a warning; the measurement still
        // runs.
        const QString outside = calibrationRangeWarning(&*calibration, options_.start, options_.stop);
        if (!outside.isEmpty())
            err_ << "wavelore measure: warning: " << outside.toStdString() << std::endl;
    }

    // A limits file that cannot be used fails before the instrument is touched, too.
    std::optional<limits::LimitSet> limitSet;
    if (!options_.limits.isEmpty()) {
        QString problem;
        limitSet = readLimitsOption(options_.limits, problem);
        if (!limitSet)
            return fail(MEASURE_FAILED, problem);
    }

    // Made before the simulator and the port, so it outlives both and sees their end.
    std::optional<ProgramRecording> recording;
    if (!options_.record.isEmpty()) {
        try {
            // A recording file that cannot be opened ends the run before any port is created.
            recording.emplace(options_.record);
        } catch (const std::exception &error) {
            return fail(MEASURE_FAILED, QString::fromUtf8(error.what()));
        }
    }
    std::optional<RunningSimulator> simulator;
    std::shared_ptr<Interface> port;
    if (options_.simulate) {
        try {
            simulator = startSimulator(*options_.simulate);
        } catch (const std::exception &error) {
            return fail(MEASURE_FAILED, QStringLiteral("the simulated instrument did not start: ") +
                                            QString::fromUtf8(error.what()));
        }
        // The simulator object stays alive in this scope for as long as its port is used.
        port = simulator->port;
    } else {
        port = typedInterface(options_.port);
    }

    SweepSession session;
    progress(QStringLiteral("Connecting to %1").arg(port->toString()));
    try {
        session.connectTo(port, true);
    } catch (const std::exception &error) {
        return fail(MEASURE_FAILED, QStringLiteral("cannot connect to the instrument on %1: %2")
                                        .arg(port->toString(), QString::fromUtf8(error.what())));
    }
    const std::shared_ptr<VNA> vna = session.currentVNA();
    // Without --points the instrument's current count is used; either way it must be one of
    // valid_datapoints.
    const int points = options_.points.value_or(vna->datapoints.load());
    if (std::find(vna->valid_datapoints.begin(), vna->valid_datapoints.end(), points) ==
        vna->valid_datapoints.end()) {
        // The session is disconnected before returning; a count the instrument refuses is a usage
        // error, status 2.
        session.disconnect();
        return fail(MEASURE_USAGE, QStringLiteral("the %1 sweeps %2 points per segment, not %3")
                                       .arg(vna->name, listText(vna->valid_datapoints))
                                       .arg(points));
    }
    if (const auto problem = rangeProblem(*vna, points)) {
        session.disconnect();
        return fail(MEASURE_USAGE, *problem);
    }
    // The count is stored only after both checks passed. With a reversed sweep the session gets no
    // calibration, so its data stays raw for correctTwoPort.
    vna->datapoints = points;
    // With a reversed sweep the raw forward sweep is corrected here, as a whole.
    if (calibration && !reversed)
        session.setCalibration(*calibration);
    {
        // Average mode is used only for more than one sweep per segment.
        auto properties = std::make_shared<Properties>(
            QString(), options_.average > 1 ? SweepMode::AVERAGE : SweepMode::SINGLE,
            Averages{options_.average, 0}, options_.logarithmic);
        try {
            // Sweep construction can throw on settings the checks above let through; that is
            // treated as a usage error too.
            session.setSweep(Sweep(options_.start, options_.stop, points, options_.segments, properties));
        } catch (const std::exception &error) {
            session.disconnect();
            return fail(MEASURE_USAGE, QString::fromUtf8(error.what()));
        }
    }
    progress(QStringLiteral("Sweeping %1 to %2 Hz with the %3: %4 segment(s) of %5 points")
                 .arg(options_.start)
                 .arg(options_.stop)
                 .arg(vna->name)
                 .arg(options_.segments)
                 .arg(points));

    QString error;
    const bool swept = sweep(session, error);
    // The session is disconnected right after the sweep, whatever its outcome, before the data is
    // checked or written.
    session.disconnect();
    if (!swept)
        return fail(MEASURE_FAILED, QStringLiteral("the sweep failed: ") + error);
    const auto [s11, s21] = session.currentData();
    const std::size_t expected =
        static_cast<std::size_t>(points) * static_cast<std::size_t>(options_.segments);
    if (const auto problem = incompleteness(*s11, *s21, expected))
        return fail(MEASURE_FAILED, *problem);

    std::optional<std::array<DataList, 4>> four;
    if (reversed) {
        try {
            // The raw forward S11/S21 and the file's reversed S11/S21 give four corrected lists,
            // used below in the order S11, S21, S12, S22.
            four = calibration->correctTwoPort(*s11, *s21, reversed->first, reversed->second);
        } catch (const std::exception &error) {
            return fail(MEASURE_FAILED, QStringLiteral("the reversed sweep %1 does not fit: %2")
                                            .arg(QDir::toNativeSeparators(options_.reverseFile),
                                                 QString::fromUtf8(error.what())));
        }
    }

    try {
        // The whole text is built before anything is written, so an error while building it leaves
        // the output file untouched. Quantities use the corrected S11 and S21 when four lists
        // exist.
        const std::string text =
            options_.quantities ? quantityCsv(*options_.quantities, four ? quantities::samplesOf((*four)[0], (*four)[1])
                                                                         : quantities::samplesOf(*s11, *s21))
            : four ? measurementText(options_.format, (*four)[0], (*four)[1], &(*four)[2], &(*four)[3])
                   : measurementText(options_.format, *s11, *s21);
        if (options_.output.isEmpty()) {
            out_ << text << std::flush;
        } else {
            writeFileSafely(options_.output, text);
            progress(QStringLiteral("Wrote %1 points to %2")
                         .arg(s11->size())
                         .arg(QDir::toNativeSeparators(options_.output)));
        }
    } catch (const IoError &e) {
        // The file code names the file and the reason already.
        QString text = QString::fromUtf8(e.what());
        // The first letter is lowered so the message reads on after "error: ".
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return fail(MEASURE_FAILED, text);
    } catch (const std::exception &e) {
        return fail(MEASURE_FAILED,
                    QStringLiteral("cannot write %1: %2")
                        .arg(options_.output.isEmpty() ? QStringLiteral("the result") : options_.output,
                             QString::fromUtf8(e.what())));
    }
    // Limits are judged only after the output is written, so a failed limit (status 3) still
    // leaves the file in place.
    if (!limitSet)
        return MEASURE_OK;
    // Limits are judged on the corrected S11 and S21 when a reversed sweep was used.
    return four ? reportVerdict(*limitSet, (*four)[0], (*four)[1], err_) : reportVerdict(*limitSet, *s11, *s21, err_);
}

// One run of the session's sweep task, waited for on an event loop that receives its signals.
bool Run::sweep(SweepSession &session, QString &error)
{
    // The loop is the connection context, so these lambdas, which capture locals by reference, are
    // disconnected when it is destroyed.
    QEventLoop loop;
    bool failed = false;
    int shown = -1;
    QObject::connect(&session, &SweepSession::progressChanged, &loop, [&](double percentage) {
        // Only whole-percent changes print, so 12.3 followed by 12.9 gives a single "Measured
        // 12%".
        const int percent = static_cast<int>(percentage);
        if (percent != shown)
            progress(QStringLiteral("Measured %1%").arg(percent));
        shown = percent;
    });
    QObject::connect(&session, &SweepSession::runEnded, &loop, [&](const QString &text) {
        // An empty runEnded text means the run succeeded.
        failed = !text.isEmpty();
        error = text;
        loop.quit();
    });
    if (!session.start()) {
        error = QStringLiteral("the sweep task did not start");
        return false;
    }
    loop.exec();
    // Waits for the session's task after the loop quits, before the caller disconnects.
    session.waitForDone();
    return !failed;
}

}  // namespace

Calibration loadCalibrationFile(const QString &path, std::optional<TransmissionCorrection> correction,
                                bool needsTwoPort)
{
    // Throws ValueError when the file lacks the standards asked for. Corrections are calculated
    // before the optional override replaces the file's transmission setting.
    Calibration calibration;
    calibration.load(path);
    if (!calibration.isValid1Port())
        throw ValueError("it holds no complete set of short, open and load");
    if (needsTwoPort && !calibration.isValid2Port())
        throw ValueError("a device turned around needs through and isolation, which it does not hold");
    calibration.calc_corrections();
    if (correction)
        calibration.transmission = *correction;
    return calibration;
}

std::optional<limits::LimitSet> readLimitsOption(const QString &path, QString &problem)
{
    limits::ReadResult read = limits::readLimitsFile(path);
    // problem is written only on failure and left as it was otherwise.
    if (!read.limits)
        problem = QStringLiteral("limits file %1 cannot be used: %2").arg(QDir::toNativeSeparators(path), read.error);
    return std::move(read.limits);
}

int reportVerdict(const limits::LimitSet &limits, const DataList &s11, const DataList &s21, std::ostream &err)
{
    const limits::Verdict verdict = limits::judge(limits, s11, s21);
    for (const QString &line : verdict.lines())
        err << line.toStdString() << std::endl;
    // Verdict lines always go to err; any finding turns the status into 3.
    return verdict.findings.empty() ? MEASURE_OK : MEASURE_LIMIT_FAILED;
}

int measure(const MeasureOptions &options, std::ostream &out, std::ostream &err)
{
    return Run(options, out, err)();
}

int runMeasureCommand(int argc, char **argv)
{
    // Parsing happens before any Qt application exists; startCommand returns a status for help,
    // usage errors or logging that cannot start.
    const MeasureCommand parsed = parseMeasureCommand(commandArguments(argc, argv));
    if (const std::optional<int> status = startCommand("measure", parsed))
        return *status;
    // Stop-signal flushing is set up only when a recording was asked for.
    if (!parsed.options->record.isEmpty())
        flushRecordingOnStopSignals();
    // The event loop in Run::sweep needs this application object.
    QCoreApplication app(argc, argv);
    // Stays MEASURE_FAILED when measure throws.
    int status = MEASURE_FAILED;
    try {
        status = measure(*parsed.options, std::cout, std::cerr);
    } catch (const std::exception &error) {
        log::getLogger().exception(error.what(), &error);
        std::cerr << "wavelore measure: error: " << oneLine(QString::fromUtf8(error.what())).toStdString()
                  << std::endl;
    }
    // Logging is flushed on every path before the status is returned.
    log::flush();
    return status;
}

}  // namespace wavelore
