/*
 * Creates a pseudo-terminal and serves an instrument on it from a thread of its own. Bytes the
 * host writes go into a mutex-guarded log and to the instrument, whose replies wait in a
 * ReplyQueue until due and are then written back. stop and unplug only set atomic flags and write
 * to a self-pipe; the serving thread acts on them. While that thread runs it alone closes the
 * terminal descriptors; stop closes them only after joining it.
 */
#include "sim/PtyServer.h"

#include "core/Errors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace wavelore::sim {

namespace {

// Seconds on the steady clock, so the queue's due times and the poll waits below share one
// timebase.
double steadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void fail(const char *what)
{
    throw IoError(std::string("pseudo-terminal: ") + what + ": " + std::strerror(errno));
}

// The longest the loop sleeps without a reason, so a stop or unplug is never missed.
constexpr int IDLE_POLL_MS = 200;

}  // namespace

PtyServer::PtyServer(std::unique_ptr<Instrument> instrument) : instrument_(std::move(instrument)) {}

// Joins the serving thread before the members go, since that thread runs on this object.
PtyServer::~PtyServer()
{
    stop();
}

void PtyServer::start()
{
    if (running())
        return;
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        fail("grantpt/unlockpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        fail("ptsname");
    path_ = QString::fromLocal8Bit(name);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Raw from the start, so a host that writes before configuring sees no echo.
    termios tio{};
    if (::tcgetattr(master_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
    }
    // Opened after the switch to raw mode, so this hold starts with raw settings.
    slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveHold_ < 0)
        fail("open slave");
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        fail("pipe");
    // A self-pipe: wake writes one byte so poll returns at once, and the non-blocking read end
    // lets the drain loop end when the pipe is empty.
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    ::fcntl(wakeRead_, F_SETFL, O_NONBLOCK);
    stopRequested_ = false;
    thread_ = std::thread([this] { serve(); });
}

void PtyServer::wake()
{
    if (wakeWrite_ >= 0) {
        const char c = 'x';
        [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &c, 1);
    }
}

void PtyServer::stop()
{
    // Joined before any descriptor closes, so serve never polls or writes a closed one.
    if (thread_.joinable()) {
        stopRequested_ = true;
        wake();
        thread_.join();
    }
    closeTerminal();
    for (int *fd : {&wakeRead_, &wakeWrite_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void PtyServer::unplug()
{
    unplugRequested_ = true;
    wake();
}

void PtyServer::closeTerminal()
{
    for (int *fd : {&master_, &slaveHold_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

QByteArray PtyServer::received() const
{
    std::scoped_lock lock(receivedMutex_);
    return received_;
}

void PtyServer::clearReceived()
{
    std::scoped_lock lock(receivedMutex_);
    received_.clear();
}

void PtyServer::serve()
{
    ReplyQueue queue;
    QByteArray outgoing;  // due bytes the terminal has not taken yet
    bool hangUpPending = false;
    char buffer[4096];
    while (!stopRequested_) {
        queue.setNow(steadyNow());
        // Unplugging happens here, on the thread that owns the terminal descriptors while it runs.
        if (unplugRequested_ && master_ >= 0) {
            closeTerminal();
            unplugged_ = true;
        }
        if (master_ >= 0) {
            outgoing += queue.takeDue(1 << 20);
            if (queue.hungUp())
                hangUpPending = true;
            while (!outgoing.isEmpty()) {
                // The master is non-blocking, so a full terminal gives a short count or an error;
                // the rest waits in outgoing, and POLLOUT wakes the loop.
                const ssize_t n = ::write(master_, outgoing.constData(), size_t(outgoing.size()));
                if (n <= 0)
                    break;
                outgoing.remove(0, n);
            }
            // The hang-up waits until every due byte has gone, so the host receives the shortened
            // reply before the terminal closes.
            if (hangUpPending && outgoing.isEmpty()) {
                closeTerminal();
                unplugged_ = true;
            }
        }

        int waitMs = IDLE_POLL_MS;
        if (const auto next = queue.nextDue(); next && master_ >= 0)
            waitMs = std::clamp(int((*next - steadyNow()) * 1000.0 + 0.999), 0, IDLE_POLL_MS);
        pollfd fds[2] = {{wakeRead_, POLLIN, 0},
                         {master_, short(POLLIN | (outgoing.isEmpty() ? 0 : POLLOUT)), 0}};
        const int count = master_ >= 0 ? 2 : 1;
        if (::poll(fds, nfds_t(count), waitMs) < 0 && errno != EINTR)
            break;
        // Every wake byte is drained, or the pipe would keep poll returning at once.
        if (fds[0].revents & POLLIN)
            while (::read(wakeRead_, buffer, sizeof buffer) > 0) {
            }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                const QByteArrayView bytes(buffer, n);
                {
                    std::scoped_lock lock(receivedMutex_);
                    received_ += bytes;
                }
                // Stamped again because time passed in poll; the instrument times its replies from
                // the arrival.
                queue.setNow(steadyNow());
                instrument_->receive(bytes, queue);
            }
        }
    }
}

}  // namespace wavelore::sim
