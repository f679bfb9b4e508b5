/*
 * Opens a terminal device, makes it raw 8N1 at one of a set of baud rates, and moves bytes with a
 * non-blocking descriptor whose waits all happen in poll(). Writes loop until the whole buffer is
 * taken or a 10 s deadline passes. Reads return whatever arrives first, or nothing at the
 * time-out. The settings found at opening are restored when the object is destroyed. In a Windows
 * build the constructor always throws, so the other members are never called on a real object.
 */
#include "hardware/TtyDevice.h"

#include "core/Errors.h"

#ifndef _WIN32
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace wavelore {

#ifdef _WIN32
struct TtyDevice::Settings {};

// The Win32 port is not written yet; say so instead of failing obscurely.
TtyDevice::TtyDevice(const QString &path, int) : path_(path)
{
    // Always throws, so no Windows object ever exists and the empty members below are never
    // reached.
    throw IoError("could not open port " + path.toStdString() +
                  ": serial ports are not supported on this system");
}
TtyDevice::~TtyDevice() = default;
void TtyDevice::write(QByteArrayView) {}
QByteArray TtyDevice::readSome(qsizetype, double)
{
    return {};
}
void TtyDevice::discardInput() {}
void TtyDevice::discardOutput() {}
void TtyDevice::setRawMode() {}
double TtyDevice::now() const
{
    return 0;
}

#else

namespace {

// Builds the message from what went wrong, the path, then the system's text for the error code.
std::string errorText(const std::string &what, const QString &path, int error)
{
    return what + " " + path.toStdString() + ": " + std::strerror(error);
}

speed_t speedFor(int baudrate)
{
    // Any rate not listed, 115200 included, gives 115200; for example, 14400 is silently run at
    // 115200.
    switch (baudrate) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B115200;
    }
}

// poll() counts milliseconds; round up so that a short remaining time still waits.
int pollMilliseconds(double seconds)
{
    // A deadline already passed gives 0, so poll only checks and returns at once.
    if (seconds <= 0)
        return 0;
    // For example, 0.0001 s becomes 1 ms and 0.0015 s becomes 2 ms, while a whole 0.002 s stays 2
    // ms.
    return static_cast<int>(seconds * 1000.0 + 0.999);
}

using Clock = std::chrono::steady_clock;

double secondsUntil(Clock::time_point deadline)
{
    return std::chrono::duration<double>(deadline - Clock::now()).count();
}

}  // namespace

struct TtyDevice::Settings {
    termios tio;
};

TtyDevice::TtyDevice(const QString &path, int baudrate) : path_(path)
{
    const QByteArray native = path.toLocal8Bit();
    // O_NOCTTY keeps the device from becoming the process's controlling terminal. O_NONBLOCK makes
    // open, read and write return at once, and O_CLOEXEC keeps the descriptor out of child
    // programs.
    fd_ = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw IoError(errorText("could not open port", path, errno));
    // A path typed by hand may name anything; only a terminal device has serial settings.
    struct stat status {};
    termios tio{};
    if (::fstat(fd_, &status) != 0 || !S_ISCHR(status.st_mode) || ::tcgetattr(fd_, &tio) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        // If fstat itself failed, status is still zeroed, so the failure is reported as not a
        // serial device. A character device that is not a terminal fails tcgetattr with ENOTTY and
        // gets the same message.
        const bool character = S_ISCHR(status.st_mode);
        ::close(fd_);
        fd_ = -1;
        if (!character || error == ENOTTY)
            throw IoError(path.toStdString() + " is not a serial device");
        throw IoError(errorText("could not configure port", path, error));
    }
    // Saved before any change, so the destructor can put back exactly what was found.
    original_ = std::make_unique<Settings>(Settings{tio});
    // Raw 8N1: no echo, no line editing, no character translation, no flow control.
    ::cfmakeraw(&tio);
    // CLOCAL ignores modem control lines and CREAD turns the receiver on; the next lines add one
    // stop bit, no parity and no flow control of either kind.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at zero, read never waits in the driver and returns at once with
    // whatever is there.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speedFor(baudrate));
    ::cfsetospeed(&tio, speedFor(baudrate));
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        throw IoError(errorText("could not configure port", path, error));
    }
}

