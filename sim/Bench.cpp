/*
 * Each reading is the device's S-parameters at a frequency passed through the error box. Gaussian
 * noise is added only when a seed was given.
 */
#include "sim/Bench.h"

#include <cmath>

namespace wavelore::sim {

Bench::Bench(std::shared_ptr<const Device> dut, ErrorBox box, std::optional<std::uint64_t> noiseSeed)
    : dut_(std::move(dut)), box_(box)
{
    if (noiseSeed)
        rng_.emplace(*noiseSeed);
}

RawReading Bench::measure(double hz, int bandwidthHz)
{
    RawReading r = box_.apply(dut_->at(hz), hz);
    if (rng_) {
        std::normal_distribution<double> noise(0.0,
                                               NOISE_AT_1KHZ * std::sqrt(std::max(bandwidthHz, 1) / 1000.0));
        r.s11 += Complex(noise(*rng_), noise(*rng_));
        r.s21 += Complex(noise(*rng_), noise(*rng_));
    }
    return r;
}

}  // namespace wavelore::sim
