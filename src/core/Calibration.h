#pragma once
// Short-open-load(-through) calibration: the measured standards per frequency, models
// of non-ideal standards, the error terms, their interpolation over frequency, the
// correction of samples and the calibration file.

#include "core/LinearInterpolator.h"
#include "core/RFTools.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wavelore {

enum class Standard { Short, Open, Load, Through, Isolation };

// Names of the standards, in the order of Standard.
inline constexpr std::array<std::string_view, 5> CAL_NAMES{"short", "open", "load", "through", "isolation"};

inline constexpr Complex IDEAL_SHORT{-1.0, 0.0};
inline constexpr Complex IDEAL_OPEN{1.0, 0.0};
inline constexpr Complex IDEAL_LOAD{0.0, 0.0};
inline constexpr Complex IDEAL_THROUGH{1.0, 0.0};

// The standard of that name; std::invalid_argument naming it for any other name.
Standard standardNamed(std::string_view name);

// How S21 is corrected when no reversed sweep of the device is at hand.
enum class TransmissionCorrection {
    Simple,    // isolation and tracking only
    Enhanced,  // also the port matches, from the same sweep's corrected S11
};

// "Simple", "Enhanced response": the choice as the user sees it, and back (none for others).
QString transmissionName(TransmissionCorrection correction);
std::optional<TransmissionCorrection> transmissionNamed(const QString &name);

// The one-port terms at one frequency; interpolated together.
struct ReflectionTerms {
    Complex e00;      // directivity
    Complex e11;      // source match
    Complex delta_e;  // e00 * e11 - e10 * e01

    ReflectionTerms operator+(const ReflectionTerms &o) const
    {
        return {e00 + o.e00, e11 + o.e11, delta_e + o.delta_e};
    }
    ReflectionTerms operator-(const ReflectionTerms &o) const
    {
        return {e00 - o.e00, e11 - o.e11, delta_e - o.delta_e};
    }
    ReflectionTerms operator*(double k) const { return {e00 * k, e11 * k, delta_e * k}; }
    Complex e10e01() const { return e00 * e11 - delta_e; }
};

// The transmission terms at one frequency; interpolated together.
struct TransmissionTerms {
    Complex e30;          // isolation (leakage) of S21
    Complex e10e32;       // tracking as the simple correction takes it (port 2 matched like port 1)
    Complex e22;          // load match of port 2
    Complex e10e32_full;  // tracking with port 2's own match taken out of the through

    TransmissionTerms operator+(const TransmissionTerms &o) const
    {
        return {e30 + o.e30, e10e32 + o.e10e32, e22 + o.e22, e10e32_full + o.e10e32_full};
    }
    TransmissionTerms operator-(const TransmissionTerms &o) const
    {
        return {e30 - o.e30, e10e32 - o.e10e32, e22 - o.e22, e10e32_full - o.e10e32_full};
    }
    TransmissionTerms operator*(double k) const { return {e30 * k, e10e32 * k, e22 * k, e10e32_full * k}; }
};

// Every error term at one frequency.
struct ErrorTerms : ReflectionTerms, TransmissionTerms {
    ErrorTerms operator+(const ErrorTerms &o) const
    {
        return {ReflectionTerms::operator+(o), TransmissionTerms::operator+(o)};
    }
    ErrorTerms operator-(const ErrorTerms &o) const
    {
        return {ReflectionTerms::operator-(o), TransmissionTerms::operator-(o)};
    }
    ErrorTerms operator*(double k) const { return {ReflectionTerms::operator*(k), TransmissionTerms::operator*(k)}; }
};

// The four corrected S-parameters at one frequency.
struct SParameters {
    Complex s11, s21, s12, s22;
};

// One calibration frequency: the measured standards and the terms computed from them. A
// copy made from the set's columns; changing it changes nothing in the set.
struct CalData {
    std::int64_t freq = 0;
    std::array<std::optional<Datapoint>, 5> standards;  // indexed by Standard
    // S11 measured with the through in place: port 2's load match seen through it.
    std::optional<Complex> throughReflection;
    ErrorTerms terms;

    std::optional<Datapoint> &operator[](Standard s) { return standards[static_cast<std::size_t>(s)]; }
    const std::optional<Datapoint> &operator[](Standard s) const
    {
        return standards[static_cast<std::size_t>(s)];
    }
    bool has(Standard s) const { return (*this)[s].has_value(); }

    // Its line in the calibration file (frequency, short, open, load, through and
    // isolation when both are present, then the through's reflection when present too).
    // Needs short, open and load.
    std::string text() const;
};

