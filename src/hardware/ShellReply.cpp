#include "hardware/ShellReply.h"

#include "core/Logging.h"

namespace wavelore::shell {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Hardware.Shell");
}

const QString PROMPT = QStringLiteral("ch>");

}  // namespace

bool isPrompt(const QString &line)
{
    return line.startsWith(PROMPT);
}

bool isEchoOf(const QString &line, const QString &command)
{
    if (line == command)
        return true;
    return isPrompt(line) && QStringView(line).mid(PROMPT.size()).trimmed() == command;
}

void settle(Interface &port)
{
    if (!port.replyOwed)
        return;
    port.replyOwed = false;
    const double deadline = port.now() + SETTLE_SECONDS;
    int skipped = 0;
    while (port.now() < deadline) {
        const QByteArray raw = port.readLine();  // returns empty once its time-out passed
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
