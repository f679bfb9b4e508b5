#pragma once
// A session file: the whole setup in one versioned JSON text, to come back to it later.
// Every item is optional, so a file written by a newer version (with items this one does
// not know) opens with what it understands, and says what it skipped. The format is
// described in docs/session-format.md.

#include "core/Calibration.h"
#include "core/Memory/MemoryTraces.h"
#include "core/Memory/TraceMath.h"
#include "core/RFTools.h"
#include "core/Settings/Sweep.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wavelore {

inline constexpr int SESSION_VERSION = 1;
inline constexpr auto SESSION_FORMAT = "wavelore-session";

struct SessionSweep {
    std::int64_t start = Sweep::DEFAULT_START;
    std::int64_t end = Sweep::DEFAULT_END;
    int points = Sweep::DEFAULT_POINTS;
    int segments = 1;
    QString name;
    SweepMode mode = SweepMode::SINGLE;
    Averages averages;
    bool logarithmic = false;
    bool operator==(const SessionSweep &) const = default;
};

// The calibration as its file's text (not a path that may be gone tomorrow).
struct SessionCalibration {
    std::string text;
    QString source;
    bool operator==(const SessionCalibration &) const = default;
};

struct SessionMarker {
    std::int64_t frequency = -1;  // -1: not placed
    QString name;
    bool operator==(const SessionMarker &) const = default;
};

struct SessionReference {
    DataList s11;
    DataList s21;
    QString source;
    bool operator==(const SessionReference &) const = default;
};

struct SessionMemoryTrace {
    QString name;
    std::uint32_t color = 0xff000000;
    bool shown = true;
    DataList s11;
    DataList s21;
    bool operator==(const SessionMemoryTrace &) const = default;
};

// The chart grid (chart name per cell key) and what the dB charts show: the view and the
// position of its memory trace in the memory list (-1: none).
struct SessionDisplay {
    QMap<QString, QString> grid;
    TraceView view = TraceView::data;
    int viewMemory = -1;
    bool operator==(const SessionDisplay &) const = default;
};

struct Session {
    std::optional<SessionSweep> sweep;
    std::optional<SessionCalibration> calibration;
    std::optional<double> offsetDelay;  // seconds
    std::optional<std::vector<SessionMarker>> markers;
    std::optional<std::vector<SessionMemoryTrace>> memory;
    std::optional<SessionReference> reference;
    // The limit lines, kept as the JSON their owner reads and writes (see readLimits).
    std::optional<QJsonValue> limits;
    std::optional<SessionDisplay> display;
    std::optional<QString> note;
};

// A file that cannot be used at all; what() says why, for the user.
class SessionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SessionReading {
    Session session;
    // The items (by name) the file holds that this version does not know.
    QStringList skipped;
    // What the user should know though the file was read (a calibration of another range).
    QStringList warnings;
};

// The JSON text of a session.
QByteArray sessionText(const Session &session);
// Reads a session's text; SessionError when it is damaged (not JSON, not a session, an
// item that cannot be read) or of no version this program can read.
SessionReading parseSession(QByteArrayView text);

// Written through the safe save: IoError when it fails, and the previous file is kept.
void saveSession(const QString &path, const Session &session);
// IoError when the file cannot be read, SessionError as parseSession.
SessionReading loadSession(const QString &path);

// The calibration a session holds, calculated; SessionError when it cannot be used (not
// complete, values that are not numbers, terms that cannot be calculated).
Calibration calibrationOf(const SessionCalibration &stored);

// The one place that knows how limits stand in a session: the limits' own JSON under the
// item "limits", read and written as it is.
void writeLimits(QJsonObject &file, const std::optional<QJsonValue> &limits);
std::optional<QJsonValue> readLimits(const QJsonObject &file);

// Up to MAX_RECENT_SESSIONS paths, the newest first: path put in front, an earlier
// mention of it removed.
inline constexpr int MAX_RECENT_SESSIONS = 8;
QStringList withRecentSession(QStringList recent, const QString &path);

}  // namespace wavelore
