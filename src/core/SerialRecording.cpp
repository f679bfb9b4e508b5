/*
 * Writes and reads the recording format described in the header. escape and unescape turn bytes
 * into quoted text and back, eventLine renders one event through the KINDS table, and fileText
 * puts the magic line and the explanation comment in front of the events. parse splits the text at
 * line feeds, skips comments and blank lines, hands every other line to parseEvent and refuses
 * times that go back. Writer gathers lines in pending_ under one mutex and writes them in
 * flushLocked once FLUSH_BYTES have gathered, on flush() and in the destructor; a failed write is
 * logged once and the recording goes on.
 */
#include "core/SerialRecording.h"

#include "core/About.h"
#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Logging.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <string>

namespace wavelore::recording {

namespace {

// The event word of each Kind and whether a quoted text follows it; writing and parsing both look
// words up here, so a new Kind needs an entry and a larger array size.
struct KindName {
    Kind kind;
    const char *name;
    bool hasText;
};

constexpr std::array<KindName, 7> KINDS{{
    {Kind::version, "version", true},
    {Kind::open, "open", true},
    {Kind::close, "close", false},
    {Kind::written, ">", true},
    {Kind::read, "<", true},
    {Kind::discardInput, "discard-input", false},
    {Kind::discardOutput, "discard-output", false},
}};

const KindName &kindName(Kind kind)
{
    for (const KindName &k : KINDS)
        if (k.kind == kind)
            return k;
    // A kind with no entry renders with the version word.
    return KINDS[0];
}

// Every line starts with '#', so parse reads the explanation back as comments.
constexpr const char *EXPLANATION =
    "# A serial conversation recorded by Wavelore. One event per line: MICROSECONDS EVENT [\"TEXT\"].\n"
    "# EVENT is version, open (port), close, > (written to the instrument), < (read from it),\n"
    "# discard-input or discard-output. In TEXT, \\\\ \\\" \\r \\n \\t and \\xHH stand for other bytes.\n";

[[noreturn]] void lineError(int line, const std::string &reason)
{
    throw ValueError("line " + std::to_string(line) + ": " + reason);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The end of a quoted text that starts at `from` (just after the opening quote): the index
// of the closing quote, or -1 when there is none.
qsizetype closingQuote(QByteArrayView line, qsizetype from)
{
    for (qsizetype i = from; i < line.size(); ++i) {
        // A backslash skips the byte after it, so \" does not end the text; a backslash as the
        // last byte steps past the end and the result is -1.
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            return i;
    }
    return -1;
}

Event parseEvent(QByteArrayView line, int number)
{
    Event event;
    event.line = number;
    const qsizetype space = line.indexOf(' ');
    const QByteArrayView time = space < 0 ? line : line.first(space);
    // At most 15 digits keeps the number below 10^15, well inside long long, so toLongLong cannot
    // overflow; signs, spaces and an empty time (a line starting with a space) are refused.
    bool ok = !time.isEmpty() && time.size() <= 15;
    for (const char c : time)
        ok = ok && c >= '0' && c <= '9';
    if (!ok)
        lineError(number, "\"" + time.toByteArray().toStdString() + "\" is not a time in microseconds");
    event.micros = time.toByteArray().toLongLong();
    // A line with no space has no event word; the empty word finds no entry and reports an unknown
    // event.
    const QByteArrayView rest = space < 0 ? QByteArrayView() : line.sliced(space + 1);
    const qsizetype wordEnd = rest.indexOf(' ');
    const QByteArrayView word = wordEnd < 0 ? rest : rest.first(wordEnd);
    const KindName *kind = nullptr;
    for (const KindName &k : KINDS)
        if (word == QByteArrayView(k.name))
            kind = &k;
    if (!kind)
        lineError(number, "unknown event \"" + word.toByteArray().toStdString() +
                              "\" (events: version, open, close, >, <, discard-input, discard-output)");
    event.kind = kind->kind;
    const QByteArrayView text = wordEnd < 0 ? QByteArrayView() : rest.sliced(wordEnd + 1);
    // Trailing spaces after close or a discard are allowed because the rest is trimmed.
    if (!kind->hasText) {
        if (!text.trimmed().isEmpty())
            lineError(number, std::string("the event ") + kind->name + " takes no text");
        return event;
    }
    // Exactly one space must come between the word and the quote: 1730 >  "x" fails because the
    // text then starts with a space.
    if (text.isEmpty() || text[0] != '"')
        lineError(number, std::string("the event ") + kind->name + " needs a text in double quotes");
    const qsizetype end = closingQuote(text, 1);
    if (end < 0)
        lineError(number, "the text has no closing quote: the line is cut off");
    if (!text.sliced(end + 1).trimmed().isEmpty())
        lineError(number, "unexpected characters after the closing quote");
    try {
        // Only the bytes between the quotes are decoded; unescape's message gets the line number
        // in front.
        event.data = unescape(text.sliced(1, end - 1));
    } catch (const ValueError &error) {
        lineError(number, error.what());
    }
    return event;
}

}  // namespace

QByteArray escape(QByteArrayView bytes)
{
    static const char HEX[] = "0123456789abcdef";
    QByteArray out;
    // Room for the bytes plus a quarter more for escapes; the text may still grow beyond it.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            // Printable ASCII 0x20..0x7E stays as it is; every other byte, those from 0x80 up
            // included, becomes \x and two lowercase hex digits, so 0xB5 is written \xb5.
            if (u >= 0x20 && u < 0x7F) {
                out += c;
            } else {
                out += "\\x";
                out += HEX[u >> 4];
                out += HEX[u & 15];
            }
        }
    }
    return out;
}

