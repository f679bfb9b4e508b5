#pragma once
// A device under test: its true S-parameters at any frequency, in a 50 Ω system.

#include <QString>

#include <complex>
#include <memory>

namespace wavelore::sim {

using Complex = std::complex<double>;

inline constexpr double Z0 = 50.0;

struct SParameters {
    Complex s11;
    Complex s21;
    Complex s12;
    Complex s22;
};

class Device {
public:
    virtual ~Device() = default;
    virtual SParameters at(double hz) const = 0;
};

// The device with its ports swapped, as a person turns it around on the bench; turning
// a turned device gives the device itself back.
std::shared_ptr<const Device> turnedAround(std::shared_ptr<const Device> device);

// Builds a device from "name" or "name:key=value,key=value". Values are plain numbers
// with an optional SI prefix letter (p n u µ m k M G). A two-port device's name followed
// by "-reversed" gives it turned around. ValueError for anything unknown.
std::unique_ptr<Device> parseDevice(const QString &description);

// The device names and their keys, for the program's help text.
QString deviceHelp();

}  // namespace wavelore::sim
