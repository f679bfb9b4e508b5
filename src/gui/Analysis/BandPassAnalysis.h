#pragma once
// Band-pass filter analysis: from marker 1 in the pass band to both edges, the centre,
// the bandwidths and Q. The band-stop analysis shows the same read-outs for a stop band.

#include "gui/Analysis/Analysis.h"

#include <QLabel>

namespace wavelore {

class BandPassAnalysis : public Analysis {
public:
    explicit BandPassAnalysis(AnalysisContext app);

    void runAnalysis() override;
    void reset() override;

    QLabel *result_label = nullptr;
    QLabel *center_frequency_label = nullptr;
    QLabel *span_label = nullptr;
    QLabel *upper_db_per_decade_label = nullptr;

protected:
    // withRequest: the row asking for marker 1 in the pass band.
    BandPassAnalysis(AnalysisContext app, const QString &title, bool withRequest);
    virtual analysis::TwoSidedReport compute(const DataList &s21, std::size_t s11Count) const;

private:
    std::vector<QLabel *> resultLabels() const;

    QLabel *quality_label = nullptr;
    QLabel *six_db_span_label = nullptr;
    QLabel *lower_cutoff_label = nullptr;
    QLabel *lower_six_db_label = nullptr;
    QLabel *lower_sixty_db_label = nullptr;
    QLabel *lower_db_per_octave_label = nullptr;
    QLabel *lower_db_per_decade_label = nullptr;
    QLabel *upper_cutoff_label = nullptr;
    QLabel *upper_six_db_label = nullptr;
    QLabel *upper_sixty_db_label = nullptr;
    QLabel *upper_db_per_octave_label = nullptr;
};

}  // namespace wavelore
