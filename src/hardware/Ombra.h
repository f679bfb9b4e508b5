#pragma once
// A separate text-shell instrument: always "sweep", no screen.

#include "hardware/VNA.h"

namespace wavelore {

class Ombra : public VNA {
    friend class VNA;

public:
    void resetSweep(std::int64_t start, std::int64_t stop) override;

protected:
    explicit Ombra(std::shared_ptr<Interface> iface);
    void initialize() override;
};

}  // namespace wavelore
