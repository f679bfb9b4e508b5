/*
 * Connects an Analysis to the running program through AnalysisContext callbacks and gives each
 * analysis guarded access to the sweep data and the markers. Marker numbers are 1-based
 * throughout, and the context's lambdas turn them into list indices.
 */
#include "gui/Analysis/Analysis.h"

#include "gui/Controls/SweepControl.h"
#include "gui/Marker/MarkerSet.h"
#include "sweep/SweepSession.h"

#include <QPointer>

namespace wavelore {

AnalysisContext analysisContext(const SweepSession &session, MarkerSet &markers, SweepControl &sweepControl)
{
    AnalysisContext context;
    // The session and markers are captured by reference, so both must outlive the context. The
    // sweep control is held through a QPointer, so a call made after it is destroyed does nothing.
    context.data = [&session] { return session.currentData(); };
    context.markers.count = [&markers] { return static_cast<int>(markers.markers().size()); };
    context.markers.location = [&markers](int n) { return markers.markers().at(n - 1)->location; };
    context.markers.name = [&markers](int n) { return markers.markers().at(n - 1)->name; };
    // Gives the 1-based number of the first active marker, or 0 when no marker is active.
    context.markers.active = [&markers] {
        const QList<Marker *> &list = markers.markers();
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i]->active())
                return static_cast<int>(i) + 1;
        return 0;
    };
    context.markers.moveTo = [&markers](int n, std::int64_t hz) { markers.markers().at(n - 1)->moveTo(hz); };
    QPointer<SweepControl> control(&sweepControl);
    context.setSweepStart = [control](std::int64_t hz) {
        if (control)
            control->set_start(hz);
    };
    context.setSweepEnd = [control](std::int64_t hz) {
        if (control)
            control->set_end(hz);
    };
    return context;
}

Analysis::Analysis(AnalysisContext app) : app(std::move(app)) {}

Analysis::~Analysis()
{
    // The QPointer is null once the widget has been destroyed elsewhere, and deleting null does
    // nothing.
    delete _widget.data();  // the panel may sit in a window's layout or in none
}

analysis::Rolloff Analysis::calculateRolloff(std::size_t location1, std::size_t location2) const
{
    const SharedData s21 = currentData().second;
    // An index past the end of the S21 data, e.g. 200 in a 101-point sweep, gives a default
    // Rolloff instead of reading out of range.
    if (location1 >= s21->size() || location2 >= s21->size())
        return {};
    return analysis::calculateRolloff(*s21, location1, location2);
}

std::pair<SharedData, SharedData> Analysis::currentData() const
{
    // With no data callback, or when it returns a null list, callers get emptyData's list in its
    // place.
    if (!app.data)
        return {emptyData(), emptyData()};
    auto [s11, s21] = app.data();
    return {s11 ? s11 : emptyData(), s21 ? s21 : emptyData()};
}

int Analysis::markerLocation(int marker) const
{
    // Gives -1 when the markers are not wired or the number is above the marker count.
    if (!app.markers.count || marker > app.markers.count())
        return -1;
    return app.markers.location(marker);
}

QString Analysis::markerName(int marker) const
{
    if (!app.markers.count || marker > app.markers.count())
        return {};
    return app.markers.name(marker);
}

void Analysis::moveMarker(int marker, std::int64_t hz) const
{
    if (app.markers.count && marker <= app.markers.count())
        app.markers.moveTo(marker, hz);
}

void Analysis::applyMoves(const std::vector<analysis::MarkerMove> &moves) const
{
    // Each move goes through moveMarker, so a move that names a marker above the count is skipped.
    for (const analysis::MarkerMove &move : moves)
        moveMarker(move.marker, move.frequency);
}

QHLine::QHLine(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

}  // namespace wavelore
