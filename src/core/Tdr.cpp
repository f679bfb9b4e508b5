#include "core/Tdr.h"

#include "core/NumberText.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

namespace wavelore {

namespace {

using tdr::FFT_POINTS;
using tdr::STEP_POINTS;

// FFTW's planner is not thread-safe; the one plan is made under this lock, and every
// transform executes it on its own buffers (fftw_execute_dft is thread-safe).
std::mutex plannerLock;

// Planned on FFTW-allocated buffers, so any other FFTW-allocated pair has the alignment
// the plan was made for. Estimated rather than measured: measuring takes over a second
// and gives run-to-run differences in the last bits.
fftw_plan inversePlan()
{
    static const fftw_plan plan = [] {
        std::scoped_lock lock(plannerLock);
        fftw_complex *in = fftw_alloc_complex(FFT_POINTS);
        fftw_complex *out = fftw_alloc_complex(FFT_POINTS);
        const fftw_plan made =
            fftw_plan_dft_1d(static_cast<int>(FFT_POINTS), in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
        fftw_free(in);
        fftw_free(out);
        return made;
    }();
    return plan;
}

}  // namespace

struct TdrTransform::Buffers {
    fftw_complex *in = fftw_alloc_complex(FFT_POINTS);
    fftw_complex *out = fftw_alloc_complex(FFT_POINTS);
    ~Buffers()
    {
        fftw_free(in);
        fftw_free(out);
    }
};

std::vector<double> blackmanWindow(std::size_t n)
{
    std::vector<double> w(n, 0.0);
    if (n < 2)
        return std::vector<double>(n, 1.0);
    const double last = static_cast<double>(n - 1);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / last;
        w[k] = 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
    }
    return w;  // 0.42 - 0.5 + 0.08 is zero; the ends are set so rather than left at -1e-17
}

TdrTransform::TdrTransform() : buffers_(std::make_unique<Buffers>())
{
    inversePlan();
}

TdrTransform::~TdrTransform() = default;

TdrStatus TdrTransform::compute(const DataList &s11, double velocityFactor, TdrResult &out)
{
    const std::size_t n = s11.size();
    if (n < 2)
        return TdrStatus::tooFewPoints;
    const double step = static_cast<double>(s11[1].freq - s11[0].freq);
    if (step == 0.0)
        return TdrStatus::zeroSpan;

    // The window spans the whole list, only its first FFT_POINTS samples are transformed.
    if (window_.size() != n)
        window_ = blackmanWindow(n);
    const std::size_t used = std::min(n, FFT_POINTS);
    fftw_complex *in = buffers_->in;
    for (std::size_t k = 0; k < used; ++k) {
        in[k][0] = s11[k].re * window_[k];
        in[k][1] = s11[k].im * window_[k];
    }
    std::memset(in + used, 0, (FFT_POINTS - used) * sizeof(fftw_complex));
    fftw_execute_dft(inversePlan(), in, buffers_->out);

    out.td.resize(FFT_POINTS);
    out.step_response.resize(STEP_POINTS);
    out.step_response_Z.resize(STEP_POINTS);

    // Scaling by 1/16384 is exact (a power of two), so it may come after the magnitude.
    // The first half of the step response (the full convolution with FFT_POINTS ones) is
    // the running sum of td; the second half the total less the running sums.
    const double scale = 1.0 / static_cast<double>(FFT_POINTS);
    const fftw_complex *x = buffers_->out;
    double *td = out.td.data();
    double *stepResponse = out.step_response.data();
    double sum = 0.0;
    for (std::size_t m = 0; m < FFT_POINTS; ++m) {
        td[m] = std::sqrt(x[m][0] * x[m][0] + x[m][1] * x[m][1]) * scale;
        sum += td[m];
        stepResponse[m] = sum;
    }
    for (std::size_t i = 0; i + 1 < FFT_POINTS; ++i)
        stepResponse[FFT_POINTS + i] = sum - stepResponse[i];

    // r = 1 gives +inf and r > 1 a negative impedance, both kept as they are.
    double *z = out.step_response_Z.data();
    for (std::size_t k = 0; k < STEP_POINTS; ++k)
        z[k] = tdr::REFERENCE_IMPEDANCE * (1.0 + stepResponse[k]) / (1.0 - stepResponse[k]);

    // 16384 instants from 0 to 1/step inclusive: 16383 intervals. The axis only changes
    // with the step and the velocity factor, which stay the same from sweep to sweep.
    const double metresPerSample =
        velocityFactor * SPEED_OF_LIGHT / (static_cast<double>(FFT_POINTS - 1) * step);
    if (out.distance_axis.size() != FFT_POINTS || out.distance_axis[1] != metresPerSample) {
        out.distance_axis.resize(FFT_POINTS);
        double *distance = out.distance_axis.data();
        for (std::size_t m = 0; m < FFT_POINTS; ++m)
            distance[m] = static_cast<double>(m) * metresPerSample;
    }
    const double *distance = out.distance_axis.data();

    out.peak = static_cast<std::size_t>(std::max_element(td, td + FFT_POINTS) - td);
    out.length = roundTo(distance[out.peak] / 2.0, 3);
    return TdrStatus::computed;
}

CableLength cableLength(double metres)
{
    // Kept as a double: a length from a custom velocity factor can hold more feet than
    // any integer type. Adding 0.0 turns a -0.0 into 0.
    const double feet = std::floor(metres / tdr::FOOT) + 0.0;
    return {metres, feet, roundTo((metres / tdr::FOOT - feet) * tdr::INCHES_PER_FOOT, 1)};
}

std::string cableLengthText(double metres)
{
    const CableLength length = cableLength(metres);
    return decimalText(length.metres) + "m (" + fixedText(length.feet, 0) + "ft " + decimalText(length.inches) +
           "in)";
}

std::string cableLengthShortText(double metres)
{
    return decimalText(metres) + " m";
}

}  // namespace wavelore
