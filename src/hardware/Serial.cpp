/*
 * A blocking port over a SerialDevice that an opener makes and that may be wrapped for recording.
 * Bytes from the device collect in buffer_. A read or a line is handed out by advancing head_, and
 * append compacts the buffer before new bytes arrive. Each read works toward one deadline measured
 * on the device's own clock. drain_serial uses short reads to throw away pending input and then
 * puts back the caller's time-out.
 */
#include "hardware/Serial.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/RecordingDevice.h"
#include "hardware/SerialPortDevice.h"

#include <algorithm>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Hardware.Serial");
}

// Reads ask the device for at least this much, so a long reply needs few system calls.
constexpr qsizetype READ_CHUNK = 4096;

// Drain limits: 512 reads of 128 bytes, each waiting 50 ms, so a port that never stops sending
// ends the drain after about 64 KiB.
constexpr int DRAIN_READS = 512;
constexpr qsizetype DRAIN_CHUNK = 128;
constexpr double DRAIN_TIMEOUT = 0.05;

}  // namespace

Serial::Serial()
    : opener_([](const QString &port, int baudrate) { return std::make_unique<SerialPortDevice>(port, baudrate); })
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
    // Bytes from an earlier open are dropped. The open flag is set last, so isOpen turns true only
    // once the device exists.
    device_ = recordedWhenAsked(opener_(*port, baudrate), *port);
    buffer_.clear();
    head_ = 0;
    open_.store(true);
}

void Serial::close()
{
    // The flag is cleared first, so isOpen reports closed before the device is destroyed.
    open_.store(false);
    device_.reset();
    buffer_.clear();
    head_ = 0;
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

QByteArrayView Serial::takeView(qsizetype n)
{
    // Clamped to what is buffered: asking for 10 bytes with 4 buffered hands out 4.
    n = std::min(n, buffered());
    const QByteArrayView out(buffer_.constData() + head_, n);
    // The bytes stay where they are until the next append.
    head_ += n;
    return out;
}

void Serial::append(const QByteArray &chunk)
{
    // When everything has been handed out, the buffer is just emptied. Otherwise the unread bytes
    // are shifted to the front. Either way, a view handed out earlier no longer points at its
    // bytes.
    if (head_ == buffer_.size())
        buffer_.truncate(0);  // keeps the capacity
    else
        buffer_.remove(0, head_);
    head_ = 0;
    buffer_ += chunk;
}

QByteArray Serial::read(qsizetype n)
{
    SerialDevice &dev = device();
    // One deadline covers the whole read. Each readSome waits only for the time left, so several
    // chunks cannot stretch the total past timeout_.
    const double deadline = dev.now() + timeout_;
    while (buffered() < n) {
        const QByteArray chunk =
            dev.readSome(std::max(n - buffered(), READ_CHUNK), std::max(0.0, deadline - dev.now()));
        // An empty chunk means time ran out; take then returns fewer than n bytes.
        if (chunk.isEmpty())
            break;
        append(chunk);
    }
    return take(n);
}

QByteArray Serial::readLine()
{
    return readLineView().toByteArray();
}

QByteArrayView Serial::readLineView()
{
    SerialDevice &dev = device();
    // A line already read needs no clock.
    if (const qsizetype end = buffer_.indexOf('\n', head_); end >= 0)
        return takeView(end + 1 - head_);
    const double deadline = dev.now() + timeout_;
    for (;;) {
        // Only the bytes that arrive after this point are searched for a line feed; the bytes
        // already buffered are known to hold none.
        const qsizetype searched = buffer_.size() - head_;
        append(dev.readSome(READ_CHUNK, std::max(0.0, deadline - dev.now())));
        // On time-out the rest is returned without a line feed. It is empty if nothing was
        // buffered.
        if (buffer_.size() - head_ == searched)  // nothing came in time
            return takeView(buffered());
        if (const qsizetype end = buffer_.indexOf('\n', head_ + searched); end >= 0)
            return takeView(end + 1 - head_);
    }
}

void Serial::discardInput()
{
    device().discardInput();
    // The port's own buffer is emptied too; otherwise bytes read earlier would still be handed out
    // after the discard.
    buffer_.clear();
    head_ = 0;
}

void Serial::discardOutput()
{
    device().discardOutput();
}

void Serial::setRawMode()
{
    device().setRawMode();
}

qintptr Serial::nativeHandle() const
{
    // Unlike the other calls, this one does not throw when there is no device; a closed port reads
    // as -1.
    return device_ ? device_->nativeHandle() : -1;
}

void drain_serial(Serial &port)
{
    // The caller's time-out is put back on every exit: after an empty read, after the read limit,
    // and before an error propagates.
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
        // Nothing came within 50 ms, so the input counts as drained.
        if (chunk.isEmpty()) {
            port.setTimeout(timeout);
            return;
        }
    }
    port.setTimeout(timeout);
    // Reached only when all 512 reads returned data.
    logger().warning("unable to drain all data");
}

}  // namespace wavelore
