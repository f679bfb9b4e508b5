#pragma once
// A simulated instrument reached without the operating system: each connection is a
// byte stream into the instrument. Time is simulated unless asked otherwise: read
// time-outs and pauses (advance()) move the link's clock instead of waiting, so tests of
// retry budgets and slow replies run at once and are exact. In real time the link waits
// as a serial port would, for systems where the simulator cannot be served on a
// pseudo-terminal. The link knows nothing of the host's port classes; a host adapts a
// Connection to its own device interface. A copy of a link is another handle on the same
// instrument.

#include "sim/Instrument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace wavelore::sim {

class InProcessLink {
    struct State;

public:
    // One host connection. IoError from every call once the instrument is gone.
    class Connection {
    public:
        explicit Connection(std::shared_ptr<State> state);
        // Hands the bytes to the instrument.
        void write(QByteArrayView data);
        // Up to `max` bytes that have come due, waiting (in simulated time) at most
        // `timeout` seconds for the first; nothing when none came.
        QByteArray readSome(qsizetype max, double timeout);
        // Drops the replies that have come due.
        void discardInput();
        double now() const;

    private:
        std::shared_ptr<State> state_;
    };

    enum class Time { Simulated, Real };

    explicit InProcessLink(std::unique_ptr<Instrument> instrument, Time time = Time::Simulated);

    // Connects a new endpoint to the same instrument; IoError naming the port once the
    // instrument has dropped off the bus.
    std::unique_ptr<Connection> connect(const QString &port) const;
    // Moves the simulated clock on, as a pause would take; a real-time clock moves by itself.
    void advance(double seconds) const;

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
    std::shared_ptr<State> state_;
};

}  // namespace wavelore::sim
