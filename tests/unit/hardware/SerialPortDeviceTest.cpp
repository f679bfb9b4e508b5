// The port code on a terminal it did not make: whatever it set for its own use is undone
// when it lets go, so naming the user's own terminal (--port /dev/tty) leaves it usable.
#include "hardware/SerialPortDevice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace wavelore;

TEST(SerialPortDevice, ATerminalsSettingsAreRestoredWhenItIsClosed)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString path = QString::fromLocal8Bit(::ptsname(master));
    // The user's side, as a shell leaves it: line editing, echo, output processing, slow.
    const int user = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(user, 0);
    termios cooked{};
    ASSERT_EQ(::tcgetattr(user, &cooked), 0);
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_oflag |= OPOST;
    cooked.c_iflag |= ICRNL | IXON;
    ::cfsetispeed(&cooked, B9600);
    ::cfsetospeed(&cooked, B9600);
    ASSERT_EQ(::tcsetattr(user, TCSANOW, &cooked), 0);

    termios before{};
    ASSERT_EQ(::tcgetattr(user, &before), 0);
    {
        SerialPortDevice device(path, 115200);
        device.setRawMode();
        termios raw{};
        ASSERT_EQ(::tcgetattr(user, &raw), 0);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);  // in use, raw
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(user, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(::cfgetospeed(&after), B9600);
    ::close(user);
    ::close(master);
}