QByteArray unescape(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (c != '\\') {
            // A raw control byte, a byte from 0x80 up or an unescaped quote is refused, so only
            // text of the form escape writes is accepted (upper-case hex digits as well).
            if (u < 0x20 || u >= 0x7F || c == '"')
                throw ValueError("byte 0x" + QByteArray::number(u, 16).toStdString() +
                                 " must be written escaped in a text");
            out += c;
            continue;
        }
        if (++i == text.size())
            throw ValueError("the text ends inside an escape");
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Each digit is read only when it lies inside the text: "\x4" at the end has no low
            // digit and fails.
            const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                throw ValueError("\\x needs two hexadecimal digits");
            // Two hex digits give 0..255, which fits one byte.
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            throw ValueError(std::string("unknown escape \\") + text[i]);
        }
    }
    return out;
}

QByteArray eventLine(const Event &event)
{
    const KindName &kind = kindName(event.kind);
    QByteArray line = QByteArray::number(event.micros) + ' ' + kind.name;
    if (kind.hasText)
        line += " \"" + escape(event.data) + '"';
    return line;
}

QByteArray fileText(const std::vector<Event> &events)
{
    // The same first line and explanation the Writer puts at the top of a file.
    QByteArray text = QByteArray(MAGIC) + '\n' + EXPLANATION;
    for (const Event &event : events)
        text += eventLine(event) + '\n';
    return text;
}

std::vector<Event> parse(QByteArrayView text)
{
    std::vector<Event> events;
    // number counts every line from 1, comments and blank lines included, so an error names the
    // line as an editor shows it.
    int number = 0;
    std::int64_t last = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        ++number;
        const qsizetype end = text.indexOf('\n', from);
        // A last line without its line feed is a cut-off file, not a whole one.
        if (end < 0)
            lineError(number, "the line is cut off: the recording ends inside it");
        QByteArrayView line = text.sliced(from, end - from);
        from = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);  // edited on a system with two-byte line ends
        // The first line must be exactly MAGIC, after a carriage return has been dropped.
        if (number == 1) {
            if (line != QByteArrayView(MAGIC))
                lineError(1, std::string("not a Wavelore recording: the first line should be \"") + MAGIC + "\"");
            continue;
        }
        // Only a '#' in the first column marks a comment; an indented one is parsed as an event
        // and fails.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        Event event = parseEvent(line, number);
        // Equal times are allowed; only a smaller time than the one before is refused.
        if (event.micros < last)
            lineError(number, "the time " + std::to_string(event.micros) + " goes back from " + std::to_string(last));
        last = event.micros;
        events.push_back(std::move(event));
    }
    // Reached only for empty text; a file holding just the first line gives no events and no
    // error.
    if (number == 0)
        lineError(1, "the recording is empty");
    return events;
}

