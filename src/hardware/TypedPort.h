#pragma once
// The port that a text typed into the port list names. A typed path need not belong to a
// known instrument (a USB adapter with other ids, a Bluetooth serial link, a network
// bridge's pseudo-terminal): it is opened as a generic serial link and identified as usual.

#include "hardware/Interface.h"

#include <QString>

#include <memory>
#include <vector>

namespace wavelore {

// The comment of an interface on a typed path, whose instrument is not known before it is identified.
inline constexpr auto TYPED_PORT_COMMENT = "Serial device";

// A new, not yet opened generic serial interface on the path.
std::shared_ptr<Interface> typedInterface(const QString &path);

// The listed interface whose text form or port name the text is (blanks around it ignored),
// else a new typed interface on the text; null for a blank text.
std::shared_ptr<Interface> portForText(const QString &text,
                                       const std::vector<std::shared_ptr<Interface>> &listed);

}  // namespace wavelore
