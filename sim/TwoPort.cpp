#include "sim/TwoPort.h"

namespace wavelore::sim {

SParameters TwoPort::at(double hz) const
{
    Abcd m;
    for (const Section &section : sections_)
        m = m * section(hz);
    const Complex denom = m.a + m.b / Z0 + m.c * Z0 + m.d;
    const Complex s21 = 2.0 / denom;
    // Every section is a reciprocal element, so AD - BC is 1; computing it from a product
    // of widely scaled matrices would only add rounding error (badly so far below a corner).
    return {(m.a + m.b / Z0 - m.c * Z0 - m.d) / denom, s21, s21, (-m.a + m.b / Z0 - m.c * Z0 + m.d) / denom};
}

}  // namespace wavelore::sim
