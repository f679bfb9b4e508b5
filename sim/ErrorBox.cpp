#include "sim/ErrorBox.h"

#include <cmath>
#include <numbers>

namespace wavelore::sim {

namespace {

// A term of the given size that turns with a delay of `ns` nanoseconds.
Complex delayed(double magnitude, double ns, double hz)
{
    return std::polar(magnitude, -2.0 * std::numbers::pi * hz * ns * 1e-9);
}

}  // namespace

ErrorBox ErrorBox::ideal()
{
    return ErrorBox(Kind::ideal);
}

ErrorBox ErrorBox::typical()
{
    return ErrorBox(Kind::typical);
}

ErrorBox ErrorBox::unequalPorts()
{
    return ErrorBox(Kind::unequalPorts);
}

ErrorTerms ErrorBox::at(double hz) const
{
    if (kind_ == Kind::ideal)
        return {0.0, 0.0, 1.0, 0.0, 1.0, 0.0};
    const double ghz = hz / 1e9;
    ErrorTerms t;
    t.e00 = delayed(0.03 + 0.04 * ghz, 0.3, hz);
    t.e11 = delayed(0.06 + 0.05 * ghz, 0.5, hz);
    t.e10e01 = delayed(0.95 - 0.15 * ghz / (1.0 + ghz), 2.4, hz);
    t.e30 = delayed(2e-4 + 5e-4 * ghz, 1.1, hz);
    t.e10e32 = delayed(0.9 - 0.2 * ghz / (1.0 + ghz), 2.6, hz);
    t.e22 = kind_ == Kind::unequalPorts ? delayed(0.12 + 0.03 * ghz, 0.8, hz) : t.e11;
    return t;
}

RawReading ErrorBox::apply(const SParameters &s, double hz) const
{
    const ErrorTerms t = at(hz);
    // Reflection at port 1 with port 2 closed by its own match, then the error adapter.
    const Complex gammaIn = s.s11 + s.s21 * s.s12 * t.e22 / (1.0 - s.s22 * t.e22);
    const Complex s11 = t.e00 + t.e10e01 * gammaIn / (1.0 - t.e11 * gammaIn);
    const Complex denom = (1.0 - t.e11 * s.s11) * (1.0 - t.e22 * s.s22) - t.e11 * t.e22 * s.s21 * s.s12;
    const Complex s21 = t.e30 + t.e10e32 * s.s21 / denom;
    return {s11, s21};
}

}  // namespace wavelore::sim
