#pragma once
// The base of every analysis: it reads the current sweep, shows its results in a panel
// of its own and may move markers. What it reaches of the program is handed in as an
// AnalysisContext, never the main window itself.

#include "core/Analysis/FilterReport.h"
#include "core/Analysis/Search.h"
#include "core/RFTools.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QSettings;

namespace wavelore {

class MarkerSet;
class SweepControl;
class SweepSession;

// The markers as the analyses see them, numbered from 1.
struct AnalysisMarkers {
    std::function<int()> count;
    std::function<int(int marker)> location;  // index in the sweep, -1 when not placed
    std::function<QString(int marker)> name;
    // The marker that mouse and keys move, 0 when none is.
    std::function<int()> active;
    // Sets the marker's frequency (it is placed on the nearest sample) and shows it in
    // the marker's frequency box.
    std::function<void(int marker, std::int64_t hz)> moveTo;
};

struct AnalysisContext {
    // The current S11 and S21 lists (shared handles taken under the data lock).
    std::function<std::pair<SharedData, SharedData>()> data;
    AnalysisMarkers markers;
    // The sweep panel's start and stop fields, with their derived fields and the sweep
    // definition following.
    std::function<void(std::int64_t hz)> setSweepStart;
    std::function<void(std::int64_t hz)> setSweepEnd;
    // Draws a sweep beside the measured S11 on the charts that draw one, with a label; an
    // empty list removes it.
    std::function<void(const SharedData &sweep, const QString &label)> showOverlay;
    // The store of what the analyses keep between runs of the program; none in tests that
    // keep nothing.
    QSettings *settings = nullptr;
};

// The context of the program's services: the session's lists, the marker set's markers
// and the sweep panel's start and stop fields.
AnalysisContext analysisContext(const SweepSession &session, MarkerSet &markers, SweepControl &sweepControl);

class Analysis {
public:
    explicit Analysis(AnalysisContext app);
    virtual ~Analysis();
    Analysis(const Analysis &) = delete;
    Analysis &operator=(const Analysis &) = delete;

    virtual QWidget *widget() { return _widget; }
    virtual void runAnalysis() {}
    virtual void reset() {}
    // Whether a marker moved calls for a new run while runs are automatic (an analysis that
    // starts from the active marker rather than moving markers itself).
    virtual bool followsMarkers() const { return false; }
    // The analysis's panel is shown (true) or another one takes its place (false).
    virtual void setSelected(bool) {}
    // Slope between two samples of the current S21 list.
    analysis::Rolloff calculateRolloff(std::size_t location1, std::size_t location2) const;

protected:
    std::pair<SharedData, SharedData> currentData() const;
    int markerLocation(int marker) const;
    QString markerName(int marker) const;
    // Markers beyond the existing ones are skipped: the user may have fewer than three.
    void moveMarker(int marker, std::int64_t hz) const;
    void applyMoves(const std::vector<analysis::MarkerMove> &moves) const;

    AnalysisContext app;
    QPointer<QWidget> _widget;
};

// A horizontal separator line for form layouts.
class QHLine : public QFrame {
    Q_OBJECT
public:
    explicit QHLine(QWidget *parent = nullptr);
};

}  // namespace wavelore
