/*
 * Recognizes the shell prompt and a command's echo in the bytes of a line. settle reads away the
 * rest of an earlier reply, up to its prompt, before a new command goes out.
 */
#include "hardware/ShellReply.h"

#include "core/Logging.h"

namespace wavelore::shell {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Hardware.Shell");
}

constexpr qsizetype PROMPT_SIZE = 3;  // "ch>"

}  // namespace

bool isPrompt(const QString &line)
{
    // Latin-1 turns each character into one byte, so both overloads give the same answer.
    return isPrompt(QByteArrayView(line.toLatin1()));
}

bool isEchoOf(QByteArrayView line, QByteArrayView command)
{
    if (line == command)
        return true;
    // For example, "ch> info" is an echo of "info": the three prompt bytes are cut off and the
    // rest is trimmed before the comparison.
    return isPrompt(line) && line.sliced(PROMPT_SIZE).trimmed() == command;
}

bool isEchoOf(const QString &line, const QString &command)
{
    return isEchoOf(QByteArrayView(line.toLatin1()), QByteArrayView(command.toLatin1()));
}

void settle(Interface::Claim &claim)
{
    if (!claim.replyOwed())
        return;
    // Cleared before reading, so a settle that times out or throws is not repeated by the next
    // exchange.
    claim.setReplyOwed(false);
    Interface &port = claim.port();
    const double deadline = port.now() + SETTLE_SECONDS;
    int skipped = 0;
    while (port.now() < deadline) {
        const QByteArray raw = port.readLine();  // returns empty once its time-out passed
        // Blank lines are skipped while the deadline still runs, including the empty result of a
        // readLine that timed out.
        if (raw.trimmed().isEmpty())
            continue;
        if (isPrompt(QString::fromLatin1(raw).trimmed())) {
            logger().debug("Read away %d lines of an earlier reply", skipped);
            return;
        }
        ++skipped;
    }
    logger().warning("The rest of an earlier reply did not come within %g s", SETTLE_SECONDS);
}

}  // namespace wavelore::shell
