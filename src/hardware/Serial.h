#pragma once
// The blocking serial port every driver talks through. It is not bound to a thread:
// whoever holds the owning Interface's lock may use it.

#include "hardware/SerialDevice.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace wavelore {

class Serial {
public:
    // Makes the device behind a port name; the default opens the system's serial port.
    using Opener = std::function<std::unique_ptr<SerialDevice>(const QString &port, int baudrate)>;

    static constexpr double DEFAULT_TIMEOUT = 0.05;

    Serial();
    virtual ~Serial();
    Serial(const Serial &) = delete;
    Serial &operator=(const Serial &) = delete;

    // Operating-system name of the port, such as "/dev/ttyACM0"; none until set.
    std::optional<QString> port;
    int baudrate = 115200;

    // Every operation below except open, close and isOpen needs an open port; they
    // raise IoError when it is closed or the device fails.
    void open();
    void close();
    bool isOpen() const { return open_.load(); }

    void write(QByteArrayView data);
    // Returns when n bytes have arrived or the read time-out has passed, with whatever arrived.
    QByteArray read(qsizetype n);
    // Returns at a line feed (included) or when the read time-out has passed.
    QByteArray readLine();
    // The same line as a view into the port's buffer, valid until the next call on the
    // port: a reply of many lines is read without a copy per line.
    QByteArrayView readLineView();
    void discardInput();
    void discardOutput();
    // Switches a terminal device to raw mode (no echo, line editing or translation).
    void setRawMode();

    // The clock the read time-outs are measured against, in seconds.
    double now() const { return device().now(); }

    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

    // The operating-system handle of the open port, -1 when closed or there is none.
    qintptr nativeHandle() const;

    void setOpener(Opener opener);

private:
    SerialDevice &device() const;
    QByteArray take(qsizetype n) { return takeView(n).toByteArray(); }
    QByteArrayView takeView(qsizetype n);
    qsizetype buffered() const { return buffer_.size() - head_; }
    void append(const QByteArray &chunk);

    Opener opener_;
    std::unique_ptr<SerialDevice> device_;
    std::atomic<bool> open_{false};
    // Bytes read from the device; those from head_ on are not yet handed out. Lines are
    // handed out by moving head_, so a reply of many lines is not shifted once per line.
    QByteArray buffer_;
    qsizetype head_ = 0;
    double timeout_ = DEFAULT_TIMEOUT;
};

// Discards everything waiting to be read, at most 512 reads of 128 bytes at a time so
// that a port that keeps sending cannot hold the caller forever.
void drain_serial(Serial &port);

}  // namespace wavelore
