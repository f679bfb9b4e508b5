// The main window's charts: the registry, the lists that say which data each chart gets,
// copies and pop-outs, and the summary read-outs under the marker column.
#include "gui/Wavelore.h"

#include "core/Logging.h"
#include "core/SweepSummary.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/Registry.h"

#include <QFormLayout>

namespace wavelore {

void Wavelore::buildCharts(QWidget *parent)
{
    for (const ChartRegistration &entry : chartRegistry()) {
        Chart *created = entry.make();
        created->setParent(parent);
        created->hide();  // until the grid places it
        charts[QString::fromLatin1(entry.group)].push_back({QString::fromLatin1(entry.key), created});
    }
    for (const auto &[group, list] :
         {std::pair{"s11", &s11charts}, {"s21", &s21charts}, {"combined", &combinedCharts}})
        for (const RegisteredChart &entry : charts[QString::fromLatin1(group)])
            list->append(entry.chart);
    selectable_charts = s11charts + s21charts + combinedCharts;
    subscribing_charts = selectable_charts;
    for (Chart *each : std::as_const(subscribing_charts))
        connect(each, &Chart::popoutRequested, this, &Wavelore::popoutChart);
}

Chart *Wavelore::chart(const QString &group, const QString &key) const
{
    const auto found = charts.find(group);
    if (found == charts.end())
        return nullptr;
    for (const RegisteredChart &entry : found->second)
        if (entry.key == key)
            return entry.chart;
    return nullptr;
}

Chart *Wavelore::copyChart(Chart *original)
{
    Chart *copy = original->copy();
    subscribing_charts.append(copy);
    for (QList<Chart *> *list : {&s11charts, &s21charts, &combinedCharts})
        if (list->contains(original))
            list->append(copy);
    connect(copy, &Chart::popoutRequested, this, &Wavelore::popoutChart);
    return copy;
}

void Wavelore::popoutChart(Chart *original)
{
    logger().debug("Requested popout for chart: %s", original->name);
    Chart *copy = copyChart(original);
    copy->isPopout = true;
    // Owned by the main window, shown as a window of its own; closing it only hides it.
    copy->setParent(this, Qt::Window);
    copy->setWindowTitle(copy->name);
    copy->show();
}

void Wavelore::buildSummary()
{
    const auto group = [this](const QString &title, const char *first, QLabel *&firstLabel,
                              const char *second, QLabel *&secondLabel) {
        auto *box = new QGroupBox(title, marker_frame);
        auto *form = new QFormLayout(box);
        firstLabel = new QLabel(box);
        secondLabel = new QLabel(box);
        form->addRow(QString::fromLatin1(first), firstLabel);
        form->addRow(QString::fromLatin1(second), secondLabel);
        marker_column->addWidget(box);
    };
    group(QStringLiteral("S11"), "Min VSWR:", s11_min_swr_label, "Return loss:", s11_min_rl_label);
    group(QStringLiteral("S21"), "Min gain:", s21_min_gain_label, "Max gain:", s21_max_gain_label);
}

void Wavelore::showSummary(const DataList &s11, const DataList &s21)
{
    const SweepSummary summary = summarizeSweep(s11, s21);
    s11_min_swr_label->setText(summary.minVswr);
    s11_min_rl_label->setText(summary.returnLoss);
    s21_min_gain_label->setText(summary.minGain);
    s21_max_gain_label->setText(summary.maxGain);
}

void Wavelore::clearSummary()
{
    for (QLabel *label : {s11_min_swr_label, s11_min_rl_label, s21_min_gain_label, s21_max_gain_label})
        label->clear();
}

}  // namespace wavelore
