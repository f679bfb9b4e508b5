#pragma once
// Low-pass filter analysis: from marker 1 in the pass band to the cutoff, the -6 dB and
// -60 dB points and the roll-off. The high-pass analysis is its mirror image.

#include "gui/Analysis/Analysis.h"

#include <QLabel>

namespace wavelore {

class LowPassAnalysis : public Analysis {
public:
    explicit LowPassAnalysis(AnalysisContext app);

    void runAnalysis() override;
    void reset() override;

    QLabel *result_label = nullptr;
    QLabel *cutoff_label = nullptr;

protected:
    LowPassAnalysis(AnalysisContext app, const QString &title);
    virtual analysis::OneSidedReport compute(const DataList &s21, std::size_t s11Count) const;

private:
    QLabel *six_db_label = nullptr;
    QLabel *sixty_db_label = nullptr;
    QLabel *db_per_octave_label = nullptr;
    QLabel *db_per_decade_label = nullptr;
};

}  // namespace wavelore
