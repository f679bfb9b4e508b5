/*
 * Band-stop analysis reuses the band-pass panel and run whole, without the marker-request row, and
 * swaps only the search.
 */
#include "gui/Analysis/BandStopAnalysis.h"

namespace wavelore {

BandStopAnalysis::BandStopAnalysis(AnalysisContext app)
    : BandPassAnalysis(std::move(app), QStringLiteral("Band stop filter analysis"), false)
{
}

analysis::TwoSidedReport BandStopAnalysis::compute(const DataList &s21, std::size_t s11Count) const
{
    return analysis::bandStopAnalysis(s21, s11Count);
}

}  // namespace wavelore
