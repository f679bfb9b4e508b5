#pragma once
// Its firmware always knows "scan", so the method does not fall back to "sweep".

#include "hardware/Tavrin_K.h"

namespace wavelore {

class Tavrin_K9 : public Tavrin_K {
    friend class VNA;

protected:
    explicit Tavrin_K9(std::shared_ptr<Interface> iface);
    void initialize() override;
};

}  // namespace wavelore
