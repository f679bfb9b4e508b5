#include "sim/ReplayInstrument.h"

#include "core/Errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace wavelore::sim {

using recording::Event;
using recording::Kind;

namespace {

// A write of no bytes (a hand-edited recording may hold one) asks nothing of the program.
bool isWrite(const Event &event)
{
    return event.kind == Kind::written && !event.data.isEmpty();
}

// The longest piece of the program's bytes a message quotes.
constexpr qsizetype QUOTED_BYTES = 80;
// A text command without its line end by then is not one.
constexpr qsizetype LONGEST_TEXT_COMMAND = 4096;

QString quoted(QByteArrayView bytes)
{
    const bool cut = bytes.size() > QUOTED_BYTES;
    return QLatin1Char('"') + QString::fromLatin1(recording::escape(bytes.first(std::min(bytes.size(), QUOTED_BYTES)))) +
           QLatin1Char('"') + (cut ? QStringLiteral("...") : QString());
}

bool isText(QByteArrayView bytes)
{
    return !bytes.isEmpty() && ((bytes[0] >= 'a' && bytes[0] <= 'z') || (bytes[0] >= 'A' && bytes[0] <= 'Z'));
}

// The first word of a text command: up to a blank or the line end.
QByteArrayView firstWord(QByteArrayView command)
{
    qsizetype end = 0;
    while (end < command.size() && command[end] != ' ' && command[end] != '\r' && command[end] != '\n')
        ++end;
    return command.first(end);
}

}  // namespace

std::optional<QString> ReplayProgress::failure() const
{
    const std::scoped_lock lock(mutex_);
    return failure_;
}

bool ReplayProgress::finished() const
{
    const std::scoped_lock lock(mutex_);
    return finished_;
}

double ReplayProgress::lastDue() const
{
    const std::scoped_lock lock(mutex_);
    return lastDue_;
}

ReplayInstrument::ReplayInstrument(std::vector<Event> events, Mode mode) : events_(std::move(events)), mode_(mode)
{
    if (std::none_of(events_.begin(), events_.end(), isWrite))
        throw ValueError("the recording holds nothing written to the instrument");
}

int ReplayInstrument::lastLine() const
{
    return events_.empty() ? 0 : events_.back().line;
}

void ReplayInstrument::receive(QByteArrayView bytes, ReplyQueue &out)
{
    if (failed_)
        return;
    // Replies recorded before the program's first write go out as soon as it talks.
    if (next_ == 0 && matched_ == 0 && pending_.isEmpty())
        sendReplies(out, mode_ == Mode::strict);
    if (mode_ == Mode::strict) {
        receiveStrict(bytes, out);
    } else {
        pending_ += bytes;
        receiveLoose(out);
    }
}

void ReplayInstrument::receiveStrict(QByteArrayView bytes, ReplyQueue &out)
{
    for (qsizetype i = 0; i < bytes.size() && !failed_; ++i) {
        if (next_ >= events_.size()) {
            fail(QStringLiteral("the program wrote %1 after the end of the recording (its last line is %2)")
                     .arg(quoted(written_ + bytes.sliced(i).toByteArray()))
                     .arg(lastLine()),
                 out);
            return;
        }
        const Event &expected = events_[next_];
        if (bytes[i] != expected.data[matched_]) {
            fail(QStringLiteral("line %1: the program wrote %2 where the recording has %3")
                     .arg(expected.line)
                     .arg(quoted(written_ + bytes.sliced(i).toByteArray()), quoted(expected.data)),
                 out);
            return;
        }
        written_ += bytes[i];
        if (++matched_ < expected.data.size())
            continue;
        previousMicros_ = expected.micros;
        ++next_;
        matched_ = 0;
        written_.clear();
        sendReplies(out, true);
    }
}

void ReplayInstrument::sendReplies(ReplyQueue &out, bool timed)
{
    double lastDue = progress_->lastDue();
    for (; next_ < events_.size() && !isWrite(events_[next_]); ++next_) {
        const Event &event = events_[next_];
        if (event.kind != Kind::read)
            continue;  // the program's own doings, which a port cannot see
        const double after = timed ? double(event.micros - previousMicros_) / 1e6 : 0.0;
        previousMicros_ = event.micros;
        out.send(event.data, after);
        lastDue = std::max(lastDue, out.now()) + after;
    }
    const std::scoped_lock lock(progress_->mutex_);
    progress_->lastDue_ = lastDue;
    progress_->finished_ = mode_ == Mode::strict && next_ >= events_.size();
}

void ReplayInstrument::sendEchoed(ReplyQueue &out, const QByteArray &recorded, const QByteArray &command)
{
    // A text shell echoes the command; the program looks for its own, not the recorded one.
    QByteArray reply;
    for (; next_ < events_.size() && !isWrite(events_[next_]); ++next_)
        if (events_[next_].kind == Kind::read)
            reply += events_[next_].data;
    const QByteArray echo = recorded.trimmed();
    if (const qsizetype at = reply.indexOf(echo); at >= 0 && !echo.isEmpty())
        reply.replace(at, echo.size(), command.trimmed());
    out.send(reply);
}

