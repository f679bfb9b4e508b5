#pragma once
// VSWR analysis: the stretches of the S11 sweep below a VSWR limit, best first when there
// are more than it lists.

#include "core/Analysis/Dips.h"
#include "gui/Analysis/Analysis.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace wavelore {

class VSWRAnalysis : public Analysis {
public:
    static constexpr std::size_t max_dips_shown = 3;
    static constexpr double vswr_limit_value = 1.5;

    explicit VSWRAnalysis(AnalysisContext app);

    void runAnalysis() override;

    QDoubleSpinBox *input_vswr_limit = nullptr;
    // The dips of the last run, after the cut to the number listed.
    std::vector<analysis::Dip> minimums;

protected:
    VSWRAnalysis(AnalysisContext app, std::size_t maxDipsShown, double limit);
    // Replaces the rows below the results header.
    void showRows(const std::vector<analysis::ResultRow> &rows);

    const std::size_t maxDips;

private:
    QLabel *results_label = nullptr;
    QFormLayout *layout = nullptr;
};

}  // namespace wavelore
