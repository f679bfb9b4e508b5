#pragma once
// An instrument that plays back a recorded conversation: it takes the program's writes,
// checks them against what the recording says was written, and answers with the bytes
// that were read, after the recorded delays. Strictly, every written byte must be the
// recorded one, in order; the first that differs ends the replay with the recording's
// line named, and the instrument hangs up, so the program is not left waiting. Loosely,
// a command matches the next recorded command of the same kind (a text command by its
// first word, a binary request by its first two bytes) wherever it is in the recording,
// and the answer comes at once: for recordings swept over another range.

#include "core/SerialRecording.h"
#include "sim/Instrument.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace wavelore::sim {

// How a replay goes, readable from any thread while it is served.
class ReplayProgress {
public:
    // The first difference from the recording, with its line; none while all matched.
    std::optional<QString> failure() const;
    // Every recorded write was matched and every recorded reply sent (strict replay only).
    bool finished() const;
    // The link time at which the last reply queued so far is due.
    double lastDue() const;

private:
    friend class ReplayInstrument;
    mutable std::mutex mutex_;
    std::optional<QString> failure_;
    bool finished_ = false;
    double lastDue_ = 0;
};

class ReplayInstrument : public Instrument {
public:
    enum class Mode { strict, loose };

    // ValueError when the recording holds nothing the program wrote.
    ReplayInstrument(std::vector<recording::Event> events, Mode mode);

    void receive(QByteArrayView bytes, ReplyQueue &out) override;

    std::shared_ptr<const ReplayProgress> progress() const { return progress_; }

private:
    void receiveStrict(QByteArrayView bytes, ReplyQueue &out);
    void receiveLoose(ReplyQueue &out);
    // Queues the replies from event `next_` up to the next recorded write.
    void sendReplies(ReplyQueue &out, bool timed);
    // Loosely: the replies to a recorded text command, at once, echoing the program's command.
    void sendEchoed(ReplyQueue &out, const QByteArray &recorded, const QByteArray &command);
    void fail(const QString &message, ReplyQueue &out);
    std::optional<std::size_t> looseMatch(qsizetype &consumed) const;
    int lastLine() const;

    std::vector<recording::Event> events_;
    Mode mode_;
    std::size_t next_ = 0;        // the event the program's next bytes meet
    qsizetype matched_ = 0;       // bytes of events_[next_] already written (strict)
    QByteArray pending_;          // bytes not yet taken as a command (loose)
    QByteArray written_;          // the program's current write so far, for the message (strict)
    std::int64_t previousMicros_ = 0;
    bool failed_ = false;
    std::shared_ptr<ReplayProgress> progress_ = std::make_shared<ReplayProgress>();
};

// Replaces the instrument's serial numbers (the reply to "SN", anywhere it appears) and the
// user's home folder (and anything that looks like one) in the events. Returns how many
// places were changed.
int anonymise(std::vector<recording::Event> &events, const QString &home);

}  // namespace wavelore::sim
