// The port class over a bare pseudo-terminal pair: the test plays the instrument on the
// master side, byte by byte.
#include "SimHarness.h"
#include "core/Errors.h"
#include "hardware/Interface.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace wavelore;

namespace {

class RawPty {
public:
    RawPty()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        ::grantpt(master_);
        ::unlockpt(master_);
        char name[128];
        ::ptsname_r(master_, name, sizeof name);
        path_ = QString::fromLocal8Bit(name);
        termios tio{};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
    }
    ~RawPty() { hangUp(); }
    QString path() const { return path_; }
    void send(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(master_, bytes.constData(), bytes.size()), bytes.size());
    }
    // Everything the host wrote within the given time.
    QByteArray receive(int ms = 100)
    {
        QByteArray out;
        pollfd pfd{master_, POLLIN, 0};
        while (::poll(&pfd, 1, ms) > 0 && (pfd.revents & POLLIN)) {
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        return out;
    }
    void hangUp()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QString path_;
};

struct OpenPort {
    test::Watchdog watchdog{30.0, "serial port test"};
    RawPty pty;
    Serial port;
    OpenPort()
    {
        port.port = pty.path();
        port.open();
    }
};

double secondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(Serial, ReadStopsAtCountOrTimeOutAndKeepsTheRest)
{
    OpenPort p;
    p.pty.send("abcdef");
    EXPECT_EQ(p.port.read(4), "abcd");
    EXPECT_EQ(p.port.read(1), "e");

    // Fewer bytes than asked for: whatever came, once the read time-out has passed.
    p.port.setTimeout(0.2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(p.port.read(10), "f");
    EXPECT_GE(secondsSince(start), 0.19);
    EXPECT_EQ(p.port.read(10), "");
}

TEST(Serial, ReadLineEndsAtLineFeedOrTimeOut)
{
    OpenPort p;
    p.pty.send("first\r\nsecond\nch> ");
    EXPECT_EQ(p.port.readLine(), "first\r\n");
    EXPECT_EQ(p.port.readLine(), "second\n");
    EXPECT_EQ(p.port.readLine(), "ch> ");  // no line feed: the time-out ends it
    EXPECT_EQ(p.port.readLine(), "");
}

TEST(Serial, WritesReachTheDeviceAndDiscardDropsWaitingInput)
{
    OpenPort p;
    p.port.write("version\r");
    EXPECT_EQ(p.pty.receive(), "version\r");

    p.pty.send("stale reply\r\n");
    EXPECT_EQ(p.port.read(5), "stale");  // part of it is now in the port's own buffer
    p.pty.send("more stale\r\n");
    ::usleep(50000);
    p.port.discardInput();
    p.pty.send("fresh\n");
    EXPECT_EQ(p.port.readLine(), "fresh\n");
}

TEST(Serial, OpenAndClosedStateErrors)
{
    test::Watchdog watchdog(30.0);
    Serial port;
    EXPECT_FALSE(port.isOpen());
    EXPECT_THROW(port.open(), IoError);  // no port name yet
    EXPECT_THROW(port.write("x"), IoError);
    EXPECT_THROW(port.read(1), IoError);
    EXPECT_THROW(port.readLine(), IoError);
    EXPECT_EQ(port.nativeHandle(), -1);

    port.port = QStringLiteral("/dev/wavelore-no-such-port");
    try {
        port.open();
        FAIL() << "opened a port that does not exist";
    } catch (const IoError &e) {
        EXPECT_NE(std::string(e.what()).find("/dev/wavelore-no-such-port"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(port.isOpen());

    port.port = QStringLiteral("/dev/null");  // not a terminal
    EXPECT_THROW(port.open(), IoError);
    EXPECT_FALSE(port.isOpen());

    RawPty pty;
    port.port = pty.path();
    port.open();
    EXPECT_TRUE(port.isOpen());
    EXPECT_GE(port.nativeHandle(), 0);
    EXPECT_THROW(port.open(), IoError);  // already open
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_THROW(port.read(1), IoError);
}

TEST(Serial, VanishedDeviceRaisesIoError)
{
    OpenPort p;
    p.pty.send("half a rep");
    EXPECT_EQ(p.port.read(4), "half");
    p.pty.hangUp();
    // What had arrived may or may not survive the hang-up; the read must end in an
    // I/O error either way, never hang or pretend the line is quiet.
    EXPECT_THROW(
        {
            for (int i = 0; i < 10; ++i)
                p.port.readLine();
        },
        IoError);
    EXPECT_THROW(p.port.write("version\r"), IoError);
}

TEST(Interface, KindCommentAndTextForm)
{
    Interface iface("serial", "Tavrin");
    EXPECT_EQ(iface.toString(), "None (Tavrin)");
    iface.port = QStringLiteral("/dev/ttyACM0");
    EXPECT_EQ(iface.toString(), "/dev/ttyACM0 (Tavrin)");
    EXPECT_FALSE(iface.isOpen());
    EXPECT_DOUBLE_EQ(iface.timeout(), 0.05);
    EXPECT_EQ(iface.baudrate, 115200);
    for (const char *kind : {"serial", "usb", "bt", "network"})
        EXPECT_NO_THROW(Interface(kind, "x"));
    EXPECT_THROW(Interface("wifi", "x"), std::invalid_argument);
}

TEST(Interface, KnownUsbIdsBecomeInterfacesInEnumerationOrderOnEverySystem)
{
    const std::vector<PortInfo> ports{
        {"COM7", 0x16C0, 0x0483, {}},
        {"COM1", std::nullopt, std::nullopt, {}},
        {"COM3", 0x0483, 0x5740, {}},
        {"COM4", 0x0483, 0x5741, {}},  // right vendor, other product
        {"COM5", 0x04B4, 0x0008, {}},
        // The demonstration port: no USB ids, only the hardware-id text.
        {"COM9", std::nullopt, std::nullopt, "PORTS\\VID_04B4&PID_0008\\DEMO"},
        // Nearly that text: never taken for it.
        {"COM10", std::nullopt, std::nullopt, "PORTS\\VID_04B4&PID_0008\\DEMO2"},
        // Ids of its own win over the text.
        {"COM11", 0x0483, 0x5741, "PORTS\\VID_04B4&PID_0008\\DEMO"},
    };
    const std::vector<std::string> everywhere{"COM7 (Ombra)", "COM3 (Tavrin)", "COM5 (Lumo-3)"};
    const struct {
        Platform platform;
        std::vector<std::string> listed;
    } cases[] = {
        {Platform::Windows, {"COM7 (Ombra)", "COM3 (Tavrin)", "COM5 (Lumo-3)", "COM9 (Lumo-3)"}},
        {Platform::Other, everywhere},
    };
    for (const auto &c : cases) {
        test::LogCapture capture;
        std::vector<std::string> listed;
        for (const auto &iface : interfacesFromPorts(ports, c.platform)) {
            EXPECT_EQ(iface->type, "serial");
            EXPECT_FALSE(iface->isOpen());
            EXPECT_EQ(iface->platform, c.platform);
            listed.push_back(iface->toString().toStdString());
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_TRUE(capture.contains(log::Level::Debug, "Found Ombra USB:(16c0:0483) on port COM7"));
        EXPECT_TRUE(capture.contains(log::Level::Debug, "Found Tavrin USB:(0483:5740) on port COM3"));
        EXPECT_EQ(capture.contains(log::Level::Debug, "Found Lumo-3 USB:(04b4:0008) on port COM9"),
                  c.platform == Platform::Windows);
    }
    // Without a platform named, the listing follows the system it runs on.
    EXPECT_EQ(interfacesFromPorts(ports).size(), hostPlatform() == Platform::Windows ? 4u : 3u);
}

namespace {

// Answers any write with a given number of bytes, all at once.
class Flood : public sim::Instrument {
public:
    explicit Flood(qsizetype bytes) : bytes_(bytes) {}
    void receive(QByteArrayView, sim::ReplyQueue &out) override { out.send(QByteArray(bytes_, 'x')); }

private:
    qsizetype bytes_;
};

}  // namespace

TEST(DrainSerial, EmptiesAQuietPortAndKeepsTheTimeOut)
{
    test::LinkedInstrument sim(std::make_unique<Flood>(1000));
    sim.iface->setTimeout(0.3);
    sim.iface->write("go");
    test::LogCapture capture(log::Level::Warning);
    drain_serial(*sim.iface);
    EXPECT_TRUE(capture.records().empty());
    EXPECT_DOUBLE_EQ(sim.iface->timeout(), 0.3);
    sim.iface->setTimeout(0.05);
    EXPECT_EQ(sim.iface->read(1), "");
}

TEST(DrainSerial, GivesUpOnAPortThatKeepsSendingWithAWarning)
{
    // 512 reads of 128 bytes take 64 KiB; a few bytes more are left waiting.
    test::LinkedInstrument sim(std::make_unique<Flood>(512 * 128 + 10));
    sim.iface->setTimeout(0.3);
    sim.iface->write("go");
    test::LogCapture capture;
    drain_serial(*sim.iface);
    EXPECT_TRUE(capture.contains(log::Level::Warning, "unable to drain all data"));
    EXPECT_DOUBLE_EQ(sim.iface->timeout(), 0.3);
    EXPECT_EQ(sim.iface->read(100).size(), 10);

    // Exactly 64 KiB: the 512th read empties the port, but it cannot know that.
    test::LinkedInstrument exact(std::make_unique<Flood>(512 * 128));
    exact.iface->write("go");
    test::LogCapture capture2;
    drain_serial(*exact.iface);
    EXPECT_TRUE(capture2.contains(log::Level::Warning, "unable to drain all data"));
    EXPECT_EQ(exact.iface->read(1), "");
}
