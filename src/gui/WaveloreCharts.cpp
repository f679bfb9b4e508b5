// The main window's charts (a chart set, made here) and the summary read-outs under the
// marker column.
#include "gui/Wavelore.h"

#include "core/Logging.h"
#include "core/SweepSummary.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"

#include <QFormLayout>

namespace wavelore {

void Wavelore::buildCharts(QWidget *parent)
{
    charts_ = std::make_unique<ChartSet>(parent, this, &tdr_);
}

void Wavelore::popoutChart(Chart *original)
{
    charts().popoutChart(original);
}

void Wavelore::buildSummary()
{
    const auto group = [this](const QString &title, const char *first, QLabel *&firstLabel,
                              const char *second, QLabel *&secondLabel) {
        auto *box = new QGroupBox(title, marker_frame_);
        auto *form = new QFormLayout(box);
        firstLabel = new QLabel(box);
        secondLabel = new QLabel(box);
        form->addRow(QString::fromLatin1(first), firstLabel);
        form->addRow(QString::fromLatin1(second), secondLabel);
        marker_column_->addWidget(box);
    };
    group(QStringLiteral("S11"), "Min VSWR:", s11_min_swr_label_, "Return loss:", s11_min_rl_label_);
    group(QStringLiteral("S21"), "Min gain:", s21_min_gain_label_, "Max gain:", s21_max_gain_label_);
}

void Wavelore::showSummary(const SweepSummary &summary)
{
    s11_min_swr_label_->setText(summary.minVswr);
    s11_min_rl_label_->setText(summary.returnLoss);
    s21_min_gain_label_->setText(summary.minGain);
    s21_max_gain_label_->setText(summary.maxGain);
}

void Wavelore::clearSummary()
{
    for (QLabel *label : {s11_min_swr_label_, s11_min_rl_label_, s21_min_gain_label_, s21_max_gain_label_})
        label->clear();
}

}  // namespace wavelore
