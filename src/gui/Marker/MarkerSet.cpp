/*
 * Builds and runs the main window's markers: the constructor reads the marker count, colours and
 * coloured-name flag from QSettings and creates each marker through makeMarker, which attaches its
 * MarkerView and wires the marker's updated and activeChanged signals back to this set. A moved
 * marker's updated signal lands in markerUpdated, which pulls the current lists from the
 * DataSource, locates and labels that marker, fills its trace-view line and recomputes the delta
 * from markers 1 and 2. Lists announced by a followed session go through refresh, which relabels
 * every marker but not the delta. The dark scheme, coloured text, font scale, return-loss sign and
 * shown trace view are kept here, so a marker added later by addMarker gets the same setup as the
 * others.
 */
#include "gui/Marker/MarkerSet.h"

#include "core/Errors.h"
#include "core/Formatting.h"
#include "core/Logging.h"
#include "gui/Marker/Widget.h"
#include "gui/Settings/StoredValues.h"
#include "sweep/SweepSession.h"

#include <QFontMetricsF>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Marker.MarkerSet");
}
}  // namespace

// group_ is built from the stored field selection before any marker, because every marker is given
// a pointer to it.
MarkerSet::MarkerSet(QSettings &settings_, DataSource data_, QObject *parent)
    : QObject(parent), settings(settings_), data(std::move(data_)),
      group_(marker::readMarkerFields(settings_))
{
    // storedMarkerCount returns at least 1, so markers_.first() below always has a marker.
    const int count = storedMarkerCount();
    group_.setCount(count);
    coloredText_ = settings.value(KEY_COLORED_MARKER_NAMES, true).toBool();
    for (int i = 1; i <= count; ++i)
        markers_.append(makeMarker(i));
    markers_.first()->setActive(true);

    // The view becomes a child of delta_ through MarkerView's QObject parent, so the pointer is
    // not kept; view(delta_) finds it again. Its box starts hidden until setDeltaEnabled(true).
    delta_ = new DeltaMarker(QStringLiteral("Delta Marker 2 - Marker 1"), &group_, this);
    auto *deltaWidgets = new MarkerView(delta_);
    deltaWidgets->setColoredText(coloredText_);
    deltaWidgets->get_data_layout()->hide();
}

Marker *MarkerSet::makeMarker(int index)
{
    auto *marker = new Marker(QString(), index, &group_, this);
    const QColor stored = storedColor(*marker);
    // While dark, a stored colour equal to the light default is swapped for the dark-mode default;
    // save() turns it back, so settings keep the light default.
    marker->setColor(darkScheme_ && stored == Marker::defaultColor(index) ? Marker::defaultColorOnDark(index)
                                                                          : stored);
    marker->returnloss_is_positive = returnLossPositive_;
    auto *widgets = new MarkerView(marker);
    widgets->setColoredText(coloredText_);
    // font_ is empty until changeFont, so until then views keep their built-in sizes; markers made
    // later get the same font and scale as the others.
    if (font_) {
        widgets->get_data_layout()->setFont(*font_);
        widgets->setScale(scaleFactor_);
    }
    connect(marker, &Marker::updated, this, &MarkerSet::markerUpdated);
    // Only a marker turning on acts here: every other marker is switched off, and their radio
    // buttons follow through their own activeChanged.
    connect(marker, &Marker::activeChanged, this, [this, marker](bool active) {
        if (active)
            makeExclusive(marker);
    });
    return marker;
}

Marker *MarkerSet::addMarker()
{
    // Indices are 1-based: with 3 markers the new one is index 4, named after that number and
    // coloured from "Marker4Color".
    Marker *marker = makeMarker(static_cast<int>(markers_.size()) + 1);
    markers_.append(marker);
    group_.setCount(static_cast<int>(markers_.size()));
    emit markerAdded(marker);
    // Placed on the current sweep at once rather than at the next one.
    const auto [s11, s21] = data ? data() : std::pair<SharedData, SharedData>();
    // An empty sweep leaves the new marker unplaced until the next list arrives.
    if (s11 && !s11->empty())
        marker->updateLabels(*s11, s21 ? *s21 : DataList());
    return marker;
}

bool MarkerSet::removeMarker()
{
    if (markers_.size() < 2)
        return false;
    // Going from two markers to one leaves the delta without its marker 2, so it is switched off
    // before the marker is taken.
    if (markers_.size() == 2)
        setDeltaEnabled(false);
    Marker *marker = markers_.takeLast();
    group_.setCount(static_cast<int>(markers_.size()));
    // Drops the connections from the marker to this set (markerUpdated and the activation lambda)
    // so a dying marker no longer reaches it.
    marker->disconnect(this);
    emit markerRemoving(marker);
    delete marker;  // with its widgets
    return true;
}

