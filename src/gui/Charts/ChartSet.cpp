/*
 * Owns every chart of the main window and passes each change on to them. The constructor makes the
 * registry's charts, sorts them into S11, S21 and combined lists, adds two TDR charts and
 * subscribes all of them. Each setter stores its value where needed and loops over
 * subscribing_charts_, which also gains every later copy. view_ and viewMemory_ decide whether a
 * chart that shows trace math gets the raw lists or lists computed against a memory trace, and
 * setSweep, setReference and setTraceView all decide this through viewed(). Pop-outs are copies
 * reparented as top-level windows.
 */
#include "gui/Charts/ChartSet.h"

#include "core/Logging.h"
#include "core/Limits/LimitKinds.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/Frequency.h"
#include "gui/Charts/Registry.h"
#include "gui/Charts/TDR.h"
#include "sweep/SweepSession.h"

#include <QWidget>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Wavelore");
}
}  // namespace

ChartSet::ChartSet(QWidget *chartParent, QWidget *windowOwner, const TdrSource *tdr)
    : chartParent_(chartParent), windowOwner_(windowOwner)
{
    // Each registration yields one chart, filed under its group and key in registry order.
    for (const ChartRegistration &entry : chartRegistry()) {
        Chart *created = entry.make();
        created->setParent(chartParent_);
        created->hide();  // until the grid places it
        // Only frequency charts get limit kinds, looked up by the same group and key.
        if (auto *frequencyChart = qobject_cast<FrequencyChart *>(created))
            frequencyChart->setLimitKinds(limits::kindsOfChart(QString::fromLatin1(entry.group), QString::fromLatin1(entry.key)));
        registry_[QString::fromLatin1(entry.group)].push_back({QString::fromLatin1(entry.key), created});
    }
    // Charts of any other group stay reachable through chart() but are in none of the three input
    // lists.
    for (const auto &[group, list] :
         {std::pair{"s11", &s11charts_}, {"s21", &s21charts_}, {"combined", &combinedCharts_}})
        for (const Registered &entry : registry_[QString::fromLatin1(group)])
            list->append(entry.chart);
    // Both TDR charts are built from one context carrying the caller's tdr source, which may be
    // null.
    ChartContext tdrContext = tdrChartRegistration().context();
    tdrContext.tdr = tdr;
    const auto makeTdr = [&] {
        auto *chart = static_cast<TDRChart *>(tdrChartRegistration().make(tdrContext));
        chart->setParent(chartParent_);
        chart->hide();  // until a grid or the TDR window places it
        return chart;
    };
    tdr_chart_ = makeTdr();
    tdr_mainwindow_chart_ = makeTdr();
    // The grid offers the main-window TDR chart but not tdr_chart_, which belongs to the TDR
    // window.
    selectable_charts_ = s11charts_ + s21charts_ + combinedCharts_;
    selectable_charts_.append(tdr_mainwindow_chart_);
    for (Chart *each : std::as_const(selectable_charts_))
        subscribe(each);
    // The TDR window's chart still receives every broadcast even though it is not selectable.
    subscribe(tdr_chart_);
}

void ChartSet::subscribe(Chart *chart)
{
    // Charts are only ever appended, so copies and pop-outs keep receiving broadcasts for as long
    // as the set lives.
    subscribing_charts_.append(chart);
    connect(chart, &Chart::popoutRequested, this, &ChartSet::popoutChart);
    if (auto *frequencyChart = qobject_cast<FrequencyChart *>(chart))
        connect(frequencyChart, &FrequencyChart::limitsRequested, this, &ChartSet::limitsRequested);
}

Chart *ChartSet::chart(const QString &group, const QString &key) const
{
    // registry_ is filled only in the constructor, so copies are never found here; an unknown
    // group or key yields null.
    const auto found = registry_.find(group);
    if (found == registry_.end())
        return nullptr;
    for (const Registered &entry : found->second)
        if (entry.key == key)
            return entry.chart;
    return nullptr;
}

void ChartSet::setSweep(const SweepLists &sweep)
{
    // The raw lists are kept so setTraceView can recompute them later. Under TraceView::data,
    // viewed() is false for every chart, so the empty SweepLists is never handed out.
    sweep_ = sweep;
    const SweepLists viewed = view_ == TraceView::data ? SweepLists{} : viewOf(sweep);
    for (Chart *each : std::as_const(subscribing_charts_))
        each->setSweepLists(this->viewed(each) ? viewed : sweep);
}

SweepLists ChartSet::viewOf(const SweepLists &lists) const
{
    // Wholly new lists (no stretch of change): the view of a sample depends on the memory too.
    SweepLists result;
    // Each list goes through traceMath with the matching memory list. The result carries no
    // ListChange, so charts redraw it whole; only the planned span is kept.
    result.s11 = shareData(traceMath(*lists.s11, *viewMemory_.s11, view_));
    result.s21 = shareData(traceMath(*lists.s21, *viewMemory_.s21, view_));
    result.planned = lists.planned;
    return result;
}

void ChartSet::feedMemory(Chart *chart) const
{
    // While a view is active, charts that show trace math get no memory traces, because the memory
    // is already inside the math.
    chart->setMemoryTraces(viewed(chart) ? std::vector<Chart::MemoryDrawing>{} : memory_);
}

