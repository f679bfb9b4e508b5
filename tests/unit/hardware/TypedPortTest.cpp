// The port a text typed into the port list names: a listed one by its entry text or its
// device name, else a generic serial link on the typed path.
#include "hardware/TypedPort.h"

#include <gtest/gtest.h>

using namespace wavelore;

TEST(TypedPort, ATextNamesAListedPortByEntryOrDeviceElseANewGenericSerialLink)
{
    auto acm = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Tavrin"));
    acm->port = QStringLiteral("/dev/ttyACM0");
    auto usb = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Ombra"));
    usb->port = QStringLiteral("/dev/ttyUSB1");
    const std::vector<std::shared_ptr<Interface>> listed{acm, usb};

    EXPECT_EQ(portForText(QStringLiteral("/dev/ttyACM0 (Tavrin)"), listed), acm);
    EXPECT_EQ(portForText(QStringLiteral("/dev/ttyUSB1"), listed), usb);
    EXPECT_EQ(portForText(QStringLiteral("  /dev/ttyUSB1 \t"), listed), usb);
    EXPECT_EQ(portForText(QString(), listed), nullptr);
    EXPECT_EQ(portForText(QStringLiteral("   "), listed), nullptr);

    // A path of its own, even one that only starts like a listed port.
    for (const QString &typed : {QStringLiteral("/dev/rfcomm0"), QStringLiteral("/dev/ttyACM"),
                                 QStringLiteral("/dev/ttyACM0 (Ombra)")}) {
        const auto port = portForText(typed, listed);
        ASSERT_TRUE(port) << typed.toStdString();
        EXPECT_NE(port, acm);
        EXPECT_NE(port, usb);
        EXPECT_EQ(port->port, typed);
        EXPECT_EQ(port->type, "serial");
        EXPECT_EQ(port->toString(), typed + " (Serial device)");
        EXPECT_FALSE(port->isOpen());
    }
}