// The records keyed by frequency, kept column by column in ascending frequency: a
// calibration of many frequencies holds one frequency, one flag byte and one complex
// number per measured standard each, and the computed terms in the interpolators' own
// layout. A list of samples goes in with one pass (plus one merge for frequencies new to
// the set); lookups, counts and the completeness checks allocate nothing. A column that
// nothing was ever written to stays empty.
class CalDataSet {
public:
    void insert(std::string_view name, const Datapoint &dp);
    void insert(Standard standard, const Datapoint &dp);
    // Every sample of the list, as one insert each would (a later sample at the same
    // frequency wins).
    void insert(Standard standard, const DataList &data);
    // The through's S11 at frequencies the set holds; samples at other frequencies are
    // left out (the through's S21 made those records).
    void insertThroughReflection(const DataList &data);

    const std::vector<std::int64_t> &frequencies() const { return freqs_; }  // ascending
    // IndexError for a frequency not in the set.
    CalData get(std::int64_t freq) const;
    // The i-th record in ascending frequency.
    CalData record(std::size_t i) const;
    std::vector<CalData> records() const;  // ascending frequency
    // Positions of the records in the order their frequencies were first inserted.
    std::vector<std::size_t> insertionOrder() const;
    // Whether that order is the frequencies' own.
    bool insertedInOrder() const;

    bool has(Standard standard, std::size_t i) const { return (flags_[i] & bit(standard)) != 0; }
    // The measured value of a standard the i-th record has.
    Complex value(Standard standard, std::size_t i) const { return values_[index(standard)][i]; }
    std::optional<Complex> throughReflection(std::size_t i) const;

    // The computed terms, zero until set; setting the transmission terms of one record
    // makes every other record's zero rather than absent.
    void setTerms(std::size_t i, const ReflectionTerms &terms);
    void setTerms(std::size_t i, const TransmissionTerms &terms);
    // Empty until set. Shared with the calibration's interpolators; a later change to the
    // set copies them first.
    std::shared_ptr<const std::vector<ReflectionTerms>> reflectionTerms() const { return reflection_; }
    std::shared_ptr<const std::vector<TransmissionTerms>> transmissionTerms() const { return transmission_; }

    std::size_t size() const { return freqs_.size(); }
    bool empty() const { return freqs_.empty(); }
    std::size_t size_of(std::string_view name) const;
    std::size_t size_of(Standard standard) const { return counts_[index(standard)]; }
    bool complete1port() const;
    bool complete2port() const;
    // Every record holds the through's reflection as well.
    bool completeThroughReflection() const;
    bool anyThroughReflection() const { return throughReflections_ > 0; }

private:
    static constexpr std::uint8_t THROUGH_REFLECTION = 1u << 5;
    static constexpr std::size_t index(Standard s) { return static_cast<std::size_t>(s); }
    static constexpr std::uint8_t bit(Standard s) { return static_cast<std::uint8_t>(1u << index(s)); }

    void set(std::size_t i, Standard standard, Complex value);
    // A new record at the end, in every column in use.
    void append(std::int64_t freq, std::uint64_t rank);
    // Every column rebuilt in a new order: from[j] is the old position of the new j-th
    // record, or NEW for a record that starts empty.
    static constexpr std::size_t NEW = static_cast<std::size_t>(-1);
    void rearrange(const std::vector<std::size_t> &from);

    std::vector<std::int64_t> freqs_;  // ascending
    std::vector<std::uint64_t> rank_;  // per record: when its frequency was first inserted
    std::vector<std::uint8_t> flags_;  // per record: the standards it holds, and its through reflection
    std::array<std::vector<Complex>, 5> values_;  // per standard
    std::vector<Complex> throughReflection_;
    std::shared_ptr<std::vector<ReflectionTerms>> reflection_;  // null until set
    std::shared_ptr<std::vector<TransmissionTerms>> transmission_;
    std::uint64_t nextRank_ = 0;
    std::array<std::size_t, 5> counts_{};  // records holding each standard
    std::size_t throughReflections_ = 0;
};

class Calibration {
public:
    static constexpr std::string_view TITLE = "# Calibration data for Wavelore";
    static constexpr std::string_view HEADER =
        "# Hz ShortR ShortI OpenR OpenI LoadR LoadI ThroughR ThroughI IsolationR IsolationI";
    // Written before the header when the data lines carry the through's reflection: a
    // reader that knows only the header's columns ignores what follows them.
    static constexpr std::string_view EXTRA_COLUMNS = "# Extra columns: ThroughReflectionR ThroughReflectionI";
    // Written before the header for a calibration that corrects S21 other than simply.
    static constexpr std::string_view TRANSMISSION_PREFIX = "# Transmission correction: ";

