/*
 * A VNA driver named Ombra. It adds a customizable-data-points feature and resets a sweep with
 * sweepAndResume.
 */
#include "hardware/Ombra.h"

namespace wavelore {

Ombra::Ombra(std::shared_ptr<Interface> iface) : VNA(std::move(iface))
{
    name = QStringLiteral("Ombra");
}

void Ombra::initialize()
{
    VNA::initialize();
    features.insert(QStringLiteral("Customizable data points"));
}

void Ombra::resetSweep(std::int64_t start, std::int64_t stop)
{
    sweepAndResume(start, stop);
}

}  // namespace wavelore
