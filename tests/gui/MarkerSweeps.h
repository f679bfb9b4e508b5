#pragma once
// A plain sweep for marker tests: evenly spaced frequencies, slowly rising values.

#include "core/RFTools.h"

#include <cstdint>

namespace wavelore::test {

inline DataList sweep(int points, std::int64_t start = 1000000, std::int64_t step = 100000)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({start + i * step, 0.1 + 0.001 * i, -0.2});
    return list;
}

}  // namespace wavelore::test
