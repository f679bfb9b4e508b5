#pragma once
// Time-domain reflectometry: the reflection sweep of a cable turned into an impulse
// response against distance, its step response as impedance, and the cable length at the
// strongest reflection.

#include "core/RFTools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wavelore {

namespace tdr {
inline constexpr std::size_t FFT_POINTS = 16384;
inline constexpr std::size_t STEP_POINTS = 2 * FFT_POINTS - 1;
inline constexpr double REFERENCE_IMPEDANCE = 50.0;
inline constexpr double FOOT = 0.3048;  // metres
inline constexpr double INCHES_PER_FOOT = 12.0;
}  // namespace tdr

struct TdrResult {
    std::vector<double> td;               // |impulse response|, FFT_POINTS values
    std::vector<double> step_response;    // running sums of td, STEP_POINTS values
    std::vector<double> step_response_Z;  // ohms; may hold infinite or negative values
    std::vector<double> distance_axis;    // round-trip metres of each td sample
    std::size_t peak = 0;                 // first index of the largest td value
    double length = 0.0;                  // one-way metres at the peak, rounded to 3 decimals

    bool empty() const { return td.empty(); }
};

enum class TdrStatus { computed, tooFewPoints, zeroSpan };

// The symmetric Blackman window of n weights; both end weights are exactly zero.
std::vector<double> blackmanWindow(std::size_t n);

// The transform, with the one inverse-FFT plan of the program and working buffers of its
// own. Not for concurrent use of one object; separate objects may run on separate threads.
class TdrTransform {
public:
    TdrTransform();
    ~TdrTransform();
    TdrTransform(const TdrTransform &) = delete;
    TdrTransform &operator=(const TdrTransform &) = delete;

    // Writes the whole result for an S11 list at a velocity factor. With fewer than two
    // points or no frequency step between the first two, `out` is left as it was.
    TdrStatus compute(const DataList &s11, double velocityFactor, TdrResult &out);

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
    std::vector<double> window_;  // the Blackman weights of the last list length
};

// The cable length in both unit systems: feet are whole, the inches remainder is rounded
// to one decimal and never carried into the feet (it can read 12.0). The feet are a whole
// double, exact for any finite length; a non-finite length gives non-finite feet.
struct CableLength {
    double metres = 0.0;
    double feet = 0.0;
    double inches = 0.0;
};
CableLength cableLength(double metres);
// "12.345m (40ft 6.0in)"
std::string cableLengthText(double metres);
// "12.345 m": the main window's read-out.
std::string cableLengthShortText(double metres);

}  // namespace wavelore
