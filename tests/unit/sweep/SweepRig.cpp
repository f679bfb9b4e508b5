/*
 * Supplies the pieces of a sweep test: a scripted text-shell instrument, an owner that records
 * every save, a recorder of the task's signals and the Rig that wires them to an in-process serial
 * link. Commands from the driver reach SegmentShell::receive, which answers each complete line
 * with an echo, the lines the test's Answer callback returns, and a prompt. Results from the task
 * arrive in FakeOwner::saveData or saveSegment, which copy them under a mutex and then call onSave
 * outside it. Rig wraps the port opener and sleeper so that each port opening and each pause is
 * logged, and its destructor stops the task and waits for the pool.
 */
#include "SweepRig.h"

#include "hardware/Hardware.h"
#include "hardware/Tavrin.h"
#include "support/SimulatedPort.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace wavelore::test {

namespace {

QByteArray number(double value)
{
    // Shortest text that parses back to the same double, e.g. 0.5 gives "0.5" and 2.0 gives "2".
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

Lines valueLines(const Frequencies &frequencies, const std::function<Complex(int, std::int64_t)> &value)
{
    Lines lines;
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const Complex z = value(static_cast<int>(k), frequencies[k]);
        // With Complex(0.5, 0.0) each line reads "0.5 0".
        lines << number(z.real()) + ' ' + number(z.imag());
    }
    return lines;
}

Lines frequencyLines(const Frequencies &frequencies)
{
    Lines lines;
    for (std::int64_t f : frequencies)
        lines << QByteArray::number(qlonglong(f));
    return lines;
}

SegmentShell::SegmentShell(Answer answer) : answer_(std::move(answer)) {}

SegmentShell::Answer SegmentShell::plain(std::function<Complex(int, std::int64_t)> value)
{
    return [value = std::move(value)](Request request, int, const Frequencies &range) {
        // The count is ignored and data 0 and data 1 both take the same value function, so S11 and
        // S21 come back equal.
        return request == Request::frequencies ? frequencyLines(range) : valueLines(range, value);
    };
}

void SegmentShell::receive(QByteArrayView bytes, sim::ReplyQueue &out)
{
    pending_ += bytes;
    // Dropping every '\n' lets "\r\n"-terminated commands arrive clean; a command still missing
    // its '\r' stays buffered until a later call completes it.
    pending_.replace('\n', "");
    for (qsizetype end = pending_.indexOf('\r'); end >= 0; end = pending_.indexOf('\r')) {
        const QByteArray command = pending_.left(end);
        pending_.remove(0, end + 1);
        // Each reply echoes the command, adds one "\r\n"-terminated line per result and ends with
        // the "ch> " prompt.
        QByteArray reply = command + "\r\n";
        for (const QByteArray &line : execute(QString::fromLatin1(command)))
            reply += line + "\r\n";
        out.send(reply + "ch> ");
    }
}

Lines SegmentShell::execute(const QString &line)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = line.split(space, Qt::SkipEmptyParts);
    // An empty line or "resume" produces no output lines, only the echo and prompt.
    if (words.isEmpty() || words[0] == QStringLiteral("resume"))
        return {};
    if (words[0] == QStringLiteral("sweep") && words.size() == 4) {
        const std::int64_t start = words[1].toLongLong();
        const std::int64_t stop = words[2].toLongLong();
        const int points = words[3].toInt();
        range_.clear();
        for (int k = 0; k < points; ++k)
            range_.push_back(points == 1 ? start : start + (stop - start) * k / (points - 1));
        return {};
    }
    Request request;
    // Matched against the whole line, so extra spaces or a "sweep" without exactly three arguments
    // end in the "word?" reply.
    if (line == QStringLiteral("frequencies"))
        request = Request::frequencies;
    else if (line == QStringLiteral("data 0"))
        request = Request::s11;
    else if (line == QStringLiteral("data 1"))
        request = Request::s21;
    else
        return {words[0].toLatin1() + '?'};
    // Per-kind counters start at 1 and live as long as the shell, so they keep counting across
    // runs.
    const int count = ++counts_[static_cast<int>(request)];
    return answer_(request, count, range_);
}

void FakeOwner::saveData(DataList s11, DataList s21, std::optional<QString> source)
{
    {
        // The lock is released before record(), which takes the same non-recursive mutex.
        std::scoped_lock guard(mutex_);
        lists_[0] = s11;
        lists_[1] = s21;
    }
    record({std::move(s11), std::move(s21), source.has_value()});
}

