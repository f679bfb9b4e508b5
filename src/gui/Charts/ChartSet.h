#pragma once
// The main window's charts as one service: the registry's instances by group and key, the
// lists that say which charts take what, feeding a sweep or reference (both lists at once;
// each chart takes what it draws), one appearance for all, markers, bands, SWR values,
// the sweep title, copies and pop-outs.

#include "core/Limits/LimitSet.h"
#include "core/Memory/TraceMath.h"
#include "core/RFTools.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartInput.h"
#include "gui/Charts/ChartStyle.h"

#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace wavelore {

class BandsModel;
class SweepSession;
class Chart;
class FrequencyChart;
class Marker;
class TDRChart;
class TdrSource;

class ChartSet : public QObject {
    Q_OBJECT
public:
    // Makes every chart of the registry as a hidden child of chartParent, and the two TDR
    // charts drawing tdr; pop-outs become windows owned by windowOwner.
    ChartSet(QWidget *chartParent, QWidget *windowOwner, const TdrSource *tdr = nullptr);

    // A chart of the registry, or none.
    Chart *chart(const QString &group, const QString &key) const;
    // Charts fed with S11, with S21, with both (copies included).
    const QList<Chart *> &s11charts() const { return s11charts_; }
    const QList<Chart *> &s21charts() const { return s21charts_; }
    const QList<Chart *> &combinedCharts() const { return combinedCharts_; }
    // The TDR chart shown inside the TDR window, and the one the grid offers.
    TDRChart *tdr_chart() const { return tdr_chart_; }
    TDRChart *tdr_mainwindow_chart() const { return tdr_mainwindow_chart_; }
    // The registry's charts in order, then the grid's TDR chart: the ones the grid offers
    // (never copies).
    const QList<Chart *> &selectable_charts() const { return selectable_charts_; }
    // Every chart (the TDR window's too) and every copy: all that get sweeps, references,
    // markers and repaints.
    const QList<Chart *> &subscribing_charts() const { return subscribing_charts_; }

    void setSweep(const SweepLists &sweep);
    // Draws every list the session announces.
    void follow(SweepSession &session);
    void setReference(const SweepLists &reference);
    void resetReference();
    // A second S11 sweep drawn beside the measured one by the charts that draw one (Smith,
    // return loss), copies included; an empty list removes it.
    void setOverlay(const SharedData &overlay, const QString &label);

    // The shown memory traces, drawn behind the sweep by every chart that draws them.
    void setMemoryTraces(std::vector<Chart::MemoryDrawing> traces);
    // What the dB charts show: the sweep (TraceView::data), or the sweep and the reference
    // against one memory trace, named in the charts' headers; those charts then draw no
    // memory traces.
    void setTraceView(TraceView view, const SweepLists &memory = {}, const QString &memoryName = {});
    TraceView traceView() const { return view_; }

    const ChartStyle &style() const { return style_; }
    // Given to every chart, copies and pop-outs included; new copies keep it.
    void setStyle(const ChartStyle &style);
    void setSweepTitle(const QString &title);
    // The application's markers and band table, referred to by every chart.
    void setMarkers(const QList<Marker *> *markers);
    void setBands(BandsModel *bands);
    // SWR values are marked on the S11 charts only.
    void addSWRMarker(double swr);
    void removeSWRMarker(double swr);
    void clearSWRMarkers();
    // A repaint request to every chart (after a marker moved).
    void updateAll();
    // The limit lines every frequency chart draws for its kinds, copies and pop-outs included.
    void setLimits(const limits::LimitSet &set);
    const limits::LimitSet &limits() const { return *limits_; }

    // A copy that receives what the original receives, a hidden child of the chart parent.
    Chart *copyChart(Chart *original);
    // A copy shown as a window of its own, owned by the window owner; closing only hides it.
    Chart *popoutChart(Chart *original);

signals:
    // A chart's "Limits ..." entry was chosen.
    void limitsRequested(wavelore::FrequencyChart *chart);

private:
    struct Registered {
        QString key;
        Chart *chart;
    };
    void subscribe(Chart *chart);
    // The sweep or reference against the view's memory; which charts show it.
    SweepLists viewOf(const SweepLists &lists) const;
    bool viewed(const Chart *chart) const { return view_ != TraceView::data && chart->showsTraceMath(); }
    void feedMemory(Chart *chart) const;

    QWidget *chartParent_;
    QWidget *windowOwner_;
    std::map<QString, std::vector<Registered>> registry_;
    QList<Chart *> s11charts_;
    QList<Chart *> s21charts_;
    QList<Chart *> combinedCharts_;
    TDRChart *tdr_chart_ = nullptr;
    TDRChart *tdr_mainwindow_chart_ = nullptr;
    QList<Chart *> selectable_charts_;
    QList<Chart *> subscribing_charts_;
    ChartStyle style_;
    std::shared_ptr<const limits::LimitSet> limits_ = std::make_shared<const limits::LimitSet>();
    SweepLists sweep_;
    SweepLists reference_;
    std::vector<Chart::MemoryDrawing> memory_;
    TraceView view_ = TraceView::data;
    SweepLists viewMemory_;
    QString viewLabel_;
};

}  // namespace wavelore
