#pragma once
// A terminal device (USB serial port or pseudo-terminal) in raw mode, 115200 8N1. The
// device's settings as they were are put back when it is closed: a path that names the
// user's own terminal must not leave it in raw mode.

#include "hardware/SerialDevice.h"

#include <QString>

#include <memory>

namespace wavelore {

class TtyDevice : public SerialDevice {
public:
    // Opens and configures the device; IoError when that fails.
    TtyDevice(const QString &path, int baudrate);
    ~TtyDevice() override;
    TtyDevice(const TtyDevice &) = delete;
    TtyDevice &operator=(const TtyDevice &) = delete;

    void write(QByteArrayView data) override;
    QByteArray readSome(qsizetype max, double timeout) override;
    void discardInput() override;
    void discardOutput() override;
    void setRawMode() override;
    int nativeHandle() const override { return fd_; }
    double now() const override;

    // Longest a write may wait for the device to take bytes before it counts as stalled.
    static constexpr double WRITE_TIMEOUT = 10.0;

private:
    struct Settings;
    QString path_;
    int fd_ = -1;
    std::unique_ptr<Settings> original_;  // as found at opening
};

}  // namespace wavelore
