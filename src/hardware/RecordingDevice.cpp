/*
 * Wraps a serial device so that its traffic also goes to a recording writer, in the order it
 * happens. A single program-wide writer is kept behind a mutex, and recordedWhenAsked wraps a
 * newly opened device only while such a writer is set. The wrapper owns the device and shares the
 * writer.
 */
#include "hardware/RecordingDevice.h"

#include <mutex>

namespace wavelore {

using recording::Kind;

RecordingDevice::RecordingDevice(std::unique_ptr<SerialDevice> device, std::shared_ptr<recording::Writer> writer,
                                 const QString &port)
    : device_(std::move(device)), writer_(std::move(writer))
{
    writer_->record(Kind::open, port.toUtf8());
}

RecordingDevice::~RecordingDevice()
{
    // The device goes first, so the close entry comes after everything the device did.
    device_.reset();
    writer_->record(Kind::close);
    writer_->flush();
}

void RecordingDevice::write(QByteArrayView data)
{
    // Written down before it goes: a write that fails halfway was still attempted.
    writer_->record(Kind::written, data);
    device_->write(data);
}

QByteArray RecordingDevice::readSome(qsizetype max, double timeout)
{
    QByteArray bytes = device_->readSome(max, timeout);
    // A read that timed out with nothing leaves no entry, so idle polling does not fill the
    // recording.
    if (!bytes.isEmpty())
        writer_->record(Kind::read, bytes);
    return bytes;
}

void RecordingDevice::discardInput()
{
    device_->discardInput();
    writer_->record(Kind::discardInput);
}

void RecordingDevice::discardOutput()
{
    device_->discardOutput();
    writer_->record(Kind::discardOutput);
}

namespace {
std::mutex recordingMutex;
std::shared_ptr<recording::Writer> programRecording;
}  // namespace

void setSerialRecording(std::shared_ptr<recording::Writer> writer)
{
    const std::scoped_lock lock(recordingMutex);
    programRecording = std::move(writer);
}

std::shared_ptr<recording::Writer> serialRecording()
{
    const std::scoped_lock lock(recordingMutex);
    // Hands out a copy of the shared pointer, so a device keeps its writer alive even if the
    // recording is replaced or cleared afterwards.
    return programRecording;
}

std::unique_ptr<SerialDevice> recordedWhenAsked(std::unique_ptr<SerialDevice> device, const QString &port)
{
    // Read once under the lock, so the check and the wrap use the same writer.
    if (auto writer = serialRecording())
        return std::make_unique<RecordingDevice>(std::move(device), std::move(writer), port);
    return device;
}

}  // namespace wavelore
