/*
 * Builds the peak search's form of settings and results, and runs the search when asked. The
 * constructor creates the widgets and checks S21 gain and the highest value at the start. source()
 * turns the checked data button into a PeakSource. runAnalysis passes that source, the peak kind
 * and both current lists to analysis::peakSearch, writes its texts into the two result labels and,
 * if the box is ticked, moves marker 1 there.
 */
#include "gui/Analysis/SimplePeakSearchAnalysis.h"

#include <QFormLayout>

namespace wavelore {

SimplePeakSearchAnalysis::SimplePeakSearchAnalysis(AnalysisContext context) : Analysis(std::move(context))
{
    _widget = new QWidget;
    auto *layout = new QFormLayout(_widget);
    layout->addRow(new QLabel(QStringLiteral("<b>Settings</b>")));

    rbtn_data_vswr = new QRadioButton(QStringLiteral("VSWR"));
    rbtn_data_resistance = new QRadioButton(QStringLiteral("Resistance"));
    rbtn_data_reactance = new QRadioButton(QStringLiteral("Reactance"));
    rbtn_data_s21_gain = new QRadioButton(QStringLiteral("S21 Gain"));
    // The group makes the four source buttons exclusive, and it is parented to _widget so it lives
    // as long as the form.
    auto *sources = new QButtonGroup(_widget);
    for (QRadioButton *button :
         {rbtn_data_vswr, rbtn_data_resistance, rbtn_data_reactance, rbtn_data_s21_gain})
        sources->addButton(button);
    // S21 gain is checked at the start, and it is also what source() returns when no earlier
    // button is checked.
    rbtn_data_s21_gain->setChecked(true);
    layout->addRow(QStringLiteral("Data source"), rbtn_data_vswr);
    layout->addRow(QString(), rbtn_data_resistance);
    layout->addRow(QString(), rbtn_data_reactance);
    layout->addRow(QString(), rbtn_data_s21_gain);
    layout->addRow(new QHLine);

    rbtn_peak_positive = new QRadioButton(QStringLiteral("Highest value"));
    rbtn_peak_negative = new QRadioButton(QStringLiteral("Lowest value"));
    auto *kinds = new QButtonGroup(_widget);
    kinds->addButton(rbtn_peak_positive);
    kinds->addButton(rbtn_peak_negative);
    rbtn_peak_positive->setChecked(true);
    layout->addRow(QStringLiteral("Peak type"), rbtn_peak_positive);
    layout->addRow(QString(), rbtn_peak_negative);
    layout->addRow(new QHLine);

    checkbox_move_marker = new QCheckBox;
    layout->addRow(QStringLiteral("Move marker to peak"), checkbox_move_marker);
    layout->addRow(new QHLine);

    layout->addRow(new QLabel(QStringLiteral("<b>Results</b>")));
    peak_frequency = new QLabel;
    peak_value = new QLabel;
    layout->addRow(QStringLiteral("Peak frequency:"), peak_frequency);
    layout->addRow(QStringLiteral("Peak value:"), peak_value);
}

analysis::PeakSource SimplePeakSearchAnalysis::source() const
{
    // The buttons are tested in order, so anything that is not VSWR, resistance or reactance falls
    // through to S21 gain.
    if (rbtn_data_vswr->isChecked())
        return analysis::PeakSource::vswr;
    if (rbtn_data_resistance->isChecked())
        return analysis::PeakSource::resistance;
    if (rbtn_data_reactance->isChecked())
        return analysis::PeakSource::reactance;
    return analysis::PeakSource::s21Gain;
}

void SimplePeakSearchAnalysis::runAnalysis()
{
    // Both lists are passed whatever the source is, and source() tells peakSearch which quantity
    // to take.
    const auto [s11, s21] = currentData();
    // true asks for the highest value and false for the lowest.
    const auto peak = analysis::peakSearch(source(), rbtn_peak_positive->isChecked(), *s11, *s21);
    if (!peak)
        return;  // nothing of the chosen kind: the last result stays
    peak_frequency->setText(peak->frequencyText);
    peak_value->setText(peak->valueText);
    // The marker moves only for a peak that was found, and only after the labels show it.
    if (checkbox_move_marker->isChecked())
        moveMarker(1, peak->frequency);
}

}  // namespace wavelore
