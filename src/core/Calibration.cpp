/*
 * Keeps calibration readings per frequency, turns them into error terms and uses those terms to
 * correct new readings. The file also reads and writes the text form of a calibration. CalDataSet
 * stores its records sorted by frequency, in parallel columns: frequencies, insertion ranks,
 * per-record flag bits, one value column per standard, the through's reflection, and two term
 * columns that can be shared. Calibration::loadText parses the lines of a file into one list per
 * standard and inserts those lists into the set. calc_corrections then models each standard,
 * solves the error terms record by record, stores them with setTerms and builds the interpolators
 * that correct11 and correct21 need. Calibration::text writes the same layout back, records in
 * frequency order.
 */
#include "core/Calibration.h"

#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Logging.h"
#include "core/NumberText.h"
#include "core/TextScan.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Calibration");
}

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// The reference impedance that reflectionOf normalises to.
constexpr double REFERENCE_OHMS = 50.0;

// Normalises to the reference and returns (n-1)/(n+1). For example, 50 ohm gives 0, 0 ohm gives
// -1, and -50 ohm gives n = -1, which divides by zero and yields a value that is not finite.
Complex reflectionOf(Complex z)
{
    const Complex n = z / REFERENCE_OHMS;
    return (n - 1.0) / (n + 1.0);
}

// The turn of a one-way offset delay travelled there and back.
Complex offsetDelay(double f, double length)
{
    // The factor 2 covers the path out and back. For example, f = 1e9 and length = 25e-12 give a
    // phase of -2π·0.05 rad, about -18°.
    return std::exp(Complex(0.0, -TWO_PI * 2.0 * f * length));
}

// A value counts as finite only when both its real and imaginary parts are finite.
bool isFinite(Complex z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// The one-port correction of a reading m.
Complex correctedReflection(const ReflectionTerms &t, Complex m)
{
    // With identity terms e00 = 0, e11 = 0 and delta_e = -1, this gives (m - 0)/(0 + 1) = m
    // unchanged.
    return (m - t.e00) / (m * t.e11 - t.delta_e);
}

void appendNumbers(std::string &out, const Datapoint &dp)
{
    // Room for two numbers of up to TEXT_MAX characters each, plus the blank written before each
    // one.
    char text[2 * TEXT_MAX + 2];
    char *end = text;
    *end++ = ' ';
    end = writeDecimalText(end, dp.re);
    *end++ = ' ';
    end = writeDecimalText(end, dp.im);
    out.append(text, end);
}

// ---- The data-line pattern of the calibration file ----
// A frequency of decimal digits, six numbers separated by runs of blanks, optionally
// exactly one blank and four more numbers; a number is a run of "+-0123456789Ee.", or
// one of the words "nan", "inf" and "-inf" that the writer uses for values that are not
// finite. The plus sign is there because the writer puts it into large exponents
// ("2e+16"). Text after the matched part is ignored.

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e';
}

// The run of number characters at pos (empty when none); pos moves past it.
std::string_view numberRun(std::string_view line, std::size_t &pos)
{
    const std::size_t begin = pos;
    for (std::string_view word : {"-inf", "inf", "nan"}) {
        if (line.substr(pos).starts_with(word)) {
            pos += word.size();
            return word;
        }
    }
    while (pos < line.size() && isNumberChar(line[pos]))
        ++pos;
    return line.substr(begin, pos - begin);
}

// Returns true only when at least one blank was consumed, so callers can use it to demand a
// separator.
bool skipBlanks(std::string_view line, std::size_t &pos)
{
    const std::size_t begin = pos;
    while (pos < line.size() && scan::isSpace(line[pos]))
        ++pos;
    return pos > begin;
}

// n numbers separated by runs of blanks, starting at pos; the last needs nothing after it.
bool readNumbers(std::string_view line, std::size_t &pos, std::string_view *out, int n)
{
    // Fails on an empty run or on a missing separator between numbers. For example, "1 2" read
    // with n = 3 fails at the empty third run. On success pos sits just past the last number.
    for (int i = 0; i < n; ++i) {
        out[i] = numberRun(line, pos);
        if (out[i].empty())
            return false;
        if (i + 1 < n && !skipBlanks(line, pos))
            return false;
    }
    return true;
}

// Only the first 3, 5 or 6 entries of values are filled, according to the two flags.
struct CalLine {
    std::int64_t freq = 0;
    std::array<Datapoint, 6> values;  // the five standards, then the through's reflection
    bool twoPort = false;
    bool throughReflection = false;
};

