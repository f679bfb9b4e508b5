// A serial device path typed into the port list, against wavelore-sim on a real
// pseudo-terminal: it is opened and identified whether or not Enter was pressed, the list
// never connects another instrument behind the user's back, and a path that is no serial
// device tells why.
#include "hardware/TypedPort.h"
#include "SimProgram.h"
#include "WindowRig.h"
#include "hardware/VNA.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {

// A listed instrument that must stay untouched: it records every byte sent to it.
struct Decoy {
    Decoy() : server(sim::makeInstrument(sim::Config{}))
    {
        server.start();
        port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Tavrin"));
        port->port = server.path();
    }
    sim::PtyServer server;
    std::shared_ptr<Interface> port;
};

}  // namespace

TEST(TypedPort, ATypedPathIsIdentifiedAndSweptWithOrWithoutEnterNeverTheListedInstrument)
{
    const struct {
        const char *model;
        bool enter;
        int points;
    } cases[] = {{"Tavrin-K9", false, 101},
                 {"Tavrin-K9", true, 101},
                 {"Tavrin-R3", false, 101},
                 {"Tavrin-R3", true, 101}};
    for (const auto &c : cases) {
        const std::string what = std::string(c.model) + (c.enter ? " with Enter" : " without Enter");
        test::SimProgram instrument({"--model", c.model});
        Decoy decoy;
        test::WindowRig rig({decoy.port});
        Wavelore &w = *rig.window;
        ASSERT_EQ(w.serialPortInput()->currentText(), decoy.port->toString()) << what;

        rig.typePort(instrument.path(), c.enter);
        w.serialToggleButton()->click();
        ASSERT_TRUE(w.session().vnaConnected()) << what << ": " << rig.boxes.join('\n').toStdString();
        EXPECT_EQ(w.vna()->name, c.model) << what;
        EXPECT_EQ(w.session().interface()->port, instrument.path()) << what;
        // The box names what is connected, as an entry of the list.
        const QString shown = instrument.path() + " (" + TYPED_PORT_COMMENT + ")";
        EXPECT_EQ(w.serialPortInput()->currentText(), shown) << what;
        EXPECT_EQ(w.serialPortInput()->currentData().value<std::shared_ptr<Interface>>(),
                  w.session().interface())
            << what;
        EXPECT_EQ(w.serialToggleButton()->text(), "Disconnect");
        ASSERT_TRUE(rig.sweepDone()) << what;
        EXPECT_EQ(w.currentData().first->size(), std::size_t(c.points)) << what;
        EXPECT_EQ(w.currentData().second->size(), std::size_t(c.points)) << what;
        EXPECT_TRUE(rig.boxes.isEmpty()) << what << ": " << rig.boxes.join('\n').toStdString();
        EXPECT_TRUE(decoy.server.received().isEmpty()) << what;

        // A rescan rebuilds the list and still shows the port in use.
        w.rescanSerialPort();
        EXPECT_EQ(w.serialPortInput()->currentText(), shown) << what;
        // Connecting again from the list's entry opens the same path.
        w.serialToggleButton()->click();
        EXPECT_FALSE(w.session().vnaConnected());
        w.serialToggleButton()->click();
        ASSERT_TRUE(w.session().vnaConnected()) << what;
        EXPECT_EQ(w.session().interface()->port, instrument.path());
        ASSERT_TRUE(rig.sweepDone()) << what;
        w.disconnect_device();
        EXPECT_TRUE(decoy.server.received().isEmpty()) << what;
    }
}

TEST(TypedPort, APathThatIsNoSerialDeviceOrCannotBeOpenedGivesTheBoxWithTheReason)
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("notes.txt");
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an instrument\n");
    }
    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {QStringLiteral("/dev/wavelore-no-such-port"), "No such file or directory"},
        {plainFile, "is not a serial device"},
        {dir.path(), "Is a directory"},
        {QStringLiteral("/dev/null"), "is not a serial device"},
    };
    for (const auto &c : cases) {
        Decoy decoy;
        test::WindowRig rig({decoy.port});
        Wavelore &w = *rig.window;
        rig.typePort(c.path, false);
        w.serialToggleButton()->click();
        EXPECT_FALSE(w.session().vnaConnected()) << c.path.toStdString();
        ASSERT_EQ(rig.boxes.size(), 1) << c.path.toStdString();
        const QString expected = "Error | Unable to open " + c.path + " (" + TYPED_PORT_COMMENT + "):\n";
        EXPECT_TRUE(rig.boxes[0].startsWith(expected)) << rig.boxes[0].toStdString();
        EXPECT_TRUE(rig.boxes[0].contains(c.reason)) << rig.boxes[0].toStdString();
        // Nothing else was connected, and the box still shows what the user typed.
        EXPECT_EQ(w.serialToggleButton()->text(), "Connect to device");
        EXPECT_EQ(w.serialPortInput()->currentText(), c.path);
        EXPECT_TRUE(decoy.server.received().isEmpty()) << c.path.toStdString();
    }
}

TEST(TypedPort, TypingTheNameOfAListedPortChoosesThatEntry)
{
    test::SimProgram instrument({"--model", "Tavrin-M"});
    auto listed = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Tavrin"));
    listed->port = instrument.path();
    Decoy decoy;
    test::WindowRig rig({decoy.port, listed});
    Wavelore &w = *rig.window;
    ASSERT_EQ(w.serialPortInput()->currentText(), decoy.port->toString());  // the first found is selected
    rig.typePort(" " + instrument.path() + " ", false);
    w.connect_device();
    ASSERT_TRUE(w.session().vnaConnected()) << rig.boxes.join('\n').toStdString();
    EXPECT_EQ(w.session().interface(), listed);
    EXPECT_EQ(w.serialPortInput()->currentText(), listed->toString());
    ASSERT_TRUE(rig.sweepDone());
    EXPECT_TRUE(decoy.server.received().isEmpty());
}
