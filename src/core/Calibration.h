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

// The five error terms at one frequency; interpolated together.
struct ErrorTerms {
    Complex e00;      // directivity
    Complex e11;      // source match
    Complex delta_e;  // e00 * e11 - e10 * e01
    Complex e30;      // isolation (leakage) of S21
    Complex e10e32;   // transmission tracking of S21

    ErrorTerms operator+(const ErrorTerms &o) const
    {
        return {e00 + o.e00, e11 + o.e11, delta_e + o.delta_e, e30 + o.e30, e10e32 + o.e10e32};
    }
    ErrorTerms operator-(const ErrorTerms &o) const
    {
        return {e00 - o.e00, e11 - o.e11, delta_e - o.delta_e, e30 - o.e30, e10e32 - o.e10e32};
    }
    ErrorTerms operator*(double k) const { return {e00 * k, e11 * k, delta_e * k, e30 * k, e10e32 * k}; }
};

// One calibration frequency: the measured standards and the terms computed from them.
struct CalData {
    std::int64_t freq = 0;
    std::array<std::optional<Datapoint>, 5> standards;  // indexed by Standard
    ErrorTerms terms;

    std::optional<Datapoint> &operator[](Standard s) { return standards[static_cast<std::size_t>(s)]; }
    const std::optional<Datapoint> &operator[](Standard s) const
    {
        return standards[static_cast<std::size_t>(s)];
    }
    bool has(Standard s) const { return (*this)[s].has_value(); }

    // Its line in the calibration file (frequency, short, open, load, and through and
    // isolation when both are present). Needs short, open and load.
    std::string text() const;
};

// The records keyed by frequency, kept in one array in ascending frequency: a list of
// samples goes in with one pass (plus one merge for frequencies new to the set), and
// lookups, counts and the completeness checks allocate nothing.
class CalDataSet {
public:
    void insert(std::string_view name, const Datapoint &dp);
    void insert(Standard standard, const Datapoint &dp);
    // Every sample of the list, as one insert each would (a later sample at the same
    // frequency wins).
    void insert(Standard standard, const DataList &data);

    std::vector<std::int64_t> frequencies() const;  // ascending
    // IndexError for a frequency not in the set.
    const CalData &get(std::int64_t freq) const;
    // (frequency, record) in the order the frequencies were first inserted.
    std::vector<std::pair<std::int64_t, CalData *>> items();
    std::vector<std::pair<std::int64_t, const CalData *>> items() const;
    std::vector<const CalData *> values() const;                      // ascending frequency
    const std::vector<CalData> &records() const { return records_; }  // ascending frequency

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    std::size_t size_of(std::string_view name) const;
    std::size_t size_of(Standard standard) const { return counts_[static_cast<std::size_t>(standard)]; }
    bool complete1port() const;
    bool complete2port() const;

private:
    void set(CalData &record, Standard standard, const Datapoint &dp);
    // Inserting order of the records, ascending when that is also frequency order.
    std::vector<std::size_t> insertionOrder() const;

    std::vector<CalData> records_;     // ascending frequency
    std::vector<std::uint64_t> rank_;  // per record: when its frequency was first inserted
    std::uint64_t nextRank_ = 0;
    std::array<std::size_t, 5> counts_{};  // records holding each standard
};

class Calibration {
public:
    static constexpr std::string_view TITLE = "# Calibration data for Wavelore";
    static constexpr std::string_view HEADER =
        "# Hz ShortR ShortI OpenR OpenI LoadR LoadI ThroughR ThroughI IsolationR IsolationI";

    QStringList notes;
    CalDataSet dataset;
    LinearInterpolator<ErrorTerms> interp;  // all five terms over frequency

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

    void insert(std::string_view name, const DataList &data);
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

    // ValueError for an incomplete set, IoError when the file cannot be written (the
    // previous file then stays as it was).
    void save(const QString &filename) const;
    // Replaces notes, data and source with the file's; IoError when it cannot be read,
    // and then nothing changes. Malformed lines are logged and skipped.
    void load(const QString &filename);
};

// The sample turned by an electrical delay of delay seconds (may be negative); a
// reflection travels it twice.
Datapoint correct_delay(const Datapoint &dp, double delay, bool reflect = false);

}  // namespace wavelore