std::vector<Event> readFile(const QString &path)
{
    const QByteArray text = readWholeFile(path);
    try {
        // A parse error gets the path in front, as "path, line N: reason"; errors from reading the
        // file pass through as they are.
        return parse(text);
    } catch (const ValueError &error) {
        throw ValueError(path.toStdString() + ", " + error.what());
    }
}

QByteArray programVersion()
{
    return QByteArray(about::NAME) + ' ' + about::VERSION;
}

namespace {
double steadySeconds()
{
    // The epoch of the steady clock does not matter: Writer subtracts the time it started.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// An empty Clock is replaced by the steady clock.
Writer::Writer(const QString &path, Clock clock) : path_(path), clock_(clock ? std::move(clock) : steadySeconds)
{
    // "wb" creates the file or empties an existing one.
    file_ = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file_)
        throw IoError("cannot write the recording " + path.toStdString() + ": " + std::strerror(errno));
    // The origin is taken before the version event, so that event's time is close to 0.
    origin_ = clock_();
    pending_ = QByteArray(MAGIC) + '\n' + EXPLANATION;
    record(Kind::version, programVersion());
    // Flushed at once so the first line and the version are on disk even if nothing else is
    // recorded.
    flush();
}

Writer::~Writer()
{
    // Lines still gathered in memory are written before the file is closed.
    flush();
    std::fclose(file_);
}

void Writer::record(Kind kind, QByteArrayView data)
{
    const std::scoped_lock lock(mutex_);
    // Read under the lock, so the lines come in the order of their times.
    const auto micros = static_cast<std::int64_t>(std::llround((clock_() - origin_) * 1e6));
    // last_ keeps the times from going back even if the clock does: after 5000 a reading of 4990
    // is written as 5000, so parse accepts the file.
    last_ = std::max(last_, micros);
    pending_ += eventLine(Event{last_, kind, data.toByteArray()});
    pending_ += '\n';
    // The disk write then happens inside this call, under the lock.
    if (pending_.size() >= FLUSH_BYTES)
        flushLocked();
}

void Writer::note(QByteArrayView text)
{
    const std::scoped_lock lock(mutex_);
    // Each line of the text becomes its own comment; a text ending in a line feed adds an empty "#
    // " line. A note never starts a write; it waits for the next flush.
    for (const QByteArray &line : text.toByteArray().split('\n'))
        pending_ += "# " + line + '\n';
}

void Writer::flush()
{
    const std::scoped_lock lock(mutex_);
    flushLocked();
}

void Writer::flushLocked()
{
    bool written = true;
    if (!pending_.isEmpty())
        written = std::fwrite(pending_.constData(), 1, std::size_t(pending_.size()), file_) ==
                  std::size_t(pending_.size());
    written = std::fflush(file_) == 0 && written;
    // Cleared after a failed write as well, so lost lines are not tried again and memory does not
    // grow.
    pending_.clear();
    // A full disk is said once; the instrument's exchange goes on without its recording.
    if (!written && !failed_) {
        failed_ = true;
        log::getLogger("Recording").error("Writing the recording %s failed: %s", path_, QString::fromLocal8Bit(std::strerror(errno)));
    }
}

}  // namespace wavelore::recording