TtyDevice::~TtyDevice()
{
    if (fd_ < 0)
        return;
    // Now, without waiting for output to drain: a stalled device must not hold up the close.
    if (original_)
        ::tcsetattr(fd_, TCSANOW, &original_->tio);
    ::close(fd_);
}

// The deadline covers the whole buffer, not each partial write.
void TtyDevice::write(QByteArrayView data)
{
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(WRITE_TIMEOUT));
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
        // A partial write advances and loops at once, without polling.
        if (n > 0) {
            p += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full output buffer (EAGAIN) or a write of zero bytes falls through to wait for room.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw IoError(errorText("write failed on", path_, errno));
        const double remaining = secondsUntil(deadline);
        if (remaining <= 0)
            throw IoError("write timeout on " + path_.toStdString());
        pollfd pfd{fd_, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, pollMilliseconds(remaining));
        // An interrupted poll just loops, keeping the same deadline.
        if (ready < 0 && errno != EINTR)
            throw IoError(errorText("write failed on", path_, errno));
        // Hangup or error with no room to write means the device is gone; with POLLOUT set, the
        // loop tries again.
        if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(pfd.revents & POLLOUT))
            throw IoError("device disconnected: " + path_.toStdString());
    }
    // Handed to the system is enough; waiting for the wire (tcdrain) would add a
    // character time per byte for nothing the protocol needs.
}

// Returns after a single successful read, so the result can be shorter than max: 10 waiting bytes
// give 10 bytes even for a max of 4096. An empty result means the time-out passed with nothing
// received.
QByteArray TtyDevice::readSome(qsizetype max, double timeout)
{
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    QByteArray out;
    for (;;) {
        pollfd pfd{fd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, pollMilliseconds(secondsUntil(deadline)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(errorText("read failed on", path_, errno));
        }
        // No data before the deadline; out is still empty here.
        if (ready == 0)
            return out;
        // POLLIN is checked before hangup, so data left in the buffer is still delivered before a
        // disconnect is reported.
        if (pfd.revents & POLLIN) {
            out.resize(max);
            const ssize_t n = ::read(fd_, out.data(), static_cast<size_t>(max));
            if (n > 0) {
                out.resize(n);
                return out;
            }
            // Emptied so that a retry cannot hand back the resized buffer's stale contents.
            out.clear();
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // Readable but nothing to read, or EIO: the other end has gone.
            throw IoError("device reports readiness to read but returned no data "
                          "(device disconnected or multiple access on port?): " +
                          path_.toStdString());
        }
        // Hangup or error with nothing left to read means the device is gone; otherwise poll runs
        // again until the deadline.
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
            throw IoError("device disconnected: " + path_.toStdString());
    }
}

double TtyDevice::now() const
{
    // Seconds on the steady clock, which does not jump with the wall clock; only differences
    // between two calls carry meaning.
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Drops received but unread bytes; a failure of tcflush is ignored.
void TtyDevice::discardInput()
{
    ::tcflush(fd_, TCIFLUSH);
}

// Drops bytes written but not yet sent; a failure is ignored as well.
void TtyDevice::discardOutput()
{
    ::tcflush(fd_, TCOFLUSH);
}

void TtyDevice::setRawMode()
{
    // Works on the current settings, so the speed chosen at opening stays, and so do flags that
    // cfmakeraw does not touch. original_ is not updated, so the destructor still restores the
    // settings from opening.
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0)
        throw IoError(errorText("could not configure port", path_, errno));
    ::cfmakeraw(&tio);
    // Reads wait in poll(), never in the terminal driver.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0)
        throw IoError(errorText("could not configure port", path_, errno));
}

#endif

}  // namespace wavelore
