#pragma once
// The single highest or lowest value of one quantity over a sweep.

#include "core/RFTools.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace wavelore::analysis {

enum class PeakSource { vswr, resistance, reactance, s21Gain };

struct Peak {
    std::size_t index = 0;
    std::int64_t frequency = 0;
    QString frequencyText;
    QString valueText;  // rounded to 3 decimals, with the quantity's unit
};

// None when the chosen list is empty. On equal values the lowest index wins.
std::optional<Peak> peakSearch(PeakSource source, bool highest, const DataList &s11, const DataList &s21);

}  // namespace wavelore::analysis
