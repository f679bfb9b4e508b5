#pragma once
// Magnetic-loop analysis: the best VSWR dip, the loop's Q from its width, and the sweep
// range narrowed to it, so that repeated sweeps zoom in on the resonance.

#include "gui/Analysis/VSWRAnalysis.h"

namespace wavelore {

class MagLoopAnalysis : public VSWRAnalysis {
public:
    static constexpr std::size_t max_dips_shown = 1;
    static constexpr double vswr_limit_value = 2.56;
    // Half-width in hertz of the range set around a one-point dip.
    static constexpr std::int64_t bandwith = 250000;

    explicit MagLoopAnalysis(AnalysisContext app);

    void runAnalysis() override;
};

}  // namespace wavelore