// Exactly one blank at pos, then n numbers; pos moves past them when they are there.
bool readOptional(std::string_view line, std::size_t &pos, std::string_view *out, int n)
{
    // The blank after pos must be exactly one: two blanks fail the check. The numbers are read
    // with a copy of pos, so a group that fails leaves pos unchanged and the rest of the line is
    // ignored. For example, six numbers followed by two blanks and four more read as a one-port
    // line.
    if (pos + 1 >= line.size() || !scan::isSpace(line[pos]) || scan::isSpace(line[pos + 1]))
        return false;
    std::size_t optionalPos = pos + 1;
    if (!readNumbers(line, optionalPos, out, n))
        return false;
    pos = optionalPos;
    return true;
}

std::optional<CalLine> parseCalLine(std::string_view line)
{
    std::size_t pos = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
        ++pos;
    const std::string_view freqText = line.substr(0, pos);
    if (freqText.empty() || !skipBlanks(line, pos))
        return std::nullopt;
    std::array<std::string_view, 12> numbers;
    if (!readNumbers(line, pos, numbers.data(), 6))
        return std::nullopt;
    CalLine parsed;
    parsed.twoPort = readOptional(line, pos, numbers.data() + 6, 4);
    parsed.throughReflection = parsed.twoPort && readOptional(line, pos, numbers.data() + 10, 2);
    if (!scan::toInt64(freqText, parsed.freq))
        return std::nullopt;
    // Twelve, ten or six numbers become 6, 5 or 3 points; each point gets the line's frequency.
    const int count = parsed.throughReflection ? 12 : parsed.twoPort ? 10 : 6;
    for (int i = 0; i < count; i += 2) {
        Datapoint &dp = parsed.values[static_cast<std::size_t>(i / 2)];
        dp.freq = parsed.freq;
        if (!scan::toDouble(numbers[static_cast<std::size_t>(i)], dp.re) ||
            !scan::toDouble(numbers[static_cast<std::size_t>(i + 1)], dp.im))
            return std::nullopt;
    }
    return parsed;
}

}  // namespace

// The position of the name in CAL_NAMES is the Standard value. An unknown name throws rather than
// returning a default.
Standard standardNamed(std::string_view name)
{
    const auto it = std::find(CAL_NAMES.begin(), CAL_NAMES.end(), name);
    if (it == CAL_NAMES.end())
        throw std::invalid_argument("Not a calibration standard: " + std::string(name));
    return static_cast<Standard>(it - CAL_NAMES.begin());
}

QString transmissionName(TransmissionCorrection correction)
{
    return correction == TransmissionCorrection::Enhanced ? QStringLiteral("Enhanced response")
                                                          : QStringLiteral("Simple");
}

// The inverse of transmissionName: an exact, case-sensitive match against each display name. Any
// other text gives none.
std::optional<TransmissionCorrection> transmissionNamed(const QString &name)
{
    for (const auto correction : {TransmissionCorrection::Simple, TransmissionCorrection::Enhanced})
        if (name == transmissionName(correction))
            return correction;
    return std::nullopt;
}

// ---- CalData ----------------------------------------------------------------------

std::string CalData::text() const
{
    // Short, open and load are required. Through and isolation are written only as a pair, and the
    // through's reflection only after that pair. This matches the column groups parseCalLine
    // accepts.
    if (!has(Standard::Short) || !has(Standard::Open) || !has(Standard::Load))
        throw ValueError("Calibration record at " + wholeText(freq) + " Hz lacks short, open or load");
    std::string out = wholeText(freq);
    for (Standard s : {Standard::Short, Standard::Open, Standard::Load})
        appendNumbers(out, *(*this)[s]);
    if (has(Standard::Through) && has(Standard::Isolation)) {
        appendNumbers(out, *(*this)[Standard::Through]);
        appendNumbers(out, *(*this)[Standard::Isolation]);
        if (throughReflection)
            appendNumbers(out, {freq, throughReflection->real(), throughReflection->imag()});
    }
    return out;
}

// ---- CalDataSet -------------------------------------------------------------------

void CalDataSet::insert(std::string_view name, const Datapoint &dp)
{
    insert(standardNamed(name), dp);
}

