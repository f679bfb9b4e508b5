#pragma once
// A serial port (USB serial port or pseudo-terminal) at 8N1 through Qt's serial library,
// which reaches the ports of every desktop system. A QSerialPort belongs to the thread it
// was made on, while the drivers call from whichever thread holds the port's lock; so the
// port lives on an I/O thread of its own (whose event loop Qt runs only inside an
// application). That thread moves every byte that arrives into an inbox at once, and a
// read waits on the inbox in the caller's own thread: a reply costs one wake-up of each
// thread per chunk, not a call carried over and back for every read. Writes and settings
// are carried over. The library puts back the device's settings as they were when it
// closes the port: a path that names the user's own terminal is not left in raw mode.

#include "hardware/IoThread.h"
#include "hardware/SerialDevice.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

class QSerialPort;

namespace wavelore {

class SerialPortDevice : public SerialDevice {
public:
    // Opens and configures the port; IoError when that fails.
    SerialPortDevice(const QString &path, int baudrate);
    ~SerialPortDevice() override;
    SerialPortDevice(const SerialPortDevice &) = delete;
    SerialPortDevice &operator=(const SerialPortDevice &) = delete;

    void write(QByteArrayView data) override;
    QByteArray readSome(qsizetype max, double timeout) override;
    void discardInput() override;
    void discardOutput() override;
    void setRawMode() override;
    qintptr nativeHandle() const override { return handle_; }
    double now() const override;

    // Longest a write may wait for the device to take bytes before it counts as stalled.
    static constexpr double WRITE_TIMEOUT = 10.0;

private:
    // What the I/O thread has read and not yet handed out, and the port's failure, if any.
    struct Inbox {
        std::mutex lock;
        std::condition_variable arrived;
        QByteArray bytes;
        int error = 0;  // QSerialPort::SerialPortError
        QString errorText;
    };

    // IoError when the port has reported a failure; call on the I/O thread.
    void throwIfFailed(const char *what) const;
    // The same for a failure the inbox holds; call with the inbox locked.
    void throwIfFailed(const char *what, const Inbox &inbox) const;
    // On the I/O thread: moves what the port holds into the inbox.
    void collect();
    // Runs the I/O thread's event loop until the port signals or `seconds` have passed.
    void waitForSignal(double seconds, bool forWrite) const;

    QString path_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    IoThread io_;
    std::unique_ptr<QSerialPort> port_;  // made, used and deleted on io_
    qintptr handle_ = -1;
};

}  // namespace wavelore
