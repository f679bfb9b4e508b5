#pragma once
// A two-port built as a cascade of reciprocal sections, each given by its ABCD matrix.

#include "sim/Device.h"

#include <array>
#include <functional>
#include <vector>

namespace wavelore::sim {

struct Abcd {
    Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    Abcd operator*(const Abcd &o) const
    {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
    }
    static Abcd series(Complex z) { return {1.0, z, 0.0, 1.0}; }
    static Abcd shunt(Complex y) { return {1.0, 0.0, y, 1.0}; }
};

class TwoPort : public Device {
public:
    using Section = std::function<Abcd(double hz)>;
    explicit TwoPort(std::vector<Section> sections) : sections_(std::move(sections)) {}

    SParameters at(double hz) const override;

private:
    std::vector<Section> sections_;
};

}  // namespace wavelore::sim
