#pragma once
// The markers of the main window: creates them from the stored count, with their widgets,
// the delta marker (B = marker 2 minus A = marker 1) and the field selection they share;
// keeps their read-outs in step with the sweep lists and the font, and stores count and
// colours. It knows no charts: `markerMoved` tells whoever draws markers to repaint.

#include "core/Memory/TraceMath.h"
#include "core/RFTools.h"
#include "gui/Marker/Delta.h"
#include "gui/Marker/Marker.h"

#include <QFont>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>
#include <utility>

class QSettings;

namespace wavelore {

class SweepSession;

class MarkerView;

class MarkerSet : public QObject {
    Q_OBJECT
public:
    static constexpr auto KEY_MARKER_COUNT = "MarkerCount";
    static constexpr auto KEY_COLORED_MARKER_NAMES = "ColoredMarkerNames";
    static constexpr int DEFAULT_MARKER_COUNT = 3;
    // A stored count beyond this is damage, not a choice: building that many rows would
    // hang the start.
    static constexpr int MAX_MARKER_COUNT = 100;

    // The current sweep lists, for locating a marker that was moved.
    using DataSource = std::function<std::pair<SharedData, SharedData>()>;

    MarkerSet(QSettings &settings, DataSource data, QObject *parent = nullptr);
    ~MarkerSet() override;

    // First is marker 1; marker 1 starts under mouse control.
    const QList<Marker *> &markers() const { return markers_; }
    DeltaMarker *deltaMarker() const { return delta_; }
    // The widgets of a marker of the set or of the delta marker.
    MarkerView *view(const Marker *marker) const;
    // What the dB charts show; in another view than the sweep itself every marker's box
    // tells its sample's values against the memory trace, naming the view and the trace.
    void setTraceView(TraceView view, const SharedData &memory11, const SharedData &memory21, const QString &memoryName);
    MarkerGroup &group() { return group_; }

    // The delta read-outs are refreshed, and its box shown, only while enabled.
    bool deltaEnabled() const { return deltaEnabled_; }
    void setDeltaEnabled(bool enabled);

    // Every marker from a new pair of lists (the delta waits for the next move); `settled`
    // as for Marker::updateLabels.
    void refresh(const DataList &s11, const DataList &s21, bool settled = true);
    void resetLabels();
    // Refreshes with every list the session announces (markers ahead of a running sweep's
    // lists wait), and clears the read-outs when a run starts.
    void follow(SweepSession &session);
    // Locates a moved marker in the current lists, refreshes its read-outs and the delta's.
    void markerUpdated(Marker *marker);

    // The shared field selection of the markers and the delta marker.
    void setFieldSelection(const QStringList &fields);
    void setColoredText(bool colored);
    // Scales the read-out boxes by the width of a sample text in font against 8 points.
    void changeFont(const QFont &font);
    double scaleFactor() const { return scaleFactor_; }

    // Count and colours.
    void save();

    // A new last marker, named by its number, in its stored colour, not under mouse control,
    // placed on the current sweep.
    Marker *addMarker();
    // Takes the last marker away and disposes of it; the only marker stays (false). Below
    // two markers the delta marker is switched off.
    bool removeMarker();

    // The sign of return loss in every read-out, the delta marker's from its next refresh.
    bool returnLossPositive() const { return returnLossPositive_; }
    void setReturnLossPositive(bool positive);
    // Dark mode: markers still in their default colour take its dark-mode version (and
    // are stored as the default, not as a chosen colour).
    void setDarkScheme(bool dark);

signals:
    void markerMoved(wavelore::Marker *marker);
    void markerAdded(wavelore::Marker *marker);
    // The marker is off the list and about to be deleted: drop what refers to it.
    void markerRemoving(wavelore::Marker *marker);
    void returnLossSignChanged(bool positive);

private:
    int storedMarkerCount() const;
    // The marker's values in the trace view (empty text in the plain view).
    void showView(Marker *marker, const DataList &s11, const DataList &s21);
    struct ShownView {
        TraceView view = TraceView::data;
        SharedData memory11 = emptyData();
        SharedData memory21 = emptyData();
        QString name;
    };
    ShownView shownView_;
    QColor storedColor(const Marker &marker) const;
    Marker *makeMarker(int index);
    void makeExclusive(Marker *marker);

    bool darkScheme_ = false;
    QSettings &settings;
    DataSource data;
    MarkerGroup group_;
    QList<Marker *> markers_;
    DeltaMarker *delta_ = nullptr;
    bool deltaEnabled_ = false;
    bool coloredText_ = true;
    bool returnLossPositive_ = false;
    double scaleFactor_ = 1.0;
    std::optional<QFont> font_;  // the read-out font, once changed
};

}  // namespace wavelore
