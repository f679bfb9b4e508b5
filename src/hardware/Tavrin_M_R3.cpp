/*
 * Sets up the Tavrin-M_R3 model with its screen size and point counts, the first count being the
 * default, and takes its screen capture without converting pixels.
 */
#include "hardware/Tavrin_M_R3.h"

namespace wavelore {

Tavrin_M_R3::Tavrin_M_R3(std::shared_ptr<Interface> iface) : Tavrin(std::move(iface))
{
    name = QStringLiteral("Tavrin-M_R3");
    screenwidth = 800;
    screenheight = 480;
    valid_datapoints = {101, 11, 51, 151, 201};
    sweep_points_max = 201;
    datapoints = valid_datapoints.front();
}

Screenshot Tavrin_M_R3::screenshotFromCapture(const QByteArray &bytes) const
{
    // 800 by 480 pixels need 768000 bytes; fewer gives a null screenshot, and any bytes beyond
    // that are dropped.
    if (bytes.size() < screenBytes())
        return {};
    // The instrument sends host-order 5-6-5 words already.
    return {screenwidth, screenheight, Screenshot::Format::rgb565, bytes.left(screenBytes())};
}

}  // namespace wavelore
