/*
 * Constructs the Tavrin-M model: the Tavrin base with an 800 by 480 screen.
 */
#include "hardware/Tavrin_M.h"

namespace wavelore {

Tavrin_M::Tavrin_M(std::shared_ptr<Interface> iface) : Tavrin(std::move(iface))
{
    name = QStringLiteral("Tavrin-M");
    screenwidth = 800;
    screenheight = 480;
}

}  // namespace wavelore
