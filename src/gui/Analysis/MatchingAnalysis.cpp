/*
 * Shows the L-networks that match one S11 sample to the reference: designSample picks the sample
 * from a typed frequency or the active marker, and runAnalysis rebuilds one card per solution,
 * keeping each solution's matched sweep in matched_ under the same index. showOverlay hands the
 * chosen sweep to the charts only while the panel is selected, the checkbox is ticked and chosen_
 * indexes a kept sweep; the controls and each path through runAnalysis call it again so the charts
 * follow. The reference impedance is read from the settings at start and written back on each
 * change.
 */
#include "gui/Analysis/MatchingAnalysis.h"

#include "core/Formatting.h"
#include "gui/Analysis/MatchingSchematic.h"

#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

namespace wavelore {

namespace {

// The input impedance of an exact solution differs from the reference by rounding alone:
// such parts are shown as 0 rather than as "30n".
Complex withoutRounding(Complex z)
{
    // The threshold scales with the magnitude: for |z| = 50 Ω it is 5e-8 Ω, so a 3e-8 Ω part shows
    // as 0 while a part above a billionth of |z| stays.
    const double scale = std::abs(z) * 1e-9;
    return {std::fabs(z.real()) < scale ? 0.0 : z.real(), std::fabs(z.imag()) < scale ? 0.0 : z.imag()};
}

}  // namespace

MatchingAnalysis::MatchingAnalysis(AnalysisContext context) : Analysis(std::move(context))
{
    // A stored reference is used only if it parses as a number inside the spin box's range;
    // otherwise the default stays.
    if (app.settings) {
        bool ok = false;
        const double stored = app.settings->value(QLatin1String(KEY_REFERENCE), DEFAULT_REFERENCE).toDouble(&ok);
        if (ok && stored >= analysis::MIN_REFERENCE && stored <= analysis::MAX_REFERENCE)
            reference_ = stored;
    }

    _widget = new QWidget;
    auto *column = new QVBoxLayout(_widget);
    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("<b>Settings</b>")));
    input_frequency = new QLineEdit;
    input_frequency->setPlaceholderText(QStringLiteral("at the active marker"));
    input_frequency->setToolTip(QStringLiteral("A frequency to match at, such as 28.5M; empty: the active marker's"));
    form->addRow(QStringLiteral("Frequency"), input_frequency);
    input_reference = new QDoubleSpinBox;
    input_reference->setRange(analysis::MIN_REFERENCE, analysis::MAX_REFERENCE);
    input_reference->setDecimals(1);
    input_reference->setSuffix(QStringLiteral(" \u2126"));
    // Set before the signal is connected, so this first value neither saves nor reruns.
    input_reference->setValue(reference_);
    form->addRow(QStringLiteral("Reference"), input_reference);
    checkbox_show_matched = new QCheckBox(QStringLiteral("Show the matched sweep on the charts"));
    form->addRow(checkbox_show_matched);
    form->addRow(new QHLine);
    form->addRow(new QLabel(QStringLiteral("<b>Results</b>")));
    load_label = new QLabel;
    load_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Load"), load_label);
    result_label = new QLabel;
    form->addRow(result_label);
    column->addLayout(form);
    solutions_layout = new QGridLayout;
    column->addLayout(solutions_layout);
    column->addStretch(1);
    // Each card's radio button joins this group with its solution index as id.
    choice = new QButtonGroup(_widget);

    // Only the newly checked button updates chosen_; the previous button's toggle-off is ignored.
    QObject::connect(choice, &QButtonGroup::idToggled, _widget, [this](int id, bool on) {
        if (on) {
            chosen_ = id;
            showOverlay();
        }
    });
    QObject::connect(checkbox_show_matched, &QCheckBox::toggled, _widget, [this] { showOverlay(); });
    QObject::connect(input_frequency, &QLineEdit::editingFinished, _widget, [this] { runAnalysis(); });
    // Each change is saved, but it reruns only once the analysis has run, so a reference set
    // before the first run is merely stored.
    QObject::connect(input_reference, &QDoubleSpinBox::valueChanged, _widget, [this](double value) {
        reference_ = value;
        if (app.settings)
            app.settings->setValue(QLatin1String(KEY_REFERENCE), value);
        if (hasRun_)
            runAnalysis();
    });
}

void MatchingAnalysis::reset()
{
    // Deleting a card deletes its radio button, which also leaves the group; chosen_ survives so
    // that the next run can restore the choice.
    for (QWidget *card : cards)
        delete card;
    cards.clear();
    matched_.clear();
    result_ = {};
    load_label->clear();
    result_label->clear();
}

void MatchingAnalysis::setSelected(bool selected)
{
    selected_ = selected;
    showOverlay();
}

std::variant<MatchingAnalysis::Design, QString> MatchingAnalysis::designSample(const DataList &s11) const
{
    const QString typed = input_frequency->text().trimmed();
    // A typed frequency takes precedence over the markers; a negative parse result is taken as
    // text that is not a frequency.
    if (!typed.isEmpty()) {
        const std::int64_t hz = parse_frequency(typed);
        if (hz < 0)
            return QStringLiteral("\"%1\" is not a frequency.").arg(typed);
        const std::optional<Datapoint> sample = analysis::sampleAt(s11, hz);
        if (!sample)
            return QStringLiteral("The sweep does not cover ") + format_frequency(static_cast<double>(hz)) + u'.';
        // The index of the nearest sample is kept alongside the sample, for the matched band.
        return Design{*sample, analysis::nearestIndex(s11, hz), {}};
    }
    // With no active marker (0), or no way to ask for it, marker 1 is used.
    int marker = app.markers.active ? app.markers.active() : 0;
    if (marker == 0)
        marker = 1;
    const int location = markerLocation(marker);
    // Rejects both an unplaced marker (-1) and an index past the end of this S11 list.
    if (location < 0 || static_cast<std::size_t>(location) >= s11.size()) {
        const QString name = markerName(marker);
        return QStringLiteral("Please place ") + (name.isEmpty() ? QStringLiteral("a marker") : name) +
               QStringLiteral(" on the sweep, or type a frequency.");
    }
    const auto index = static_cast<std::size_t>(location);
    return Design{s11[index], index, markerName(marker)};
}

