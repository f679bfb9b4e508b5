#pragma once
// Band-stop filter analysis: both edges of the stop band below the sweep's highest gain;
// no marker needed.

#include "gui/Analysis/BandPassAnalysis.h"

namespace wavelore {

class BandStopAnalysis : public BandPassAnalysis {
public:
    explicit BandStopAnalysis(AnalysisContext app);

protected:
    analysis::TwoSidedReport compute(const DataList &s21, std::size_t s11Count) const override;
};

}  // namespace wavelore
