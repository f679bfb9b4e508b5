#pragma once
// The main window's summary read-outs: best match of S11, weakest and strongest S21.

#include "core/RFTools.h"

#include <QString>

namespace wavelore {

struct SweepSummary {
    QString minVswr;     // "1.234 @ 14.100 MHz" style; empty without S11 samples
    QString returnLoss;  // gain of the same S11 sample
    QString minGain;     // smallest S21 gain and its frequency; empty without S21 samples
    QString maxGain;
};

// On ties the sample earlier in the list wins; samples whose value is not a number only
// count when no sample has one.
SweepSummary summarizeSweep(const DataList &s11, const DataList &s21);

}  // namespace wavelore
