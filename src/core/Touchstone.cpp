/*
 * Reads and writes Touchstone network-parameter text. Options keeps the option line's unit,
 * parameter, format and resistance; Touchstone parses a text into up to four lists in sdata_,
 * keeps comment lines in a TextLines and builds per-list interpolators on demand. load reads the
 * file and hands the bytes to loads, which parses, records the line and message of the first error
 * in problem_, and sorts the lists when a frequency went backwards. save and saves first check
 * that the lists share S11's frequencies, then stream lines through write. gen_interpolation must
 * run after the lists change before s_freq can answer.
 */
#include "core/Touchstone.h"

#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Logging.h"
#include "core/NumberText.h"
#include "core/TextScan.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Touchstone");
}

// UNITS and FACTORS are parallel: a unit's index in UNITS gives its hertz factor, e.g. "mhz" at
// index 1 gives 1000000.
constexpr std::array<std::string_view, 4> UNITS{"ghz", "mhz", "khz", "hz"};
constexpr std::array<std::int64_t, 4> FACTORS{1000000000, 1000000, 1000, 1};
constexpr std::array<std::string_view, 5> PARAMETERS{"s", "y", "z", "g", "h"};
constexpr std::array<std::string_view, 3> FORMATS{"ma", "db", "ri"};
// At most four value pairs per data line, filling sdata_[0] to sdata_[3] in order.
constexpr std::size_t MAX_PAIRS = 4;

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N> &set, std::string_view value)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The data lines are the hot path of a million-line file: each number is read in
// place where it starts, with no separate pass to split the line into tokens.

// Where a token ends: blanks or an inline comment.
bool endsToken(const char *p, const char *end)
{
    // A '!' ends a token, so "1.5!note" reads as 1.5 followed by a comment.
    return p == end || scan::isSpace(*p) || *p == '!';
}

const char *skipToken(const char *p, const char *end)
{
    while (!endsToken(p, end))
        ++p;
    return p;
}

// Other writers may put a plus sign in front of a number.
const char *skipPlus(const char *p, const char *end)
{
    // Only a single plus followed by something other than another sign is skipped, so "++1" and
    // "+-1" keep the plus and fail to scan as numbers.
    return (p + 1 < end && *p == '+' && p[1] != '+' && p[1] != '-') ? p + 1 : p;
}

std::string_view withoutPlus(std::string_view token)
{
    const char *end = token.data() + token.size();
    return {skipPlus(token.data(), end), end};
}

// The number of the token at p; p moves past the token, also when it is not a number.
bool scanNumber(const char *&p, const char *end, double &out)
{
    // The number must end exactly at the token boundary: "1.5x" fails, and p is still moved past
    // the whole token so the next scan starts on the next token.
    const auto res = std::from_chars(skipPlus(p, end), end, out);
    if (res.ec == std::errc() && endsToken(res.ptr, end)) {
        p = res.ptr;
        return true;
    }
    p = skipToken(p, end);
    return false;
}

// The token at p in the file's unit, as whole hertz (an exact half to even).
bool scanHertz(const char *&p, const char *end, std::int64_t factor, std::int64_t &out)
{
    // The integer attempt comes first so whole values are taken exactly; p is left alone when it
    // fails, and the double attempt starts again from p.
    const char *start = skipPlus(p, end);
    std::int64_t whole = 0;
    const auto res = std::from_chars(start, end, whole);
    if (res.ec == std::errc() && endsToken(res.ptr, end)) {
        p = res.ptr;
        // A product past the int64 range is rejected, e.g. a huge integer count of GHz.
        return !__builtin_mul_overflow(whole, factor, &out);
    }
    double value = 0;
    if (!scanNumber(p, end, value))
        return false;
    // Example: "14.1" in MHz stops the integer parse at '.', so it is read as a double: 14.1 ×
    // 1000000 rounds to 14100000.
    const double hertz = std::nearbyint(value * static_cast<double>(factor));
    // 9.2e18 lies below the int64 maximum, so the cast below is defined for every value that
    // passes.
    if (!(std::abs(hertz) < 9.2e18))  // also false for not-a-number
        return false;
    out = static_cast<std::int64_t>(hertz);
    return true;
}

