/*
 * Constructs the Tavrin-K model; all other settings come from Tavrin.
 */
#include "hardware/Tavrin_K.h"

namespace wavelore {

Tavrin_K::Tavrin_K(std::shared_ptr<Interface> iface) : Tavrin(std::move(iface))
{
    name = QStringLiteral("Tavrin-K");
}

}  // namespace wavelore
