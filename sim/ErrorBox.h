#pragma once
// The systematic errors of an instrument and its cables between the device under test
// and the raw readings: directivity, source match, reflection tracking, isolation,
// transmission tracking, and the match of port 2.

#include "sim/Device.h"

namespace wavelore::sim {

struct ErrorTerms {
    Complex e00;     // directivity
    Complex e11;     // source match
    Complex e10e01;  // reflection tracking
    Complex e30;     // isolation
    Complex e10e32;  // transmission tracking
    Complex e22;     // load match of port 2
};

struct RawReading {
    Complex s11;
    Complex s21;
};

class ErrorBox {
public:
    // Readings equal the device's own S-parameters.
    static ErrorBox ideal();
    // Plausibly wrong: small leakage and mismatch, cable delays, tracking falling with
    // frequency. Port 2 matches like port 1, as a through calibration assumes.
    static ErrorBox typical();
    // As typical, but port 2 matches worse than port 1 and with a delay of its own: what a
    // calibration must measure rather than assume.
    static ErrorBox unequalPorts();

    ErrorTerms at(double hz) const;
    RawReading apply(const SParameters &s, double hz) const;

private:
    enum class Kind { ideal, typical, unequalPorts };
    explicit ErrorBox(Kind kind) : kind_(kind) {}
    Kind kind_;
};

}  // namespace wavelore::sim
