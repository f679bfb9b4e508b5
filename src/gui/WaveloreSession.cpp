// The main window's session files: the whole setup saved to one file and restored from
// it, and the list of recent sessions in the settings.
#include "gui/Wavelore.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Marker/Marker.h"
#include "gui/Windows/CalibrationWindow.h"
#include "gui/Windows/DisplaySettingsWindow.h"
#include "gui/Windows/FilesWindow.h"
#include "gui/Windows/MemoryTraceWindow.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>

#include <algorithm>

namespace wavelore {

namespace {
// Both save and open dialogs use this filter, and saveSession passes "wls" to the save dialog as
// the default suffix.
const QString SESSION_FILTER = QStringLiteral("Wavelore sessions (*.wls);;All files (*.*)");

// Keeps a memory trace's name, colour, visibility and the data behind its s11 and s21 pointers.
// The trace id is left out, so currentSession stores the viewed trace by its position instead.
SessionMemoryTrace storedTrace(const MemoryTrace &trace)
{
    return {trace.name, trace.color, trace.shown, *trace.s11, *trace.s21};
}
}  // namespace

// Builds the session from the live state. Sweep, reference, limits, display and note are always
// filled; calibration is filled only for a valid one-port calibration. Markers and memory traces
// keep their current order, so applySession can match them by index.
Session Wavelore::currentSession() const
{
    Session s;
    const Sweep sweep = session_.sweep();
    const Properties &p = *sweep.properties;
    s.sweep = SessionSweep{sweep.start, sweep.end,  sweep.points,   sweep.segments,
                           p.name(),    p.mode(),   p.averages(),   p.logarithmic()};
    if (const auto calibration = session_.currentCalibration(); calibration && calibration->isValid1Port())
        s.calibration = SessionCalibration{calibration->text(), calibration->source};
    s.offsetDelay = session_.offsetDelay();
    std::vector<SessionMarker> markers;
    for (const Marker *marker : markerSet().markers()) {
        // An unplaced marker is stored with frequency -1, and applySession then leaves that marker
        // where it is instead of moving it.
        const bool placed = marker->location >= 0 || marker->hasGivenFrequency();
        markers.push_back({placed ? marker->freq : -1, marker->name});
    }
    s.markers = std::move(markers);
    std::vector<SessionMemoryTrace> memory;
    for (const MemoryTrace &trace : memory_.traces())
        memory.push_back(storedTrace(trace));
    s.memory = std::move(memory);
    // Always written: an empty one removes the reference of the setup the session opens into.
    s.reference = SessionReference{*referenceS11data_, *referenceS21data_, referenceSource_};
    s.limits = sessionLimits_;
    SessionDisplay display;
    // Each grid cell is stored under its own key string, so opening finds cells by key rather than
    // by position.
    for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
        display.grid.insert(QString::fromLatin1(cell.key), chartGrid_->storedName(cell));
    display.view = memoryWindow_->view();
    const auto &traces = memory_.traces();
    const auto viewed = std::find_if(traces.begin(), traces.end(),
                                     [this](const MemoryTrace &t) { return t.id == memoryWindow_->viewMemory(); });
    // The viewed trace is stored as an index because ids are not saved. For example, traces with
    // ids 7 and 9 while viewing 9 give 1; no match, or no trace viewed, gives -1.
    display.viewMemory = viewed == traces.end() ? -1 : static_cast<int>(viewed - traces.begin());
    s.display = std::move(display);
    s.note = sessionNote_.text();
    return s;
}

// A cancelled or empty path stops the save, and so does cancelling the note dialog, so nothing is
// written without the note step.
void Wavelore::saveSession()
{
    const auto path = fileDialogs.saveFile(this, QString(), SESSION_FILTER, QStringLiteral("wls"));
    if (!path || path->isEmpty())
        return;
    if (!askSessionNote())
        return;
    saveSessionTo(*path);
}

// Returns false only when the note dialog is cancelled, and the note is then untouched. Confirming
// without edits still returns true.
bool Wavelore::askSessionNote()
{
    const auto note = fileDialogs.getMultiLineText(this, QStringLiteral("Session note"),
                                                   QStringLiteral("A note kept with the session:"),
                                                   sessionNote_.text());
    if (note)
        sessionNote_.setText(*note);
    return note.has_value();
}

void Wavelore::editSessionNote()
{
    // The result is not needed here; a cancel simply leaves the note as it was.
    askSessionNote();
}

void Wavelore::openSession()
{
    const QString path = fileDialogs.openFile(this, SESSION_FILTER);
    if (!path.isEmpty())
        openSessionFrom(path);
}

// Any std::exception thrown while writing is logged and shown to the user, and the path is then
// not added to the recent list. Only a successful save is remembered.
bool Wavelore::saveSessionTo(const QString &path)
{
    try {
        wavelore::saveSession(path, currentSession());
    } catch (const std::exception &e) {
        logger().warning("Session not saved: %s", e.what());
        fileDialogs.warning(this, QStringLiteral("Session not saved"),
                            QStringLiteral("Could not save the session to %1:\n%2")
                                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
        return false;
    }
    rememberSession(path);
    return true;
}

bool Wavelore::openSessionFrom(const QString &path)
{
    // Read and checked whole before anything changes: a damaged file changes nothing.
    SessionReading reading;
    try {
        reading = loadSession(path);
    } catch (const std::exception &e) {
        logger().warning("Session %s not opened: %s", path, e.what());
        fileDialogs.warning(this, QStringLiteral("Session not opened"),
                            QStringLiteral("The session %1 was not opened; nothing was changed.\n\n%2")
                                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
        return false;
    }
    // Checked after reading but before applySession, so refusing still leaves the setup unchanged.
    if (reading.session.calibration && session_.running()) {
        fileDialogs.warning(this, QStringLiteral("Session not opened"),
                            QStringLiteral("A session with a calibration cannot be opened while a sweep is "
                                           "running. Please stop the sweep and try again."));
        return false;
    }
    applySession(reading.session);
    rememberSession(path);
    // The reader's warnings and the list of skipped parts are shown together in one box, only
    // after the session has been applied and remembered.
    QStringList notices = reading.warnings;
    if (!reading.skipped.isEmpty())
        notices << QStringLiteral("Skipped what this version does not know: %1.")
                       .arg(reading.skipped.join(QStringLiteral(", ")));
    if (!notices.isEmpty())
        fileDialogs.warning(this, QStringLiteral("Session opened"), notices.join(QStringLiteral("\n\n")));
    return true;
}

// Each optional part is applied only when present, so a part missing from the file keeps the
// current setting. Limits are the exception: they are always assigned.
void Wavelore::applySession(const Session &s)
{
    if (s.sweep) {
        // Start, end and segments go through the sweep control rather than into the sweep itself.
        sweep_control->set_start(s.sweep->start);
        sweep_control->set_end(s.sweep->end);
        sweep_control->set_segments(s.sweep->segments);
        // In one change, announced once everything is set (the sweep settings follow it).
        session_.changeSweep([&stored = *s.sweep](Sweep &sweep) {
            sweep.points = stored.points;
            Properties &p = *sweep.properties;
            p.setName(stored.name);
            p.setMode(stored.mode);
            p.setAverages(stored.averages);
            p.setLogarithmic(stored.logarithmic);
        });
    }
    // Without a calibration window, both the calibration and the offset delay are skipped.
    auto *calibrationWindow = qobject_cast<CalibrationWindow *>(windows.value(QStringLiteral("calibration")));
    if (s.calibration && calibrationWindow)
        calibrationWindow->useCalibration(calibrationOf(*s.calibration));  // checked while reading
    if (s.offsetDelay && calibrationWindow)
        calibrationWindow->input_offset_delay->setValue(*s.offsetDelay * 1e12);
    if (s.markers && !s.markers->empty()) {
        // Stored markers beyond MAX_MARKER_COUNT are dropped; the markers that remain are matched
        // to the stored ones by index.
        const auto wanted = static_cast<qsizetype>(std::min<std::size_t>(s.markers->size(), MarkerSet::MAX_MARKER_COUNT));
        while (markerSet().markers().size() < wanted)
            markerSet().addMarker();
        // The loop stops as soon as removeMarker returns false. More than the wanted number may
        // then stay, and only the first ones are set.
        while (markerSet().markers().size() > wanted && markerSet().removeMarker()) {
        }
        for (qsizetype i = 0; i < wanted; ++i) {
            Marker *marker = markerSet().markers()[i];
            const SessionMarker &stored = (*s.markers)[static_cast<std::size_t>(i)];
            marker->setName(stored.name);
            if (stored.frequency >= 0)
                marker->moveTo(stored.frequency);
        }
    }
    if (s.memory) {
        std::vector<MemoryTrace> traces;
        for (const SessionMemoryTrace &t : *s.memory)
            traces.push_back({t.name, t.color, t.shown, shareData(t.s11), shareData(t.s21), 0});
        memory_.replaceAll(std::move(traces));
    }
    if (s.reference) {
        // The old reference is always cleared first, and it is set again only when the stored s11
        // is not empty. This way an empty stored reference removes the current one.
        resetReference();
        if (!s.reference->s11.empty())
            setReference(s.reference->s11, s.reference->s21, s.reference->source);
    }
    sessionLimits_ = s.limits;
    if (s.display) {
        // Through the display settings' chart choices, which place the chart and show it.
        auto *display = qobject_cast<DisplaySettingsWindow *>(windows.value(QStringLiteral("setup")));
        // A stored name that is not among the grid's choices is skipped, and that cell keeps its
        // chart.
        const QStringList choices = chartGrid_->choices();
        for (const ChartGrid::Cell &cell : ChartGrid::CELLS) {
            const QString name = s.display->grid.value(QString::fromLatin1(cell.key));
            if (!choices.contains(name))
                continue;
            if (display)
                display->chart_dropdowns[cell.row][cell.column]->setCurrentText(name);
            else
                chartGrid_->changeChart(cell.row, cell.column, name);
        }
        const auto &traces = memory_.traces();
        const int at = s.display->viewMemory;
        // The stored index is turned back into an id. Because the memory list was already replaced
        // above, index 1 is the second saved trace. An index of -1 or one past the end gives id 0.
        const std::uint64_t id = at >= 0 && static_cast<std::size_t>(at) < traces.size() ? traces[static_cast<std::size_t>(at)].id : 0;
        memoryWindow_->setView(s.display->view, id);
    }
    if (s.note)
        sessionNote_.setText(*s.note);
}

QStringList Wavelore::recentSessions() const
{
    // Only the first MAX_RECENT_SESSIONS entries are ever returned, whatever the settings hold.
    return settings.value(QLatin1String(KEY_RECENT_SESSIONS)).toStringList().mid(0, MAX_RECENT_SESSIONS);
}

void Wavelore::rememberSession(const QString &path)
{
    // The path is made absolute before it is merged into the list, so a relative path is stored
    // the same way as its full form. The files window, if it exists, is refreshed afterwards.
    settings.setValue(QLatin1String(KEY_RECENT_SESSIONS), withRecentSession(recentSessions(), QFileInfo(path).absoluteFilePath()));
    if (filesWindow_)
        filesWindow_->refreshRecentSessions();
}

}  // namespace wavelore