void FakeOwner::saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21)
{
    Save save;
    {
        std::scoped_lock guard(mutex_);
        const DataList *segment[2] = {&s11, &s21};
        for (int k = 0; k < 2; ++k) {
            DataList &list = lists_[k];
            // Each list ends up exactly max(measured, offset + segment size) long, with new
            // entries as zero placeholders. For example, offset 11, 11 points and measured 22 give
            // 22 entries, with 11..21 overwritten.
            list.resize(std::max(measured, offset + segment[k]->size()), Datapoint{0, 0.0, 0.0});
            std::copy(segment[k]->begin(), segment[k]->end(),
                      list.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        save = {lists_[0], lists_[1], false};
    }
    record(std::move(save));
}

void FakeOwner::record(Save save)
{
    int count = 0;
    {
        std::scoped_lock guard(mutex_);
        saves_.push_back(std::move(save));
        count = static_cast<int>(saves_.size());
    }
    // onSave runs outside the lock so it can call saves() or saveCount() without deadlocking.
    if (onSave)
        onSave(count);
}

std::vector<FakeOwner::Save> FakeOwner::saves() const
{
    std::scoped_lock guard(mutex_);
    return saves_;
}

int FakeOwner::saveCount() const
{
    std::scoped_lock guard(mutex_);
    return static_cast<int>(saves_.size());
}

SignalTrace::SignalTrace(SweepWorker &worker)
{
    WorkerSignals *signals_ = &worker.workerSignals;
    connect(signals_, &WorkerSignals::updated, this, [this] { events << QStringLiteral("updated"); });
    connect(signals_, &WorkerSignals::finished, this, [this] { events << QStringLiteral("finished"); });
    // These connections are queued to the test thread, so error_message() is read when the signal
    // is delivered there.
    connect(signals_, &WorkerSignals::sweepError, this, [this, &worker] {
        events << QStringLiteral("sweepError");
        errors << worker.error_message();
    });
    // A direct connection reads percentage on the task's thread at the moment of emission.
    connect(
        signals_, &WorkerSignals::updated, this, [this, &worker] { progress.push_back(worker.percentage); },
        Qt::DirectConnection);
}

Rig::Rig(std::unique_ptr<sim::Instrument> instrument)
    : link(std::move(instrument)), iface(std::make_shared<Interface>("serial", "Tavrin"))
{
    iface->port = QStringLiteral("sim");
    iface->setOpener([this, open = simulatedOpener(link)](const QString &port, int baudrate) {
        auto device = open(port, baudrate);
        // commands() reads the link rather than mutex_, so it is taken before locking.
        const int received = static_cast<int>(commands().size());
        std::scoped_lock guard(mutex_);
        opens_.push_back(received);
        return device;
    });
    iface->setSleeper([this, advance = simulatedSleeper(link)](double seconds) {
        {
            std::scoped_lock guard(mutex_);
            pauses_.push_back(seconds);
        }
        advance(seconds);
    });
    // This first opening goes through the wrapped opener and records one entry in opens_.
    iface->open();
}

Rig::~Rig()
{
    // Without the stop flag a continuous run would never end and the wait would not return.
    worker.stopped = true;
    pool.waitForDone();
}

void Rig::quietDriver(int points)
{
    iface->close();
    // Made directly rather than identified, so no identification traffic is sent; reopening adds
    // another opens_ entry.
    owner.vna = VNA::create<Tavrin>(iface);
    owner.vna->datapoints = points;
    iface->open();
}

void Rig::identify()
{
    owner.vna = Hardware::get_VNA(iface);
}

void Rig::start()
{
    pool.start(&worker);
}

bool Rig::wait(int timeoutMs)
{
    const bool done = pool.waitForDone(timeoutMs);
    // Delivers the queued signals to objects on the calling thread, which must be the thread that
    // owns trace.
    QCoreApplication::sendPostedEvents();
    return done;
}

bool Rig::run(int timeoutMs)
{
    start();
    return wait(timeoutMs);
}

QStringList Rig::commands() const
{
    QStringList lines;
    for (const QByteArray &piece : link.received().split('\r'))
        lines << QString::fromLatin1(piece).remove(QChar('\n'));
    // The split always yields at least one piece. "a\r\nb\r" gives "a", "\nb" and "", which
    // becomes "a" and "b".
    lines.removeLast();  // the text after the last carriage return is not a line yet
    return lines;
}

std::vector<int> Rig::commandsAtOpen() const
{
    std::scoped_lock guard(mutex_);
    return opens_;
}

std::vector<double> Rig::pauses() const
{
    std::scoped_lock guard(mutex_);
    return pauses_;
}

}  // namespace wavelore::test
