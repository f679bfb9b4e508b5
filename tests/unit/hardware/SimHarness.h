#pragma once
// Ways to put a simulated instrument behind an Interface: in-process (simulated time,
// instant) or on a real pseudo-terminal (the program's own port code, real time).

#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "sim/Instrument.h"
#include "sim/PtyServer.h"
#include "support/Watchdog.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <atomic>
#include <memory>

namespace wavelore::test {

// The host's writes as command lines: split at carriage returns, line feeds dropped.
QStringList commandLines(const QByteArray &received);

// A shell that answers each command line with a fixed byte string; lines it has no
// answer for get an echo and a prompt. No answer at all: stays silent.
class ScriptedShell : public sim::Instrument {
public:
    ScriptedShell &on(const QByteArray &command, const QByteArray &reply);
    // The usual shape: echo, result lines, prompt.
    ScriptedShell &lines(const QByteArray &command, const QList<QByteArray> &results);
    ScriptedShell &silent()
    {
        silent_ = true;
        return *this;
    }
    void receive(QByteArrayView bytes, sim::ReplyQueue &out) override;

private:
    QMap<QByteArray, QByteArray> replies_;
    QByteArray pending_;
    bool silent_ = false;
};

std::unique_ptr<sim::Instrument> simulated(const QString &model, const QString &firmware = {},
                                           const QString &fault = QStringLiteral("none"),
                                           const QString &device = QStringLiteral("load"));

// In-process: the interface is open, and its pauses advance the link's clock.
struct LinkedInstrument {
    explicit LinkedInstrument(std::unique_ptr<sim::Instrument> instrument);
    LinkedInstrument(const LinkedInstrument &) = delete;
    LinkedInstrument &operator=(const LinkedInstrument &) = delete;
    sim::InProcessLink link;
    std::shared_ptr<Interface> iface;
    std::atomic<int> pauses{0};  // protocol pauses taken on the interface
    QStringList commands() const { return commandLines(link.received()); }
};

// On a pseudo-terminal: the interface is open on the server's path. Without realTime
// the protocol pauses are skipped (the port's read time-outs stay real).
struct PtyInstrument {
    explicit PtyInstrument(std::unique_ptr<sim::Instrument> instrument, bool realTime = false);
    Watchdog watchdog{60.0, "pseudo-terminal test"};
    sim::PtyServer server;
    std::shared_ptr<Interface> iface;
    QStringList commands() const { return commandLines(server.received()); }
};

}  // namespace wavelore::test
