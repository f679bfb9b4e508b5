/*
 * Declares the Tavrin-K model, built only through VNA or derived models.
 */
#pragma once

#include "hardware/Tavrin.h"

namespace wavelore {

class Tavrin_K : public Tavrin {
    friend class VNA;

protected:
    explicit Tavrin_K(std::shared_ptr<Interface> iface);
};

}  // namespace wavelore
