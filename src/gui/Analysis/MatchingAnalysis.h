#pragma once
// Matching networks at a marker: every L-network that matches the load at the active
// marker's sample (or at a typed frequency) to the reference, drawn as small schematics
// with their values, standard-value roundings and matched bandwidth; the chosen network's
// matched sweep optionally drawn on the charts.

#include "core/Analysis/Matching.h"
#include "gui/Analysis/Analysis.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <variant>
#include <vector>

namespace wavelore {

class MatchingAnalysis : public Analysis {
public:
    static constexpr auto KEY_REFERENCE = "MatchingReference";
    static constexpr double DEFAULT_REFERENCE = 50.0;
    // Solutions side by side per row of the results.
    static constexpr int COLUMNS = 2;

    explicit MatchingAnalysis(AnalysisContext app);

    void runAnalysis() override;
    void reset() override;
    bool followsMarkers() const override { return true; }
    void setSelected(bool selected) override;

    QLineEdit *input_frequency = nullptr;
    QDoubleSpinBox *input_reference = nullptr;
    QCheckBox *checkbox_show_matched = nullptr;
    QLabel *load_label = nullptr;
    QLabel *result_label = nullptr;

    // The last run's networks, and the one whose matched sweep the charts draw.
    const analysis::MatchResult &result() const { return result_; }
    int chosenSolution() const { return chosen_; }
    void chooseSolution(int index);
    // The widget that shows a solution (its radio button, schematic and texts).
    QWidget *solutionCard(int index) const;

private:
    struct Design {
        Datapoint sample;
        std::size_t index = 0;  // of the sample nearest to the design frequency
        QString source;         // the marker's name, or empty for a typed frequency
    };
    // The sample to match, or the text that says why there is none.
    std::variant<Design, QString> designSample(const DataList &s11) const;
    QWidget *makeCard(int index, const analysis::MatchSolution &solution, const std::optional<analysis::MatchedBand> &band);
    void showOverlay() const;

    QWidget *results = nullptr;
    QGridLayout *solutions_layout = nullptr;
    QButtonGroup *choice = nullptr;
    std::vector<QWidget *> cards;
    analysis::MatchResult result_;
    std::vector<SharedData> matched_;  // per solution
    double reference_ = DEFAULT_REFERENCE;
    int chosen_ = 0;
    bool selected_ = false;
    bool hasRun_ = false;
};

}  // namespace wavelore
