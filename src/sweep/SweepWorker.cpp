#include "sweep/SweepWorker.h"

#include "core/Calibration.h"
#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/VNA.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    // Looked up once: the hot paths log at every exchange, mostly at levels that are off.
    static const log::Logger &logger = log::getLogger("SweepWorker");
    return logger;
}

bool plausible(double value)
{
    // Written so that NaN counts as implausible too.
    return std::abs(value) <= SweepWorker::PLAUSIBLE_LIMIT;
}

[[noreturn]] void malformedReply(const QString &what, const std::string &description)
{
    throw ValueError("Malformed reply to \"" + what.toStdString() + "\": " + description);
}

// Walks the lines in order: a malformed line ends the run at once, a field that is no
// number is logged and the walk goes on, an implausible value (when validating) stops it.
// True when every value can be used.
bool usable(const ValueRead &read, const QString &what, bool validate)
{
    if (read.flaws.empty() && !validate)
        return true;
    auto flaw = read.flaws.begin();
    bool failed = false;
    for (std::size_t line = 0; line < read.values.size(); ++line) {
        if (flaw != read.flaws.end() && flaw->line == line) {
            if (flaw->kind == ValueFlaw::Kind::malformed)
                malformedReply(what, flaw->description);
            logger().exception(
                fmt::sprintf("An exception occurred reading %s: %s", what.toStdString(), flaw->description));
            failed = true;
            ++flaw;
            continue;
        }
        const Complex value = read.values[line];
        if (validate && !(plausible(value.real()) && plausible(value.imag()))) {
            logger().warning("Got a non plausible data value: (%s)", read.lineText(line));
            return false;
        }
    }
    return !failed;
}

// Runs a driver call; a value error it raises names the request it came from.
template <class F>
auto naming(const QString &what, F &&call)
{
    try {
        return call();
    } catch (const ValueError &e) {
        malformedReply(what, e.what());
    }
}

QString failedReadingText(const QString &what, int count)
{
    return QStringLiteral("Failed reading %1 %2 times.\n"
                          "Data outside expected valid ranges, or in an unexpected format.\n\n"
                          "You can disable data validation on thedevice settings screen.")
        .arg(what)
        .arg(count);
}

// "segment 2 of 30 (1000000 to 30000000 Hz)"
QString segmentText(const Sweep &sweep, int index, std::int64_t start, std::int64_t stop)
{
    return QStringLiteral("segment %1 of %2 (%3 to %4 Hz)").arg(index + 1).arg(sweep.segments).arg(start).arg(stop);
}

QString linkFailureText(const Sweep &sweep, int index, std::int64_t start, std::int64_t stop)
{
    QString text = QStringLiteral("\n\nStopped in ") + segmentText(sweep, index, start, stop);
    const int rest = sweep.segments - index - 1;
    if (rest == 1)
        text += QStringLiteral("; segment %1 was not measured").arg(sweep.segments);
    else if (rest > 1)
        text += QStringLiteral("; segments %1 to %2 were not measured").arg(index + 2).arg(sweep.segments);
    return text + QLatin1Char('.');
}

SweepWorker::Values pointwiseMean(const SweepWorker::Reads &reads)
{
    SweepWorker::Values mean(reads.empty() ? 0 : reads.front().size());
    for (const SweepWorker::Values &read : reads)
        for (std::size_t p = 0; p < mean.size(); ++p)
            mean[p] += read[p];
    for (Complex &value : mean)
        value /= static_cast<double>(reads.size());
    return mean;
}

}  // namespace

SweepWorker::SweepWorker(SweepOwner &owner) : app(owner)
{
    logger().info("Initializing SweepWorker");
    setAutoDelete(false);
    init_data();
}

QString SweepWorker::error_message() const
{
    return *errorMessage_.load();
}

void SweepWorker::setErrorMessage(const QString &message)
{
    errorMessage_.store(std::make_shared<const QString>(message));
}

