#pragma once
// A simulated instrument reached without the operating system: the port's device is a
// stream into the instrument, and time is simulated. Read time-outs and the protocol
// pauses (through sleeper()) advance the link's clock instead of waiting, so tests of
// retry budgets and slow replies run at once and are exact.

#include "hardware/Serial.h"
#include "hardware/Sleeper.h"
#include "sim/Instrument.h"

#include <QByteArray>

#include <memory>

namespace wavelore::sim {

class InProcessLink {
public:
    explicit InProcessLink(std::unique_ptr<Instrument> instrument);
    ~InProcessLink();

    // For Serial::setOpener: every open connects a new endpoint to the same instrument;
    // IoError once the instrument has dropped off the bus.
    Serial::Opener opener() const;
    // For Interface::setSleeper: advances the simulated clock.
    Sleeper sleeper() const;

    double now() const;
    // Everything the host has written, in order.
    QByteArray received() const;
    void clearReceived();
    // How often a read found nothing before its time-out.
    int emptyReads() const;
    // The instrument vanishes now, as if the cable were pulled.
    void unplug();

    Instrument &instrument();

private:
    class Endpoint;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace wavelore::sim
