/*
 * Puts a simulated instrument behind an open Interface for tests. ScriptedShell collects the
 * host's bytes up to each carriage return and answers with a fixed reply, or with an echo and
 * prompt. commandLines turns the host's writes back into those same lines. LinkedInstrument drives
 * the interface over an in-process link whose clock its pauses advance, while PtyInstrument opens
 * it on a started pseudo-terminal server.
 */
#include "SimHarness.h"

#include "support/SimulatedPort.h"

namespace wavelore::test {

QStringList commandLines(const QByteArray &received)
{
    QStringList lines;
    for (const QByteArray &piece : received.split('\r'))
        lines << QString::fromLatin1(piece).remove(QChar('\n'));
    // For "info\rver", the pieces are "info" and "ver", so only "info" is kept; a trailing
    // carriage return leaves an empty last piece, and empty input gives an empty list.
    lines.removeLast();  // the text after the last carriage return is not a line yet
    return lines;
}

ScriptedShell &ScriptedShell::on(const QByteArray &command, const QByteArray &reply)
{
    replies_.insert(command, reply);
    return *this;
}

ScriptedShell &ScriptedShell::lines(const QByteArray &command, const QList<QByteArray> &results)
{
    QByteArray reply = command + "\r\n";
    for (const QByteArray &line : results)
        reply += line + "\r\n";
    return on(command, reply + "ch> ");
}

void ScriptedShell::receive(QByteArrayView bytes, sim::ReplyQueue &out)
{
    for (char c : bytes) {
        // Line feeds are skipped, so "\r\n" ends one line, not two.
        if (c == '\n')
            continue;
        if (c != '\r') {
            pending_ += c;
            continue;
        }
        if (!silent_)
            out.send(replies_.contains(pending_) ? replies_.value(pending_) : pending_ + "\r\nch> ");
        pending_.clear();
    }
}

std::unique_ptr<sim::Instrument> simulated(const QString &model, const QString &firmware,
                                           const QString &fault, const QString &device)
{
    sim::Config config;
    config.model = model;
    config.firmware = firmware;
    config.fault = fault;
    config.device = device;
    return sim::makeInstrument(config);
}

LinkedInstrument::LinkedInstrument(std::unique_ptr<sim::Instrument> instrument)
    : link(std::move(instrument)), iface(std::make_shared<Interface>("serial", "Tavrin"))
{
    iface->port = QStringLiteral("sim");
    iface->setOpener(simulatedOpener(link));
    iface->setSleeper([this, advance = simulatedSleeper(link)](double seconds) {
        // Counted before the clock moves, so a test can see how many protocol pauses the interface
        // took.
        ++pauses;
        advance(seconds);
    });
    iface->open();
}

PtyInstrument::PtyInstrument(std::unique_ptr<sim::Instrument> instrument, bool realTime)
    : server(std::move(instrument)), iface(std::make_shared<Interface>("serial", "Tavrin"))
{
    server.start();
    iface->port = server.path();
    // Only the protocol pauses become no-ops; the port's read time-outs still run in real time.
    if (!realTime)
        iface->setSleeper([](double) {});
    iface->open();
}

}  // namespace wavelore::test
