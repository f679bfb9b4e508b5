/*
 * Builds the band-pass panel and fills it from one report: the constructor creates fifteen
 * read-out labels and lays them out as common rows followed by a lower and an upper edge block.
 * runAnalysis clears them, asks compute for a TwoSidedReport from the current S21 list, copies
 * each text into its label and then applies the report's marker moves. compute is virtual and the
 * protected constructor takes the title and whether to ask for marker 1, so a subclass reuses the
 * whole panel and run with another search.
 */
#include "gui/Analysis/BandPassAnalysis.h"

#include <QFormLayout>

namespace wavelore {

// The public form: the band-pass title with the row asking for marker 1.
BandPassAnalysis::BandPassAnalysis(AnalysisContext app)
    : BandPassAnalysis(std::move(app), QStringLiteral("Band pass filter analysis"), true)
{
}

BandPassAnalysis::BandPassAnalysis(AnalysisContext context, const QString &title, bool withRequest)
    : Analysis(std::move(context))
{
    _widget = new QWidget;
    auto *layout = new QFormLayout(_widget);
    layout->addRow(new QLabel(title));
    // The marker's name is read once, here, so this row keeps the name marker 1 had when the panel
    // was built.
    if (withRequest)
        layout->addRow(new QLabel("Please place " + markerName(1) + " in the filter passband."));
    // Every label is created before any row uses it; runAnalysis and reset dereference these
    // pointers without checks, so a label added to resultLabels must be created here too.
    for (QLabel **label :
         {&result_label, &center_frequency_label, &span_label, &quality_label, &six_db_span_label,
          &lower_cutoff_label, &lower_six_db_label, &lower_sixty_db_label, &lower_db_per_octave_label,
          &lower_db_per_decade_label, &upper_cutoff_label, &upper_six_db_label, &upper_sixty_db_label,
          &upper_db_per_octave_label, &upper_db_per_decade_label})
        *label = new QLabel;
    layout->addRow(QStringLiteral("Result:"), result_label);
    // An empty label serves as a spacer row.
    layout->addRow(new QLabel);
    layout->addRow(QStringLiteral("Center frequency:"), center_frequency_label);
    layout->addRow(QStringLiteral("Bandwidth (-3 dB):"), span_label);
    layout->addRow(QStringLiteral("Quality factor:"), quality_label);
    layout->addRow(QStringLiteral("Bandwidth (-6 dB):"), six_db_span_label);
    // Lays out one edge block: a spacer, a caption, then five rows. Both roll-off rows carry the
    // same caption, so only their values tell them apart.
    const auto side = [layout](const QString &caption, QLabel *cutoff, QLabel *sixDb, QLabel *sixtyDb,
                               QLabel *perOctave, QLabel *perDecade) {
        layout->addRow(new QLabel);
        layout->addRow(new QLabel(caption));
        layout->addRow(QStringLiteral("Cutoff frequency:"), cutoff);
        layout->addRow(QStringLiteral("-6 dB point:"), sixDb);
        layout->addRow(QStringLiteral("-60 dB point:"), sixtyDb);
        layout->addRow(QStringLiteral("Roll-off:"), perOctave);
        layout->addRow(QStringLiteral("Roll-off:"), perDecade);
    };
    side(QStringLiteral("Lower side:"), lower_cutoff_label, lower_six_db_label, lower_sixty_db_label,
         lower_db_per_octave_label, lower_db_per_decade_label);
    side(QStringLiteral("Upper side:"), upper_cutoff_label, upper_six_db_label, upper_sixty_db_label,
         upper_db_per_octave_label, upper_db_per_decade_label);
}

// The same fifteen labels in layout order; reset clears through this list, so a label left out
// here keeps its text between runs.
std::vector<QLabel *> BandPassAnalysis::resultLabels() const
{
    return {result_label,
            center_frequency_label,
            span_label,
            quality_label,
            six_db_span_label,
            lower_cutoff_label,
            lower_six_db_label,
            lower_sixty_db_label,
            lower_db_per_octave_label,
            lower_db_per_decade_label,
            upper_cutoff_label,
            upper_six_db_label,
            upper_sixty_db_label,
            upper_db_per_octave_label,
            upper_db_per_decade_label};
}

void BandPassAnalysis::reset()
{
    for (QLabel *label : resultLabels())
        label->clear();
}

analysis::TwoSidedReport BandPassAnalysis::compute(const DataList &s21, std::size_t s11Count) const
{
    // Marker 1's location is passed as it stands, -1 when the marker is not placed, together with
    // its name for the report's texts.
    return analysis::bandPassAnalysis(s21, s11Count, markerLocation(1), markerName(1));
}

void BandPassAnalysis::runAnalysis()
{
    reset();
    // Only the S11 list's length enters the search, as s11Count; its samples are not read here.
    const auto [s11, s21] = currentData();
    const analysis::TwoSidedReport r = compute(*s21, s11->size());
    result_label->setText(r.result);
    center_frequency_label->setText(r.center);
    span_label->setText(r.span);
    quality_label->setText(r.quality);
    six_db_span_label->setText(r.sixDbSpan);
    lower_cutoff_label->setText(r.lower.cutoff);
    lower_six_db_label->setText(r.lower.sixDb);
    lower_sixty_db_label->setText(r.lower.sixtyDb);
    lower_db_per_octave_label->setText(r.lower.perOctave);
    lower_db_per_decade_label->setText(r.lower.perDecade);
    upper_cutoff_label->setText(r.upper.cutoff);
    upper_six_db_label->setText(r.upper.sixDb);
    upper_sixty_db_label->setText(r.upper.sixtyDb);
    upper_db_per_octave_label->setText(r.upper.perOctave);
    upper_db_per_decade_label->setText(r.upper.perDecade);
    // Marker moves come last, once every read-out is filled.
    applyMoves(r.moves);
}

}  // namespace wavelore
