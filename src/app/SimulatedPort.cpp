/*
 * Wraps an in-process simulated link as the drivers' serial devices: each open through the opener
 * connects a new endpoint and wraps it, and each pause advances the link's clock instead of
 * sleeping.
 */
#include "app/SimulatedPort.h"

#include "hardware/SerialDevice.h"

namespace wavelore {

namespace {

class SimulatedDevice : public SerialDevice {
public:
    explicit SimulatedDevice(std::unique_ptr<sim::InProcessLink::Connection> connection)
        : connection_(std::move(connection))
    {
    }

    void write(QByteArrayView data) override { connection_->write(data); }
    QByteArray readSome(qsizetype max, double timeout) override
    {
        return connection_->readSome(max, timeout);
    }
    void discardInput() override { connection_->discardInput(); }
    void discardOutput() override {}
    // An in-process connection has no operating-system handle, so the value is -1.
    qintptr nativeHandle() const override { return -1; }
    double now() const override { return connection_->now(); }

private:
    std::unique_ptr<sim::InProcessLink::Connection> connection_;
};

}  // namespace

Serial::Opener simulatedOpener(const sim::InProcessLink &link)
{
    // A copy of the link shares its instrument, so the opener may outlive the caller's.
    return [link](const QString &port, int) -> std::unique_ptr<SerialDevice> {
        return std::make_unique<SimulatedDevice>(link.connect(port));
    };
}

Sleeper simulatedSleeper(const sim::InProcessLink &link)
{
    // The link is captured by copy like the opener's, so pauses still move the shared instrument's
    // clock after the caller's link is gone.
    return [link](double seconds) { link.advance(seconds); };
}

}  // namespace wavelore
