#pragma once
// Peak search: the highest or lowest value of one quantity over the sweep, optionally
// with marker 1 moved there.

#include "core/Analysis/PeakSearch.h"
#include "gui/Analysis/Analysis.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace wavelore {

class SimplePeakSearchAnalysis : public Analysis {
public:
    explicit SimplePeakSearchAnalysis(AnalysisContext app);

    void runAnalysis() override;

    QRadioButton *rbtn_data_vswr = nullptr;
    QRadioButton *rbtn_data_s21_gain = nullptr;
    QRadioButton *rbtn_peak_positive = nullptr;
    QRadioButton *rbtn_peak_negative = nullptr;
    QCheckBox *checkbox_move_marker = nullptr;
    QLabel *peak_frequency = nullptr;
    QLabel *peak_value = nullptr;

private:
    analysis::PeakSource source() const;

    QRadioButton *rbtn_data_resistance = nullptr;
    QRadioButton *rbtn_data_reactance = nullptr;
};

}  // namespace wavelore
