/*
 * Gives the port layer a SerialDevice that drives a pseudo-terminal with direct system calls in
 * the caller's thread; bareTerminalOpener hands it out. The constructor opens the path raw and
 * non-blocking, write loops over partial writes, and readSome makes one read after poll reports
 * input.
 */
#include "support/BareTerminal.h"

#include "core/Errors.h"
#include "hardware/SerialDevice.h"

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace wavelore::bench {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class BareTerminal : public SerialDevice {
public:
    explicit BareTerminal(const QString &path)
    {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio{};
        if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0)
            throw IoError("cannot open " + path.toStdString());
        ::cfmakeraw(&tio);
        // VMIN and VTIME of zero make read return at once with whatever has arrived, so all
        // waiting happens in poll.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ~BareTerminal() override { ::close(fd_); }

    void write(QByteArrayView data) override
    {
        for (qsizetype done = 0; done < data.size();) {
            const ssize_t n = ::write(fd_, data.data() + done, size_t(data.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            pollfd pfd{fd_, POLLOUT, 0};
            // Once the terminal accepts nothing, a second without room to write, or a poll error,
            // throws.
            if (::poll(&pfd, 1, 1000) <= 0)
                throw IoError("write stalled");
        }
    }
    QByteArray readSome(qsizetype max, double timeout) override
    {
        pollfd pfd{fd_, POLLIN, 0};
        // The timeout in seconds rounds up to whole milliseconds, 0.0012 giving 2; zero or less
        // polls without waiting.
        if (::poll(&pfd, 1, timeout <= 0 ? 0 : int(std::ceil(timeout * 1000))) <= 0)
            return {};
        QByteArray out(max, Qt::Uninitialized);
        const ssize_t n = ::read(fd_, out.data(), size_t(max));
        // A read of nothing after poll reported input means the other end has closed.
        if (n <= 0)
            throw IoError("device disconnected");
        out.resize(n);
        return out;
    }
    void discardInput() override { ::tcflush(fd_, TCIFLUSH); }
    void discardOutput() override { ::tcflush(fd_, TCOFLUSH); }
    qintptr nativeHandle() const override { return fd_; }
    double now() const override { return steadySeconds(); }

private:
    int fd_ = -1;
};

}  // namespace

Serial::Opener bareTerminalOpener()
{
    // The int argument is ignored.
    return [](const QString &path, int) { return std::make_unique<BareTerminal>(path); };
}

}  // namespace wavelore::bench
