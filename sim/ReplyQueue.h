#pragma once
// What a simulated instrument says and when: byte chunks due at link times (seconds),
// and possibly the moment it drops off the bus. Front ends deliver chunks once due.

#include <QByteArray>

#include <deque>
#include <optional>

namespace wavelore::sim {

class ReplyQueue {
public:
    // The link time the instrument sees while it reacts; set by the front end.
    double now() const { return now_; }
    void setNow(double now) { now_ = now; }

    // Queues bytes `after` seconds past the later of now and the previous chunk, so
    // chunks always leave in the order they were sent.
    void send(QByteArray bytes, double after = 0);
    // The instrument vanishes after everything queued so far has left.
    void hangUp(double after = 0);

    // Front-end side.
    std::optional<double> nextDue() const;
    // Bytes due by now, at most max of them.
    QByteArray takeDue(qsizetype max);
    // True once the hang-up is due and every byte before it has been taken.
    bool hungUp() const;
    // Drops the bytes that are due (arrived at the host but not read).
    void discardDue();

private:
    struct Chunk {
        double due;
        QByteArray bytes;
        bool hangUp = false;
    };
    double dueAfter(double after) const;

    double now_ = 0;
    std::deque<Chunk> chunks_;
};

}  // namespace wavelore::sim