void MatchingAnalysis::runAnalysis()
{
    reset();
    // Set before any early return, so later reference changes rerun even after a run that found
    // nothing to match.
    hasRun_ = true;
    const SharedData s11 = currentData().first;
    // Each early exit still calls showOverlay; reset has emptied matched_, so the charts drop the
    // previous overlay.
    if (s11->empty()) {
        result_label->setText(analysis::NO_DATA);
        showOverlay();
        return;
    }
    const auto design = designSample(*s11);
    if (const auto *why = std::get_if<QString>(&design)) {
        result_label->setText(*why);
        showOverlay();
        return;
    }
    const Design &d = std::get<Design>(design);
    const Complex load = d.sample.impedance();
    QString loadText = format_complex_imp(load, true) + QStringLiteral(" at ") +
                       format_frequency(static_cast<double>(d.sample.freq));
    if (!d.source.isEmpty())
        loadText += QStringLiteral(" (") + d.source + u')';
    load_label->setText(loadText);

    result_ = analysis::matchLoad(load, static_cast<double>(d.sample.freq), reference_);
    if (result_.status != analysis::MatchStatus::solved) {
        result_label->setText(analysis::statusText(result_.status));
        showOverlay();
        return;
    }
    const int count = static_cast<int>(result_.solutions.size());
    for (int i = 0; i < count; ++i) {
        const analysis::MatchSolution &solution = result_.solutions[static_cast<std::size_t>(i)];
        // matched_ and cards grow together, so a solution's index selects both its sweep and its
        // card.
        matched_.push_back(shareData(analysis::matchedSweep(*s11, solution.elements, reference_)));
        QWidget *card = makeCard(i, solution, analysis::matchedBand(*matched_.back(), d.index));
        cards.push_back(card);
        // Cards fill rows of COLUMNS: with two columns, index 2 sits at row 1, column 0.
        solutions_layout->addWidget(card, i / COLUMNS, i % COLUMNS, Qt::AlignTop);
    }
    result_label->setText((count == 1 ? QStringLiteral("One network matches")
                                      : QStringLiteral("%1 networks match").arg(count)) +
                          QStringLiteral(" the load to ") + format_resistance(reference_) + u'.');
    // The previous choice carries over while it exists: with 2 solutions and chosen_ 3 it becomes
    // 1.
    chooseSolution(std::clamp(chosen_, 0, count - 1));
}

QWidget *MatchingAnalysis::makeCard(int index, const analysis::MatchSolution &solution,
                                    const std::optional<analysis::MatchedBand> &band)
{
    // The card has no parent until the grid takes it; reset deletes it through cards.
    auto *card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(card);
    auto *button = new QRadioButton(analysis::solutionTitle(solution));
    button->setToolTip(QStringLiteral("Draw this network's matched sweep on the charts"));
    // The id equals the solution index, which is how idToggled maps a click to chosen_ and
    // matched_.
    choice->addButton(button, index);
    grid->addWidget(button, 0, 0, 1, 2);
    grid->addWidget(new MatchingSchematic(solution.elements, format_resistance(reference_)), 1, 0, Qt::AlignTop);
    const QStringList lines = {
        QStringLiteral("Input: ") + format_complex_imp(withoutRounding(solution.inputImpedance), true),
        analysis::roundedText(solution.rounded[0]),
        analysis::roundedText(solution.rounded[1]),
        QStringLiteral("VSWR below 2: ") + analysis::bandText(band),
    };
    auto *details = new QLabel(lines.join(u'\n'));
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(details, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    return card;
}

void MatchingAnalysis::chooseSolution(int index)
{
    // Out-of-range indexes are ignored, including any call before a run has built cards.
    if (index < 0 || index >= static_cast<int>(cards.size()))
        return;
    chosen_ = index;
    // Checking the button emits idToggled, which sets chosen_ and redraws; the explicit call below
    // covers a button already checked, where no signal fires.
    if (QAbstractButton *button = choice->button(index))
        button->setChecked(true);
    showOverlay();
}

QWidget *MatchingAnalysis::solutionCard(int index) const
{
    if (index < 0 || index >= static_cast<int>(cards.size()))
        return nullptr;
    return cards[static_cast<std::size_t>(index)];
}

void MatchingAnalysis::showOverlay() const
{
    if (!app.showOverlay)
        return;
    // All four conditions must hold; otherwise an empty list removes any overlay.
    const bool show = selected_ && checkbox_show_matched->isChecked() && chosen_ >= 0 &&
                      chosen_ < static_cast<int>(matched_.size());
    if (!show) {
        app.showOverlay(emptyData(), {});
        return;
    }
    QString label = QStringLiteral("Matched");
    // The reference is named in the label only when it differs from the default.
    if (reference_ != DEFAULT_REFERENCE)
        label += QStringLiteral(" (") + format_resistance(reference_) + u')';
    app.showOverlay(matched_[static_cast<std::size_t>(chosen_)], label);
}

}  // namespace wavelore
