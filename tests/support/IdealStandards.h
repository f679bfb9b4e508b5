#pragma once
// A one-port calibration measured on a perfect instrument: short, open and load read
// exactly -1, 1 and 0 at every frequency from `from` to `to` in steps of `step`.

#include "core/Calibration.h"

#include <cstdint>

namespace wavelore::test {

inline Calibration idealStandards(std::int64_t from, std::int64_t to, std::int64_t step)
{
    Calibration calibration;
    DataList shorts, opens, loads;
    for (std::int64_t f = from; f <= to; f += step) {
        shorts.push_back({f, -1, 0});
        opens.push_back({f, 1, 0});
        loads.push_back({f, 0, 0});
    }
    calibration.insert("short", shorts);
    calibration.insert("open", opens);
    calibration.insert("load", loads);
    return calibration;
}

}  // namespace wavelore::test
