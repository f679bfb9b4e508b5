#include "hardware/SerialPortDevice.h"

#include "core/Errors.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <type_traits>
#include <utility>

namespace wavelore {

namespace {

using Clock = std::chrono::steady_clock;

double steadySeconds()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Timers count milliseconds; round up so that a short remaining time still waits.
int milliseconds(double seconds)
{
    return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
}

// A file descriptor on some systems, a pointer-sized handle on others.
template <class Handle>
qintptr handleValue(Handle handle)
{
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<qintptr>(handle);
    else
        return static_cast<qintptr>(handle);
}

}  // namespace

SerialPortDevice::SerialPortDevice(const QString &path, int baudrate) : path_(path)
{
    io_.run([&] {
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(path);
        port->setBaudRate(baudrate);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        if (!port->open(QIODevice::ReadWrite)) {
            // A path typed by hand may name anything; only a terminal device has serial
            // settings, and the library says "unsupported" for anything else.
            if (port->error() == QSerialPort::UnsupportedOperationError)
                throw IoError(path.toStdString() + " is not a serial device");
            throw IoError("could not open port " + path.toStdString() + ": " + port->errorString().toStdString());
        }
        handle_ = handleValue(port->handle());
        port_ = std::move(port);
        // Connected to the port itself, so they run on its thread, and go with it.
        QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(), [this] { collect(); });
        QObject::connect(port_.get(), &QSerialPort::errorOccurred, port_.get(), [this] { collect(); });
    });
}

SerialPortDevice::~SerialPortDevice()
{
    // Closing puts the device's settings back, on the thread the port belongs to.
    io_.run([&] { port_.reset(); });
}

namespace {

// The error a port reports, as the IoError the drivers expect.
void throwFor(int error, const QString &errorText, const char *what, const QString &path)
{
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
        return;
    case QSerialPort::ResourceError:  // the device went away: unplugged, or the other end closed
        throw IoError("device disconnected: " + path.toStdString());
    case QSerialPort::ReadError:
        // The library read nothing from a port the system called readable (a terminal
        // whose other end hung up reads as end of file); its reason text is stale then.
        throw IoError("device reports readiness to read but returned no data "
                      "(device disconnected or multiple access on port?): " +
                      path.toStdString());
    default:
        throw IoError(std::string(what) + " " + path.toStdString() + ": " + errorText.toStdString());
    }
}

}  // namespace

void SerialPortDevice::throwIfFailed(const char *what) const
{
    throwFor(port_->error(), port_->errorString(), what, path_);
}

void SerialPortDevice::throwIfFailed(const char *what, const Inbox &inbox) const
{
    throwFor(inbox.error, inbox.errorText, what, path_);
}

void SerialPortDevice::collect()
{
    QByteArray bytes = port_->readAll();
    std::scoped_lock hold(inbox_->lock);
    const QSerialPort::SerialPortError error = port_->error();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && inbox_->error == QSerialPort::NoError) {
        inbox_->error = error;
        inbox_->errorText = port_->errorString();
    }
    if (bytes.isEmpty() && inbox_->error == QSerialPort::NoError)
        return;
    inbox_->bytes += bytes;  // shares the bytes when the inbox was empty
    inbox_->arrived.notify_all();
}

void SerialPortDevice::waitForSignal(double seconds, bool forWrite) const
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(port_.get(), &QSerialPort::errorOccurred, &loop, &QEventLoop::quit);
    if (forWrite)
        QObject::connect(port_.get(), &QSerialPort::bytesWritten, &loop, &QEventLoop::quit);
    else
        QObject::connect(port_.get(), &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    timer.start(milliseconds(seconds));
    loop.exec();
}

void SerialPortDevice::write(QByteArrayView data)
{
    io_.run([&] {
        throwIfFailed("write failed on");
        const double deadline = steadySeconds() + WRITE_TIMEOUT;
        port_->write(data.data(), data.size());
        // Hands over at once what the system takes; the rest goes as the device takes it.
        port_->flush();
        while (port_->bytesToWrite() > 0) {
            throwIfFailed("write failed on");
            const double remaining = deadline - steadySeconds();
            if (remaining <= 0)
                throw IoError("write timeout on " + path_.toStdString());
            waitForSignal(remaining, true);
        }
        // Handed to the system is enough; waiting for the wire would add a character
        // time per byte for nothing the protocol needs.
        throwIfFailed("write failed on");
    });
}

QByteArray SerialPortDevice::readSome(qsizetype max, double timeout)
{
    if (timeout <= 0) {
        // What the system already holds, though the I/O thread has not been woken for it yet.
        io_.run([&] {
            if (port_->bytesAvailable() == 0)
                port_->waitForReadyRead(0);
            collect();
        });
    }
    std::unique_lock hold(inbox_->lock);
    throwIfFailed("read failed on", *inbox_);
    if (inbox_->bytes.isEmpty() && timeout > 0) {
        // A day at most: a clock past that would overflow, and no reply is waited for so long.
        inbox_->arrived.wait_for(hold, std::chrono::duration<double>(std::min(timeout, 86400.0)), [&] {
            return !inbox_->bytes.isEmpty() || inbox_->error != QSerialPort::NoError;
        });
        throwIfFailed("read failed on", *inbox_);
    }
    if (inbox_->bytes.size() <= max)
        return std::exchange(inbox_->bytes, QByteArray());
    QByteArray some = inbox_->bytes.first(max);
    inbox_->bytes.remove(0, max);
    return some;
}

double SerialPortDevice::now() const
{
    return steadySeconds();
}

void SerialPortDevice::discardInput()
{
    io_.run([&] {
        port_->clear(QSerialPort::Input);
        port_->readAll();
        std::scoped_lock hold(inbox_->lock);
        inbox_->bytes.clear();
    });
}

void SerialPortDevice::discardOutput()
{
    io_.run([&] { port_->clear(QSerialPort::Output); });
}

void SerialPortDevice::setRawMode()
{
    io_.run([&] {
        // The library makes the terminal raw when it opens it; setting the framing again
        // writes those raw settings back, undoing whatever changed them since.
        if (!port_->setDataBits(QSerialPort::Data8) || !port_->setParity(QSerialPort::NoParity) ||
            !port_->setStopBits(QSerialPort::OneStop) || !port_->setFlowControl(QSerialPort::NoFlowControl))
            throw IoError("could not configure port " + path_.toStdString() + ": " +
                          port_->errorString().toStdString());
    });
}

}  // namespace wavelore
