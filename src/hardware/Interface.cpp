#include "hardware/Interface.h"

#include "core/Logging.h"

#include <QSerialPortInfo>

#include <stdexcept>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Hardware.Hardware");
}
}  // namespace

Interface::Interface(const QString &type, const QString &comment) : type(type), comment(comment)
{
    static const QStringList kinds{"serial", "usb", "bt", "network"};
    if (!kinds.contains(type))
        throw std::invalid_argument("unknown interface type: " + type.toStdString());
}

void Interface::closeExclusively()
{
    const Claim claim(*this);
    close();
}

QString Interface::toString() const
{
    return QStringLiteral("%1 (%2)").arg(port ? *port : QStringLiteral("None"), comment);
}

std::vector<std::shared_ptr<Interface>> interfacesFromPorts(const std::vector<PortInfo> &ports,
                                                            Platform platform)
{
    std::vector<std::shared_ptr<Interface>> interfaces;
    for (PortInfo info : ports) {
        // A demonstration driver for Windows registers its port without USB ids.
        if (platform == Platform::Windows && !info.vid &&
            info.hwid == QStringLiteral("PORTS\\VID_04B4&PID_0008\\DEMO")) {
            info.vid = 0x04B4;
            info.pid = 0x0008;
        }
        for (const UsbDeviceType &t : USBDEVICETYPES) {
            if (info.vid != t.vid || info.pid != t.pid)
                continue;
            logger().debug("Found %s USB:(%04x:%04x) on port %s", t.name, unsigned(t.vid), unsigned(t.pid),
                           info.device);
            auto iface = std::make_shared<Interface>(QStringLiteral("serial"), QString::fromLatin1(t.name));
            iface->port = info.device;
            iface->platform = platform;
            interfaces.push_back(std::move(iface));
        }
    }
    return interfaces;
}

std::vector<std::shared_ptr<Interface>> get_interfaces()
{
    std::vector<PortInfo> ports;
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts()) {
        PortInfo info;
        // What a user of the system calls the port: "COM3" on Windows, a device path elsewhere.
        info.device = hostPlatform() == Platform::Windows ? p.portName() : p.systemLocation();
        if (p.hasVendorIdentifier())
            info.vid = p.vendorIdentifier();
        if (p.hasProductIdentifier())
            info.pid = p.productIdentifier();
        // Qt does not expose the hardware-id text; on Windows it reads the VID_/PID_
        // parts of the device instance id itself, which covers the demonstration port.
        ports.push_back(std::move(info));
    }
    return interfacesFromPorts(ports);
}

}  // namespace wavelore