void SweepWorker::run()
{
    logger().info("Initializing SweepWorker");
    running = true;
    percentage = 0.0;
    // One driver for the whole run, even if the owner connects another meanwhile.
    const std::shared_ptr<VNA> vna = app.currentVNA();
    if (!vna || !vna->connected()) {
        logger().debug("Attempted to run without being connected to the Tavrin");
        running = false;
        return;
    }
    QString failure;
    try {
        runPasses(*vna);
        return;
    } catch (const std::exception &e) {
        logger().exception(e.what(), &e);
        failure = QString::fromStdString(e.what());
    } catch (...) {
        logger().exception("unknown error");
        failure = QStringLiteral("unknown error");
    }
    gui_error(QStringLiteral("ERROR during sweep\n\nStopped\n\n") + failure + app.recoverLink(*vna));
}

void SweepWorker::runPasses(VNA &vna)
{
    // An illegal definition fails here.
    const Sweep current = app.sweepDefinition().copy();
    int averages = 1;
    if (current.properties->mode() == SweepMode::AVERAGE) {
        averages = current.properties->averages().count;
        logger().info("%d averages", averages);
    }
    if (!(current == sweep)) {
        sweep = current;
        init_data();
    }
    measured_ = 0;

    bool malformed = false;
    std::vector<QString> failures;  // of the current pass
    for (bool done = false; !done;) {
        {
            std::scoped_lock lock(listsLock_);
            failedSegments_.clear();
        }
        failures.clear();
        for (int i = 0; i < sweep.segments; ++i) {
            logger().debug("Sweep segment no %d", i);
            if (stopped) {
                logger().debug("Stopping sweeping as signalled");
                done = true;
                break;
            }
            const auto [start, stop] = sweep.get_index_range(i);
            Segment segment;
            try {
                segment = readAveragedSegment(vna, start, stop, averages);
            } catch (const IoError &e) {
                // The link failed through all of this segment's retries: the segments after
                // it would only wait out the same time-outs, so the run ends with one error.
                throw IoError(std::string(e.what()) + linkFailureText(sweep, i, start, stop).toStdString());
            } catch (const ValueError &e) {
                // A malformed reply ends the run, but regularly: the instrument is still
                // reset below. The error is announced once the task no longer talks to
                // the instrument, so that the owner's recovery (flush, reconnect) cannot
                // cut into the reset.
                setErrorMessage(QString::fromStdString(e.what()));
                stopped = true;
                malformed = true;
                continue;
            }
            if (!segment.problem.isEmpty()) {
                {
                    std::scoped_lock lock(listsLock_);
                    failedSegments_.push_back(i);
                }
                failures.push_back(segmentText(sweep, i, start, stop) + QStringLiteral(": ") + segment.problem);
            }
            percentage = (i + 1) * 100.0 / sweep.segments;
            updateData(segment.frequencies, segment.s11, segment.s21, i);
        }
        // Read now: a mode changed during the run takes effect at the end of this pass.
        if (sweep.properties->mode() != SweepMode::CONTINOUS)
            done = true;
    }

    if (sweep.segments > 1) {
        logger().debug("Resetting Tavrin sweep to full range: %d to %d", sweep.start, sweep.end);
        vna.resetSweep(sweep.start, sweep.end);
    }
    percentage = 100.0;
    if (malformed)
        setErrorMessage(error_message() + app.recoverLink(vna));
    const bool failed = !failures.empty();
    if (failed) {
        const QString report = reportFailedSegments(failures);
        setErrorMessage(malformed ? error_message() + QStringLiteral("\n\n") + report : report);
    }
    // Idle before the signals go out: a receiver may start the next run at once.
    running = false;
    if (malformed || failed)
        emit workerSignals.sweepError();
    logger().debug("Sending \"finished\" signal");
    emit workerSignals.finished();
}