namespace {

// Each element of a column in use moves to its new place; a new record gets a zero value.
// A column the set may share with an interpolator, copied before it changes.
template <class T>
std::vector<T> &owned(std::shared_ptr<std::vector<T>> &column)
{
    // A null column becomes an empty one. A column held elsewhere (use_count above 1) is copied
    // before it is changed, so the holder keeps its values unchanged.
    if (!column)
        column = std::make_shared<std::vector<T>>();
    else if (column.use_count() > 1)
        column = std::make_shared<std::vector<T>>(*column);
    return *column;
}

// An empty column stays empty: that standard has no values anywhere. Otherwise out[j] =
// column[from[j]], with a default value where from[j] is fresh. For example, from {0, NEW, 1} on
// {a, b} gives {a, {}, b}.
template <class T>
void rearranged(std::vector<T> &column, const std::vector<std::size_t> &from, std::size_t fresh)
{
    if (column.empty())
        return;
    std::vector<T> out;
    out.reserve(from.size());
    for (const std::size_t i : from)
        out.push_back(i == fresh ? T{} : column[i]);
    column = std::move(out);
}

}  // namespace

// The column is sized on first use. counts_ grows only the first time the standard is set at
// record i, so overwriting a value does not count it twice.
void CalDataSet::set(std::size_t i, Standard standard, Complex value)
{
    std::vector<Complex> &column = values_[index(standard)];
    if (column.empty())
        column.resize(size());
    if (!has(standard, i))
        ++counts_[index(standard)];
    flags_[i] |= bit(standard);
    column[i] = value;
}

// Every column that is in use grows with freqs_, which keeps them all the same length. The new
// record has no flags, so no standard counts as present there until set is called.
void CalDataSet::append(std::int64_t freq, std::uint64_t rank)
{
    freqs_.push_back(freq);
    rank_.push_back(rank);
    flags_.push_back(0);
    for (std::vector<Complex> &column : values_)
        if (!column.empty())
            column.emplace_back();
    if (!throughReflection_.empty())
        throughReflection_.emplace_back();
    if (reflection_)
        owned(reflection_).emplace_back();
    if (transmission_)
        owned(transmission_).emplace_back();
}

// from[j] names the old record that lands at new place j, or NEW for an empty one. NEW places get
// zero frequency, rank and flags; the caller must fill in their frequency and rank.
void CalDataSet::rearrange(const std::vector<std::size_t> &from)
{
    std::vector<std::int64_t> freqs(from.size());
    std::vector<std::uint64_t> ranks(from.size());
    std::vector<std::uint8_t> flags(from.size());
    for (std::size_t j = 0; j < from.size(); ++j)
        if (from[j] != NEW) {
            freqs[j] = freqs_[from[j]];
            ranks[j] = rank_[from[j]];
            flags[j] = flags_[from[j]];
        }
    for (std::vector<Complex> &column : values_)
        rearranged(column, from, NEW);
    rearranged(throughReflection_, from, NEW);
    if (reflection_)
        rearranged(owned(reflection_), from, NEW);
    if (transmission_)
        rearranged(owned(transmission_), from, NEW);
    freqs_ = std::move(freqs);
    rank_ = std::move(ranks);
    flags_ = std::move(flags);
}

// When the new frequency is not beyond the last record, lower_bound cannot return the end. At an
// existing frequency the value is overwritten and the record keeps its original rank. For example,
// with freqs {100, 300}, inserting 200 gives at = 1 and from = {0, NEW, 1}.
void CalDataSet::insert(Standard standard, const Datapoint &dp)
{
    // Files and sweeps come in ascending frequency: mostly an append.
    if (freqs_.empty() || freqs_.back() < dp.freq) {
        append(dp.freq, nextRank_++);
        set(size() - 1, standard, dp.z());
        return;
    }
    const std::size_t at =
        static_cast<std::size_t>(std::lower_bound(freqs_.begin(), freqs_.end(), dp.freq) - freqs_.begin());
    if (freqs_[at] != dp.freq) {
        std::vector<std::size_t> from(size() + 1);
        for (std::size_t j = 0; j < from.size(); ++j)
            from[j] = j < at ? j : j == at ? NEW : j - 1;
        rearrange(from);
        freqs_[at] = dp.freq;
        rank_[at] = nextRank_++;
    }
    set(at, standard, dp.z());
}

