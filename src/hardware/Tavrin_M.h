/*
 * Declares the Tavrin-M model, built only through VNA or derived models.
 */
#pragma once

#include "hardware/Tavrin.h"

namespace wavelore {

class Tavrin_M : public Tavrin {
    friend class VNA;

protected:
    explicit Tavrin_M(std::shared_ptr<Interface> iface);
};

}  // namespace wavelore
