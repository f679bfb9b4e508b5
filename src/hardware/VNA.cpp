/*
 * Implements the base driver over an instrument's text shell. exchange sends one command line
 * under the port's claim, drops everything before the command's echo, and hands each result line
 * up to the prompt to a ReplyLines sink. execLines, exec_command and execJoined collect those
 * lines as text, while readValues and readFrequencies pass parsing sinks. initialize reads the
 * version and features before choosing the largest bandwidth, so bw_method is settled before
 * get_bandwidths runs. The stored bandwidth and datapoints size each exchange's retry budget.
 */
#include "hardware/VNA.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/AsciiText.h"
#include "hardware/ShellReply.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    // Looked up once: the hot paths log at every exchange, mostly at levels that are off.
    static const log::Logger &logger = log::getLogger("Hardware.VNA");
    return logger;
}

QString joinedFeatures(const std::set<QString> &features)
{
    QStringList names(features.begin(), features.end());
    return names.join(QStringLiteral(", "));
}

// Room for a whole value list of 101 points, so that it is not copied while it grows.
constexpr std::size_t RESULT_RESERVE = 4096;

// Calls take(line) for every line of execLines' result.
template <class F>
void forEachLine(QByteArrayView lines, F &&take)
{
    // Splits without copying: "a\nb\n" gives "a" and "b" with no empty line after the last
    // newline, while "a\n\nb" gives an empty middle line.
    while (!lines.isEmpty()) {
        qsizetype end = lines.indexOf('\n');
        if (end < 0)
            end = lines.size();
        take(lines.first(end));
        lines = lines.sliced(std::min(end + 1, lines.size()));
    }
}

// A whole number of hertz as QString::toLongLong reads it; plain digits, the lines
// instruments send, are read without making a QString of them.
bool toFrequency(QByteArrayView line, std::int64_t &out)
{
    const char *begin = line.data();
    const char *end = begin + line.size();
    // The fast path takes an optional minus followed only by digits, e.g. "-12" or "915000000";
    // from_chars must consume the whole line, so a value too large for 64 bits falls through.
    const char *digits = begin != end && *begin == '-' ? begin + 1 : begin;
    if (digits != end && std::all_of(digits, end, [](char c) { return c >= '0' && c <= '9'; })) {
        const auto res = std::from_chars(begin, end, out);
        if (res.ec == std::errc() && res.ptr == end)
            return true;
    }
    // Anything else, such as an empty line or a lone minus, is left to QString::toLongLong and its
    // ok flag.
    bool ok = false;
    out = QString::fromLatin1(line).toLongLong(&ok);
    return ok;
}

}  // namespace

VNA::VNA(std::shared_ptr<Interface> iface) : serial(std::move(iface)) {}

VNA::~VNA() = default;

void VNA::initialize()
{
    // On a closed port the driver keeps a default-constructed version, an empty feature set and
    // the default bandwidth.
    if (!connected())
        return;
    version = readVersion();
    read_features();
    logger().debug("Features: %s", joinedFeatures(features));
    if (features.count(QStringLiteral("Bandwidth"))) {
        // get_bandwidths never returns an empty list (it falls back to {1000}) and both of its
        // paths are ascending, so back() is the largest bandwidth.
        const std::vector<int> bandwidths = get_bandwidths();
        set_bandwidth(bandwidths.back());
    }
}

int VNA::_max_retries(int bandwidth, int datapoints)
{
    // For 101 points: at 1000 Hz, 20 + 20 + 1 = 41; at 100 Hz, 20 + 20 + 10^1.3 ≈ 59.95, giving
    // 60; at 10 Hz, about 438.
    const double points = datapoints / 101.0;
    const double budget = 20.0 + 20.0 * points + std::pow(1000.0 / bandwidth, 1.3) * points;
    // The default floating-point rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(budget));
}

QStringList VNA::exec_command(const QString &command, double wait)
{
    QStringList result;
    forEachLine(execLines(command, wait),
                [&result](QByteArrayView line) { result << QString::fromLatin1(line); });
    return result;
}

