// A port records while the program's recording is on: every open, write, read, discard
// and close in the order the port saw them, and the close reaches the file at once.
#include "SimHarness.h"
#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/SerialRecording.h"
#include "hardware/RecordingDevice.h"
#include "support/SimulatedPort.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wavelore;
using namespace wavelore::test;
using recording::Event;
using recording::Kind;

namespace {
struct RecordingOn {
    explicit RecordingOn(std::shared_ptr<recording::Writer> writer) { setSerialRecording(std::move(writer)); }
    ~RecordingOn() { setSerialRecording(nullptr); }
};
}  // namespace

TEST(RecordingDevice, APortRecordsItsWholeLifeWhileTheProgramRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r");
    sim::InProcessLink link(std::make_unique<ScriptedShell>(std::move(ScriptedShell().lines("info", {"Model: x"}))));
    auto writer = std::make_shared<recording::Writer>(path, [&link] { return link.now(); });
    Interface port(QStringLiteral("serial"), QStringLiteral("test"));
    port.port = QStringLiteral("/dev/ttyTEST");
    port.setOpener(simulatedOpener(link));
    {
        RecordingOn on(writer);
        port.open();
    }
    // A port opened while the recording is on keeps recording until it closes.
    port.write("info\r");
    link.advance(0.002);
    QByteArray reply = port.readLine();
    reply += port.readLine();
    reply += port.read(4);
    port.discardInput();
    port.discardOutput();
    port.close();
    // The close wrote the file without waiting for the writer's end.
    const std::vector<Event> events = recording::parse(readWholeFile(path));
    ASSERT_EQ(events.size(), 7u);
    const Kind kinds[] = {Kind::version,      Kind::open,          Kind::written, Kind::read,
                          Kind::discardInput, Kind::discardOutput, Kind::close};
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[1].data, "/dev/ttyTEST");
    EXPECT_EQ(events[2].data, "info\r");
    EXPECT_EQ(events[3].data, reply);
    EXPECT_EQ(reply, "info\r\nModel: x\r\nch> ");
    EXPECT_EQ(events[3].micros - events[2].micros, 2000);

    // Without a recording, a port opens as it is.
    port.open();
    port.write("info\r");
    port.close();
    EXPECT_EQ(recording::parse(readWholeFile(path)).size(), 7u);
}
