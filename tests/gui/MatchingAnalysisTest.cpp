// The matching entry with a fake program behind it: the load it starts from (active marker
// or typed frequency), the networks it lists and draws, the texts of the loads without a
// match, the matched sweep it hands to the charts, and the charts that draw that sweep.
#include "core/Formatting.h"
#include "gui/Analysis/MatchingAnalysis.h"
#include "gui/Analysis/MatchingSchematic.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/Smith.h"
#include "gui/Windows/AnalysisWindow.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QImage>
#include <QRadioButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace wavelore;

namespace {

// A series-resonant antenna of 45 Ω at 28.5 MHz, 21 samples from 28 to 29 MHz (50 kHz apart).
DataList antennaSweep(double r = 45)
{
    // A series R-L-C load: L is chosen so that its reactance at f0 is q·r (540 Ω for 45 Ω), and C
    // cancels it at f0. At 28.5 MHz the load is the pure resistance r, and Γ against 50 Ω is
    // (45−50)/95 ≈ −0.053.
    DataList out;
    const double f0 = 28.5e6, q = 12;
    const double l = q * r / (2 * std::numbers::pi * f0);
    const double c = 1 / (std::pow(2 * std::numbers::pi * f0, 2) * l);
    for (int i = 0; i <= 20; ++i) {
        // i = 10 gives 28,000,000 + 10·50,000 = 28.5 MHz, the sample named by RESONANCE.
        const std::int64_t hz = 28000000 + i * 50000;
        const double w = 2 * std::numbers::pi * static_cast<double>(hz);
        const Complex gamma = reflection_coefficient({r, w * l - 1 / (w * c)}, 50);
        out.push_back({hz, gamma.real(), gamma.imag()});
    }
    return out;
}
constexpr int RESONANCE = 10;

// Two samples at 1 and 2 MHz with the same Γ, for loads whose match does not depend on frequency.
DataList constant(Complex gamma)
{
    return {{1000000, gamma.real(), gamma.imag()}, {2000000, gamma.real(), gamma.imag()}};
}

// Stands in for the program behind AnalysisContext. Its members can be replaced between runs,
// because the lambdas read them through this, so the object has to outlive every context and entry
// made from it.
struct FakeProgram {
    SharedData s11 = emptyData();
    // One location per marker: marker n reads locations[n−1], and −1 means the marker is not on
    // the sweep.
    std::vector<int> locations = {-1, -1, -1};
    int active = 1;
    // Records the last sweep handed to showOverlay; an empty one means the charts show no matched
    // sweep.
    SharedData overlay = emptyData();
    QString overlayLabel;
    int overlayCalls = 0;

    AnalysisContext context()
    {
        AnalysisContext c;
        // Both lists are the S11 sweep; the matching entry only looks at reflection.
        c.data = [this] { return std::pair{s11, s11}; };
        c.markers.count = [this] { return static_cast<int>(locations.size()); };
        c.markers.location = [this](int n) { return locations.at(n - 1); };
        c.markers.name = [](int n) { return QStringLiteral("Marker %1").arg(n); };
        c.markers.active = [this] { return active; };
        // Any call fails the test, since matching only reads the markers.
        c.markers.moveTo = [](int, std::int64_t) { ADD_FAILURE() << "the matching entry moves no marker"; };
        c.showOverlay = [this](const SharedData &sweep, const QString &label) {
            overlay = sweep;
            overlayLabel = label;
            ++overlayCalls;
        };
        return c;
    }
};

class MatchingPanel : public ::testing::Test {
protected:
    // Clears the stored reference impedance, so a value kept by ReferenceIsKeptInTheSettings does
    // not reach another test.
    void SetUp() override { test::mainSettings().clear(); }

