#include "hardware/Tavrin_K9.h"

namespace wavelore {

Tavrin_K9::Tavrin_K9(std::shared_ptr<Interface> iface) : Tavrin_K(std::move(iface))
{
    name = QStringLiteral("Tavrin-K9");
    screenwidth = 480;
    screenheight = 320;
    valid_datapoints = {101, 11, 51, 201};
    // 201 is a preset, but a custom count stays within 101.
    sweep_points_max = 101;
    datapoints = valid_datapoints.front();
}

void Tavrin_K9::initialize()
{
    Tavrin_K::initialize();
    sweep_method =
        features.count(QStringLiteral("Scan mask command")) ? SweepMethod::scan_mask : SweepMethod::scan;
}

}  // namespace wavelore
