// The main window's charts (a chart set, made here), their limit lines, and the summary
// read-outs with the limits' verdict under the marker column.
#include "gui/Wavelore.h"

#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/Frequency.h"
#include "gui/Controls/SummaryPanel.h"
#include "gui/Limits/LimitStore.h"
#include "gui/Limits/LimitVerdictLine.h"
#include "gui/Limits/LimitsDialog.h"

namespace wavelore {

void Wavelore::buildCharts(QWidget *parent)
{
    // tdr_ is declared before charts_, so it is still alive when the chart set is destroyed.
    charts_ = std::make_unique<ChartSet>(parent, this, &tdr_);
    charts_->follow(session_);
    limitStore_ = new LimitStore(settings, this);
    // Pushed by hand once, because limitsChanged reports only later changes.
    charts_->setLimits(limitStore_->limits());
    connect(limitStore_, &LimitStore::limitsChanged, charts_.get(), &ChartSet::setLimits);
    connect(charts_.get(), &ChartSet::limitsRequested, this, &Wavelore::showLimits);
}

QDialog *Wavelore::showLimits(FrequencyChart *chart)
{
    // The dialog edits the shared store; the charts follow through limitsChanged.
    auto *dialog = new LimitsDialog(*limitStore_, chart->limitKinds(), chart->name, fileDialogs, this);
    // The dialog is not modal and frees itself on close, so the returned pointer is valid only
    // while it is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void Wavelore::popoutChart(Chart *original)
{
    charts().popoutChart(original);
}

void Wavelore::buildSummary()
{
    // Needs markerSet and limitStore_ built already; both are read here.
    summary_ = new SummaryPanel(session_, marker_frame_);
    // The current sign is copied once, and later changes arrive through returnLossSignChanged.
    summary_->setReturnLossPositive(markerSet().returnLossPositive());
    connect(&markerSet(), &MarkerSet::returnLossSignChanged, summary_, &SummaryPanel::setReturnLossPositive);
    marker_column_->addWidget(summary_);
    limitVerdict_ = new LimitVerdictLine(session_, *limitStore_, marker_frame_);
    marker_column_->addWidget(limitVerdict_);
}

QLabel *Wavelore::s11_min_swr_label() const
{
    // Valid only after buildSummary has made summary_.
    return summary_->s11_min_swr_label();
}

QLabel *Wavelore::s11_min_rl_label() const
{
    return summary_->s11_min_rl_label();
}

QLabel *Wavelore::s21_min_gain_label() const
{
    return summary_->s21_min_gain_label();
}

QLabel *Wavelore::s21_max_gain_label() const
{
    return summary_->s21_max_gain_label();
}

}  // namespace wavelore
