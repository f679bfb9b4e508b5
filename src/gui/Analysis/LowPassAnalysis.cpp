/*
 * Builds the low-pass panel of six read-out labels under a request for marker 1 and fills it on
 * each run: runAnalysis clears the labels, gets a OneSidedReport from compute using the current
 * S21 list and the S11 list's length, sets each label from the report's single edge and then
 * applies its marker moves. compute is virtual and the protected constructor takes a title, so a
 * mirrored analysis reuses both panel and run.
 */
#include "gui/Analysis/LowPassAnalysis.h"

#include <QFormLayout>

namespace wavelore {

LowPassAnalysis::LowPassAnalysis(AnalysisContext app)
    : LowPassAnalysis(std::move(app), QStringLiteral("Low pass filter analysis"))
{
}

LowPassAnalysis::LowPassAnalysis(AnalysisContext context, const QString &title) : Analysis(std::move(context))
{
    _widget = new QWidget;
    auto *layout = new QFormLayout(_widget);
    layout->addRow(new QLabel(title));
    // The request row is always added here, unlike the band-pass constructor, where it is
    // optional.
    layout->addRow(new QLabel("Please place " + markerName(1) + " in the filter passband."));
    result_label = new QLabel;
    cutoff_label = new QLabel;
    six_db_label = new QLabel;
    sixty_db_label = new QLabel;
    db_per_octave_label = new QLabel;
    db_per_decade_label = new QLabel;
    layout->addRow(QStringLiteral("Result:"), result_label);
    layout->addRow(QStringLiteral("Cutoff frequency:"), cutoff_label);
    layout->addRow(QStringLiteral("-6 dB point:"), six_db_label);
    layout->addRow(QStringLiteral("-60 dB point:"), sixty_db_label);
    layout->addRow(QStringLiteral("Roll-off:"), db_per_octave_label);
    layout->addRow(QStringLiteral("Roll-off:"), db_per_decade_label);
}

void LowPassAnalysis::reset()
{
    // The six labels created in the constructor; a label added there must be listed here to be
    // cleared between runs.
    for (QLabel *label :
         {result_label, cutoff_label, six_db_label, sixty_db_label, db_per_octave_label, db_per_decade_label})
        label->clear();
}

analysis::OneSidedReport LowPassAnalysis::compute(const DataList &s21, std::size_t s11Count) const
{
    return analysis::lowPassAnalysis(s21, s11Count, markerLocation(1), markerName(1));
}

void LowPassAnalysis::runAnalysis()
{
    reset();
    const auto [s11, s21] = currentData();
    const analysis::OneSidedReport report = compute(*s21, s11->size());
    result_label->setText(report.result);
    cutoff_label->setText(report.edge.cutoff);
    six_db_label->setText(report.edge.sixDb);
    sixty_db_label->setText(report.edge.sixtyDb);
    db_per_octave_label->setText(report.edge.perOctave);
    db_per_decade_label->setText(report.edge.perDecade);
    applyMoves(report.moves);
}

}  // namespace wavelore
