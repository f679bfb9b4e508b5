/*
 * Builds simulated devices under test from text such as "bandpass:f0=100M,bw=10M". parseDevice
 * finds the name in the kinds() table, fills Params with the kind's defaults and overrides them
 * from the key=value list. It then calls the kind's make function, which checks the numbers and
 * returns a OnePort from a reflection or impedance function, or a TwoPort from a chain of ABCD
 * sections evaluated per frequency. A name ending in "-reversed" wraps a two-port kind in
 * Reversed, which swaps its ports. turnedAround toggles that wrapping, and deviceHelp lists the
 * same table.
 */
#include "sim/Device.h"

#include "core/Errors.h"
#include "sim/OnePort.h"
#include "sim/TwoPort.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

namespace wavelore::sim {

namespace {

constexpr double SPEED_OF_LIGHT = 299792458.0;
constexpr Complex J{0.0, 1.0};

double omega(double hz)
{
    // Clamping to 1 Hz keeps omega above zero, so capacitor never divides by zero and a 0 Hz point
    // is computed as 1 Hz.
    return 2.0 * std::numbers::pi * std::max(hz, 1.0);
}

// A coil with finite quality factor: its loss resistance grows with frequency.
Complex inductor(double l, double q, double hz)
{
    // The loss resistance ωL/q keeps reactance over resistance equal to q at every frequency.
    return Complex(omega(hz) * l / q, omega(hz) * l);
}
Complex capacitor(double c, double hz)
{
    // 1/(jωC) is a negative reactance: 10 pF at 100 MHz gives about -159 Ω.
    return 1.0 / (J * omega(hz) * c);
}

double parseNumber(const QString &text)
{
    static const QMap<QChar, double> prefixes{{'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6}, {QChar(0x00B5), 1e-6},
                                              {'m', 1e-3},  {'k', 1e3},  {'M', 1e6},  {'G', 1e9}};
    QString digits = text.trimmed();
    double scale = 1.0;
    // Only the last character is tested as a prefix, case-sensitively. "10p" gives 1e-11, "1k"
    // gives 1000 and "1m" gives 1e-3, while "1M" gives 1e6 and "1kk" fails on the remaining "1k".
    if (!digits.isEmpty() && prefixes.contains(digits.back())) {
        scale = prefixes.value(digits.back());
        digits.chop(1);
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // An empty value fails here too, as does any text whose number is not finite.
    if (!ok || !std::isfinite(value))
        throw ValueError("not a number: \"" + text.toStdString() + "\"");
    return value * scale;
}

struct Params {
    QString device;
    QMap<QString, QString> values;

    // A key missing from values reads as an empty string and so ends in ValueError.
    double number(const char *key) const { return parseNumber(values.value(QLatin1String(key))); }
    double positive(const char *key) const
    {
        const double v = number(key);
        if (v <= 0)
            throw ValueError(device.toStdString() + ": " + key + " must be above zero");
        return v;
    }
    int order() const
    {
        const double v = number("order");
        // The order must be whole and from 1 to 15: "3" passes, while "3.5" and "0" fail.
        if (v < 1 || v > 15 || v != std::floor(v))
            throw ValueError(device.toStdString() + ": order must be a whole number from 1 to 15");
        return int(v);
    }
};

// Element values of the Butterworth low-pass prototype, g1..gn.
std::vector<double> butterworth(int order)
{
    std::vector<double> g;
    for (int k = 1; k <= order; ++k)
        g.push_back(2.0 * std::sin((2 * k - 1) * std::numbers::pi / (2.0 * order)));
    return g;
}

// Ladder filters from the prototype: odd elements are shunt branches, even ones series
// branches, each transformed to the filter type.
enum class Shape { lowpass, highpass, bandpass, bandstop };

std::unique_ptr<Device> ladder(Shape shape, const Params &p)
{
    const bool banded = shape == Shape::bandpass || shape == Shape::bandstop;
    const double f0 = p.positive(banded ? "f0" : "fc");
    const double w0 = 2.0 * std::numbers::pi * f0;
    // With the defaults, the fractional bandwidth is 10M/100M = 0.1. Low- and high-pass get 1,
    // which their formulas never use.
    const double delta = banded ? p.positive("bw") / f0 : 1.0;
    const double q = p.positive("q");
    std::vector<TwoPort::Section> sections;
    const std::vector<double> g = butterworth(p.order());
    for (std::size_t k = 0; k < g.size(); ++k) {
        // k counts from 0, so g1 is a shunt branch; the ladder starts with a shunt branch, and for
        // odd orders it also ends with one.
        const bool shuntBranch = k % 2 == 0;
        const double gk = g[k];
        std::function<Complex(double)> z;  // impedance of the branch
        switch (shape) {
        case Shape::lowpass:
            if (shuntBranch)
                z = [c = gk / (w0 * Z0)](double hz) { return capacitor(c, hz); };
            else
                z = [l = gk * Z0 / w0, q](double hz) { return inductor(l, q, hz); };
            break;
        case Shape::highpass:
            if (shuntBranch)
                z = [l = Z0 / (w0 * gk), q](double hz) { return inductor(l, q, hz); };
            else
                z = [c = 1.0 / (w0 * gk * Z0)](double hz) { return capacitor(c, hz); };
            break;
        case Shape::bandpass:
            // In every band branch L·C = 1/w0², so each branch resonates at f0. In band-pass the
            // shunt branches open and the series branches short there; band-stop does the reverse.
            if (shuntBranch)  // parallel LC to ground
                z = [l = delta * Z0 / (w0 * gk), c = gk / (w0 * delta * Z0), q](double hz) {
                    return 1.0 / (1.0 / inductor(l, q, hz) + 1.0 / capacitor(c, hz));
                };
            else  // series LC in the line
                z = [l = gk * Z0 / (w0 * delta), c = delta / (w0 * gk * Z0), q](double hz) {
                    return inductor(l, q, hz) + capacitor(c, hz);
                };
            break;
        case Shape::bandstop:
            if (shuntBranch)  // series LC to ground
                z = [l = Z0 / (w0 * delta * gk), c = delta * gk / (w0 * Z0), q](double hz) {
                    return inductor(l, q, hz) + capacitor(c, hz);
                };
            else  // parallel LC in the line
                z = [l = delta * gk * Z0 / w0, c = 1.0 / (w0 * delta * gk * Z0), q](double hz) {
                    return 1.0 / (1.0 / inductor(l, q, hz) + 1.0 / capacitor(c, hz));
                };
            break;
        }
        // Shunt branches enter the ABCD chain as the admittance 1/z, series branches as the
        // impedance itself. z is captured by value, so each section keeps its own branch.
        if (shuntBranch)
            sections.push_back([z](double hz) { return Abcd::shunt(1.0 / z(hz)); });
        else
            sections.push_back([z](double hz) { return Abcd::series(z(hz)); });
    }
    return std::make_unique<TwoPort>(std::move(sections));
}

// Per metre: the loss in nepers and the turn in radians of a line with lossDb dB per 100 m
// at 100 MHz (skin effect, growing with the root of frequency).
Complex propagation(double lossDb, double vf, double hz)
{
    // Attenuation grows as √(f/100 MHz) and is converted from dB to nepers (divided by 20·log10 e
    // ≈ 8.686) and from per 100 m to per metre. The default 5 dB gives about 5.76e-3 Np/m at 100
    // MHz.
    const double alpha =
        lossDb * std::sqrt(std::max(hz, 0.0) / 100e6) / (20.0 * std::log10(std::exp(1.0))) / 100.0;
    // With vf 0.66, the phase constant at 100 MHz is about 3.17 rad/m.
    return {alpha, 2.0 * std::numbers::pi * hz / (vf * SPEED_OF_LIGHT)};
}

struct LineShape {
    double length, vf, lossDb, zc;
};

LineShape lineShape(const Params &p)
{
    const std::string name = p.device.toStdString();
    const double length = p.number("length");
    // Length and loss may be zero; vf must be above zero and at most 1.
    if (length < 0)
        throw ValueError(name + ": length must not be negative");
    const double vf = p.positive("vf");
    if (vf > 1)
        throw ValueError(name + ": vf must not exceed 1");
    const double lossDb = p.number("loss");
    if (lossDb < 0)
        throw ValueError(name + ": loss must not be negative");
    return {length, vf, lossDb, p.positive("z0")};
}

// A line of characteristic impedance z0 ending in a termination, seen from port 1.
std::unique_ptr<Device> line(const Params &p)
{
    // Plain copies: the lambdas below capture them, which not every compiler allows of
    // structured bindings.
    const LineShape shape = lineShape(p);
    const double length = shape.length, vf = shape.vf, lossDb = shape.lossDb, zc = shape.zc;
    const QString term = p.values.value(QStringLiteral("term"));
    Complex gammaEnd;  // reflection of the termination against the line's own impedance
    if (term == QStringLiteral("open"))
        gammaEnd = 1.0;
    else if (term == QStringLiteral("short"))
        gammaEnd = -1.0;
    else {
        // "load" means a Z0 termination. Any other word goes to parseNumber, so it fails with
        // ValueError unless it reads as ohms, such as "75" or "1k".
        const double r = term == QStringLiteral("load") ? Z0 : parseNumber(term);
        if (r < 0)
            throw ValueError("line: a resistive termination must not be negative");
        // When r equals the line's own z0 there is no reflection; r = 0 gives -1, like a short.
        gammaEnd = (r - zc) / (r + zc);
    }
    return std::make_unique<OnePort>([=](double hz) {
        // The termination's reflection travels the line there and back, hence the factor 2.
        const Complex g = gammaEnd * std::exp(-2.0 * propagation(lossDb, vf, hz) * length);
        // Input impedance zc(1+g)/(1-g) expressed against 50 Ω without dividing by 1-g.
        return (zc * (1.0 + g) - Z0 * (1.0 - g)) / (zc * (1.0 + g) + Z0 * (1.0 - g));
    });
}

// A line of characteristic impedance z0 between the ports: mismatched unless z0 is 50 Ω.
std::unique_ptr<Device> cable(const Params &p)
{
    // Plain copies: the lambdas below capture them, which not every compiler allows of
    // structured bindings.
    const LineShape shape = lineShape(p);
    const double length = shape.length, vf = shape.vf, lossDb = shape.lossDb, zc = shape.zc;
    return std::make_unique<TwoPort>(std::vector<TwoPort::Section>{[=](double hz) {
        const Complex gl = propagation(lossDb, vf, hz) * length;
        // The ABCD matrix of a line whose total propagation is γ·length, with zc in B and 1/zc in
        // C. At zero length cosh is 1 and sinh is 0, so it becomes a through.
        return Abcd{std::cosh(gl), zc * std::sinh(gl), std::sinh(gl) / zc, std::cosh(gl)};
    }});
}

// A resistive pi pad of db decibels made for a system of z ohms: mismatched unless z is 50 Ω.
std::unique_ptr<Device> attenuator(const Params &p)
{
    const double k = std::pow(10.0, p.positive("db") / 20.0);
    const double z = p.positive("z");
    // k is the voltage ratio: 10 dB gives k ≈ 3.162. In 50 Ω this makes the shunt arms about 96.2
    // Ω and the series arm about 71.2 Ω.
    const double shunt = z * (k + 1.0) / (k - 1.0), series = z * (k * k - 1.0) / (2.0 * k);
    // The same shunt section is used at both ends, so the pad is symmetric.
    const TwoPort::Section toGround = [shunt](double) { return Abcd::shunt(1.0 / shunt); };
    return std::make_unique<TwoPort>(std::vector<TwoPort::Section>{
        toGround, [series](double) { return Abcd::series(series); }, toGround});
}

// The device seen from its other port.
class Reversed : public Device {
public:
    explicit Reversed(std::shared_ptr<const Device> device) : device_(std::move(device)) {}
    SParameters at(double hz) const override
    {
        const SParameters s = device_->at(hz);
        return {s.s22, s.s12, s.s21, s.s11};
    }
    const std::shared_ptr<const Device> &device() const { return device_; }

private:
    std::shared_ptr<const Device> device_;
};

constexpr auto REVERSED_SUFFIX = "-reversed";

struct Kind {
    const char *name;
    // These keys are also the only settings parseDevice accepts for the kind; an empty text means
    // the kind takes none.
    const char *keys;  // key=default, ...
    const char *help;
    std::function<std::unique_ptr<Device>(const Params &)> make;
    bool twoPort = false;  // has a "-reversed" variant
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> table{
        {"open", "c=0", "open circuit on port 1 (c: its fringing capacitance)",
         [](const Params &p) -> std::unique_ptr<Device> {
             const double c = p.number("c");
             if (c < 0)
                 throw ValueError("open: c must not be negative");
             // A zero fringing capacitance is an ideal open with reflection 1; otherwise the
             // capacitance's impedance is converted.
             if (c == 0)
                 return std::make_unique<OnePort>([](double) { return Complex(1.0); });
             return OnePort::fromImpedance([c](double hz) { return capacitor(c, hz); });
         }},
        {"short", "", "short circuit on port 1",
         [](const Params &) { return std::make_unique<OnePort>([](double) { return Complex(-1.0); }); }},
        {"load", "r=50", "resistor on port 1",
         [](const Params &p) {
             const double r = p.number("r");
             if (r < 0)
                 throw ValueError("load: r must not be negative");
             return OnePort::fromImpedance([r](double) { return Complex(r); });
         }},
        {"through", "", "port 1 joined to port 2",
         [](const Params &) { return std::make_unique<TwoPort>(std::vector<TwoPort::Section>{}); }, true},
        {"attenuator", "db=10,z=50", "resistive pi pad between the ports, made for z ohms", attenuator, true},
        {"cable", "length=1,vf=0.66,loss=5,z0=75", "lossy line between the ports (loss as for line)", cable,
         true},
        {"series-rlc", "r=10,l=1u,c=10p", "R, L and C in series, on port 1",
         [](const Params &p) {
             const double r = p.number("r"), l = p.positive("l"), c = p.positive("c");
             return OnePort::fromImpedance(
                 [=](double hz) { return Complex(r) + J * omega(hz) * l + capacitor(c, hz); });
         }},
        {"parallel-rlc", "r=1k,l=1u,c=10p", "R, L and C in parallel, on port 1",
         [](const Params &p) {
             const double r = p.positive("r"), l = p.positive("l"), c = p.positive("c");
             return OnePort::fromImpedance(
                 [=](double hz) { return 1.0 / (1.0 / r + 1.0 / (J * omega(hz) * l) + J * omega(hz) * c); });
         }},
        {"lowpass", "fc=100M,order=5,q=100", "LC ladder between the ports (Butterworth)",
         [](const Params &p) { return ladder(Shape::lowpass, p); }, true},
        {"highpass", "fc=100M,order=5,q=100", "LC ladder between the ports (Butterworth)",
         [](const Params &p) { return ladder(Shape::highpass, p); }, true},
        {"bandpass", "f0=100M,bw=10M,order=3,q=100", "LC ladder between the ports (Butterworth)",
         [](const Params &p) { return ladder(Shape::bandpass, p); }, true},
        {"bandstop", "f0=100M,bw=10M,order=3,q=100", "LC ladder between the ports (Butterworth)",
         [](const Params &p) { return ladder(Shape::bandstop, p); }, true},
        {"line", "length=1,vf=0.66,loss=5,z0=50,term=open",
         "lossy line on port 1 (loss in dB per 100 m at 100 MHz; term open, short, load or ohms)", line},
        {"antenna", "f0=145M,r=45,q=12", "resonant antenna on port 1 (series resonance)",
         [](const Params &p) {
             const double r = p.positive("r"), f0 = p.positive("f0"), q = p.positive("q");
             // The L and C set the series resonance at f0, with reactance over R equal to q. The
             // defaults 145 MHz, 45 Ω and q 12 give about 593 nH and 2.03 pF.
             const double l = q * r / (2.0 * std::numbers::pi * f0);
             const double c = 1.0 / (std::pow(2.0 * std::numbers::pi * f0, 2) * l);
             return OnePort::fromImpedance(
                 [=](double hz) { return Complex(r) + J * omega(hz) * l + capacitor(c, hz); });
         }},
    };
    return table;
}

}  // namespace

std::shared_ptr<const Device> turnedAround(std::shared_ptr<const Device> device)
{
    // Turning a Reversed device around unwraps it instead of nesting another wrapper, so two turns
    // give back the same object.
    if (const auto *turned = dynamic_cast<const Reversed *>(device.get()))
        return turned->device();
    return std::make_shared<Reversed>(std::move(device));
}

std::unique_ptr<Device> parseDevice(const QString &description)
{
    // The name is the text before the first colon and the settings are all that follows.
    // "bandpass:f0=50M" splits into bandpass and f0=50M, and text without a colon has no settings.
    QString name = description.section(QChar(':'), 0, 0).trimmed();
    const QString rest = description.section(QChar(':'), 1);
    const auto &table = kinds();
    auto named = [&table](const QString &wanted) {
        return std::find_if(table.begin(), table.end(),
                            [&](const Kind &k) { return wanted == QLatin1String(k.name); });
    };
    auto kind = named(name);
    // The suffix is tried only when the whole name is not a kind, so "cable-reversed" looks up
    // cable. A one-port kind with the suffix is refused, and an unknown base name reaches the
    // unknown-device error below.
    const bool reversed = kind == table.end() && name.endsWith(QLatin1String(REVERSED_SUFFIX));
    if (reversed) {
        kind = named(name.chopped(int(std::strlen(REVERSED_SUFFIX))));
        if (kind != table.end() && !kind->twoPort)
            throw ValueError("only two-port devices can be turned around, not \"" + std::string(kind->name) + "\"");
    }
    if (kind == table.end())
        throw ValueError("unknown device \"" + name.toStdString() + "\"");
    // params.device keeps the full name, suffix included, so error messages from the make
    // functions name what was typed.
    Params params{name, {}};
    for (const QString &pair : QString::fromLatin1(kind->keys).split(QChar(','), Qt::SkipEmptyParts))
        params.values.insert(pair.section(QChar('='), 0, 0), pair.section(QChar('='), 1));
    for (const QString &pair : rest.split(QChar(','), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QChar('='), 0, 0).trimmed();
        // Each setting needs '=' and a key among the kind's defaults. A repeated key overrides the
        // earlier value, and an empty value such as "r=" fails later when parsed.
        if (!pair.contains(QChar('=')) || !params.values.contains(key))
            throw ValueError(name.toStdString() + ": unknown setting \"" + pair.toStdString() +
                             "\" (settings: " + kind->keys + ")");
        params.values.insert(key, pair.section(QChar('='), 1).trimmed());
    }
    if (reversed)
        return std::make_unique<Reversed>(std::shared_ptr<const Device>(kind->make(params)));
    return kind->make(params);
}

QString deviceHelp()
{
    QStringList lines;
    for (const Kind &k : kinds())
        lines << QStringLiteral("  %1%2  %3")
                     .arg(QLatin1String(k.name))
                     .arg(*k.keys ? QStringLiteral(":") + QLatin1String(k.keys) : QString())
                     .arg(QLatin1String(k.help));
    lines << QStringLiteral("  NAME%1  any two-port device above turned around (its ports swapped)")
                 .arg(QLatin1String(REVERSED_SUFFIX));
    return lines.join(QChar('\n'));
}

}  // namespace wavelore::sim
