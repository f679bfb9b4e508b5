#pragma once
// Where an exchange hands its result lines as they arrive, so that a reply is read once,
// not gathered into one text and split up again.

#include <QByteArrayView>

namespace wavelore {

// Takes the result lines one by one: each trimmed, none empty, without the echo and the
// prompt. A line is valid only during the call.
class ReplyLines {
public:
    virtual void take(QByteArrayView line) = 0;

protected:
    ~ReplyLines() = default;
};

}  // namespace wavelore
