#pragma once
// A port device that writes down what passes through it: every write and every read
// with its time, and the discards; the open when it is made and the close, with a flush
// of the recording, when it goes. The recording collects lines in memory, so the exchange
// waits for no disk.

#include "core/SerialRecording.h"
#include "hardware/SerialDevice.h"

#include <QString>

#include <memory>

namespace wavelore {

class RecordingDevice : public SerialDevice {
public:
    RecordingDevice(std::unique_ptr<SerialDevice> device, std::shared_ptr<recording::Writer> writer,
                    const QString &port);
    ~RecordingDevice() override;
    RecordingDevice(const RecordingDevice &) = delete;
    RecordingDevice &operator=(const RecordingDevice &) = delete;

    void write(QByteArrayView data) override;
    QByteArray readSome(qsizetype max, double timeout) override;
    void discardInput() override;
    void discardOutput() override;
    void setRawMode() override { device_->setRawMode(); }
    qintptr nativeHandle() const override { return device_->nativeHandle(); }
    double now() const override { return device_->now(); }

private:
    std::unique_ptr<SerialDevice> device_;
    std::shared_ptr<recording::Writer> writer_;
};

// The recording of the whole program: while one is set, every port the program opens
// records into it. None by default.
void setSerialRecording(std::shared_ptr<recording::Writer> writer);
std::shared_ptr<recording::Writer> serialRecording();
// The device as it is while no recording is set, else wrapped to record.
std::unique_ptr<SerialDevice> recordedWhenAsked(std::unique_ptr<SerialDevice> device, const QString &port);

}  // namespace wavelore
