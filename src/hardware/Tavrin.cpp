/*
 * The Tavrin VNA driver. It picks the sweep command from the firmware version. With a masked scan
 * it sends the range with every read, and one exchange returns both S11 and S21; S21 is kept for
 * the "data 1" read that follows. A screen capture runs as a shell exchange under a claim of the
 * interface. It reads big-endian RGB 5-6-5 pixels and turns them into ARGB32.
 */
#include "hardware/Tavrin.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/ShellReply.h"
#include "hardware/TimeoutRestorer.h"

#include <cstring>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    // Looked up once: the hot paths log at every exchange, mostly at levels that are off.
    static const log::Logger &logger = log::getLogger("Hardware.Tavrin");
    return logger;
}

// Time-out in seconds for the capture's echo and pixel bytes, far above the port's default.
constexpr double CAPTURE_TIMEOUT = 4.0;

}  // namespace

// sweep does not return inside the switch; it falls through to the final return, which also covers
// any value outside the enumeration.
QString toString(SweepMethod method)
{
    switch (method) {
    case SweepMethod::scan:
        return QStringLiteral("scan");
    case SweepMethod::scan_mask:
        return QStringLiteral("scan_mask");
    case SweepMethod::sweep:
        break;
    }
    return QStringLiteral("sweep");
}

Tavrin::Tavrin(std::shared_ptr<Interface> iface) : VNA(std::move(iface))
{
    name = QStringLiteral("Tavrin");
}

void Tavrin::initialize()
{
    // Without a connection nothing is reset, not even the base initialization.
    if (!connected())
        return;
    VNA::initialize();
    // The feature queries run a second time and choose the method anew.
    sweep_method = SweepMethod::sweep;
    read_features();
    // The default range is set after the feature queries.
    start = 27000000;
    stop = 30000000;
    // Drops any S21 cached by an earlier masked scan.
    scanS21_ = {};
}

void Tavrin::read_features()
{
    VNA::read_features();
    static const Version scanMask(QStringLiteral("0.7.1"));
    static const Version scan(QStringLiteral("0.2.0"));
    // The newer threshold is tried first. Version 0.7.1 or later gets scan_mask, 0.2.0 up to that
    // gets scan, and anything older leaves sweep_method unchanged.
    if (version >= scanMask) {
        logger().debug("Using scan mask command.");
        features.insert(QStringLiteral("Scan mask command"));
        sweep_method = SweepMethod::scan_mask;
    } else if (version >= scan) {
        logger().debug("Using new scan command.");
        features.insert(QStringLiteral("Scan command"));
        sweep_method = SweepMethod::scan;
    }
}

void Tavrin::setSweep(std::int64_t start, std::int64_t stop)
{
    // Stored even for a masked scan, because rangeCommand reads these values at the next read.
    this->start = start;
    this->stop = stop;
    if (sweep_method == SweepMethod::sweep)
        sendRange(QStringLiteral("sweep"), start, stop);
    else if (sweep_method == SweepMethod::scan)
        sendRange(QStringLiteral("scan"), start, stop);
    // A masked scan sends the range with the next read.
}

void Tavrin::resetSweep(std::int64_t start, std::int64_t stop)
{
    sweepAndResume(start, stop);
}

QString Tavrin::rangeCommand(const char *mask) const
{
    // For example, start 27000000, stop 30000000, 101 points and mask "0b110" give "scan 27000000
    // 30000000 101 0b110".
    return QStringLiteral("scan %1 %2 %3 %4")
        .arg(start)
        .arg(stop)
        .arg(datapoints.load())
        .arg(QLatin1String(mask));
}

std::vector<std::int64_t> Tavrin::readFrequencies()
{
    logger().debug("readFrequencies: %s", toString(sweep_method));
    if (sweep_method != SweepMethod::scan_mask)
        return VNA::readFrequencies();
    // A masked scan asking for the frequencies, with the range sent again.
    return exchangeFrequencies(rangeCommand("0b001"));
}