enum class Format { MA, DB, RI };

// DB first turns decibels into a linear magnitude (20 dB gives 10) and then falls through to MA's
// magnitude and angle in degrees; MA 1 at 90 gives about (0, 1).
Complex toComplex(Format format, double a, double b)
{
    constexpr double DEGREE = std::numbers::pi / 180.0;
    switch (format) {
    case Format::RI:
        return {a, b};
    case Format::DB:
        a = std::pow(10.0, a / 20.0);
        [[fallthrough]];
    case Format::MA:
        break;
    }
    // Not std::polar: other writers' negative magnitudes must not trip its precondition.
    return {a * std::cos(b * DEGREE), a * std::sin(b * DEGREE)};
}

char *writeNumber(char *out, double value)
{
    *out++ = ' ';
    // Each number is written with a leading space, separating it from the frequency or the
    // previous value.
    return writeDecimalText(out, value);
}

}  // namespace

// ---- Options ----------------------------------------------------------------------

Options::Options(std::string unit_, std::string parameter_, std::string format_, int resistance_)
    : unit(std::move(unit_)), parameter(std::move(parameter_)), format(std::move(format_)),
      resistance(resistance_)
{
    // text() is built from the already-assigned fields, so the message shows the rejected values.
    if (!oneOf(UNITS, unit) || !oneOf(PARAMETERS, parameter) || !oneOf(FORMATS, format) || resistance <= 0)
        throw std::invalid_argument("Illegal options: " + text());
}

// Relies on unit being one of UNITS, which the constructor and parse only accept.
std::int64_t Options::factor() const
{
    const auto it = std::find(UNITS.begin(), UNITS.end(), unit);
    return FACTORS[static_cast<std::size_t>(it - UNITS.begin())];
}

// Tokens may come in any order, each kind only once; a repeated kind falls through to the last
// branch and throws. Options missing from the line keep their present values.
void Options::parse(std::string_view line)
{
    if (line.empty() || line.front() != '#')
        throw ValueError("Not an option line: " + scan::excerpt(line));
    // An inline comment may follow the options, as on any other line.
    std::string body(line.substr(1, line.find('!', 1) - 1));
    for (char &c : body)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // Parsing works on a copy, so a throw leaves these options as they were.
    Options parsed = *this;
    bool haveUnit = false, haveParameter = false, haveFormat = false, haveResistance = false;
    std::size_t pos = 0;
    for (auto token = scan::nextToken(body, pos); !token.empty(); token = scan::nextToken(body, pos)) {
        if (!haveUnit && oneOf(UNITS, token)) {
            parsed.unit = token;
            haveUnit = true;
        } else if (!haveParameter && oneOf(PARAMETERS, token)) {
            parsed.parameter = token;
            haveParameter = true;
        } else if (!haveFormat && oneOf(FORMATS, token)) {
            parsed.format = token;
            haveFormat = true;
        } else if (!haveResistance && token == "r") {
            haveResistance = true;
            // The resistance value is the token after "r"; a leading plus is allowed.
            const std::string_view value = withoutPlus(scan::nextToken(body, pos));
            if (value.empty())
                throw ValueError("Missing resistance: " + scan::excerpt(line));
            std::int64_t whole = 0;
            double number = 0;
            // Example: "50" is taken as is; "50.7" or "5e1" fail the integer read, are accepted as
            // doubles, warned about and truncated to 50 and 50.
            if (scan::toInt64(value, whole)) {
                number = static_cast<double>(whole);
            } else if (scan::toDouble(value, number) && std::isfinite(number)) {
                logger().warning("Non integer resistance value: %s", std::string(value));
                number = std::trunc(number);
            } else {
                throw ValueError("Illegal resistance: " + scan::excerpt(line));
            }
            // Zero or negative ohms would break every later use of the reference.
            if (!(number >= 1 && number <= 2147483647.0))
                throw ValueError("Resistance must be a positive integer: " + scan::excerpt(line));
            // The range check above keeps this cast defined: at most the int maximum, at least 1.
            parsed.resistance = static_cast<int>(number);
        } else {
            throw ValueError("Illegal option line: " + scan::excerpt(line));
        }
    }
    *this = std::move(parsed);
}

