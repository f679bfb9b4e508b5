#pragma once
// High-pass filter analysis: the low-pass analysis with every search mirrored.

#include "gui/Analysis/LowPassAnalysis.h"

namespace wavelore {

class HighPassAnalysis : public LowPassAnalysis {
public:
    explicit HighPassAnalysis(AnalysisContext app);

protected:
    analysis::OneSidedReport compute(const DataList &s21, std::size_t s11Count) const override;
};

}  // namespace wavelore
