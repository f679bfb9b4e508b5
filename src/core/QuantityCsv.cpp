/*
 * Turns sweep samples into CSV text and reads CSV numbers back. Column lists are parsed from
 * comma-separated names through quantities::quantityNamed, written back as the same names, and
 * stored in QSettings under KEY_CSV_QUANTITIES. quantityCsv and labelledCsv format every number
 * into a stack buffer of TEXT_MAX characters with writeWholeText or writeDecimalText and append up
 * to the returned end pointer. readNumberCsv takes the first non-blank line as the header and
 * requires every later row to have the same width. The helpers cells, trimmed and numberIn serve
 * both the name parsing and the reading.
 */
#include "core/QuantityCsv.h"

#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Logging.h"
#include "core/NumberText.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace wavelore {

using quantities::Quantity;

namespace {

const log::Logger &logger()
{
    return log::getLogger("QuantityCsv");
}

// Splits at every comma, with no quoting, and always yields at least one cell: "" gives one empty
// cell and "a," gives "a" and "". Tracing "a,b": the comma is found at 1, so "a" is pushed and
// start becomes 2; the next find gives npos, so "b" is pushed and the list is returned.
std::vector<std::string_view> cells(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        out.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return out;
        start = comma + 1;
    }
}

// Strips spaces and tabs at both ends, and a carriage return only at the end, so lines ending in
// CRLF read the same as lines ending in LF.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The infinity and nan spellings are matched before from_chars. "+inf" needs its own case because
// from_chars accepts no leading plus sign, which also means "+2" is not a number here.
std::optional<double> numberIn(std::string_view text)
{
    if (text == "inf" || text == "+inf")
        return std::numeric_limits<double>::infinity();
    if (text == "-inf")
        return -std::numeric_limits<double>::infinity();
    if (text == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole cell must be consumed, so "1.5x" fails, and an empty cell fails as well.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

// Names are trimmed, so "freq_Hz, s11_vswr" is accepted. Each name is checked against the columns
// already taken, so the order is kept and the first repeat throws.
QuantityList parseQuantityList(std::string_view list)
{
    QuantityList out;
    for (const std::string_view cell : cells(list)) {
        const std::string_view name = trimmed(cell);
        const auto quantity = quantities::quantityNamed(name);
        if (!quantity)
            throw ValueError("\"" + std::string(name) + "\" is not a quantity");
        for (const Quantity known : out)
            if (known == *quantity)
                throw ValueError("\"" + std::string(name) + "\" is named twice");
        out.push_back(*quantity);
    }
    return out;
}

// The inverse of parseQuantityList: column names joined by commas without spaces. An empty list
// gives an empty string.
std::string quantityListText(const QuantityList &columns)
{
    std::string out;
    for (const Quantity q : columns) {
        if (!out.empty())
            out += ',';
        out += quantities::info(q).column;
    }
    return out;
}

// Follows the order of quantities::table(). Rows derived from S21 are skipped unless withS21 is
// set.
QuantityList defaultQuantities(bool withS21)
{
    QuantityList out;
    for (const auto &row : quantities::table())
        if (withS21 || !row.fromS21)
            out.push_back(row.quantity);
    return out;
}

std::string quantityHelpText()
{
    std::string out;
    for (const auto &row : quantities::table()) {
        std::string line = "  " + std::string(row.column);
        // Pads the indented name to 24 characters, but always adds at least one space. A
        // 10-character name gives 12 characters padded to 24; a 30-character name gives 32
        // characters plus one space.
        line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
        line += row.label.toStdString();
        if (!row.unit.isEmpty())
            line += " (" + row.unit.toStdString() + ")";
        out += line + "\n";
    }
    return out;
}

// The header line comes first, then one line per sample, each ending in '\n', the last one
// included. The reserve guesses 16 characters per cell: 2 columns and 100 rows reserve 3200 more
// than the header.
std::string quantityCsv(const QuantityList &columns, const std::vector<quantities::Sample> &rows)
{
    std::string out = quantityListText(columns) + "\n";
    out.reserve(out.size() + rows.size() * columns.size() * 16);
    char buffer[TEXT_MAX];
    for (const quantities::Sample &row : rows) {
        bool first = true;
        for (const Quantity q : columns) {
            if (!first)
                out += ',';
            first = false;
            // Frequencies are whole hertz: written as such, not as "1000000.0".
            char *end = q == Quantity::Frequency ? writeWholeText(buffer, row.s11.freq)
                                                 : writeDecimalText(buffer, quantities::valueOf(q, row));
            out.append(buffer, end);
        }
        out += '\n';
    }
    return out;
}

// The header always starts with "trace" and the frequency column. The number of values in a row is
// not checked against columns; every value each row holds is written.
std::string labelledCsv(const std::vector<std::string> &columns, const std::vector<LabelledRow> &rows)
{
    std::string out = "trace," + std::string(quantities::info(Quantity::Frequency).column);
    for (const std::string &column : columns)
        out += ',' + column;
    out += '\n';
    char buffer[TEXT_MAX];
    for (const LabelledRow &row : rows) {
        out += row.label;
        out += ',';
        // The frequency is written as a whole number, as in quantityCsv.
        out.append(buffer, writeWholeText(buffer, row.freq));
        for (const double value : row.values) {
            out += ',';
            out.append(buffer, writeDecimalText(buffer, value));
        }
        out += '\n';
    }
    return out;
}

// Stored names are kept in their stored order, each quantity once; every other name goes to the
// warning branch.
QuantityList readChosenQuantities(QSettings &settings)
{
    QuantityList out;
    for (const QString &name : settings.value(KEY_CSV_QUANTITIES).toStringList()) {
        const auto quantity = quantities::quantityNamed(name.toStdString());
        if (quantity && std::find(out.begin(), out.end(), *quantity) == out.end())
            out.push_back(*quantity);
        else
            logger().warning("Ignoring unknown CSV column %s", name);
    }
    // When nothing usable was stored, the full default with S21 columns is returned, so the result
    // is never empty.
    return out.empty() ? defaultQuantities(true) : out;
}

// Stores the column names as a string list, which readChosenQuantities reads back.
void writeChosenQuantities(QSettings &settings, const QuantityList &columns)
{
    QStringList names;
    for (const Quantity q : columns)
        names << QString::fromUtf8(quantities::info(q).column.data(), quantities::info(q).column.size());
    settings.setValue(KEY_CSV_QUANTITIES, names);
}

void writeQuantityCsv(const QString &path, const QuantityList &columns, const std::vector<quantities::Sample> &rows)
{
    // The whole text is built in memory before it is written.
    writeFileSafely(path, quantityCsv(columns, rows));
}

// lineNumber counts every line, blank ones included, so error messages point at the real line of
// the text. For example, in "a,b\n1,2\n\n3" the fourth line fails with "1 values for 2 columns".
NumberTable readNumberCsv(std::string_view text)
{
    NumberTable table;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        // start may step past text.size() after the last newline, which ends the loop. A final
        // line without a newline is still read.
        start = end + 1;
        ++lineNumber;
        if (line.empty())
            continue;
        const std::vector<std::string_view> parts = cells(line);
        // The first non-blank line becomes the header. Its cells are trimmed but not checked, so a
        // header name may be empty.
        if (table.header.empty()) {
            for (const std::string_view name : parts)
                table.header.emplace_back(trimmed(name));
            continue;
        }
        if (parts.size() != table.header.size())
            throw ValueError("line " + std::to_string(lineNumber) + ": " + std::to_string(parts.size()) +
                             " values for " + std::to_string(table.header.size()) + " columns");
        std::vector<double> values;
        for (const std::string_view part : parts) {
            const auto value = numberIn(trimmed(part));
            if (!value)
                throw ValueError("line " + std::to_string(lineNumber) + ": \"" + std::string(trimmed(part)) +
                                 "\" is not a number");
            values.push_back(*value);
        }
        table.rows.push_back(std::move(values));
    }
    return table;
}

}  // namespace wavelore