std::string Options::text() const
{
    // Written upper-case, e.g. "# MHZ S MA R 50".
    std::string out = "# " + unit + " " + parameter + " " + format + " r " + wholeText(resistance);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// ---- Touchstone -------------------------------------------------------------------

Touchstone::Touchstone(QString filename_) : filename(std::move(filename_)) {}

std::size_t Touchstone::indexOf(std::string_view name)
{
    const auto it = std::find(FIELD_ORDER.begin(), FIELD_ORDER.end(), name);
    // An unknown name throws invalid_argument, so s and s_freq throw for it as well.
    if (it == FIELD_ORDER.end())
        throw std::invalid_argument("No S-parameter named " + std::string(name));
    return static_cast<std::size_t>(it - FIELD_ORDER.begin());
}

const DataList &Touchstone::s(std::string_view name) const
{
    return sdata_[indexOf(name)];
}

void Touchstone::setList(std::size_t index, DataList data)
{
    sdata_[index] = std::move(data);
    // A list set here is real data again, so write prints its values instead of zeros.
    placeholder_[index] = false;
}

// Lists 2 and 3 become zero values at S11's frequencies, marked as placeholders so write prints "
// 0 0" for them and their lengths match S11's for checkedLists.
void Touchstone::fillPlaceholders()
{
    for (std::size_t index : {2u, 3u}) {
        DataList zeros;
        zeros.reserve(sdata_[0].size());
        for (const auto &dp : sdata_[0])
            zeros.push_back({dp.freq, 0.0, 0.0});
        sdata_[index] = std::move(zeros);
        placeholder_[index] = true;
    }
}

std::int64_t Touchstone::min_freq() const
{
    // Both ends need S11 data; an empty list throws IndexError rather than reading front or back.
    if (sdata_[0].empty())
        throw IndexError("No S11 data");
    return sdata_[0].front().freq;
}

std::int64_t Touchstone::max_freq() const
{
    if (sdata_[0].empty())
        throw IndexError("No S11 data");
    return sdata_[0].back().freq;
}

void Touchstone::gen_interpolation()
{
    for (std::size_t i = 0; i < sdata_.size(); ++i) {
        // Every interpolator is reset first, so a list that shrank below 2 points loses its old
        // one and s_freq throws for it.
        interp_[i].reset();
        if (sdata_[i].size() < 2)
            continue;
        std::vector<std::int64_t> freqs;
        std::vector<Complex> values;
        freqs.reserve(sdata_[i].size());
        values.reserve(sdata_[i].size());
        for (const auto &dp : sdata_[i]) {
            freqs.push_back(dp.freq);
            values.push_back(dp.z());
        }
        interp_[i].emplace(std::move(freqs), std::move(values));
    }
}

Datapoint Touchstone::s_freq(std::string_view name, std::int64_t freq) const
{
    const auto &interp = interp_[indexOf(name)];
    if (!interp)
        throw ValueError("No interpolation for S" + std::string(name));
    const Complex value = (*interp)(freq);
    return {freq, value.real(), value.imag()};
}

void Touchstone::load()
{
    logger().info("Attempting to open file %s", filename);
    QByteArray bytes;
    try {
        bytes = readWholeFile(filename);
    } catch (const IoError &e) {
        logger().exception(fmt::sprintf("Failed to open %s: %s", filename.toStdString(), e.what()), &e);
        problem_ = Problem{0, e.what()};
        return;
    }
    loads(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void Touchstone::loads(std::string_view text)
{
    bool unordered = false;
    std::size_t lineNumber = 0;
    // A fresh load clears the previous problem; only the first parse error is kept, as parse stops
    // at it.
    problem_.reset();
    try {
        // parse advances lineNumber as it goes, so after a throw it holds the line that failed.
        parse(text, unordered, lineNumber);
    } catch (const Error &e) {
        logger().exception(fmt::sprintf("Failed to parse %s: %s", filename.toStdString(), e.what()), &e);
        problem_ = Problem{lineNumber, e.what()};
    }
    comments.shrink();
    // Also after an error: the caller gets what was read, in ascending order.
    if (unordered) {
        logger().warning("Reordering data");
        // A stable sort keeps samples of equal frequency in file order.
        for (auto &list : sdata_)
            std::stable_sort(list.begin(), list.end(),
                             [](const Datapoint &a, const Datapoint &b) { return a.freq < b.freq; });
    }
}

void Touchstone::keepComment(std::string_view line)
{
    // append only refuses once the 4 GiB total would be passed; commentsFull_ limits the warning
    // to one per object.
    if (!comments.append(line) && !commentsFull_) {
        commentsFull_ = true;
        logger().warning("Comments beyond 4 GiB are not kept");
    }
}

void Touchstone::parse(std::string_view text, bool &unordered, std::size_t &lineNumber)
{
    // Editors on some systems put a byte order mark in front of a plain text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    scan::LineSplitter lines(text);
    std::string_view line;
    // Counts every line read, blank and comment lines too, so problem_ reports file line numbers.
    const auto nextLine = [&] {
        if (!lines.next(line))
            return false;
        ++lineNumber;
        return true;
    };

    bool haveOptionLine = false;
    while (nextLine()) {
        line = scan::trimmed(line);
        if (line.starts_with('!')) {
            logger().info("%s", scan::excerpt(line));
            keepComment(line);
            continue;
        }
        haveOptionLine = true;
        break;
    }
    // Without an option line the empty line makes opts.parse throw "Not an option line", reported
    // at the last line read.
    if (!haveOptionLine)
        line = {};
    opts.parse(line);

    const std::int64_t factor = opts.factor();
    const Format format = opts.format == "ri" ? Format::RI : opts.format == "db" ? Format::DB : Format::MA;
    // previous starts at 0, so a first frequency of 0 or below is already flagged as not
    // ascending.
    std::int64_t previous = 0;
    std::size_t valueCount = 0;  // fixed by the first line that carries values
    bool countFixed = false;

    std::array<double, 2 * MAX_PAIRS> numbers;
    std::array<Complex, MAX_PAIRS> pairs;
    while (nextLine()) {
        line = scan::trimmed(line);
        if (line.empty())
            continue;
        if (line.front() == '!') {
            logger().warning("Comment after header: %s", scan::excerpt(line));
            keepComment(line);
            continue;
        }
        // Scan the whole line first; its problems are reported in a fixed order below.
        const char *p = line.data();
        const char *const end = p + line.size();
        std::int64_t freq = 0;
        const bool freqValid = scanHertz(p, end, factor, freq);
        std::size_t values = 0;
        bool numbersValid = true;
        // Every value is counted, even beyond the eight that fit in numbers, so the too-many check
        // below sees the true count.
        for (;;) {
            while (p < end && scan::isSpace(*p))
                ++p;
            if (p == end || *p == '!')
                break;
            double number = 0;
            numbersValid &= scanNumber(p, end, number);
            if (values < numbers.size())
                numbers[values] = number;
            ++values;
        }

        if (!freqValid)
            throw ValueError("Illegal frequency in line: " + scan::excerpt(line));
        // A line out of order is still kept; loads sorts the lists once parsing ends.
        if (freq <= previous) {
            logger().warning("Frequency not ascending: %s", scan::excerpt(line));
            unordered = true;
        }
        previous = freq;

        // A line with a frequency only adds no samples, but it has already moved previous.
        if (values == 0)
            continue;
        // The first line with values fixes the pair count for the whole file; it must be even.
        if (!countFixed) {
            if (values % 2 != 0)
                throw ValueError("Data values aren't pairs: " + scan::excerpt(line));
            valueCount = values;
            countFixed = true;
            if (values <= numbers.size()) {
                // Room for as many more lines like this one as the rest of the text holds.
                const auto rest = static_cast<std::size_t>(text.data() + text.size() - end);
                for (std::size_t k = 0; k < values / 2; ++k)
                    sdata_[k].reserve(sdata_[k].size() + 1 + rest / (line.size() + 1));
            }
        } else if (values != valueCount) {
            throw ValueError("Inconsistent number of pairs: " + scan::excerpt(line));
        }
        // Problems are reported in a fixed order: frequency, count consistency, too many pairs,
        // then bad numbers.
        if (values > numbers.size())
            throw ValueError("More than four pairs of values: " + scan::excerpt(line));
        if (!numbersValid)
            throw ValueError("Illegal number in line: " + scan::excerpt(line));

        // One to four pairs fill sdata_[0] up to sdata_[pairCount - 1]; the other lists get
        // nothing from this line.
        const std::size_t pairCount = values / 2;
        for (std::size_t k = 0; k < pairCount; ++k)
            pairs[k] = toComplex(format, numbers[2 * k], numbers[2 * k + 1]);
        // The whole line is valid: only now does it reach the lists, so they stay in step.
        for (std::size_t k = 0; k < pairCount; ++k)
            sdata_[k].push_back({freq, pairs[k].real(), pairs[k].imag()});
    }
}

std::size_t Touchstone::checkedLists(int nr_params) const
{
    // Only one or four lists can be written; any other count throws before anything is produced.
    if (nr_params != 1 && nr_params != 4)
        throw std::invalid_argument("A Touchstone file holds 1 or 4 S-parameters, not " +
                                    wholeText(nr_params));
    const DataList &s11 = sdata_[0];
    const std::size_t lists = nr_params == 1 ? 1 : 4;
    for (std::size_t k = 1; k < lists; ++k) {
        const DataList &other = sdata_[k];
        // Each other list needs at least S11's length and the same frequency at each index;
        // entries past S11's length are ignored, as write only walks S11's indices.
        if (other.size() < s11.size())
            throw ValueError("Frequencies of sdata not correlated");
        for (std::size_t i = 0; i < s11.size(); ++i)
            if (other[i].freq != s11[i].freq)
                throw ValueError("Frequencies of sdata not correlated");
    }
    return lists;
}

void Touchstone::write(std::size_t lists, const std::function<void(std::string_view)> &sink) const
{
    // Lines are laid out straight into one block, handed on whenever the next line might
    // not fit: the text is never held whole.
    constexpr std::size_t LONGEST_LINE = TEXT_MAX * (1 + 2 * MAX_PAIRS) + 2 * MAX_PAIRS + 2;
    constexpr std::size_t BLOCK = 1 << 16;
    std::vector<char> block(BLOCK);
    char *const begin = block.data();
    char *const last = begin + BLOCK - LONGEST_LINE;  // a line starting here still fits
    // The option line is fixed: hertz, S-parameters, real and imaginary parts, 50 ohms, whatever
    // opts holds; the stored re and im are written as they are.
    constexpr std::string_view OPTION_LINE = "# HZ S RI R 50\n";
    char *end = std::copy(OPTION_LINE.begin(), OPTION_LINE.end(), begin);
    const DataList &s11 = sdata_[0];
    for (std::size_t i = 0; i < s11.size(); ++i) {
        // Past last the next line might not fit, so the block is handed on and reused from its
        // start.
        if (end > last) {
            sink(std::string_view(begin, static_cast<std::size_t>(end - begin)));
            end = begin;
        }
        end = writeWholeText(end, s11[i].freq);
        for (std::size_t k = 0; k < lists; ++k) {
            if (placeholder_[k]) {
                end = std::copy_n(" 0 0", 4, end);
                continue;
            }
            end = writeNumber(end, sdata_[k][i].re);
            end = writeNumber(end, sdata_[k][i].im);
        }
        *end++ = '\n';
    }
    // The last piece always reaches the sink, even when only the option line was written.
    sink(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

std::string Touchstone::saves(int nr_params) const
{
    const std::size_t lists = checkedLists(nr_params);
    std::string out;
    // Only a size estimate per line; out grows further if lines are longer.
    out.reserve(16 + sdata_[0].size() * (12 + lists * 40));
    write(lists, [&out](std::string_view piece) { out += piece; });
    return out;
}

void Touchstone::save(int nr_params) const
{
    logger().info("Attempting to open file %s for writing", filename);
    // Checked first: a refusal leaves the file system untouched.
    const std::size_t lists = checkedLists(nr_params);
    // A refusal by checkedLists has already thrown above, so the file is never opened for it.
    writeFileSafely(filename, [&](const TextSink &sink) { write(lists, sink); });
}

}  // namespace wavelore