void VNA::exchange(const QString &command, double wait, ReplyLines &lines)
{
    logger().debug("exec_command(%s)", command);
    // Checked before the port is claimed, so a command with a line break or a non-ASCII character
    // throws ValueError with nothing written.
    const bool oneAsciiLine = std::all_of(command.begin(), command.end(), [](QChar c) {
        return c.unicode() < 0x80 && c != QChar('\r') && c != QChar('\n');
    });
    if (!oneAsciiLine)
        throw ValueError("command is not one line of ASCII text: " + command.toStdString());
    const QByteArray commandBytes = command.toLatin1();

    // The reply is marked owed once the command is written and cleared only when the prompt is
    // seen, so a throw before the prompt leaves it owed.
    Interface::Claim claim(*serial);
    shell::settle(claim);
    drain_serial(*serial);
    serial->write(commandBytes + '\r');
    claim.setReplyOwed(true);
    pause(wait);

    // Read once per exchange; only empty ASCII reads count against it, and lines with text never
    // reset the count.
    const int budget = _max_retries(bandwidth.load(), datapoints.load());
    logger().debug("Max retries: %d", budget);
    int retries = 0;
    bool echoed = false;  // lines before the echo belong to an earlier command
    QString nonAscii;  // the first line that was not ASCII text, escaped
    for (;;) {
        // Valid until the next read: whatever is kept of it is copied.
        const QByteArrayView raw = serial->readLineView();
        const bool ascii = isAscii(raw);
        const QByteArrayView line = ascii ? raw.trimmed() : QByteArrayView();
        if (ascii && line.isEmpty()) {
            if (++retries > budget)
                throw IoError("too many retries");
            pause(wait);
            continue;
        }
        // Until the echo arrives, every line, non-ASCII ones included, is logged and dropped.
        if (!echoed) {
            echoed = ascii && shell::isEchoOf(line, commandBytes);
            if (!echoed)
                logger().debug("Skipping \"%s\", which came before the echo of \"%s\"",
                               ascii ? QString::fromLatin1(line) : escapedText(raw), command);
            continue;
        }
        if (!ascii) {
            // Read on to the prompt so the shell is left in a clean state, then report it.
            if (nonAscii.isEmpty())
                nonAscii = escapedText(raw);
            continue;
        }
        if (line == commandBytes)
            continue;
        if (shell::isPrompt(line)) {
            claim.setReplyOwed(false);
            logger().debug("Needed retries: %d", retries);
            break;
        }
        lines.take(line);
    }
    if (!nonAscii.isEmpty())
        throw ValueError(
            QStringLiteral("reply to \"%1\" is not ASCII text: \"%2\"").arg(command, nonAscii).toStdString());
}

QByteArray VNA::execLines(const QString &command, double wait)
{
    // Collected in a standard string: appending a line costs a copy of its bytes, no more.
    struct Joined final : ReplyLines {
        std::string text;
        void take(QByteArrayView line) override
        {
            if (!text.empty())
                text += '\n';
            text.append(line.data(), static_cast<std::size_t>(line.size()));
        }
    } joined;
    joined.text.reserve(RESULT_RESERVE);
    exchange(command, wait, joined);
    return QByteArray(joined.text.data(), static_cast<qsizetype>(joined.text.size()));
}

QString VNA::execJoined(const QString &command, const QString &separator)
{
    return exec_command(command).join(separator);
}

void VNA::read_features()
{
    // Features come from whole words of the help text: "capture" gives Screenshots, "SN:" gives SN
    // and reads the serial number, "bandwidth" gives Bandwidth.
    const QString text = execJoined(QStringLiteral("help"));
    logger().debug("result:\n%s", text);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    if (words.contains(QStringLiteral("capture")))
        features.insert(QStringLiteral("Screenshots"));
    if (words.contains(QStringLiteral("SN:"))) {
        features.insert(QStringLiteral("SN"));
        SN = getSerialNumber();
    }
    if (valid_datapoints.size() > 1)
        features.insert(QStringLiteral("Customizable data points"));
    if (words.contains(QStringLiteral("bandwidth"))) {
        features.insert(QStringLiteral("Bandwidth"));
        // A bandwidth reply containing "Hz)" switches the driver to sending dividers from
        // INDEXED_BW; otherwise it stays listed.
        if (execJoined(QStringLiteral("bandwidth")).contains(QStringLiteral("Hz)")))
            bw_method = BandwidthMethod::indexed;
    }
}

