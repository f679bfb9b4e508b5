#include "sim/TwoPort.h"

namespace wavelore::sim {

SParameters TwoPort::at(double hz) const
{
    Abcd m;
    for (const Section &section : sections_)
        m = m * section(hz);
    const Complex denom = m.a + m.b / Z0 + m.c * Z0 + m.d;
    return {
        (m.a + m.b / Z0 - m.c * Z0 - m.d) / denom,
        2.0 / denom,
        2.0 * (m.a * m.d - m.b * m.c) / denom,
        (-m.a + m.b / Z0 - m.c * Z0 + m.d) / denom,
    };
}

}  // namespace wavelore::sim