SweepWorker::Segment SweepWorker::readAveragedSegment(VNA &vna, std::int64_t start, std::int64_t stop,
                                                      int averages)
{
    logger().info("Reading from %d to %d. Averaging %d values", start, stop, averages);
    Reads reads11;
    Reads reads21;
    std::vector<std::int64_t> frequencies;
    for (int r = 1; r <= averages; ++r) {
        if (stopped) {
            logger().debug("Stopping averaging as signalled.");
            if (averages == 1)
                break;
            logger().warning("Stop during average. Discarding sweep result.");
            return {};
        }
        logger().debug("Reading average no %d / %d", r, averages);
        Segment read = readSegment(vna, start, stop);
        if (!read.problem.isEmpty()) {
            percentage = percentage + 100.0 / static_cast<double>(sweep.segments);
            emit workerSignals.updated();
            return read;
        }
        frequencies = std::move(read.frequencies);
        reads11.push_back(std::move(read.s11));
        reads21.push_back(std::move(read.s21));
        percentage = percentage + 100.0 / (static_cast<double>(sweep.segments) * averages);
        emit workerSignals.updated();
    }
    if (reads11.empty()) {
        // A stop request that came just before the only read ends the run like any other
        // stop; only a read loop that never ran (an average count below 1) is an error.
        if (stopped)
            return {};
        throw IoError("Invalid data during swwep");
    }
    for (const Values &read : reads11)
        if (read.size() != reads11.front().size())
            throw Error("The reads of the segment from " + std::to_string(start) + " to " +
                        std::to_string(stop) + " Hz have different point counts: " +
                        std::to_string(reads11.front().size()) + " and " + std::to_string(read.size()));

    const int discard = sweep.properties->averages().discard;
    if (discard > 0 && averages > 1) {
        logger().debug("Truncating %d values by %d", reads11.size(), discard);
        reads11 = truncate(reads11, discard);
        reads21 = truncate(reads21, discard);
    }
    if (reads11.size() == 1) {
        // Nothing to average: the read itself, not a copy. As the mean from zero would,
        // a negative zero becomes zero.
        for (Reads *reads : {&reads11, &reads21})
            for (Complex &value : reads->front())
                value = {0.0 + value.real(), 0.0 + value.imag()};
        return {std::move(frequencies), std::move(reads11.front()), std::move(reads21.front())};
    }
    logger().debug("Averaging %d values", reads11.size());
    return {std::move(frequencies), pointwiseMean(reads11), pointwiseMean(reads21)};
}

SweepWorker::Reads SweepWorker::truncate(const Reads &reads, int count)
{
    const int keep = static_cast<int>(reads.size()) - count;
    logger().debug("Truncating from %d values to %d", reads.size(), keep);
    if (count < 1 || keep < 1) {
        logger().info("Not doing illegal truncate");
        return reads;
    }
    const std::size_t points = reads.front().size();
    const Values mean = pointwiseMean(reads);
    Reads kept(static_cast<std::size_t>(keep), Values(points));
    std::vector<std::pair<double, std::size_t>> byDistance(reads.size());
    for (std::size_t p = 0; p < points; ++p) {
        for (std::size_t r = 0; r < reads.size(); ++r)
            byDistance[r] = {std::abs(reads[r][p] - mean[p]), r};
        // Equal distances stay in the order of the reads.
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t k = 0; k < kept.size(); ++k)
            kept[k][p] = reads[byDistance[k].second][p];
    }
    return kept;
}

SweepWorker::Segment SweepWorker::readSegment(VNA &vna, std::int64_t start, std::int64_t stop)
{
    logger().debug("Setting sweep range to %d to %d", start, stop);
    vna.setSweep(start, stop);
    Segment segment;
    segment.frequencies = naming(QStringLiteral("frequencies"), [&] { return vna.readFrequencies(); });
    logger().debug("Read %d frequencies", segment.frequencies.size());
    // S11 first: a masked scan reads both with the first request.
    segment.s11 = readData(vna, QStringLiteral("data 0"));
    segment.s21 = readData(vna, QStringLiteral("data 1"));
    if (segment.s11.size() != segment.frequencies.size() ||
        segment.s21.size() != segment.frequencies.size()) {
        logger().info("No valid data during this run");
        Segment skipped;
        skipped.problem = QStringLiteral("the instrument returned %1 frequencies, %2 S11 and %3 S21 values")
                              .arg(segment.frequencies.size())
                              .arg(segment.s11.size())
                              .arg(segment.s21.size());
        return skipped;
    }
    return segment;
}