    QStringList notes;
    CalDataSet dataset;
    LinearInterpolator<ReflectionTerms> interp;        // the one-port terms over frequency
    LinearInterpolator<TransmissionTerms> interp21;    // the transmission terms, when calculated

    // Non-ideal standards; the calibration window sets every parameter of a standard
    // before it clears that standard's ideal flag.
    bool useIdealShort = true;
    double shortL0 = 0, shortL1 = 0, shortL2 = 0, shortL3 = 0;  // H, H/Hz, H/Hz², H/Hz³
    double shortLength = 0;                                     // s, one way
    bool useIdealOpen = true;
    double openC0 = 0, openC1 = 0, openC2 = 0, openC3 = 0;  // F, F/Hz, F/Hz², F/Hz³
    double openLength = 0;
    bool useIdealLoad = true;
    double loadR = 50, loadL = 0, loadLength = 0;  // ohm, H, s
    bool useIdealThrough = true;
    double throughLength = 0;  // s

    bool isCalculated = false;
    QString source = QStringLiteral("Manual");
    TransmissionCorrection transmission = TransmissionCorrection::Simple;
    // The device turned around (its port 2 on the instrument's port 1), swept once with
    // the offset delay but without correction. While it covers a sample's frequency, the
    // sample is corrected as a full two-port instead of by `transmission`.
    std::shared_ptr<const std::pair<DataList, DataList>> reversed;  // S11, S21

    void insert(std::string_view name, const DataList &data);
    void insertThroughReflection(const DataList &s11) { dataset.insertThroughReflection(s11); }
    std::size_t size() const { return dataset.size(); }
    std::size_t data_size(std::string_view name) const { return dataset.size_of(name); }
    bool isValid1Port() const { return dataset.complete1port(); }
    bool isValid2Port() const { return dataset.complete2port(); }

    // The first measured value that is not a finite number, in words naming the standard
    // and the frequency; none when every value is finite. Such values read back from a
    // file as they were written, but never make a calibration.
    std::optional<std::string> nonFiniteValue() const;

    // Computes the terms of every record and the interpolation; ValueError with the
    // text for the user when the data do not allow it (a measured value or an error term
    // that is not a finite number among them, named with its frequency).
    void calc_corrections();
    void gen_interpolation();

    Complex gamma_short(double f) const;
    Complex gamma_open(double f) const;
    Complex gamma_load(double f) const;
    Complex gamma_through(double f) const;

    // ValueError when the terms were never calculated.
    Datapoint correct11(const Datapoint &dp) const;
    // Without transmission tracking (zero e10e32) the sample comes back unchanged.
    Datapoint correct21(const Datapoint &dp) const;
    // S21 also freed of the source match, with s11 the corrected S11 of the same sweep at
    // its frequency, and of port 2's load match to first order: the device's S22 is not
    // measured, so it is taken to look alike from both ends (exact for symmetric devices,
    // such as most filters, pads and lines). Unchanged without transmission terms.
    Datapoint correct21Enhanced(const Datapoint &dp, Complex s11) const;
    // All four parameters from the forward readings (m11, m21) and those of the device
    // turned around (r11, r21) at one frequency; needs the transmission terms.
    SParameters correctTwoPort(std::int64_t freq, Complex m11, Complex m21, Complex r11, Complex r21) const;
    // The sweep task's correction of raw lists at the same frequencies, in place: S11 when
    // one-port complete, S21 by `transmission` when two-port complete, and both as a full
    // two-port where the reversed sweep measured the same frequency.
    void correctSweep(DataList &s11, DataList &s21) const;
    // The four corrected lists of a forward and a reversed sweep of the same frequencies;
    // ValueError when the calibration has no transmission terms or the frequencies differ.
    std::array<DataList, 4> correctTwoPort(const DataList &s11, const DataList &s21, const DataList &r11,
                                           const DataList &r21) const;

    // ValueError for an incomplete set, IoError when the file cannot be written (the
    // previous file then stays as it was).
    void save(const QString &filename) const;
    // Replaces notes, data and source with the file's; IoError when it cannot be read,
    // and then nothing changes. Malformed lines are logged and skipped.
    void load(const QString &filename);
    // The file's text, as save writes it (ValueError for an incomplete set), and the
    // same as load from a text already read, with the source it is to show.
    std::string text() const;
    void loadText(std::string_view text, const QString &sourceName);

private:
    void readTransmission(std::string_view name);
};

// The sample turned by an electrical delay of delay seconds (may be negative); a
// reflection travels it twice.
Datapoint correct_delay(const Datapoint &dp, double delay, bool reflect = false);

}  // namespace wavelore