void MarkerSet::setReturnLossPositive(bool positive)
{
    returnLossPositive_ = positive;
    // An empty DataSource yields null pointers, which become empty lists here; updateLabels runs
    // with settled left at true.
    const auto [s11, s21] = data ? data() : std::pair<SharedData, SharedData>();
    const DataList none;
    for (Marker *marker : std::as_const(markers_)) {
        marker->returnloss_is_positive = positive;
        marker->updateLabels(s11 ? *s11 : none, s21 ? *s21 : none);
    }
    // The delta gets the sign but no relabelling here; it shows it at the next markerUpdated.
    delta_->returnloss_is_positive = positive;
    emit returnLossSignChanged(positive);
}

MarkerSet::~MarkerSet()
{
    // While the owner is still whole: a dying marker's widgets may still signal.
    delete delta_;
    // group_ is a member, destroyed before QObject's destructor would delete these children, and
    // every marker holds a pointer to it.
    qDeleteAll(markers_);
}

MarkerView *MarkerSet::view(const Marker *marker) const
{
    // The MarkerView is a direct child of its marker, so only direct children are searched; null
    // for a null marker.
    return marker ? marker->findChild<MarkerView *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int MarkerSet::storedMarkerCount() const
{
    bool ok = true;
    // A value that is not a number warns and gives 3; 250 gives 100; 0 or a negative count gives
    // 1.
    const QVariant stored = settings.value(KEY_MARKER_COUNT, DEFAULT_MARKER_COUNT);
    const int count = stored.toInt(&ok);
    if (!ok) {
        stored::warnDamaged(settings, QString::fromLatin1(KEY_MARKER_COUNT));
        return DEFAULT_MARKER_COUNT;
    }
    if (count > MAX_MARKER_COUNT) {
        logger().warning("Stored marker count %d is too large; using %d", count, MAX_MARKER_COUNT);
        return MAX_MARKER_COUNT;
    }
    return std::max(count, 1);
}

QColor MarkerSet::storedColor(const Marker &marker) const
{
    // Index 2 reads "Marker2Color", falling back to marker 2's default colour.
    const QColor fallback = Marker::defaultColor(marker.index);
    return stored::readColor(settings, marker.colorKey(), fallback);
}

void MarkerSet::makeExclusive(Marker *active)
{
    for (Marker *marker : std::as_const(markers_))
        if (marker != active)
            marker->setActive(false);
}

void MarkerSet::setDeltaEnabled(bool enabled)
{
    deltaEnabled_ = enabled;
    // view(delta_) always exists, since the constructor made the delta's view.
    view(delta_)->get_data_layout()->setVisible(enabled);
}

void MarkerSet::refresh(const DataList &s11, const DataList &s21, bool settled)
{
    for (Marker *marker : std::as_const(markers_)) {
        marker->refreshLabels(s11, s21, settled);
        // refreshLabels announces only changes, but the trace-view line is recomputed for every
        // marker on each list.
        showView(marker, s11, s21);
    }
}

void MarkerSet::setTraceView(TraceView view, const SharedData &memory11, const SharedData &memory21,
                             const QString &memoryName)
{
    // Null memory lists become empty ones, so showView can dereference memory11 and memory21
    // without checks.
    shownView_ = {view, memory11 ? memory11 : emptyData(), memory21 ? memory21 : emptyData(), memoryName};
    const auto [s11, s21] = data ? data() : std::pair<SharedData, SharedData>();
    const DataList none;
    for (Marker *marker : std::as_const(markers_))
        showView(marker, s11 ? *s11 : none, s21 ? *s21 : none);
}

void MarkerSet::showView(Marker *marker, const DataList &s11, const DataList &s21)
{
    MarkerView *widgets = view(marker);
    if (!widgets)
        return;
    if (shownView_.view == TraceView::data) {
        widgets->setViewText({});
        return;
    }
    // The one sample of each list at the marker, against the memory as the charts show it.
    const auto valueText = [&](const char *name, const DataList &list, const DataList &memory) -> QString {
        // An unplaced marker (location -1) or one beyond a shorter list, such as S21 or a running
        // sweep, gives empty text and is left out of the join.
        if (marker->location < 0 || static_cast<std::size_t>(marker->location) >= list.size())
            return {};
        // traceMath is given a one-sample list, so front() is the marker's sample combined with
        // memory as the view requires; a NaN real part shows as "-".
        const Datapoint shown =
            traceMath({list[static_cast<std::size_t>(marker->location)]}, memory, shownView_.view).front();
        const QString value = std::isnan(shown.re) ? QStringLiteral("-") : format_gain(shown.gain());
        return QStringLiteral("%1 %2").arg(QLatin1String(name), value);
    };
    QStringList values;
    for (const QString &text : {valueText("S11", s11, *shownView_.memory11), valueText("S21", s21, *shownView_.memory21)})
        if (!text.isEmpty())
            values << text;
    // The line reads "<view> (<memory name>): S11 <value>, S21 <value>", keeping only the lists
    // that had a sample.
    widgets->setViewText(QStringLiteral("%1 (%2): %3")
                             .arg(traceViewText(shownView_.view), shownView_.name, values.join(QStringLiteral(", "))));
}

void MarkerSet::follow(SweepSession &session)
{
    connect(&session, &SweepSession::listsChanged, this, [this, &session](const SweepSnapshot &lists) {
        // settled is true only when the session is not running, so markers beyond a growing list
        // keep their place.
        refresh(*lists.s11, *lists.s21, !session.running());
    });
    connect(&session, &SweepSession::runStarted, this, &MarkerSet::resetLabels);
}

void MarkerSet::resetLabels()
{
    for (Marker *marker : std::as_const(markers_))
        marker->resetLabels();
}

void MarkerSet::markerUpdated(Marker *marker)
{
    // The lists are immutable once stored: locate and label without holding any lock.
    const auto [s11, s21] = data ? data() : std::pair<SharedData, SharedData>();
    const DataList none;
    // findLocation sets location and the step neighbours from s11 before the labels are rebuilt.
    marker->findLocation(s11 ? *s11 : none);
    marker->resetLabels();
    marker->updateLabels(s11 ? *s11 : none, s21 ? *s21 : none);
    showView(marker, s11 ? *s11 : none, s21 ? *s21 : none);
    emit markerMoved(marker);

    if (markers_.size() < 2 || !deltaEnabled_)
        return;
    // Rebound on every move, so the delta always reads the current first two markers.
    delta_->set_markers(markers_[0], markers_[1]);
    delta_->resetLabels();
    try {
        // IndexError is swallowed only here; any other exception leaves this method.
        delta_->updateLabels();
    } catch (const IndexError &) {
        // A marker without samples yet: the delta stays empty until both have some.
    }
}

void MarkerSet::setFieldSelection(const QStringList &fields)
{
    // MarkerGroup emits fieldsChanged; markers without a selection of their own follow it.
    group_.setFields(fields);
}

void MarkerSet::setColoredText(bool colored)
{
    coloredText_ = colored;
    for (Marker *marker : std::as_const(markers_))
        view(marker)->setColoredText(colored);
    view(delta_)->setColoredText(colored);
}

void MarkerSet::changeFont(const QFont &font)
{
    // The scale is the sample's width in the new font over its width at 8 points: 300 px against
    // 200 px gives 1.5, so a box's maximum width becomes 510.
    const QString sample = QStringLiteral("0.123456789 0.123456789 MHz \u2126");
    QFont normal(font);
    normal.setPointSize(8);
    const double width = QFontMetricsF(font).boundingRect(sample).width();
    const double normalWidth = QFontMetricsF(normal).boundingRect(sample).width();
    // A zero width at 8 points would divide by zero, so the scale stays 1.0.
    scaleFactor_ = normalWidth > 0 ? width / normalWidth : 1.0;
    font_ = font;
    logger().debug("New font width: %f, normal font: %f, factor: %f", width, normalWidth, scaleFactor_);
    // A copy, so the delta is scaled with the markers without adding it to markers_.
    QList<Marker *> all = markers_;
    all.append(delta_);
    for (Marker *marker : std::as_const(all)) {
        MarkerView *widgets = view(marker);
        widgets->get_data_layout()->setFont(font);
        widgets->setScale(scaleFactor_);
    }
}

void MarkerSet::save()
{
    settings.setValue(KEY_MARKER_COUNT, static_cast<int>(markers_.size()));
    for (Marker *marker : std::as_const(markers_)) {
        // A dark-mode default is stored as the light default, so the next start, in either scheme,
        // still sees an unchanged default.
        const bool darkDefault = darkScheme_ && marker->color == Marker::defaultColorOnDark(marker->index);
        settings.setValue(marker->colorKey(), darkDefault ? Marker::defaultColor(marker->index) : marker->color);
    }
}

void MarkerSet::setDarkScheme(bool dark)
{
    if (dark == darkScheme_)
        return;
    darkScheme_ = dark;
    for (Marker *marker : std::as_const(markers_)) {
        // Only a marker still exactly in the old scheme's default switches; a chosen colour stays.
        // Turning dark, marker 1 in defaultColor(1) gets defaultColorOnDark(1).
        const QColor from = dark ? Marker::defaultColor(marker->index) : Marker::defaultColorOnDark(marker->index);
        if (marker->color == from)
            marker->setColor(dark ? Marker::defaultColorOnDark(marker->index) : Marker::defaultColor(marker->index));
    }
}

}  // namespace wavelore