SweepWorker::Values SweepWorker::readData(VNA &vna, const QString &what)
{
    logger().debug("Reading %s", what);
    for (int count = 1;; ++count) {
        ValueRead read = naming(what, [&] { return vna.readValues(what); });
        logger().debug("Read %d values", read.values.size());
        // The driver tried the link again already.
        if (!read.linkFailure.empty())
            throw IoError(read.linkFailure);
        if (usable(read, what, vna.validateInput))
            return std::move(read.values);

        logger().debug("Re-reading %s", what);
        vna.serial->pause(REREAD_WAIT);
        if (count == RECONNECT_AFTER) {
            logger().error("Tried and failed to read %s %d times.", what, count);
            logger().debug("trying to reconnect");
            vna.reconnect();
        }
        if (count >= GIVE_UP_AFTER) {
            logger().critical("Tried and failed to read %s %d times. Giving up.", what, count);
            throw IoError(failedReadingText(what, count).toStdString());
        }
    }
}

void SweepWorker::updateData(const std::vector<std::int64_t> &frequencies, const Values &s11,
                             const Values &s21, int index)
{
    logger().debug("Calculating data and inserting in existing data at index %d", index);
    const std::size_t offset = static_cast<std::size_t>(sweep.points) * static_cast<std::size_t>(index);
    const std::size_t count = std::min({frequencies.size(), s11.size(), s21.size()});
    DataList raw11;
    DataList raw21;
    raw11.reserve(count);
    raw21.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        raw11.push_back({frequencies[k], s11[k].real(), s11[k].imag()});
        raw21.push_back({frequencies[k], s21[k].real(), s21[k].imag()});
    }
    logger().debug("update Freqs: %d, Offset: %d", count, offset);
    const auto at = static_cast<std::ptrdiff_t>(offset);
    {
        std::scoped_lock lock(listsLock_);
        // Checked before anything is written, so a failing segment leaves the lists whole.
        if (offset + count > data11_.size())
            throw IndexError("Segment " + std::to_string(index) + " returned " + std::to_string(count) +
                             " points, more than fit into the sweep's " + std::to_string(data11_.size()) +
                             " points from entry " + std::to_string(offset) + " on");
        std::copy(raw11.begin(), raw11.end(), rawData11_.begin() + at);
        std::copy(raw21.begin(), raw21.end(), rawData21_.begin() + at);
    }
    // The raw lists are kept above; their memory becomes the corrected ones.
    auto [corrected11, corrected21] = applyCalibration(std::move(raw11), std::move(raw21));
    {
        std::scoped_lock lock(listsLock_);
        std::copy(corrected11.begin(), corrected11.end(), data11_.begin() + at);
        std::copy(corrected21.begin(), corrected21.end(), data21_.begin() + at);
    }
    measured_ = std::max(measured_.load(), offset + count);
    shown_ = measured_.load();
    // Only the segment goes to the owner: the work per segment stays the segment's,
    // however much of the sweep is done.
    logger().debug("Saving data to application (%d of %d points)", shown_.load(), sweep.points * sweep.segments);
    app.saveSegment(offset, measured_.load(), std::move(corrected11), std::move(corrected21));
    logger().debug("Sending \"updated\" signal");
    emit workerSignals.updated();
}

std::pair<DataList, DataList> SweepWorker::applyCalibration(DataList s11, DataList s21) const
{
    // One snapshot for the whole segment: a calibration applied meanwhile takes effect
    // with the next one.
    const std::shared_ptr<const Calibration> snapshot = app.currentCalibration();
    return correct(std::move(s11), std::move(s21), app.offsetDelay(), snapshot.get());
}

