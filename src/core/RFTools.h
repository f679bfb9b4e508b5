#pragma once
// One sample (frequency and complex S-parameter) and the RF conversions derived from it.

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace wavelore {

using Complex = std::complex<double>;

constexpr double SPEED_OF_LIGHT = 299792458.0;

struct Datapoint {
    std::int64_t freq = 0;  // hertz
    double re = 0.0;
    double im = 0.0;

    bool operator==(const Datapoint &) const = default;

    Complex z() const { return {re, im}; }
    double phase() const;  // radians, -pi..pi, 0 for z = 0
    double gain() const;   // dB; -inf for |z| = 0
    double vswr() const;   // infinite for |z| of 1 and above
    double wavelength() const;
    Complex impedance(double ref_impedance = 50.0) const;
    double qFactor(double ref_impedance = 50.0) const;  // -1 when Re Z is exactly 0
    double capacitiveEquivalent(double ref_impedance = 50.0) const;
    double inductiveEquivalent(double ref_impedance = 50.0) const;
};

using DataList = std::vector<Datapoint>;
// A stored sweep list: shared, never changed once stored.
using SharedData = std::shared_ptr<const DataList>;
// The one empty list every holder starts from.
const SharedData &emptyData();
SharedData shareData(DataList list);

Complex gamma_to_impedance(Complex gamma, double ref_impedance = 50.0);
Complex reflection_coefficient(Complex z, double ref_impedance = 50.0);
Complex impedance_to_norm(Complex z, double ref_impedance = 50.0);
Complex norm_to_impedance(Complex z, double ref_impedance = 50.0);
double impedance_to_capacitance(Complex z, double freq);
double impedance_to_inductance(Complex z, double freq);
Complex serial_to_parallel(Complex z);
Complex parallel_to_serial(Complex z);

// Group delay in seconds at one sample from its neighbours' phase difference (no unwrapping).
double groupDelay(const DataList &data, std::size_t index);

// The S21 list with every value raised by att dB; att <= 0 returns the list unchanged.
DataList corr_att_data(const DataList &data, double att);

}  // namespace wavelore