void ChartSet::setMemoryTraces(std::vector<Chart::MemoryDrawing> traces)
{
    memory_ = std::move(traces);
    for (Chart *each : std::as_const(subscribing_charts_))
        feedMemory(each);
}

void ChartSet::setTraceView(TraceView view, const SweepLists &memory, const QString &memoryName)
{
    // Only a switch from data to data is skipped; any other call recomputes, even with the same
    // view, so a new memory trace takes effect.
    if (view == TraceView::data && view_ == TraceView::data)
        return;  // the charts show the sweep already
    view_ = view;
    viewMemory_ = memory;
    // The label is empty for the data view, otherwise the view's text, a colon and the memory's
    // name.
    viewLabel_ = view == TraceView::data ? QString() : traceViewText(view) + QStringLiteral(": ") + memoryName;
    const SweepLists sweep = view == TraceView::data ? sweep_ : viewOf(sweep_);
    const SweepLists reference = view == TraceView::data ? reference_ : viewOf(reference_);
    // Charts that do not show trace math keep the lists they already have.
    for (Chart *each : std::as_const(subscribing_charts_)) {
        if (!each->showsTraceMath())
            continue;
        each->setSweepLists(sweep);
        each->setReferenceLists(reference);
        each->setViewLabel(viewLabel_);
        feedMemory(each);
    }
}

void ChartSet::follow(SweepSession &session)
{
    connect(&session, &SweepSession::listsChanged, this,
            [this](const SweepSnapshot &lists) { setSweep({lists.s11, lists.s21, lists.change, lists.planned}); });
}

void ChartSet::setReference(const SweepLists &reference)
{
    reference_ = reference;
    const SweepLists viewed = view_ == TraceView::data ? SweepLists{} : viewOf(reference);
    for (Chart *each : std::as_const(subscribing_charts_))
        each->setReferenceLists(this->viewed(each) ? viewed : reference);
}

void ChartSet::resetReference()
{
    // Clearing the stored reference keeps a later setTraceView from recomputing a reference that
    // was removed.
    reference_ = {};
    for (Chart *each : std::as_const(subscribing_charts_))
        each->resetReference();
}

void ChartSet::setOverlay(const SharedData &overlay, const QString &label)
{
    // Only S11 charts, copies of S11 charts included, receive the overlay.
    for (Chart *each : std::as_const(s11charts_))
        each->setOverlay(overlay, label);
}

void ChartSet::setStyle(const ChartStyle &style)
{
    style_ = style;
    for (Chart *each : std::as_const(subscribing_charts_))
        each->setChartStyle(style_);
}

void ChartSet::setSweepTitle(const QString &title)
{
    for (Chart *each : std::as_const(subscribing_charts_))
        each->setSweepTitle(title);
}

void ChartSet::setMarkers(const QList<Marker *> *markers)
{
    for (Chart *each : std::as_const(subscribing_charts_))
        each->setMarkers(markers);
}

void ChartSet::setBands(BandsModel *bands)
{
    for (Chart *each : std::as_const(subscribing_charts_))
        each->setBands(bands);
}

void ChartSet::addSWRMarker(double swr)
{
    for (Chart *each : std::as_const(s11charts_))
        each->addSWRMarker(swr);
}

void ChartSet::removeSWRMarker(double swr)
{
    for (Chart *each : std::as_const(s11charts_))
        each->removeSWRMarker(swr);
}

void ChartSet::clearSWRMarkers()
{
    for (Chart *each : std::as_const(s11charts_))
        each->clearSWRMarkers();
}

void ChartSet::updateAll()
{
    for (Chart *each : std::as_const(subscribing_charts_))
        each->update();
}

void ChartSet::setLimits(const limits::LimitSet &set)
{
    // The set is copied once into a shared const object, and every frequency chart holds the same
    // pointer to it.
    limits_ = std::make_shared<const limits::LimitSet>(set);
    for (Chart *each : std::as_const(subscribing_charts_))
        if (auto *frequencyChart = qobject_cast<FrequencyChart *>(each))
            frequencyChart->setLimits(limits_);
}

Chart *ChartSet::copyChart(Chart *original)
{
    Chart *copy = original->copy();
    copy->setParent(chartParent_);
    copy->hide();  // until placed or popped out
    // The copy joins its original's input list, so calls that go by list, such as overlay and SWR
    // markers, reach it too.
    for (QList<Chart *> *list : {&s11charts_, &s21charts_, &combinedCharts_})
        if (list->contains(original))
            list->append(copy);
    subscribe(copy);
    return copy;
}

Chart *ChartSet::popoutChart(Chart *original)
{
    logger().debug("Requested popout for chart: %s", original->name);
    Chart *copy = copyChart(original);
    // The copy is marked as a pop-out and reparented with Qt::Window, which makes it a top-level
    // window under windowOwner_.
    copy->isPopout = true;
    copy->setParent(windowOwner_, Qt::Window);
    copy->setWindowTitle(copy->name);
    copy->show();
    return copy;
}

}  // namespace wavelore