void CalDataSet::insert(Standard standard, const DataList &data)
{
    // Samples at frequencies the set has go straight into their records; the others are
    // gathered (with their place in the list) and merged in at the end.
    std::vector<std::pair<std::int64_t, std::size_t>> fresh;
    // A list beyond the last record (the first list of a calibration) is appended in place.
    if (!data.empty() && (freqs_.empty() || data.front().freq > freqs_.back())) {
        const std::size_t wanted = size() + data.size();
        freqs_.reserve(wanted);
        rank_.reserve(wanted);
        flags_.reserve(wanted);
        // Only this standard's column is reserved, since the others may stay empty.
        values_[index(standard)].reserve(wanted);
    }
    std::size_t next = 0;  // the record after the last one set: where the next sample usually goes
    // The ranks nextRank_ + k follow the list order. nextRank_ moves past the whole list only
    // after the loop, so every sample's rank is fixed by its position in the list.
    for (std::size_t k = 0; k < data.size(); ++k) {
        const Datapoint &dp = data[k];
        std::size_t i = next;
        // The hint next avoids a binary search when the list walks the records in step. A sample
        // that misses the hint falls back to lower_bound. A repeated frequency that matches an
        // existing record simply overwrites it, so the last sample in the list wins.
        if (i >= size() || freqs_[i] != dp.freq) {
            if (freqs_.empty() || dp.freq > freqs_.back()) {
                append(dp.freq, nextRank_ + k);
                set(size() - 1, standard, dp.z());
                next = size();
                continue;
            }
            i = static_cast<std::size_t>(std::lower_bound(freqs_.begin(), freqs_.end(), dp.freq) -
                                         freqs_.begin());
            if (i == size() || freqs_[i] != dp.freq) {
                fresh.emplace_back(dp.freq, k);
                continue;
            }
        }
        set(i, standard, dp.z());
        next = i + 1;
    }
    if (fresh.empty()) {
        nextRank_ += data.size();
        return;
    }

    // Equal frequencies stay in list order: the first names the record's rank, the last
    // gives its value.
    if (!std::is_sorted(fresh.begin(), fresh.end(),
                        [](const auto &a, const auto &b) { return a.first < b.first; }))
        std::stable_sort(fresh.begin(), fresh.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    struct Added {
        std::size_t at;  // in the merged order
        std::int64_t freq;
        std::size_t first, last;  // places in the list
    };
    std::vector<Added> added;
    std::vector<std::size_t> from;
    from.reserve(size() + fresh.size());
    std::size_t old = 0;
    // Walks the old records and the sorted groups of new frequencies together, so `at` is each new
    // record's place in the merged order. For example, freqs {100, 300} and fresh {(200, 1), (200,
    // 4), (400, 2)} give from {0, NEW, 1, NEW} and added {1, 200, 1, 4} and {3, 400, 2, 2}.
    for (std::size_t j = 0; j < fresh.size();) {
        const std::int64_t freq = fresh[j].first;
        for (; old < size() && freqs_[old] < freq; ++old)
            from.push_back(old);
        Added one{from.size(), freq, fresh[j].second, fresh[j].second};
        for (; j < fresh.size() && fresh[j].first == freq; ++j) {
            one.first = std::min(one.first, fresh[j].second);
            one.last = std::max(one.last, fresh[j].second);
        }
        from.push_back(NEW);
        added.push_back(one);
    }
    for (; old < size(); ++old)
        from.push_back(old);
    rearrange(from);
    for (const Added &one : added) {
        freqs_[one.at] = one.freq;
        // The rank comes from the group's earliest place in the list and the value from its
        // latest.
        rank_[one.at] = nextRank_ + one.first;
        set(one.at, standard, data[one.last].z());
    }
    nextRank_ += data.size();
}

// Only frequencies the set already has get a through reflection; the others are dropped without
// notice. The search restarts from the front when the list goes backwards. throughReflections_
// counts records, not samples, so repeats do not inflate it.
void CalDataSet::insertThroughReflection(const DataList &data)
{
    std::size_t from = 0;
    for (const Datapoint &dp : data) {
        if (from >= size() || freqs_[from] > dp.freq)
            from = 0;  // out of order: search from the start
        const std::size_t i = static_cast<std::size_t>(
            std::lower_bound(freqs_.begin() + static_cast<std::ptrdiff_t>(from), freqs_.end(), dp.freq) -
            freqs_.begin());
        from = i;
        if (i == size() || freqs_[i] != dp.freq)
            continue;
        if (throughReflection_.empty())
            throughReflection_.resize(size());
        if (!(flags_[i] & THROUGH_REFLECTION))
            ++throughReflections_;
        flags_[i] |= THROUGH_REFLECTION;
        throughReflection_[i] = dp.z();
    }
}

std::optional<Complex> CalDataSet::throughReflection(std::size_t i) const
{
    if (!(flags_[i] & THROUGH_REFLECTION))
        return std::nullopt;
    return throughReflection_[i];
}

// owned detaches the column from any interpolator that shares it. The resize covers records
// appended since the column was last filled.
void CalDataSet::setTerms(std::size_t i, const ReflectionTerms &terms)
{
    std::vector<ReflectionTerms> &column = owned(reflection_);
    column.resize(size());
    column[i] = terms;
}

void CalDataSet::setTerms(std::size_t i, const TransmissionTerms &terms)
{
    std::vector<TransmissionTerms> &column = owned(transmission_);
    column.resize(size());
    column[i] = terms;
}

// Bit s of flags_ marks standard s as present. Each term column that exists is copied into its
// part of out.terms; the other part keeps its default.
CalData CalDataSet::record(std::size_t i) const
{
    CalData out;
    out.freq = freqs_[i];
    for (std::size_t s = 0; s < values_.size(); ++s)
        if (flags_[i] & (1u << s))
            out.standards[s] = Datapoint{out.freq, values_[s][i].real(), values_[s][i].imag()};
    out.throughReflection = throughReflection(i);
    if (reflection_)
        static_cast<ReflectionTerms &>(out.terms) = (*reflection_)[i];
    if (transmission_)
        static_cast<TransmissionTerms &>(out.terms) = (*transmission_)[i];
    return out;
}

// Exact frequencies only: a value between two records throws IndexError rather than interpolating.
CalData CalDataSet::get(std::int64_t freq) const
{
    const auto it = std::lower_bound(freqs_.begin(), freqs_.end(), freq);
    if (it == freqs_.end() || *it != freq)
        throw IndexError("No calibration data at " + wholeText(freq) + " Hz");
    return record(static_cast<std::size_t>(it - freqs_.begin()));
}

std::vector<CalData> CalDataSet::records() const
{
    std::vector<CalData> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        out.push_back(record(i));
    return out;
}

// Ranks ascending along the frequency order means the data arrived in frequency order.
bool CalDataSet::insertedInOrder() const
{
    return std::is_sorted(rank_.begin(), rank_.end());
}

// Record indices sorted by rank, which gives the order the frequencies first arrived in.
std::vector<std::size_t> CalDataSet::insertionOrder() const
{
    std::vector<std::size_t> order(size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (!insertedInOrder())
        std::sort(order.begin(), order.end(),
                  [this](std::size_t a, std::size_t b) { return rank_[a] < rank_[b]; });
    return order;
}

std::size_t CalDataSet::size_of(std::string_view name) const
{
    return size_of(standardNamed(name));
}

bool CalDataSet::complete1port() const
{
    return !empty() && size_of(Standard::Short) == size() && size_of(Standard::Open) == size() &&
           size_of(Standard::Load) == size();
}

// Every counted standard must have a value at every record; an empty set is never complete.
bool CalDataSet::complete2port() const
{
    return !empty() &&
           std::all_of(counts_.begin(), counts_.end(), [this](std::size_t count) { return count == size(); });
}

bool CalDataSet::completeThroughReflection() const
{
    return !empty() && throughReflections_ == size();
}

// ---- Calibration ------------------------------------------------------------------

void Calibration::insert(std::string_view name, const DataList &data)
{
    dataset.insert(standardNamed(name), data);
}

// The inductance is a cubic in f, and the impedance is jωL. With all coefficients zero this gives
// -1 turned by the offset delay.
Complex Calibration::gamma_short(double f) const
{
    if (useIdealShort)
        return IDEAL_SHORT;
    const double inductance = shortL0 + shortL1 * f + shortL2 * f * f + shortL3 * f * f * f;
    const Complex z(0.0, TWO_PI * f * inductance);
    return reflectionOf(z) * offsetDelay(f, shortLength);
}

Complex Calibration::gamma_open(double f) const
{
    if (useIdealOpen)
        return IDEAL_OPEN;
    // d is ωC, with C a cubic in f; the open's impedance is then -j/d.
    const double d = TWO_PI * f * (openC0 + openC1 * f + openC2 * f * f + openC3 * f * f * f);
    if (d == 0.0)  // no capacitance (or 0 Hz): an ideal open, and no delay to turn
        return IDEAL_OPEN;
    const Complex z(0.0, -1.0 / d);
    return reflectionOf(z) * offsetDelay(f, openLength);
}

Complex Calibration::gamma_load(double f) const
{
    if (useIdealLoad)
        return IDEAL_LOAD;
    const Complex z(loadR, TWO_PI * f * loadL);
    return reflectionOf(z) * offsetDelay(f, loadLength);
}

Complex Calibration::gamma_through(double f) const
{
    if (useIdealThrough)
        return IDEAL_THROUGH;
    // A one-way delay, so unlike offsetDelay it is not doubled.
    return std::exp(Complex(0.0, -TWO_PI * f * throughLength));
}

// Reports the first value that is not finite, in record order and then in standard order. Only
// standards present at a record are checked.
std::optional<std::string> Calibration::nonFiniteValue() const
{
    for (std::size_t i = 0; i < dataset.size(); ++i) {
        for (std::size_t s = 0; s < CAL_NAMES.size(); ++s) {
            const auto standard = static_cast<Standard>(s);
            if (!dataset.has(standard, i))
                continue;
            const Complex value = dataset.value(standard, i);
            if (!isFinite(value))
                return "the " + std::string(CAL_NAMES[s]) + " standard's value at " +
                       wholeText(dataset.frequencies()[i]) + " Hz is not a finite number (" +
                       decimalText(value.real()) + ", " + decimalText(value.imag()) + ")";
        }
    }
    return std::nullopt;
}

void Calibration::calc_corrections()
{
    if (!isValid1Port()) {
        logger().warning("Tried to calibrate from insufficient data.");
        throw ValueError(
            "All of short, open and load calibration stepsmust be completed for calibration to be applied.");
    }
    if (const auto problem = nonFiniteValue()) {
        isCalculated = false;
        throw ValueError("The calibration cannot be applied: " + *problem + ".");
    }
    logger().debug("Calculating calibration for %d points.", static_cast<int>(size()));
    const bool twoPort = isValid2Port();

    // In the order the frequencies came in, which is usually their own.
    const std::vector<std::size_t> order =
        dataset.insertedInOrder() ? std::vector<std::size_t>() : dataset.insertionOrder();
    for (std::size_t k = 0; k < dataset.size(); ++k) {
        const std::size_t i = order.empty() ? k : order[k];
        const std::int64_t freq = dataset.frequencies()[i];
        const double f = static_cast<double>(freq);
        const Complex g1 = gamma_short(f), g2 = gamma_open(f), g3 = gamma_load(f);
        // A model with a pole here (a load of -50 ohm, say) has no value to calibrate against.
        const std::array<std::pair<const char *, Complex>, 3> models{
            {{"short", g1}, {"open", g2}, {"load", g3}}};
        for (const auto &[name, gamma] : models) {
            if (!isFinite(gamma)) {
                isCalculated = false;
                throw ValueError("The " + std::string(name) +
                                 " standard's model has no finite value at frequency " + wholeText(freq) +
                                 "Hz.");
            }
        }
        const Complex m1 = dataset.value(Standard::Short, i);
        const Complex m2 = dataset.value(Standard::Open, i);
        const Complex m3 = dataset.value(Standard::Load, i);

        // With ideal models (short -1, open 1, load 0) the denominator reduces to m2 - m1, which
        // is zero when the short and open readings are equal.
        const Complex denominator =
            g1 * (g2 - g3) * m1 + g2 * g3 * m2 - g2 * g3 * m3 - (g2 * m2 - g3 * m3) * g1;
        if (denominator == Complex(0.0, 0.0)) {
            isCalculated = false;
            logger().error(
                "Division error - did you use the same measurement for two of short, open and load?");
            throw ValueError("Two of short, open and load returned the same values at frequency " +
                             wholeText(freq) + "Hz.");
        }
        ErrorTerms terms;
        // With the same ideal models e00 works out to m3, the load reading. With perfect readings
        // -1, 1 and 0 the terms come out as e00 = 0, e11 = 0 and delta_e = -1.
        terms.e00 =
            -((g2 * m3 - g3 * m3) * g1 * m2 - (g2 * g3 * m2 - g2 * g3 * m3 - (g3 * m2 - g2 * m3) * g1) * m1) /
            denominator;
        terms.e11 = ((g2 - g3) * m1 - g1 * (m2 - m3) + g3 * m2 - g2 * m3) / denominator;
        terms.delta_e = -((g1 * (m2 - m3) - g2 * m2 + g3 * m3) * m1 + (g2 * m3 - g3 * m3) * m2) / denominator;
        // Finite but huge measurements overflow here.
        if (!isFinite(terms.e00) || !isFinite(terms.e11) || !isFinite(terms.delta_e)) {
            isCalculated = false;
            throw ValueError("The error terms at frequency " + wholeText(freq) +
                             " Hz are not finite numbers: the measured standards there cannot be calibrated against.");
        }
        dataset.setTerms(i, static_cast<const ReflectionTerms &>(terms));

        if (twoPort) {
            const Complex through = gamma_through(f);
            if (!isFinite(through)) {
                isCalculated = false;
                throw ValueError("The through standard's model has no finite value at frequency " +
                                 wholeText(freq) + "Hz.");
            }
            const Complex measuredThrough = dataset.value(Standard::Through, i);
            terms.e30 = dataset.value(Standard::Isolation, i);
            // With e11 = 0 and e30 = 0 this is simply the through reading over the through's
            // model.
            terms.e10e32 = (measuredThrough / through - terms.e30) * (1.0 - terms.e11 * terms.e11);
            // Through the through, port 1 sees port 2's match turned by the through twice.
            // Without that reading port 2 is taken to match like port 1, as e10e32 assumes.
            const std::optional<Complex> throughReflection = dataset.throughReflection(i);
            // The reflection port 1 reads through the through is first corrected with port 1's
            // terms, then divided by the through's round trip to leave port 2's match.
            terms.e22 = throughReflection ? correctedReflection(terms, *throughReflection) / (through * through)
                                          : terms.e11;
            terms.e10e32_full = (measuredThrough - terms.e30) * (1.0 - terms.e11 * terms.e22 * through * through) /
                                through;
            if (!isFinite(terms.e30) || !isFinite(terms.e10e32) || !isFinite(terms.e22) ||
                !isFinite(terms.e10e32_full)) {
                isCalculated = false;
                throw ValueError("The transmission error terms at frequency " + wholeText(freq) +
                                 " Hz are not finite numbers: the through and isolation measured there cannot "
                                 "be calibrated against.");
            }
            dataset.setTerms(i, static_cast<const TransmissionTerms &>(terms));
        }
    }
    // The terms are already stored by this point. Only a failed interpolation keeps the
    // calibration from being marked calculated.
    try {
        gen_interpolation();
    } catch (const ValueError &) {
        // The old interpolation no longer belongs to these records: never correct with it.
        isCalculated = false;
        throw;
    }
    isCalculated = true;
    logger().debug("Calibration correctly calculated.");
}

void Calibration::gen_interpolation()
{
    // Fewer than two records clear both interpolators before throwing, so correct11 then refuses
    // to run.
    if (dataset.size() < 2) {
        interp = {};
        interp21 = {};
        throw ValueError(
            "A calibration needs at least two frequencies to interpolate between; this one has " +
            wholeText(static_cast<std::int64_t>(dataset.size())) + ".");
    }
    // Both interpolators share one copy of the frequencies. A missing reflection column is
    // replaced by default terms, one per record.
    const auto freqs = std::make_shared<const std::vector<std::int64_t>>(dataset.frequencies());
    auto reflection = dataset.reflectionTerms();
    if (!reflection)
        reflection = std::make_shared<const std::vector<ReflectionTerms>>(freqs->size());
    interp = LinearInterpolator<ReflectionTerms>(freqs, std::move(reflection));
    // Without transmission terms S21 has nothing to be corrected by.
    auto transmission = dataset.transmissionTerms();
    interp21 = transmission ? LinearInterpolator<TransmissionTerms>(freqs, std::move(transmission))
                            : LinearInterpolator<TransmissionTerms>();
}

Datapoint Calibration::correct11(const Datapoint &dp) const
{
    if (interp.empty())
        throw ValueError("The calibration has not been calculated");
    // The terms are interpolated at the reading's frequency, then the one-port correction is
    // applied.
    const Complex s = correctedReflection(interp(dp.freq), dp.z());
    return {dp.freq, s.real(), s.imag()};
}

Datapoint Calibration::correct21(const Datapoint &dp) const
{
    if (interp.empty())
        throw ValueError("The calibration has not been calculated");
    if (interp21.empty())
        return dp;  // no transmission terms
    const TransmissionTerms t = interp21(dp.freq);
    // A zero e10e32 would divide by zero, so the reading is returned as it is.
    if (t.e10e32 == Complex(0.0, 0.0))
        return dp;
    const Complex s = (dp.z() - t.e30) / t.e10e32;
    return {dp.freq, s.real(), s.imag()};
}

void Calibration::save(const QString &filename) const
{
    writeFileSafely(filename, text());
}

// The layout is: title, notes, the transmission line (only when it is not Simple), the
// extra-columns line (only when any through reflection is present), the header, then one record
// per line in frequency order.
std::string Calibration::text() const
{
    if (!isValid1Port())
        throw ValueError("Not a valid 1-Port calibration");
    std::string out(TITLE);
    out += '\n';
    for (const QString &note : notes) {
        // A line break inside a note would end the note line and turn its rest into a
        // data line: keep each part a note of its own.
        for (const QString &part : note.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            out += "! ";
            out += part.toStdString();
            out += '\n';
        }
    }
    if (transmission != TransmissionCorrection::Simple) {
        out += TRANSMISSION_PREFIX;
        out += transmissionName(transmission).toStdString();
        out += '\n';
    }
    if (dataset.anyThroughReflection()) {
        out += EXTRA_COLUMNS;
        out += '\n';
    }
    out += HEADER;
    out += '\n';
    for (std::size_t i = 0; i < dataset.size(); ++i) {
        out += dataset.record(i).text();
        out += '\n';
    }
    return out;
}

void Calibration::load(const QString &filename)
{
    // Read first: a file that cannot be read leaves the current calibration alone.
    const QByteArray bytes = readWholeFile(filename);
    loadText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
             QFileInfo(filename).fileName());
}

// All earlier contents are cleared before parsing, so even text with no valid lines replaces the
// current calibration. A line that starts with '!' is a note with its first two characters
// dropped. Only the first exact header enables data lines. A transmission line is honoured
// wherever it appears, and other '#' lines are ignored. index counts every line from 0.
void Calibration::loadText(std::string_view text, const QString &sourceName)
{
    source = sourceName;
    dataset = CalDataSet();
    notes.clear();
    transmission = TransmissionCorrection::Simple;
    reversed.reset();

    scan::LineSplitter lines(text);
    std::string_view raw;
    bool headerSeen = false;
    // Gathered per standard and inserted list by list: the same records as line by line
    // (every line has a short), without moving records for lines out of order.
    std::array<DataList, 5> standards;
    DataList throughReflections;
    for (int index = 0; lines.next(raw); ++index) {
        const std::string_view line = scan::trimmed(raw);
        if (line.starts_with('!')) {
            const std::string_view note = line.size() > 2 ? line.substr(2) : std::string_view();
            notes.append(QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())));
            continue;
        }
        if (line.starts_with('#')) {
            if (!headerSeen && line == HEADER)
                headerSeen = true;
            else if (line.starts_with(TRANSMISSION_PREFIX))
                readTransmission(line.substr(TRANSMISSION_PREFIX.size()));
            continue;
        }
        if (!headerSeen) {
            logger().warning("Warning: Read line without having read header: %s", scan::excerpt(line));
            continue;
        }
        const auto parsed = parseCalLine(line);
        if (!parsed) {
            logger().warning("Illegal data in cal file. Line %i", index);
            continue;
        }
        // Column groups are taken in Standard order: the first three, or five on a two-port line.
        const std::size_t count = parsed->twoPort ? 5 : 3;
        for (std::size_t i = 0; i < count; ++i)
            standards[i].push_back(parsed->values[i]);
        if (parsed->throughReflection)
            throughReflections.push_back(parsed->values[5]);
    }
    // Every line carries a short, so the short list creates every record. The later lists then
    // only fill records that already exist.
    for (std::size_t i = 0; i < standards.size(); ++i)
        dataset.insert(static_cast<Standard>(i), standards[i]);
    dataset.insertThroughReflection(throughReflections);
}

// An unknown name leaves transmission as it was: Simple, unless an earlier line set it.
void Calibration::readTransmission(std::string_view name)
{
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (const auto named = transmissionNamed(text))
        transmission = *named;
    else
        logger().warning("Unknown transmission correction in cal file: %s; using the simple one.",
                         scan::excerpt(name));
}

Datapoint correct_delay(const Datapoint &dp, double delay, bool reflect)
{
    // k = 2 doubles the path for a reflection. For example, f = 1e9 and delay = 1e-9 with reflect
    // set turn the reading by -4π, which brings it back to where it started.
    const double k = reflect ? 2.0 : 1.0;
    const Complex turned =
        dp.z() * std::exp(Complex(0.0, -TWO_PI * static_cast<double>(dp.freq) * delay * k));
    return {dp.freq, turned.real(), turned.imag()};
}

}  // namespace wavelore
