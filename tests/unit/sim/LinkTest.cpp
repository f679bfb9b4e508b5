// The in-process link in real time, as --simulate serves it where no pseudo-terminal can
// be made: replies come when they are due on the wall clock, a read waits for them or
// for its time-out, and pulling the cable ends a read that waits.
#include "core/Errors.h"
#include "sim/InProcessLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace wavelore;

namespace {

// Answers every write with one line, `delay` seconds later.
class Late : public sim::Instrument {
public:
    explicit Late(double delay) : delay_(delay) {}
    void receive(QByteArrayView, sim::ReplyQueue &out) override { out.send("late\n", delay_); }

private:
    double delay_;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(InProcessLinkInRealTime, AReplyComesWhenDueAndAShortReadGivesUpAfterItsTimeOut)
{
    sim::InProcessLink link(std::make_unique<Late>(0.2), sim::InProcessLink::Time::Real);
    const auto connection = link.connect(QStringLiteral("in-process"));
    connection->write("go");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connection->readSome(100, 0.05), "");  // not due yet
    EXPECT_GE(secondsSince(start), 0.05);
    EXPECT_EQ(link.emptyReads(), 1);

    EXPECT_EQ(connection->readSome(100, 5.0), "late\n");
    EXPECT_GE(secondsSince(start), 0.2);
    EXPECT_LT(secondsSince(start), 4.0) << "the read waited for its time-out, not for the reply";
    // The link's clock is the wall clock: a pause does not move it.
    const double before = link.now();
    link.advance(100.0);
    EXPECT_LT(link.now() - before, 1.0);
}

TEST(InProcessLinkInRealTime, PullingTheCableEndsAWaitingRead)
{
    sim::InProcessLink link(std::make_unique<Late>(60.0), sim::InProcessLink::Time::Real);
    const auto connection = link.connect(QStringLiteral("in-process"));
    connection->write("go");
    std::thread puller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        link.unplug();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(connection->readSome(100, 30.0), IoError);
    EXPECT_LT(secondsSince(start), 20.0);
    puller.join();
    EXPECT_THROW(link.connect(QStringLiteral("in-process")), IoError);
}
