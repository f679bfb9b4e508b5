#pragma once
// Keeping the text shell's exchanges in step with its replies. A reply belongs to the
// command whose echo came before it; an exchange that gave up before its prompt (a slow
// instrument) leaves the rest of its reply on the way, and the next exchange reads that
// away, up to its prompt, before it sends its own command.

#include "hardware/Interface.h"

#include <QByteArrayView>
#include <QString>

namespace wavelore::shell {

// How long an exchange waits at most for the rest of an earlier reply.
inline constexpr double SETTLE_SECONDS = 2.0;

// The prompt that ends every reply ("ch> "). Lines and commands are ASCII or Latin-1
// text, as bytes or as text. Asked of every line of every reply, so kept inline.
inline bool isPrompt(QByteArrayView line)
{
    return line.size() >= 3 && line[0] == 'c' && line[1] == 'h' && line[2] == '>';
}
bool isPrompt(const QString &line);

// The shell's echo of the command: the command itself, or the command behind a prompt
// that was still unread when the echo came.
bool isEchoOf(QByteArrayView line, QByteArrayView command);
bool isEchoOf(const QString &line, const QString &command);

// Before a command goes out: when an earlier exchange ended before its prompt, reads on
// up to that prompt, for at most SETTLE_SECONDS.
void settle(Interface::Claim &claim);

}  // namespace wavelore::shell