    FakeProgram program;
};

QStringList cardTitles(const MatchingAnalysis &entry)
{
    QStringList titles;
    // solutionCard returns null past the last card, which ends the loop; each card's title is its
    // radio button text.
    for (int i = 0; entry.solutionCard(i); ++i)
        titles << entry.solutionCard(i)->findChild<QRadioButton *>()->text();
    return titles;
}

QString cardText(const MatchingAnalysis &entry, int i)
{
    QStringList texts;
    // Label texts are joined with newlines, so an expected text may run across two labels, as the
    // VSWR check below does.
    for (const QLabel *label : entry.solutionCard(i)->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(u'\n');
}

}  // namespace

TEST_F(MatchingPanel, AntennaAtTheActiveMarkerListsItsNetworksWithSchematics)
{
    program.s11 = shareData(antennaSweep());
    // Marker 1 sits at index 3, but the active marker is 2, and its location is the one the entry
    // uses.
    program.locations = {3, RESONANCE, -1};
    program.active = 2;
    MatchingAnalysis entry(program.context());
    entry.runAnalysis();

    // The load text is the formatted impedance, the frequency, and the active marker's name in
    // brackets.
    EXPECT_EQ(entry.load_label->text(), format_complex_imp((*program.s11)[RESONANCE].impedance(), true) +
                                            " at 28.5000MHz (Marker 2)");
    // 45 Ω lies inside the unit-conductance circle: two networks, series element at the load.
    EXPECT_EQ(entry.result_label->text(), QString::fromUtf8("2 networks match the load to 50 Ω."));
    EXPECT_EQ(cardTitles(entry), (QStringList{"Shunt C, series L (low-pass)", "Shunt L, series C (high-pass)"}));
    for (int i = 0; i < 2; ++i) {
        const analysis::MatchSolution &s = entry.result().solutions[static_cast<std::size_t>(i)];
        auto *schematic = entry.solutionCard(i)->findChild<MatchingSchematic *>();
        ASSERT_TRUE(schematic);
        EXPECT_EQ(schematic->labels(),
                  (QStringList{analysis::elementValueText(s.elements[0]), analysis::elementValueText(s.elements[1])}));
        const QString text = cardText(entry, i);
        EXPECT_TRUE(text.contains(QString::fromUtf8("Input: 50+j0 Ω"))) << text.toStdString();
        EXPECT_TRUE(text.contains(analysis::roundedText(s.rounded[0]))) << text.toStdString();
        EXPECT_TRUE(text.contains(analysis::roundedText(s.rounded[1]))) << text.toStdString();
        // The 1 MHz sweep lies inside the matched band on both sides.
        EXPECT_TRUE(text.contains("VSWR below 2: at least 1.00000MHz\n28.0000MHz to 29.0000MHz, beyond the sweep"))
            << text.toStdString();
    }

    // A typed frequency wins over the marker; between samples the load is interpolated.
    entry.input_frequency->setText("28.525M");
    entry.runAnalysis();
    EXPECT_TRUE(entry.load_label->text().endsWith(" at 28.5250MHz")) << entry.load_label->text().toStdString();
    EXPECT_EQ(entry.result().solutions.size(), 2u);
}

TEST_F(MatchingPanel, WhyThereIsNoNetwork)
{
    MatchingAnalysis entry(program.context());
    // Each run sets Marker 1's location and the typed text, runs the entry, checks that no card
    // appears, and returns the message shown.
    const auto runWith = [&](DataList s11, int location, const QString &typed = {}) {
        program.s11 = shareData(std::move(s11));
        program.locations[0] = location;
        entry.input_frequency->setText(typed);
        entry.runAnalysis();
        EXPECT_EQ(entry.solutionCard(0), nullptr);
        return entry.result_label->text();
    };
    EXPECT_EQ(runWith({}, -1), "No data to analyse.");
    EXPECT_EQ(runWith(antennaSweep(), -1), "Please place Marker 1 on the sweep, or type a frequency.");
    EXPECT_EQ(runWith(antennaSweep(), -1, "abc"), "\"abc\" is not a frequency.");
    EXPECT_EQ(runWith(antennaSweep(), -1, "30M"), "The sweep does not cover 30.0000MHz.");
    // |Γ| = 0.0005 counts as already matched.
    EXPECT_EQ(runWith(constant(0.0005), 0), "already matched");
    EXPECT_EQ(runWith(constant(-1.0), 0), "no match: the load reflects everything");
    // Location 1 picks the second sample at 2 MHz; Γ = +1 (an open) fails the same way as the
    // short, Γ = −1.
    EXPECT_EQ(runWith(constant(1.0), 1), "no match: the load reflects everything");
    // |Γ| > 1 means a negative real part of Z.
    EXPECT_EQ(runWith(constant({1.5, 0.2}), 0), "no passive match: negative or zero resistance");
    // Γ = 0.3+j0.1 gives Z = 50(1.3+j0.1)/(0.7−j0.1) = 90+j20 Ω, the value named in the label
    // below.
    EXPECT_EQ(runWith({{0, 0.3, 0.1}, {1000, 0.3, 0.1}}, 0),
              "no match at 0 Hz: inductors and capacitors need a frequency above zero");
    // The load is still named when it cannot be matched.
    EXPECT_EQ(entry.load_label->text(), QString::fromUtf8("90+j20 Ω at 0.00000Hz (Marker 1)"));
}

TEST_F(MatchingPanel, TheChosenNetworksMatchedSweepGoesToTheCharts)
{
    program.s11 = shareData(antennaSweep());
    program.locations[0] = RESONANCE;
    MatchingAnalysis entry(program.context());
    // The entry must be the one selected before its matched sweep goes to the charts.
    entry.setSelected(true);
    entry.runAnalysis();
    EXPECT_TRUE(program.overlay->empty());  // not asked for

    // Ticking the box sends the sweep straight away, without another run.
    entry.checkbox_show_matched->setChecked(true);
    ASSERT_EQ(program.overlay->size(), program.s11->size());
    EXPECT_EQ(program.overlayLabel, "Matched");
    EXPECT_LT(std::abs((*program.overlay)[RESONANCE].z()), 1e-9);  // matched at the marker
    EXPECT_GT(std::abs((*program.overlay)[0].z()), std::abs((*program.overlay)[RESONANCE].z()));
    const DataList first = *program.overlay;

    // Picking the second card resends the overlay at once, with a different network.
    entry.solutionCard(1)->findChild<QRadioButton *>()->click();
    EXPECT_EQ(entry.chosenSolution(), 1);
    EXPECT_NE(*program.overlay, first);
    // A new run keeps the choice.
    entry.runAnalysis();
    EXPECT_EQ(entry.chosenSolution(), 1);
    EXPECT_TRUE(entry.solutionCard(1)->findChild<QRadioButton *>()->isChecked());

    // Another reference: runs again, names it in the label, and is kept for the next start.
    entry.input_reference->setValue(75);
    EXPECT_EQ(entry.result_label->text(), QString::fromUtf8("2 networks match the load to 75 Ω."));
    EXPECT_EQ(program.overlayLabel, QString::fromUtf8("Matched (75 Ω)"));
    EXPECT_LT(std::abs((*program.overlay)[RESONANCE].z()), 1e-9);  // against 75 Ω

    // Deselecting takes the overlay off the charts and reselecting brings it back, while the box
    // stays ticked.
    entry.setSelected(false);  // another entry shown
    EXPECT_TRUE(program.overlay->empty());
    entry.setSelected(true);
    EXPECT_FALSE(program.overlay->empty());
    entry.checkbox_show_matched->setChecked(false);
    EXPECT_TRUE(program.overlay->empty());
    // A run without a result takes the matched sweep off the charts.
    entry.checkbox_show_matched->setChecked(true);
    // A short at the marker has no match, so the run leaves no result.
    program.s11 = shareData(constant(-1.0));
    program.locations[0] = 0;
    entry.runAnalysis();
    EXPECT_TRUE(program.overlay->empty());
}

TEST_F(MatchingPanel, ReferenceIsKeptInTheSettings)
{
    QSettings settings = test::mainSettings();
    AnalysisContext context = program.context();
    // The entry reads and writes the reference impedance only through this settings pointer.
    context.settings = &settings;
    {
        MatchingAnalysis entry(context);
        EXPECT_EQ(entry.input_reference->value(), 50.0);
        EXPECT_EQ(entry.input_reference->minimum(), 1.0);
        EXPECT_EQ(entry.input_reference->maximum(), 1000.0);
        entry.input_reference->setValue(75);
    }
    EXPECT_EQ(MatchingAnalysis(context).input_reference->value(), 75.0);
    // A value that does not parse, or one outside 1 to 1000, falls back to 50 Ω.
    settings.setValue(MatchingAnalysis::KEY_REFERENCE, "rubbish");
    EXPECT_EQ(MatchingAnalysis(context).input_reference->value(), 50.0);
    settings.setValue(MatchingAnalysis::KEY_REFERENCE, 5000);
    EXPECT_EQ(MatchingAnalysis(context).input_reference->value(), 50.0);
}

// Automatic runs follow a moved marker for the matching entry only: the filter analyses
// move markers themselves.
TEST_F(MatchingPanel, AutomaticRunsFollowTheMarker)
{
    program.s11 = shareData(antennaSweep());
    program.locations[0] = RESONANCE;
    AnalysisWindow window(program.context());
    // A bare QAction serves as the source of the marker-moved signal, so triggering it acts like a
    // marker move.
    QAction markerMoved;
    window.setMarkerMovedSignal(&markerMoved, &QAction::triggered);
    window.analysis_list->setCurrentIndex(window.analysis_list->findText("Matching network"));
    // window.analysis is the entry shown at the moment, so the cast checks that the list choice
    // made the matching entry current.
    auto *entry = dynamic_cast<MatchingAnalysis *>(window.analysis);
    ASSERT_TRUE(entry);

    markerMoved.trigger();
    EXPECT_TRUE(entry->load_label->text().isEmpty());  // not automatic yet
    window.checkbox_run_automatically->setChecked(true);
    markerMoved.trigger();
    EXPECT_TRUE(entry->load_label->text().contains("28.5000MHz"));
    program.locations[0] = 2;
    markerMoved.trigger();
    // Location 2 is 28.0 + 2·0.05 = 28.1 MHz.
    EXPECT_TRUE(entry->load_label->text().contains("28.1000MHz"));
    window.checkbox_run_automatically->setChecked(false);
    // With automatic runs off, the move to index 4 (28.2 MHz) leaves the label at 28.1 MHz.
    program.locations[0] = 4;
    markerMoved.trigger();
    EXPECT_TRUE(entry->load_label->text().contains("28.1000MHz"));

    // Another entry shown: the matched sweep leaves the charts.
    entry->checkbox_show_matched->setChecked(true);
    EXPECT_FALSE(program.overlay->empty());
    // Index 0 shows another entry, which takes the matched sweep off the charts.
    window.analysis_list->setCurrentIndex(0);
    EXPECT_TRUE(program.overlay->empty());
}

// The drawing grows with its texts: no value text is cut or lies on a symbol or another text.
TEST(MatchingSchematic, TextsFitAndStayClearOfTheSymbols)
{
    using analysis::Placement;
    // The four networks cover both two-element orders and each single element; each one is laid
    // out with narrow, medium and wide texts.
    const std::vector<std::vector<Placement>> networks = {
        {Placement::series, Placement::shunt},
        {Placement::shunt, Placement::series},
        {Placement::series},
        {Placement::shunt},
    };
    for (const auto &placements : networks) {
        for (const int textWidth : {20, 60, 140}) {
            const std::vector<int> widths(placements.size(), textWidth);
            const MatchingSchematic::Layout l = MatchingSchematic::layoutFor(placements, widths, 40, 25, 15);
            const QRect area(0, 0, l.width, l.height);
            std::vector<QRect> texts = l.labels;
            texts.push_back(l.referenceLabel);
            texts.push_back(l.loadLabel);
            // Each text must lie inside the drawing, off every symbol, and apart from each later
            // text; comparing only with later ones checks each pair once.
            for (std::size_t i = 0; i < texts.size(); ++i) {
                EXPECT_TRUE(area.contains(texts[i])) << textWidth << " text " << i;
                for (const QRect &symbol : l.symbols)
                    EXPECT_FALSE(texts[i].intersects(symbol)) << textWidth << " text " << i;
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(texts[i].intersects(texts[j])) << textWidth << " texts " << i << ", " << j;
            }
            for (const QRect &symbol : l.symbols) {
                EXPECT_TRUE(area.contains(symbol));
                // Symbols must lie strictly between the source and load ends.
                EXPECT_GT(symbol.left(), l.sourceX);
                EXPECT_LT(symbol.right(), l.loadX);
            }
        }
    }
}

namespace {
// Unites a 1×1 rectangle for each pixel of exactly this colour. With none, the rectangle stays
// invalid, so isValid tells whether the colour was drawn at all.
QRect colourBounds(const QImage &image, const QColor &colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
QImage render(QWidget &chart)
{
    // Converting to one format keeps pixelColor comparisons the same whatever format grab returns.
    return chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

TEST(MatchedOverlay, SmithAndReturnLossChartsDrawIt)
{
    SmithChart smith(QStringLiteral("S11 Smith Chart"));
    smith.resize(290, 290);
    smith.setData(DataList{{1000000, -0.5, 0.0}, {2000000, -0.5, 0.1}});
    const QColor overlayColour = smith.chartStyle().secondarySweepColor;
    // Before an overlay is set, no pixel has the overlay colour.
    EXPECT_FALSE(colourBounds(render(smith), overlayColour).isValid());
    smith.setOverlay(shareData(DataList{{1000000, 0.5, 0.0}, {2000000, 0.5, 0.0}}), QStringLiteral("Matched"));
    const QRect drawn = colourBounds(render(smith), overlayColour);
    // The point at Γ = 0.5 sits at 145 + 0.5 · 125, the label at the top right.
    EXPECT_TRUE(drawn.contains(QPoint(207, 145))) << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    EXPECT_LT(drawn.top(), 16);

    LogMagChart returnLoss(QStringLiteral("S11 Return Loss"));
    returnLoss.resize(300, 300);
    // |Γ| = 10^(−3/20) is a flat 3 dB return loss. The chart is rendered before minValue is read,
    // and the range it shows is −10.
    const double g = std::pow(10.0, -3 / 20.0);
    returnLoss.setData(DataList{{1000000, g, 0}, {2000000, g, 0}, {3000000, g, 0}});
    render(returnLoss);
    EXPECT_EQ(returnLoss.minValue, -10);
    // A matched sweep reaching 20 dB widens the range; its exact match at 2 MHz would go
    // on forever and widens it by 30 dB at most.
    const double twenty = 0.1;
    returnLoss.setOverlay(shareData(DataList{{1000000, twenty, 0}, {2000000, 0, 0}, {3000000, twenty, 0}}),
                          QStringLiteral("Matched"));
    EXPECT_TRUE(colourBounds(render(returnLoss), overlayColour).isValid());
    EXPECT_EQ(returnLoss.minValue, -30);
}

TEST(MatchedOverlay, ChartSetHandsItToTheS11ChartsOnly)
{
    test::mainSettings().clear();
    QWidget window;
    auto *area = new QWidget(&window);
    ChartSet charts(area, &window);
    Chart *smith = charts.chart("s11", "smith");
    ASSERT_TRUE(smith);
    Chart *copy = charts.copyChart(smith);
    const SharedData matched = shareData(DataList{{1000000, 0.1, 0.0}});
    charts.setOverlay(matched, QStringLiteral("Matched"));
    for (Chart *chart : charts.s11charts())
        EXPECT_EQ(chart->overlay().size(), 1u) << chart->name.toStdString();
    for (Chart *chart : charts.s21charts())
        EXPECT_TRUE(chart->overlay().empty()) << chart->name.toStdString();
    EXPECT_EQ(copy->overlay().size(), 1u);
    // A chart copied from smith carries the overlay too; the unique_ptr deletes that copy.
    EXPECT_EQ(std::unique_ptr<Chart>(smith->copy())->overlay().size(), 1u);
    // Sending an empty sweep takes the overlay off again.
    charts.setOverlay(emptyData(), {});
    EXPECT_TRUE(smith->overlay().empty());
}