std::pair<DataList, DataList> SweepWorker::correct(DataList s11, DataList s21, double delay,
                                                   const Calibration *calibration)
{
    if (delay != 0.0) {
        for (Datapoint &dp : s11)
            dp = correct_delay(dp, delay, true);
        for (Datapoint &dp : s21)
            dp = correct_delay(dp, delay);
    }
    if (calibration && calibration->isCalculated)
        calibration->correctSweep(s11, s21);
    return {std::move(s11), std::move(s21)};
}

DataList SweepWorker::data11() const
{
    std::scoped_lock lock(listsLock_);
    return data11_;
}

DataList SweepWorker::data21() const
{
    std::scoped_lock lock(listsLock_);
    return data21_;
}

DataList SweepWorker::rawData11() const
{
    std::scoped_lock lock(listsLock_);
    return rawData11_;
}

DataList SweepWorker::rawData21() const
{
    std::scoped_lock lock(listsLock_);
    return rawData21_;
}

std::pair<DataList, DataList> SweepWorker::measuredRaw() const
{
    std::scoped_lock lock(listsLock_);
    const std::size_t end = std::min(shown_.load(), rawData11_.size());
    return {withoutFailed(rawData11_, end), withoutFailed(rawData21_, end)};
}

std::vector<int> SweepWorker::failedSegments() const
{
    std::scoped_lock lock(listsLock_);
    return failedSegments_;
}

DataList SweepWorker::withoutFailed(const DataList &list, std::size_t end) const
{
    end = std::min(end, list.size());
    DataList kept;
    kept.reserve(end);
    std::size_t from = 0;
    const auto points = static_cast<std::size_t>(sweep.points);
    for (const int segment : failedSegments_) {
        const std::size_t gap = std::min(points * static_cast<std::size_t>(segment), end);
        if (gap > from)
            kept.insert(kept.end(), list.begin() + static_cast<std::ptrdiff_t>(from),
                        list.begin() + static_cast<std::ptrdiff_t>(gap));
        from = std::max(from, gap + points);
    }
    if (from < end)
        kept.insert(kept.end(), list.begin() + static_cast<std::ptrdiff_t>(from),
                    list.begin() + static_cast<std::ptrdiff_t>(end));
    return kept;
}

QString SweepWorker::reportFailedSegments(const std::vector<QString> &reasons)
{
    DataList s11;
    DataList s21;
    {
        std::scoped_lock lock(listsLock_);
        s11 = withoutFailed(data11_, shown_.load());
        s21 = withoutFailed(data21_, shown_.load());
    }
    app.saveData(std::move(s11), std::move(s21));
    QStringList lines;
    for (const QString &reason : reasons)
        lines << reason;
    return QStringLiteral("%1 of %2 segments gave no values and were left out:\n%3")
        .arg(reasons.size())
        .arg(sweep.segments)
        .arg(lines.join(QLatin1Char('\n')));
}

void SweepWorker::init_data()
{
    const std::vector<std::int64_t> frequencies = sweep.get_frequencies();
    {
        std::scoped_lock lock(listsLock_);
        // Refilled in the memory of the last run: a fresh allocation of a long sweep's
        // lists costs a page fault per few hundred points on every pass.
        // Each entry written once: a long sweep's lists are many pages.
        for (DataList *list : {&data11_, &data21_, &rawData11_, &rawData21_}) {
            list->clear();
            list->reserve(frequencies.size());
            for (const std::int64_t f : frequencies)
                list->push_back({f, 0.0, 0.0});
        }
        measured_ = 0;
        shown_ = 0;
    }
    logger().debug("Init data length: %d", frequencies.size());
}

void SweepWorker::gui_error(const QString &message)
{
    setErrorMessage(message);
    stopped = true;
    running = false;
    emit workerSignals.sweepError();
}

}  // namespace wavelore
