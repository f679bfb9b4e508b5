#include "hardware/Tavrin_M_R3.h"

#include <cstring>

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

QImage Tavrin_M_R3::imageFromCapture(const QByteArray &bytes) const
{
    if (bytes.size() < screenBytes())
        return {};
    QImage image(screenwidth, screenheight, QImage::Format_RGB16);
    const qsizetype rowBytes = qsizetype(screenwidth) * 2;
    for (int y = 0; y < screenheight; ++y)
        std::memcpy(image.scanLine(y), bytes.constData() + y * rowBytes, size_t(rowBytes));
    return image;
}

}  // namespace wavelore