void ReplayInstrument::receiveLoose(ReplyQueue &out)
{
    while (!pending_.isEmpty() && !failed_) {
        qsizetype consumed = 0;
        const std::optional<std::size_t> match = looseMatch(consumed);
        if (consumed == 0)
            return;  // the command is not whole yet
        if (!match) {
            const int line = next_ < events_.size() ? events_[next_].line : lastLine();
            fail(QStringLiteral("line %1: the program wrote %2, and no command like it is in the recording")
                     .arg(line)
                     .arg(quoted(pending_.first(consumed))),
                 out);
            return;
        }
        const QByteArray command = pending_.first(consumed);
        pending_.remove(0, consumed);
        next_ = *match + 1;
        if (isText(command))
            sendEchoed(out, events_[*match].data, command);
        else
            sendReplies(out, false);
    }
}

// The recorded write that the command at the head of pending_ stands for, searched from
// the current place round to it again; `consumed` is how many bytes the command takes,
// 0 when it has not arrived whole.
std::optional<std::size_t> ReplayInstrument::looseMatch(qsizetype &consumed) const
{
    consumed = 0;
    const bool text = isText(pending_);
    QByteArrayView key;
    if (text) {
        qsizetype end = pending_.indexOf('\r');
        const qsizetype feed = pending_.indexOf('\n');
        if (end < 0 || (feed >= 0 && feed < end))
            end = feed;
        if (end < 0 && pending_.size() < LONGEST_TEXT_COMMAND)
            return std::nullopt;
        consumed = end < 0 ? pending_.size() : end + 1;
        key = firstWord(pending_);
    } else {
        key = QByteArrayView(pending_).first(std::min<qsizetype>(2, pending_.size()));
    }
    const std::size_t count = events_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = (next_ + k) % count;
        const Event &event = events_[index];
        if (!isWrite(event) || isText(event.data) != text)
            continue;
        if (text) {
            if (firstWord(event.data) == key)
                return index;
            continue;
        }
        if (!event.data.startsWith(key) || event.data.size() < key.size())
            continue;
        if (pending_.size() < event.data.size())
            return std::nullopt;  // consumed stays 0: wait for the rest
        consumed = event.data.size();
        return index;
    }
    if (!text)
        consumed = pending_.size();
    return std::nullopt;
}

void ReplayInstrument::fail(const QString &message, ReplyQueue &out)
{
    failed_ = true;
    {
        const std::scoped_lock lock(progress_->mutex_);
        progress_->failure_ = message;
    }
    out.hangUp();
}

namespace {

// Every read byte in order, with where each one lives, so a serial number split over two
// reads is found as well.
struct ReadStream {
    QByteArray bytes;
    std::vector<std::pair<std::size_t, qsizetype>> places;  // event, offset
};

ReadStream readStream(const std::vector<Event> &events)
{
    ReadStream stream;
    for (std::size_t e = 0; e < events.size(); ++e) {
        if (events[e].kind != Kind::read)
            continue;
        for (qsizetype i = 0; i < events[e].data.size(); ++i)
            stream.places.emplace_back(e, i);
        stream.bytes += events[e].data;
    }
    return stream;
}

// The serial numbers the instrument gave: the line after the echo of each "SN" command.
QList<QByteArray> serialNumbers(const std::vector<Event> &events)
{
    QList<QByteArray> numbers;
    for (std::size_t e = 0; e < events.size(); ++e) {
        if (events[e].kind != Kind::written || events[e].data.trimmed() != "SN")
            continue;
        QByteArray reply;
        for (std::size_t r = e + 1; r < events.size() && events[r].kind != Kind::written; ++r)
            if (events[r].kind == Kind::read)
                reply += events[r].data;
        for (const QByteArray &line : reply.split('\n')) {
            const QByteArray value = line.trimmed();
            if (!value.isEmpty() && value != "SN" && !value.endsWith('>') && !numbers.contains(value))
                numbers << value;
            if (!value.isEmpty() && value != "SN")
                break;
        }
    }
    return numbers;
}

}  // namespace

int anonymise(std::vector<Event> &events, const QString &home)
{
    int changes = 0;
    ReadStream stream = readStream(events);
    for (const QByteArray &number : serialNumbers(events)) {
        for (qsizetype at = stream.bytes.indexOf(number); at >= 0; at = stream.bytes.indexOf(number, at + 1)) {
            for (qsizetype i = 0; i < number.size(); ++i) {
                const auto &[e, offset] = stream.places[std::size_t(at + i)];
                events[e].data[offset] = 'X';
                stream.bytes[at + i] = 'X';
            }
            ++changes;
        }
    }
    // Bytes as Latin-1 characters, one for one, so the expressions see them unchanged.
    static const QRegularExpression userFolder(QStringLiteral(R"(((?:/home|/Users|[A-Za-z]:\\Users)[/\\])[^/\\\s"]+)"));
    for (Event &event : events) {
        if (event.kind == Kind::close || event.kind == Kind::discardInput || event.kind == Kind::discardOutput)
            continue;
        QString text = QString::fromLatin1(event.data);
        const QString before = text;
        if (home.size() > 1)
            text.replace(home, QStringLiteral("~"));
        text.replace(userFolder, QStringLiteral("\\1user"));
        if (text != before) {
            event.data = text.toLatin1();
            ++changes;
        }
    }
    return changes;
}

}  // namespace wavelore::sim
