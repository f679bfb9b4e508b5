#pragma once
// Its capture is already in the host's 16-bit 5-6-5 layout and is shown as it comes.

#include "hardware/Tavrin.h"

namespace wavelore {

class Tavrin_M_R3 : public Tavrin {
    friend class VNA;

protected:
    explicit Tavrin_M_R3(std::shared_ptr<Interface> iface);
    Screenshot screenshotFromCapture(const QByteArray &bytes) const override;
};

}  // namespace wavelore
