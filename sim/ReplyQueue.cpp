/*
 * Keeps reply chunks in a deque ordered by due time, each due a delay past the later of now and
 * the previous chunk's due time. A hang-up is a marker chunk: takeDue and discardDue stop when
 * they reach it, and hungUp reports it only once it is at the front and due, so every byte queued
 * before it is delivered first.
 */
#include "sim/ReplyQueue.h"

#include <algorithm>

namespace wavelore::sim {

double ReplyQueue::dueAfter(double after) const
{
    // Taking the max with now makes a chunk queued after an idle gap wait from now rather than
    // from a stale due time: last due 2.0, now 5.0, after 0.5 gives 5.5.
    const double last = chunks_.empty() ? now_ : std::max(now_, chunks_.back().due);
    return last + after;
}

void ReplyQueue::send(QByteArray bytes, double after)
{
    if (bytes.isEmpty() && after <= 0)
        return;
    chunks_.push_back({dueAfter(after), std::move(bytes)});
}

void ReplyQueue::hangUp(double after)
{
    chunks_.push_back({dueAfter(after), {}, true});
}

std::optional<double> ReplyQueue::nextDue() const
{
    if (chunks_.empty())
        return std::nullopt;
    return chunks_.front().due;
}

QByteArray ReplyQueue::takeDue(qsizetype max)
{
    QByteArray out;
    while (!chunks_.empty() && out.size() < max) {
        Chunk &front = chunks_.front();
        if (front.due > now_ || front.hangUp)
            break;
        const qsizetype n = std::min(max - out.size(), front.bytes.size());
        if (out.isEmpty() && n == front.bytes.size()) {
            // A whole reply taken at once (the common case) moves without a copy.
            out = std::move(front.bytes);
            chunks_.pop_front();
            continue;
        }
        out += QByteArrayView(front.bytes).first(n);
        front.bytes.remove(0, n);
        if (front.bytes.isEmpty())
            chunks_.pop_front();
    }
    return out;
}

bool ReplyQueue::hungUp() const
{
    return !chunks_.empty() && chunks_.front().hangUp && chunks_.front().due <= now_;
}

void ReplyQueue::discardDue()
{
    while (!chunks_.empty() && !chunks_.front().hangUp && chunks_.front().due <= now_)
        chunks_.pop_front();
}

}  // namespace wavelore::sim
