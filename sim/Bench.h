#pragma once
// A device under test measured through an error box, with optional seeded noise.

#include "sim/Device.h"
#include "sim/ErrorBox.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>

namespace wavelore::sim {

class Bench {
public:
    Bench(std::shared_ptr<const Device> dut, ErrorBox box,
          std::optional<std::uint64_t> noiseSeed = std::nullopt);

    // One raw reading; the noise shrinks with the IF bandwidth.
    RawReading measure(double hz, int bandwidthHz);

    // Noise deviation (per real and imaginary part) at 1 kHz bandwidth.
    static constexpr double NOISE_AT_1KHZ = 1e-3;

private:
    std::shared_ptr<const Device> dut_;
    ErrorBox box_;
    std::optional<std::mt19937_64> rng_;
};

}  // namespace wavelore::sim
