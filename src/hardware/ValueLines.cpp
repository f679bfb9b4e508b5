#include "hardware/ValueLines.h"

#include "core/Errors.h"
#include "core/NumberText.h"
#include "core/TextScan.h"

#include <string_view>

namespace wavelore {

namespace {

// A whole field as a number; a leading plus sign is allowed unless a minus follows it.
bool toNumber(std::string_view field, double &out)
{
    if (field.size() > 1 && field.front() == '+' && field[1] != '-')
        field.remove_prefix(1);
    return scan::toDouble(field, out);
}

std::string quoted(std::string_view text)
{
    return '"' + scan::excerpt(text) + '"';
}

std::string_view viewOf(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Calls take(line) for every line of the text, in order.
template <class F>
void forEachLine(std::string_view text, F &&take)
{
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        take(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

std::size_t lineCount(std::string_view text)
{
    std::size_t count = 0;
    forEachLine(text, [&count](std::string_view) { ++count; });
    return count;
}

// Appends the value of the two fields, or zero and a flaw for a field that is no number.
void appendPair(ValueRead &read, std::string_view first, std::string_view second)
{
    double re = 0.0;
    double im = 0.0;
    const bool firstIsNumber = toNumber(first, re);
    if (firstIsNumber && toNumber(second, im)) {
        read.values.emplace_back(re, im);
        return;
    }
    read.flaws.push_back({read.values.size(), ValueFlaw::Kind::unconvertible,
                          "could not convert " + quoted(firstIsNumber ? second : first) + " to a number"});
    read.values.emplace_back();
}

}  // namespace

ValueRead ValueRead::fromLines(QByteArray lines)
{
    ValueRead read;
    const std::string_view text = viewOf(lines);
    read.values.reserve(lineCount(text));
    forEachLine(text, [&read](std::string_view line) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos || line.find(' ', blank + 1) != std::string_view::npos) {
            read.flaws.push_back(
                {read.values.size(), ValueFlaw::Kind::malformed,
                 "value line " + quoted(line) + " is not two numbers separated by one blank"});
            read.values.emplace_back();
            return;
        }
        appendPair(read, line.substr(0, blank), line.substr(blank + 1));
    });
    read.text_ = std::move(lines);
    return read;
}

std::pair<ValueRead, ValueRead> ValueRead::fromScanLines(const QByteArray &lines)
{
    std::pair<ValueRead, ValueRead> reads;
    // Plain references, not a structured binding: the lambda below captures them.
    ValueRead &s11 = reads.first;
    ValueRead &s21 = reads.second;
    const std::string_view text = viewOf(lines);
    const std::size_t count = lineCount(text);
    s11.values.reserve(count);
    s21.values.reserve(count);
    forEachLine(text, [&](std::string_view line) {
        std::string_view fields[4];
        std::size_t pos = 0;
        for (std::string_view &field : fields)
            field = scan::nextToken(line, pos);
        if (fields[3].empty())
            throw ValueError("masked scan line has fewer than four values: \"" + std::string(line) + "\"");
        appendPair(s11, fields[0], fields[1]);
        appendPair(s21, fields[2], fields[3]);
    });
    s11.text_ = lines;
    s11.firstField_ = 0;
    s21.text_ = lines;
    s21.firstField_ = 2;
    return reads;
}

std::string ValueRead::lineText(std::size_t line) const
{
    if (text_.isEmpty()) {
        char buffer[2 * TEXT_MAX + 1];
        char *end = writeDecimalText(buffer, values.at(line).real());
        *end++ = ' ';
        end = writeDecimalText(end, values.at(line).imag());
        return std::string(buffer, end);
    }
    std::string_view found;
    std::size_t index = 0;
    forEachLine(viewOf(text_), [&](std::string_view text) {
        if (index++ == line)
            found = text;
    });
    if (firstField_ < 0)
        return std::string(found);
    std::size_t pos = 0;
    for (int skip = 0; skip < firstField_; ++skip)
        scan::nextToken(found, pos);
    std::string text(scan::nextToken(found, pos));
    text += ' ';
    text += scan::nextToken(found, pos);
    return text;
}

}  // namespace wavelore
