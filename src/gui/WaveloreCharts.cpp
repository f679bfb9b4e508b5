// The main window's charts (a chart set, made here) and the summary read-outs under the
// marker column.
#include "gui/Wavelore.h"

#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Controls/SummaryPanel.h"

namespace wavelore {

void Wavelore::buildCharts(QWidget *parent)
{
    charts_ = std::make_unique<ChartSet>(parent, this, &tdr_);
    charts_->follow(session_);
}

void Wavelore::popoutChart(Chart *original)
{
    charts().popoutChart(original);
}

void Wavelore::buildSummary()
{
    summary_ = new SummaryPanel(session_, marker_frame_);
    summary_->setReturnLossPositive(markerSet().returnLossPositive());
    connect(&markerSet(), &MarkerSet::returnLossSignChanged, summary_, &SummaryPanel::setReturnLossPositive);
    marker_column_->addWidget(summary_);
}

QLabel *Wavelore::s11_min_swr_label() const
{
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
