/*
 * Saves and loads a Session as one JSON object. sessionText always writes the format name and
 * version and then each part of the session that is set, under its item name; parseSession checks
 * format and version, lists keys it does not know as skipped, reads each known item through typed
 * helpers that throw SessionError naming the damaged item, and gathers warnings. Sample lists are
 * stored as one "frequency re im" text per sample so they read back exactly. calibrationOf
 * rebuilds a stored calibration and checks it; saveSession and loadSession add the file handling,
 * and withRecentSession keeps the recent-file list.
 */
#include "core/Session/SessionFile.h"

#include "core/Calibration.h"
#include "core/CalibrationRange.h"
#include "core/Errors.h"
#include "core/FileIO.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <charconv>
#include <set>

namespace wavelore {

namespace {

// Item names in the file.
constexpr auto K_FORMAT = "format";
constexpr auto K_VERSION = "version";
constexpr auto K_SWEEP = "sweep";
constexpr auto K_CALIBRATION = "calibration";
constexpr auto K_OFFSET_DELAY = "offsetDelay";
constexpr auto K_MARKERS = "markers";
constexpr auto K_MEMORY = "memory";
constexpr auto K_REFERENCE = "reference";
constexpr auto K_LIMITS = "limits";
constexpr auto K_DISPLAY = "display";
constexpr auto K_NOTE = "note";

// Top-level keys outside this set are reported in reading.skipped, so a new item needs its name
// here as well as a reader.
const std::set<QString> &knownItems()
{
    static const std::set<QString> items = {K_FORMAT, K_VERSION,   K_SWEEP,  K_CALIBRATION, K_OFFSET_DELAY, K_MARKERS,
                                            K_MEMORY, K_REFERENCE, K_LIMITS, K_DISPLAY,     K_NOTE};
    return items;
}

// All complaints about an item end here as a SessionError; it never returns, so callers go on as
// if the check passed.
[[noreturn]] void damaged(const QString &item, const QString &why)
{
    throw SessionError(QStringLiteral("The item \"%1\" is damaged: %2").arg(item, why).toStdString());
}

// --- Sweep lists: one text "frequency re im" per sample, the numbers in their shortest
// exact form, so every value (negative zero included) reads back bit for bit.

QString sampleText(const Datapoint &d)
{
    std::array<char, 96> buffer{};
    char *end = buffer.data() + buffer.size();
    // to_chars without a format writes the shortest text that reads back to the same value, such
    // as "-0" for negative zero and "inf" or "nan" for those values.
    char *p = std::to_chars(buffer.data(), end, d.freq).ptr;
    *p++ = ' ';
    p = std::to_chars(p, end, d.re).ptr;
    *p++ = ' ';
    p = std::to_chars(p, end, d.im).ptr;
    return QString::fromLatin1(buffer.data(), p - buffer.data());
}

QJsonArray listJson(const DataList &list)
{
    QJsonArray array;
    for (const Datapoint &d : list)
        array.append(sampleText(d));
    return array;
}

template <class T>
bool parseNumber(std::string_view &text, T &value)
{
    // On success the view is moved past the characters read; from_chars takes no leading space or
    // '+', so "1 +2 3" is refused.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
    return true;
}

DataList listOf(const QJsonValue &value, const QString &item)
{
    if (!value.isArray())
        damaged(item, QStringLiteral("not a list of samples"));
    const QJsonArray array = value.toArray();
    DataList list;
    list.reserve(static_cast<std::size_t>(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        // An entry that is not a text gives an empty string, which fails the first number.
        const std::string text = array[i].toString().toStdString();
        std::string_view rest(text);
        Datapoint d;
        // Exactly one space between numbers: after a second space the next number starts with a
        // space and fails.
        const auto separator = [&rest] {
            if (rest.empty() || rest.front() != ' ')
                return false;
            rest.remove_prefix(1);
            return true;
        };
        // !rest.empty() refuses anything after the third number.
        if (!parseNumber(rest, d.freq) || !separator() || !parseNumber(rest, d.re) || !separator() ||
            !parseNumber(rest, d.im) || !rest.empty())
            damaged(item, QStringLiteral("sample %1 is not \"frequency re im\"").arg(i + 1));
        // Frequencies must not go down; two samples at the same frequency are accepted.
        if (!list.empty() && d.freq < list.back().freq)
            damaged(item, QStringLiteral("sample %1 lies below the one before it").arg(i + 1));
        list.push_back(d);
    }
    return list;
}

// --- Typed reads of an object's members: a missing member gives the fallback, one of
// another type damages the item.

QJsonObject objectOf(const QJsonValue &value, const QString &item)
{
    if (!value.isObject())
        damaged(item, QStringLiteral("not an object"));
    return value.toObject();
}

QString textOf(const QJsonObject &o, const char *key, const QString &item, const QString &fallback = {})
{
    // Only a missing key is undefined; a JSON null is present, is no text and damages the item.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isString())
        damaged(item, QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return v.toString();
}

std::int64_t integerOf(const QJsonObject &o, const char *key, const QString &item, std::int64_t fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    // Integers are written as such; a fraction or a value beyond 64 bits is not one.
    const double d = v.toDouble();
    // A whole number reads back unchanged through toInteger: 3 passes, while 2.5 or a number
    // beyond 64 bits does not match what toInteger gives and is refused.
    if (!v.isDouble() || d != static_cast<double>(v.toInteger()))
        damaged(item, QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(key)));
    return v.toInteger();
}

int smallIntegerOf(const QJsonObject &o, const char *key, const QString &item, int fallback)
{
    // Read as a 64-bit number first, then checked against the int range, so 3000000000 is out of
    // range rather than wrapped.
    const std::int64_t v = integerOf(o, key, item, fallback);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        damaged(item, QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
    return static_cast<int>(v);
}

bool flagOf(const QJsonObject &o, const char *key, const QString &item, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        damaged(item, QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
    return v.toBool();
}

// --- Items.

QJsonObject sweepJson(const SessionSweep &s)
{
    // The sweep mode is stored as its enum number and read back through the range check in
    // sweepOf.
    return {{"start", static_cast<qint64>(s.start)},
            {"end", static_cast<qint64>(s.end)},
            {"points", s.points},
            {"segments", s.segments},
            {"name", s.name},
            {"mode", static_cast<int>(s.mode)},
            {"averages", s.averages.count},
            {"discard", s.averages.discard},
            {"logarithmic", s.logarithmic}};
}

SessionSweep sweepOf(const QJsonValue &value)
{
    const QString item = K_SWEEP;
    const QJsonObject o = objectOf(value, item);
    SessionSweep s;
    s.start = integerOf(o, "start", item, s.start);
    s.end = integerOf(o, "end", item, s.end);
    s.points = smallIntegerOf(o, "points", item, s.points);
    s.segments = smallIntegerOf(o, "segments", item, s.segments);
    s.name = textOf(o, "name", item);
    // A missing mode reads as 0; numbers outside 0..AVERAGE damage the item.
    const int mode = smallIntegerOf(o, "mode", item, 0);
    if (mode < 0 || mode > static_cast<int>(SweepMode::AVERAGE))
        damaged(item, QStringLiteral("no sweep mode %1").arg(mode));
    s.mode = static_cast<SweepMode>(mode);
    s.averages.count = smallIntegerOf(o, "averages", item, s.averages.count);
    s.averages.discard = smallIntegerOf(o, "discard", item, s.averages.discard);
    s.logarithmic = flagOf(o, "logarithmic", item, false);
    try {
        // A Sweep is built only to run its checks on the numbers read; its ValueError becomes a
        // damaged sweep item.
        Sweep(s.start, s.end, s.points, s.segments);  // the definition's own checks
    } catch (const ValueError &e) {
        damaged(item, QString::fromUtf8(e.what()));
    }
    return s;
}

QString colorText(std::uint32_t color)
{
    // A hash and eight lowercase hex digits, zero padded: 0xff0000ff becomes "#ff0000ff".
    return QStringLiteral("#%1").arg(color, 8, 16, QLatin1Char('0'));
}

std::uint32_t colorOf(const QString &text, const QString &item)
{
    bool ok = false;
    const std::uint32_t color = text.mid(1).toUInt(&ok, 16);
    // The leading '#', a total length of 9 and a hex number are all required.
    if (!text.startsWith(QLatin1Char('#')) || text.size() != 9 || !ok)
        damaged(item, QStringLiteral("\"%1\" is not a colour #aarrggbb").arg(text));
    return color;
}

QJsonArray memoryJson(const std::vector<SessionMemoryTrace> &traces)
{
    QJsonArray array;
    for (const SessionMemoryTrace &t : traces)
        array.append(QJsonObject{{"name", t.name},
                                 {"color", colorText(t.color)},
                                 {"shown", t.shown},
                                 {"s11", listJson(t.s11)},
                                 {"s21", listJson(t.s21)}});
    return array;
}

std::vector<SessionMemoryTrace> memoryOf(const QJsonValue &value)
{
    const QString item = K_MEMORY;
    if (!value.isArray())
        damaged(item, QStringLiteral("not a list"));
    std::vector<SessionMemoryTrace> traces;
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject o = objectOf(entry, item);
        SessionMemoryTrace t;
        t.name = textOf(o, "name", item);
        // A trace without a colour takes the first palette colour and one without "shown" is
        // shown; s11 is required (a missing value is not an array and damages the item), s21 may
        // be left out.
        t.color = colorOf(textOf(o, "color", item, colorText(MemoryTraces::PALETTE[0])), item);
        t.shown = flagOf(o, "shown", item, true);
        t.s11 = listOf(o.value("s11"), item);
        t.s21 = o.contains("s21") ? listOf(o.value("s21"), item) : DataList{};
        traces.push_back(std::move(t));
    }
    // Too many traces damage the whole item rather than being cut to MAX_TRACES.
    if (traces.size() > MemoryTraces::MAX_TRACES)
        damaged(item, QStringLiteral("%1 traces, at most %2 are kept")
                          .arg(traces.size())
                          .arg(MemoryTraces::MAX_TRACES));
    return traces;
}

QJsonArray markersJson(const std::vector<SessionMarker> &markers)
{
    QJsonArray array;
    for (const SessionMarker &m : markers)
        array.append(QJsonObject{{"frequency", static_cast<qint64>(m.frequency)}, {"name", m.name}});
    return array;
}

std::vector<SessionMarker> markersOf(const QJsonValue &value)
{
    const QString item = K_MARKERS;
    if (!value.isArray())
        damaged(item, QStringLiteral("not a list"));
    std::vector<SessionMarker> markers;
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject o = objectOf(entry, item);
        // A marker without a frequency gets -1, and one without a name an empty name.
        markers.push_back({integerOf(o, "frequency", item, -1), textOf(o, "name", item)});
    }
    return markers;
}

QJsonObject displayJson(const SessionDisplay &d)
{
    QJsonObject grid;
    for (auto it = d.grid.begin(); it != d.grid.end(); ++it)
        grid.insert(it.key(), it.value());
    return {{"grid", grid}, {"show", traceViewText(d.view)}, {"showMemory", d.viewMemory}};
}

SessionDisplay displayOf(const QJsonValue &value)
{
    const QString item = K_DISPLAY;
    const QJsonObject o = objectOf(value, item);
    SessionDisplay d;
    if (o.contains("grid")) {
        const QJsonObject grid = objectOf(o.value("grid"), item);
        for (auto it = grid.begin(); it != grid.end(); ++it) {
            if (!it.value().isString())
                damaged(item, QStringLiteral("the chart of \"%1\" is not a text").arg(it.key()));
            // Each grid entry maps a key to a chart text; any value that is not a text damages the
            // item.
            d.grid.insert(it.key(), it.value().toString());
        }
    }
    // A missing "show" means the data view; a name traceViewNamed does not know damages the item.
    // A missing "showMemory" gives -1.
    const QString show = textOf(o, "show", item, traceViewText(TraceView::data));
    const auto view = traceViewNamed(show);
    if (!view)
        damaged(item, QStringLiteral("no view \"%1\"").arg(show));
    d.view = *view;
    d.viewMemory = smallIntegerOf(o, "showMemory", item, -1);
    return d;
}

}  // namespace

// Limits are passed on as raw JSON; this file neither builds nor checks them.
void writeLimits(QJsonObject &file, const std::optional<QJsonValue> &limits)
{
    if (limits)
        file.insert(K_LIMITS, *limits);
}

std::optional<QJsonValue> readLimits(const QJsonObject &file)
{
    // Missing gives no limits; any present value, null included, is handed on as it is.
    if (!file.contains(K_LIMITS))
        return std::nullopt;
    return file.value(K_LIMITS);
}

QByteArray sessionText(const Session &session)
{
    // Format and version are always written; every other item only when its part of the session is
    // set, and a missing item stays unset on reading.
    QJsonObject file{{K_FORMAT, QLatin1String(SESSION_FORMAT)}, {K_VERSION, SESSION_VERSION}};
    if (session.sweep)
        file.insert(K_SWEEP, sweepJson(*session.sweep));
    if (session.calibration)
        file.insert(K_CALIBRATION, QJsonObject{{"source", session.calibration->source},
                                               {"file", QString::fromStdString(session.calibration->text)}});
    if (session.offsetDelay)
        file.insert(K_OFFSET_DELAY, *session.offsetDelay);
    if (session.markers)
        file.insert(K_MARKERS, markersJson(*session.markers));
    if (session.memory)
        file.insert(K_MEMORY, memoryJson(*session.memory));
    if (session.reference)
        file.insert(K_REFERENCE, QJsonObject{{"source", session.reference->source},
                                             {"s11", listJson(session.reference->s11)},
                                             {"s21", listJson(session.reference->s21)}});
    writeLimits(file, session.limits);
    if (session.display)
        file.insert(K_DISPLAY, displayJson(*session.display));
    if (session.note)
        file.insert(K_NOTE, *session.note);
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

SessionReading parseSession(QByteArrayView text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw SessionError(QStringLiteral("The file is not readable JSON (at byte %1: %2).")
                               .arg(error.offset)
                               .arg(error.errorString())
                               .toStdString());
    // A missing or other format name reads as a different text and is refused.
    if (!document.isObject() || document.object().value(K_FORMAT).toString() != QLatin1String(SESSION_FORMAT))
        throw SessionError("The file is not a Wavelore session.");
    const QJsonObject file = document.object();
    const QJsonValue version = file.value(K_VERSION);
    // The version must be a whole number of at least 1; a text, a fraction, 0 or a negative number
    // is refused before any item is read.
    if (!version.isDouble() || version.toDouble() != static_cast<double>(version.toInt()) || version.toInt() < 1)
        throw SessionError(QStringLiteral("The session's format version \"%1\" is not one this program can read.")
                               .arg(version.isDouble() ? QString::number(version.toDouble())
                                                       : version.toVariant().toString())
                               .toStdString());

    SessionReading reading;
    // Unknown keys are reported, not refused, so a file with items from a newer program still
    // loads.
    for (auto it = file.begin(); it != file.end(); ++it)
        if (!knownItems().contains(it.key()))
            reading.skipped << it.key();
    Session &s = reading.session;
    if (file.contains(K_SWEEP))
        s.sweep = sweepOf(file.value(K_SWEEP));
    if (file.contains(K_CALIBRATION)) {
        const QString item = K_CALIBRATION;
        const QJsonObject o = objectOf(file.value(K_CALIBRATION), item);
        // The calibration is rebuilt right away so a broken one damages the reading; the sweep is
        // read first so the calibration's range can be compared with it here.
        s.calibration = SessionCalibration{textOf(o, "file", item).toStdString(), textOf(o, "source", item)};
        const Calibration calibration = calibrationOf(*s.calibration);
        if (s.sweep)
            if (const QString outside = calibrationRangeWarning(&calibration, s.sweep->start, s.sweep->end);
                !outside.isEmpty())
                reading.warnings << outside;
    }
    if (file.contains(K_OFFSET_DELAY)) {
        const QJsonValue delay = file.value(K_OFFSET_DELAY);
        // offsetDelay must be a JSON number; a text or null damages it.
        if (!delay.isDouble())
            damaged(K_OFFSET_DELAY, QStringLiteral("not a number"));
        s.offsetDelay = delay.toDouble();
    }
    if (file.contains(K_MARKERS))
        s.markers = markersOf(file.value(K_MARKERS));
    if (file.contains(K_MEMORY))
        s.memory = memoryOf(file.value(K_MEMORY));
    if (file.contains(K_REFERENCE)) {
        const QString item = K_REFERENCE;
        const QJsonObject o = objectOf(file.value(K_REFERENCE), item);
        s.reference = SessionReference{listOf(o.value("s11"), item),
                                       o.contains("s21") ? listOf(o.value("s21"), item) : DataList{},
                                       textOf(o, "source", item)};
    }
    // Limits are taken as they stand, without any check here.
    s.limits = readLimits(file);
    if (file.contains(K_DISPLAY))
        s.display = displayOf(file.value(K_DISPLAY));
    if (file.contains(K_NOTE)) {
        if (!file.value(K_NOTE).isString())
            damaged(K_NOTE, QStringLiteral("not a text"));
        s.note = file.value(K_NOTE).toString();
    }
    // Checked after every item has been read, so the newer-format warning comes last; the items
    // are read as this program's format.
    if (version.toInt() > SESSION_VERSION)
        reading.warnings << QStringLiteral("The session was written by a newer version of Wavelore (format %1).")
                                .arg(version.toInt());
    return reading;
}

Calibration calibrationOf(const SessionCalibration &stored)
{
    Calibration calibration;
    // The stored text is loaded first; then non-finite values, a missing short, open or load, and
    // a failure to compute the corrections each damage the calibration item.
    calibration.loadText(stored.text, stored.source);
    const auto refuse = [](const QString &why) { damaged(K_CALIBRATION, why); };
    if (const auto problem = calibration.nonFiniteValue())
        refuse(QString::fromStdString(*problem));
    if (!calibration.isValid1Port())
        refuse(QStringLiteral("it does not hold short, open and load"));
    try {
        calibration.calc_corrections();
    } catch (const ValueError &e) {
        refuse(QString::fromUtf8(e.what()));
    }
    return calibration;
}

void saveSession(const QString &path, const Session &session)
{
    const QByteArray text = sessionText(session);
    writeBytesSafely(path, text);
}

SessionReading loadSession(const QString &path)
{
    // Errors from reading the file pass through unchanged; only the content is turned into
    // SessionError here.
    return parseSession(readWholeFile(path));
}

QStringList withRecentSession(QStringList recent, const QString &path)
{
    // The path moves to the front and appears once; the list is then cut to MAX_RECENT_SESSIONS:
    // [a, b, c] with b gives [b, a, c].
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > MAX_RECENT_SESSIONS)
        recent.removeLast();
    return recent;
}

}  // namespace wavelore
