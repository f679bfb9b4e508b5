#include "hardware/Serial.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/TtyDevice.h"

#include <algorithm>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Hardware.Serial");
}

// Reads ask the device for at least this much, so a long reply needs few system calls.
constexpr qsizetype READ_CHUNK = 4096;

constexpr int DRAIN_READS = 512;
constexpr qsizetype DRAIN_CHUNK = 128;
constexpr double DRAIN_TIMEOUT = 0.05;

}  // namespace

Serial::Serial()
    : opener_([](const QString &port, int baudrate) { return std::make_unique<TtyDevice>(port, baudrate); })
{
}

Serial::~Serial() = default;

void Serial::setOpener(Opener opener)
{
    opener_ = std::move(opener);
}

void Serial::open()
{
    if (isOpen())
        throw IoError("Port is already open.");
    if (!port)
        throw IoError("Port must be configured before it can be used.");
    device_ = opener_(*port, baudrate);
    buffer_.clear();
    open_.store(true);
}

void Serial::close()
{
    open_.store(false);
    device_.reset();
    buffer_.clear();
}

SerialDevice &Serial::device() const
{
    if (!device_)
        throw IoError("Attempting to use a port that is not open");
    return *device_;
}

void Serial::write(QByteArrayView data)
{
    device().write(data);
}

QByteArray Serial::take(qsizetype n)
{
    n = std::min(n, buffer_.size());
    QByteArray out = buffer_.left(n);
    buffer_.remove(0, n);
    return out;
}

QByteArray Serial::read(qsizetype n)
{
    SerialDevice &dev = device();
    const double deadline = dev.now() + timeout_;
    while (buffer_.size() < n) {
        const QByteArray chunk =
            dev.readSome(std::max(n - buffer_.size(), READ_CHUNK), std::max(0.0, deadline - dev.now()));
        if (chunk.isEmpty())
            break;
        buffer_ += chunk;
    }
    return take(n);
}

QByteArray Serial::readLine()
{
    SerialDevice &dev = device();
    const double deadline = dev.now() + timeout_;
    qsizetype searched = 0;
    for (;;) {
        const qsizetype end = buffer_.indexOf('\n', searched);
        if (end >= 0)
            return take(end + 1);
        searched = buffer_.size();
        const QByteArray chunk = dev.readSome(READ_CHUNK, std::max(0.0, deadline - dev.now()));
        if (chunk.isEmpty())
            return take(buffer_.size());
        buffer_ += chunk;
    }
}

void Serial::discardInput()
{
    device().discardInput();
    buffer_.clear();
}

void Serial::discardOutput()
{
    device().discardOutput();
}

void Serial::setRawMode()
{
    device().setRawMode();
}

int Serial::nativeHandle() const
{
    return device_ ? device_->nativeHandle() : -1;
}

void drain_serial(Serial &port)
{
    const double timeout = port.timeout();
    port.setTimeout(DRAIN_TIMEOUT);
    for (int i = 0; i < DRAIN_READS; ++i) {
        QByteArray chunk;
        try {
            chunk = port.read(DRAIN_CHUNK);
        } catch (...) {
            port.setTimeout(timeout);
            throw;
        }
        if (chunk.isEmpty()) {
            port.setTimeout(timeout);
            return;
        }
    }
    port.setTimeout(timeout);
    logger().warning("unable to drain all data");
}

}  // namespace wavelore
