#pragma once
// What passed over an instrument's serial port, kept as text a person can read and edit
// and a replay can serve again. The file:
//
//   wavelore-recording 1
//   # comment lines start with #; blank lines are ignored
//   0 version "Wavelore 0.3.8"
//   512 open "/dev/ttyACM0"
//   1730 > "info\r"
//   4210 < "info\r\nModel: ...\r\nch> "
//   90211 discard-input
//   120400 close
//
// One event per line: microseconds since the recording started (never decreasing), the
// event, and for some events a quoted text. Events: version (the program's name and
// version), open (the port's name), close, ">" (bytes the program wrote to the
// instrument), "<" (bytes the program read from it), discard-input, discard-output.
// In a quoted text printable ASCII stands as itself except \ and "; the rest is escaped as
// \\ \" \r \n \t or \xHH. Every line, the last included, ends with a line feed, so a file
// cut short by a crash or a full disk is told apart from a whole one.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

namespace wavelore::recording {

inline constexpr auto MAGIC = "wavelore-recording 1";

enum class Kind { version, open, close, written, read, discardInput, discardOutput };

struct Event {
    std::int64_t micros = 0;
    Kind kind = Kind::version;
    QByteArray data;  // bytes of > and <, the text of version and open
    int line = 0;     // in the file it was read from; 0 for an event made in memory

    bool operator==(const Event &other) const
    {
        return micros == other.micros && kind == other.kind && data == other.data;
    }
};

// Printable text for bytes, without the quotes, and back. unescape throws ValueError
// saying what is wrong with the text.
QByteArray escape(QByteArrayView bytes);
QByteArray unescape(QByteArrayView text);

// The event's line without its line feed.
QByteArray eventLine(const Event &event);
// The whole file of the events: the first line, a comment that explains the format, the events.
QByteArray fileText(const std::vector<Event> &events);

// Every event of a recording's text. Strict: ValueError "line N: ..." for the first line
// that does not parse, a cut last line, a missing first line, times that go back.
std::vector<Event> parse(QByteArrayView text);
// The same for a file; IoError when it cannot be read.
std::vector<Event> readFile(const QString &path);

// The program's name and version as the version event holds it.
QByteArray programVersion();

// Appends events to a recording file as they happen, from any thread. Lines are collected
// in memory and reach the file when enough have gathered, at flush() and when the writer
// goes; the caller never waits for the disk otherwise.
class Writer {
public:
    using Clock = std::function<double()>;  // seconds, any origin

    // Creates (or empties) the file and writes the first line and the version event;
    // IoError naming the file when it cannot be written. Times count from here on the clock,
    // the steady clock unless another is given.
    explicit Writer(const QString &path, Clock clock = {});
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void record(Kind kind, QByteArrayView data = {});
    // A comment line, such as why the recording ended.
    void note(QByteArrayView text);
    // Hands everything collected to the system.
    void flush();

    QString path() const { return path_; }

    // Collected lines are written once they reach this many bytes.
    static constexpr qsizetype FLUSH_BYTES = 64 * 1024;

private:
    void flushLocked();

    QString path_;
    Clock clock_;
    double origin_ = 0;
    std::mutex mutex_;
    std::FILE *file_ = nullptr;
    QByteArray pending_;
    std::int64_t last_ = 0;
    bool failed_ = false;
};

}  // namespace wavelore::recording
