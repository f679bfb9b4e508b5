#pragma once
// Masks for the demo filter that --simulate serves (a band pass at 28.5 MHz), swept from 27
// to 30 MHz without calibration: about -6 dB in the middle of the pass band and -6.7 dB at
// 28.2 and 28.8 MHz, the return loss below -15 dB from 28.3 to 28.7 MHz.

#include "core/Limits/LimitSet.h"

namespace wavelore::test {

// A floor of -8 dB in the pass band passes; -6 dB fails at both edges.
inline limits::LimitSet demoFilterMask(double passBandFloor)
{
    using limits::Side;
    limits::LimitSet mask;
    mask.setSegments(QStringLiteral("s11_return_loss"), {{Side::Upper, 28300000, 28700000, -10, -10}});
    mask.setSegments(QStringLiteral("s21_gain"), {{Side::Lower, 28200000, 28800000, passBandFloor, passBandFloor},
                                                  {Side::Upper, 27000000, 27700000, -30, -15},
                                                  {Side::Upper, 29300000, 30000000, -15, -30}});
    return mask;
}

}  // namespace wavelore::test
