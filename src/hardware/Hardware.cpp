/*
 * Chooses the driver class for an opened interface. A lone carriage return is sent first; the "v2"
 * answer selects the register-protocol driver. Any other answer, or none, leads to asking the text
 * shell for "info". The first table tag found in that reply picks the driver, and the generic
 * Tavrin driver is the fallback. Each exchange runs under an Interface::Claim, held by the caller
 * for detection and by get_info itself for "info".
 */
#include "hardware/Hardware.h"

#include "core/Logging.h"
#include "hardware/AsciiText.h"
#include "hardware/Ombra.h"
#include "hardware/ShellReply.h"
#include "hardware/Tavrin.h"
#include "hardware/Tavrin_K.h"
#include "hardware/Tavrin_K9.h"
#include "hardware/Tavrin_M.h"
#include "hardware/Tavrin_M_R3.h"
#include "hardware/Tavrin_R3.h"

namespace wavelore::Hardware {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Hardware.Hardware");
}

template <class T>
std::shared_ptr<VNA> make(std::shared_ptr<Interface> iface)
{
    return VNA::create<T>(std::move(iface));
}

struct Model {
    const char *tag;  // searched for in the info text
    const char *type;
    std::shared_ptr<VNA> (*make)(std::shared_ptr<Interface>);
};

// Longer names come before the shorter names they contain.
constexpr Model NAME_TABLE[] = {
    {"Ombra + Kestrel", "Ombra", make<Ombra>}, {"Tavrin-K 9", "Tavrin-K9", make<Tavrin_K9>},
    {"Tavrin-K", "Tavrin-K", make<Tavrin_K>},  {"Tavrin-M_R3", "Tavrin-M_R3", make<Tavrin_M_R3>},
    {"Tavrin-M", "Tavrin-M", make<Tavrin_M>},  {"Tavrin", "Generic Tavrin", make<Tavrin>},
};

}  // namespace

QString detect_version(Interface &port)
{
    QByteArray reply;
    // Each attempt drains pending input first, so that leftovers from earlier traffic are not read
    // as the answer to this carriage return.
    for (int attempt = 1; attempt <= RETRIES; ++attempt) {
        drain_serial(port);
        port.write("\r");
        port.pause(WAIT);
        reply = port.read(128);
        // A reply that is not ASCII text is not one of the known answers.
        if (isAscii(reply)) {
            if (reply.startsWith("ch> "))
                return QStringLiteral("v1");
            if (reply.startsWith("\r\nch> "))
                return QStringLiteral("vh");
            if (reply.startsWith('2'))
                return QStringLiteral("v2");
        }
        logger().debug("Retry detection: %d", attempt);
    }
    // Only the last attempt's reply is logged, escaped, and may be empty.
    logger().error("No VNA detected. Hardware responded to CR with: %s", escapedText(reply));
    return {};
}

QString get_info(Interface &port)
{
    Interface::Claim claim(port);
    shell::settle(claim);
    drain_serial(port);
    port.write("info\r");
    // Stays set when the loop gives up without reaching a prompt. Only a prompt clears it.
    claim.setReplyOwed(true);
    const QString command = QStringLiteral("info");
    int retries = 0;
    bool echoed = false;  // lines before the echo belong to an earlier command
    QStringList lines;
    for (;;) {
        const QByteArray raw = port.readLine();
        // Non-ASCII lines are kept in escaped form: they cannot match a model name.
        const QString line = (isAscii(raw) ? QString::fromLatin1(raw) : escapedText(raw)).trimmed();
        if (line.isEmpty()) {
            // Misses count from the start, and they count again from zero once the echo is seen.
            // The 21st miss before the echo, or the fourth after it, ends with an empty text.
            if (++retries > (echoed ? RETRIES : ECHO_RETRIES)) {
                if (!echoed)
                    logger().warning("No answer to \"info\"");
                return {};
            }
            port.pause(WAIT);
            continue;
        }
        if (!echoed) {
            // A slow instrument's reply can start late: its misses until then are not
            // yet misses within the reply.
            if (shell::isEchoOf(line, command)) {
                echoed = true;
                retries = 0;
            }
            continue;
        }
        // A repeated echo of the command is not part of the reply.
        if (line == command)
            continue;
        if (shell::isPrompt(line)) {
            claim.setReplyOwed(false);
            logger().debug("Needed retries: %d", retries);
            return lines.join(QChar('\n'));
        }
        lines << line;
    }
}

std::shared_ptr<VNA> get_VNA(std::shared_ptr<Interface> iface)
{
    logger().info("Finding correct VNA type...");
    QString vnaVersion;
    {
        // This claim ends with the block because get_info takes its own claim, and Claim is not
        // reentrant. Still holding this one there would wait on the same mutex forever.
        const Interface::Claim claim(*iface);
        vnaVersion = detect_version(*iface);
    }
    // The answers "v1", "vh" and the empty text all go on to the info query.
    if (vnaVersion == QStringLiteral("v2")) {
        logger().info("Type: Tavrin-R3");
        return make<Tavrin_R3>(std::move(iface));
    }
    logger().info("Finding firmware variant...");
    const QString info = get_info(*iface);
    // The first matching row wins. Info naming "Tavrin-M_R3" also contains "Tavrin-M" and
    // "Tavrin", so the table order decides.
    for (const Model &model : NAME_TABLE) {
        if (info.contains(QLatin1String(model.tag))) {
            logger().info("Type: %s", model.type);
            return model.make(std::move(iface));
        }
    }
    // An empty info text, from a silent instrument, also ends here.
    logger().warning("Did not recognize Tavrin type from firmware.");
    return make<Tavrin>(std::move(iface));
}

}  // namespace wavelore::Hardware
