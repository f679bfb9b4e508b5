/*
 * Maps typed port text to an interface, preferring a listed one and otherwise building an unopened
 * generic serial interface on the trimmed path.
 */
#include "hardware/TypedPort.h"

namespace wavelore {

std::shared_ptr<Interface> typedInterface(const QString &path)
{
    auto iface = std::make_shared<Interface>(QStringLiteral("serial"), QLatin1String(TYPED_PORT_COMMENT));
    iface->port = path;
    return iface;
}

std::shared_ptr<Interface> portForText(const QString &text,
                                       const std::vector<std::shared_ptr<Interface>> &listed)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return nullptr;
    // Text-form matches are tried over the whole list before port-name matches, so a text-form
    // match wins.
    for (const auto &iface : listed)
        if (iface && iface->toString() == typed)
            return iface;
    for (const auto &iface : listed)
        if (iface && iface->port == typed)
            return iface;
    return typedInterface(typed);
}

}  // namespace wavelore