std::vector<int> VNA::get_bandwidths()
{
    logger().debug("get bandwidths");
    std::vector<int> bandwidths;
    if (bw_method == BandwidthMethod::indexed) {
        for (const auto &[hz, divider] : INDEXED_BW)
            bandwidths.push_back(hz);
        return bandwidths;
    }
    const QString text = execJoined(QStringLiteral("bandwidth"));
    // Choices come from the text after the first " {": "bandwidth {1000|333|10}" gives 10, 333,
    // 1000 once sorted. No " {" or no usable choice falls back to 1000 Hz.
    const QStringList parts = text.split(QStringLiteral(" {"));
    if (parts.size() < 2)
        return {1000};
    QString choices = parts[1];
    while (choices.startsWith(QChar('}')))
        choices.remove(0, 1);
    while (choices.endsWith(QChar('}')))
        choices.chop(1);
    QStringList rejected;
    for (const QString &piece : choices.split(QChar('|'))) {
        bool ok = false;
        const int hz = piece.trimmed().toInt(&ok);
        if (ok && hz > 0)
            bandwidths.push_back(hz);
        else
            rejected << piece;
    }
    if (!rejected.isEmpty())
        logger().warning("Ignoring bandwidth choices that are not whole numbers: %s",
                         rejected.join(QChar('|')));
    if (bandwidths.empty())
        return {1000};
    std::sort(bandwidths.begin(), bandwidths.end());
    return bandwidths;
}

void VNA::set_bandwidth(int hz)
{
    int value = hz;
    if (bw_method == BandwidthMethod::indexed) {
        // Indexed firmware is sent the divider, e.g. 1000 Hz sends "bandwidth 1" and 10 Hz
        // "bandwidth 181"; a rate not in the table throws before anything is sent.
        const auto it = std::find_if(INDEXED_BW.begin(), INDEXED_BW.end(),
                                     [hz](const auto &entry) { return entry.first == hz; });
        if (it == INDEXED_BW.end())
            throw ValueError("no divider for a bandwidth of " + std::to_string(hz) + " Hz");
        value = it->second;
    }
    const QString reply = execJoined(QStringLiteral("bandwidth %1").arg(value));
    // Listed firmware is expected to answer a valid setting with no text, so any reply is taken as
    // a refusal and the stored bandwidth stays as it was.
    if (bw_method == BandwidthMethod::listed && !reply.isEmpty())
        throw IoError(QStringLiteral("set_bandwith(%1: %2").arg(hz).arg(reply).toStdString());
    bandwidth = hz;
}

ValueRead VNA::readValues(const QString &what)
{
    logger().debug("VNA reading %s", what);
    // The pairs layout records unparsable lines as flaws instead of throwing, so a bad line does
    // not end the read early and there is one value per line.
    ValueLineReader reader(ValueLineReader::Layout::pairs, expectedLines());
    exchange(what, WAIT, reader);
    ValueRead read = std::move(reader).values();
    logger().debug("VNA done reading %s (%d values)", what, read.values.size());
    return read;
}

std::vector<std::int64_t> VNA::readFrequencies()
{
    const QString what = QStringLiteral("frequencies");
    logger().debug("VNA reading %s", what);
    std::vector<std::int64_t> frequencies = exchangeFrequencies(what);
    logger().debug("VNA done reading %s (%d values)", what, frequencies.size());
    return frequencies;
}