ValueRead Tavrin::readValues(const QString &what)
{
    if (sweep_method != SweepMethod::scan_mask)
        return VNA::readValues(what);
    logger().debug("readValue with scan mask (%s)", what);
    // "data 0" runs the scan and returns S11. "data 1" returns whatever the last "data 0" stored,
    // which is empty after initialize or after a failed scan.
    if (what == QStringLiteral("data 0")) {
        // Nothing of an earlier scan may pass for this one's S21, whatever happens below.
        scanS21_ = {};
        // Reads the reply lines in scan layout and splits each one into its S11 and S21 values.
        ValueLineReader reader(ValueLineReader::Layout::scan, expectedLines());
        exchange(rangeCommand("0b110"), WAIT, reader);
        auto [s11, s21] = std::move(reader).scanned();
        scanS21_ = std::move(s21);
        return std::move(s11);
    }
    if (what == QStringLiteral("data 1"))
        return scanS21_;
    // Other queries are not covered by the masked scan and go to the base driver.
    return VNA::readValues(what);
}

QByteArray Tavrin::captureScreen()
{
    // The claim holds the interface for the whole capture. settle first reads away any reply still
    // owed, then the drain discards stray input before the command is sent.
    Interface::Claim claim(*serial);
    TimeoutRestorer restore(*serial);
    shell::settle(claim);
    drain_serial(*serial);
    serial->write("capture\r");
    // The prompt after the pixels is left for the next exchange to read away.
    claim.setReplyOwed(true);
    // The echo gets the long time-out too: on a busy host it can arrive late, and
    // reading on without it would take the echo for pixels.
    serial->setTimeout(CAPTURE_TIMEOUT);
    // The echo line is read and dropped; only the pixel bytes after it are returned.
    serial->readLine();
    // If the time-out passes, fewer than screenBytes() bytes come back, and screenshotFromCapture
    // then refuses them.
    return serial->read(screenBytes());
}

Screenshot Tavrin::getScreenshot()
{
    logger().debug("Capturing screenshot...");
    // When there is no connection, or an IoError occurs, a null Screenshot is returned and no
    // error is raised.
    if (!connected())
        return {};
    QByteArray bytes;
    try {
        bytes = captureScreen();
    } catch (const IoError &error) {
        logger().exception(std::string("Exception while capturing screenshot: ") + error.what(), &error);
        return {};
    }
    Screenshot shot = screenshotFromCapture(bytes);
    if (shot.isNull()) {
        logger().warning("Screenshot incomplete: %d of %d bytes", bytes.size(), screenBytes());
        return {};
    }
    logger().debug("Captured screenshot");
    return shot;
}

std::uint32_t Tavrin::pixelToArgb(std::uint16_t p)
{
    // Moves the 5-6-5 fields to the top of each 8-bit channel and sets full alpha. For example,
    // 0xF800 becomes 0xFFF80000 and 0xFFFF becomes 0xFFF8FCF8.
    return 0xFF000000u + (std::uint32_t(p & 0xF800) << 8) + (std::uint32_t(p & 0x07E0) << 5) +
           (std::uint32_t(p & 0x001F) << 3);
}

Screenshot Tavrin::screenshotFromCapture(const QByteArray &bytes) const
{
    // A short capture is refused whole; bytes past screenBytes() are ignored.
    if (bytes.size() < screenBytes())
        return {};
    Screenshot shot{screenwidth, screenheight, Screenshot::Format::argb32, {}};
    shot.pixels.resize(qsizetype(screenwidth) * screenheight * 4);
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
    char *out = shot.pixels.data();
    for (qsizetype i = 0; i < qsizetype(screenwidth) * screenheight; ++i, src += 2, out += 4) {
        // Each pixel arrives as two bytes, high byte first: bytes F8 00 make 0xF800.
        const std::uint32_t argb = pixelToArgb(std::uint16_t((src[0] << 8) | src[1]));
        // Stored in host byte order, which the argb32 layout of Screenshot requires.
        std::memcpy(out, &argb, sizeof argb);
    }
    return shot;
}

}  // namespace wavelore