std::size_t VNA::expectedLines() const
{
    // A negative setting reserves nothing and one above 65536 reserves only 65536.
    return static_cast<std::size_t>(std::clamp(datapoints.load(), 0, MOST_EXPECTED_LINES));
}

namespace {

// Whole hertz, one per line; the first line that is not one is reported after the
// exchange, so that the reply is read to its end.
class FrequencyLines final : public ReplyLines {
public:
    explicit FrequencyLines(std::size_t expected) { frequencies_.reserve(expected); }
    void take(QByteArrayView line) override
    {
        std::int64_t f = 0;
        // Valid lines keep being collected after a bad one; only the first bad line is kept for
        // the message.
        if (toFrequency(line, f))
            frequencies_.push_back(f);
        else if (!anyInvalid_)
            anyInvalid_ = true, invalid_ = line.toByteArray().toStdString();
    }
    // Callable only on an rvalue, as in exchangeFrequencies; the error is raised here, after the
    // whole reply has been read.
    std::vector<std::int64_t> frequencies() &&
    {
        if (anyInvalid_)
            throw ValueError("invalid frequency \"" + invalid_ + "\"");
        return std::move(frequencies_);
    }

private:
    std::vector<std::int64_t> frequencies_;
    std::string invalid_;
    bool anyInvalid_ = false;
};

}  // namespace

std::vector<std::int64_t> VNA::exchangeFrequencies(const QString &command)
{
    FrequencyLines lines(expectedLines());
    exchange(command, WAIT, lines);
    return std::move(lines).frequencies();
}

void VNA::resetSweep(std::int64_t, std::int64_t) {}

bool VNA::connected() const
{
    return serial->isOpen();
}

std::set<QString> VNA::getFeatures() const
{
    return features;
}

QString VNA::getCalibration()
{
    return execJoined(QStringLiteral("cal"));
}

Screenshot VNA::getScreenshot()
{
    return {};
}

void VNA::flushSerialBuffers()
{
    if (!connected())
        return;
    const Interface::Claim claim(*serial);
    // The blank lines go out first; after a 0.1 s pause both directions' buffers are discarded,
    // dropping their echo along with any older reply.
    serial->write("\r\n\r\n");
    pause(0.1);
    serial->discardInput();
    serial->discardOutput();
    pause(0.1);
}

QString VNA::readFirmware()
{
    const QString text = execJoined(QStringLiteral("info"), QStringLiteral("\n"));
    logger().debug("result:\n%s", text);
    return text;
}

Version VNA::readVersion()
{
    // Only the first result line is parsed as the version; an empty reply throws IoError instead
    // of yielding a default version.
    const QStringList lines = exec_command(QStringLiteral("version"));
    logger().debug("result:\n%s", lines.join(QChar('\n')));
    if (lines.isEmpty())
        throw IoError("no reply to \"version\": the instrument was not identified");
    return Version(lines.front());
}

void VNA::setSweep(std::int64_t start, std::int64_t stop)
{
    sendRange(QStringLiteral("sweep"), start, stop);
}

void VNA::sendRange(const QString &verb, std::int64_t start, std::int64_t stop)
{
    // The point count is read when the command is built, e.g. "sweep 1000000 30000000 101"; the
    // reply lines are discarded.
    exec_command(QStringLiteral("%1 %2 %3 %4").arg(verb).arg(start).arg(stop).arg(datapoints.load()));
}

void VNA::sweepAndResume(std::int64_t start, std::int64_t stop)
{
    sendRange(QStringLiteral("sweep"), start, stop);
    exec_command(QStringLiteral("resume"));
}

QString VNA::getSerialNumber()
{
    return execJoined(QStringLiteral("SN"));
}

void VNA::connect()
{
    logger().info("connect %s", serial->toString());
    const Interface::Claim claim(*serial);
    serial->open();
}

void VNA::disconnect()
{
    logger().info("disconnect %s", serial->toString());
    const Interface::Claim claim(*serial);
    serial->close();
}

void VNA::reconnect()
{
    disconnect();
    pause(0.05);
    connect();
    pause(0.05);
}

}  // namespace wavelore
