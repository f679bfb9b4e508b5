/*
 * Turns the text shells' value lines into ValueRead lists. ValueLineReader takes reply lines one
 * at a time and appends one complex value per line, or a zero with a ValueFlaw when a line or
 * field is not a number, so a value's index is its line's index. It also keeps the reply's lines
 * joined in text_. values() or scanned() hands that text to the lists, so that lineText can later
 * quote a line as sent. fromLines and fromScanLines split a whole reply and feed the same reader.
 */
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

std::string_view viewOf(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

std::string quoted(std::string_view text)
{
    return '"' + scan::excerpt(text) + '"';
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

// Appends the value of the two fields, or zero and a flaw for a field that is no number.
void appendPair(ValueRead &read, std::string_view first, std::string_view second)
{
    double re = 0.0;
    double im = 0.0;
    // The flaw quotes the field that failed (the first if both did), and its line index is the
    // position the zero value then takes.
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

ValueLineReader::ValueLineReader(Layout layout, std::size_t expectedLines) : layout_(layout)
{
    first_.values.reserve(expectedLines);
    if (layout_ == Layout::scan)
        second_.values.reserve(expectedLines);
    // Room for lines of the length instruments send, so the text seldom grows.
    text_.reserve(expectedLines * 24);
}

void ValueLineReader::take(QByteArrayView bytes)
{
    // text_ keeps exactly one line per value, so lineText's line index matches the value index.
    if (!first_.values.empty())  // one line per value, flawed or not
        text_ += '\n';
    text_.append(bytes.data(), static_cast<std::size_t>(bytes.size()));
    const std::string_view line = viewOf(bytes);
    if (layout_ == Layout::scan) {
        std::string_view fields[4];
        std::size_t pos = 0;
        for (std::string_view &field : fields)
            field = scan::nextToken(line, pos);
        // A line of fewer than four fields is still turned into two pairs so indexes stay aligned;
        // only the first such line is kept for scanned's error.
        if (fields[3].empty() && !anyShortLine_) {
            anyShortLine_ = true;
            shortLine_ = line;
        }
        appendPair(first_, fields[0], fields[1]);
        appendPair(second_, fields[2], fields[3]);
        return;
    }
    // One walk over the short line for its one blank, not a search call per blank.
    std::size_t blank = std::string_view::npos;
    bool moreBlanks = false;
    // Exactly one space is required: "1 2" splits, while "1  2", "1\t2" or a line with no space is
    // malformed.
    for (std::size_t i = 0; i < line.size() && !moreBlanks; ++i) {
        if (line[i] != ' ')
            continue;
        if (blank == std::string_view::npos)
            blank = i;
        else
            moreBlanks = true;
    }
    if (blank == std::string_view::npos || moreBlanks) {
        first_.flaws.push_back({first_.values.size(), ValueFlaw::Kind::malformed,
                                "value line " + quoted(line) + " is not two numbers separated by one blank"});
        first_.values.emplace_back();
        return;
    }
    appendPair(first_, line.substr(0, blank), line.substr(blank + 1));
}

ValueRead ValueLineReader::values() &&
{
    first_.text_ = std::move(text_);
    return std::move(first_);
}

std::pair<ValueRead, ValueRead> ValueLineReader::scanned() &&
{
    if (anyShortLine_)
        throw ValueError("masked scan line has fewer than four values: \"" + shortLine_ + "\"");
    // Both lists share the reply text; the S11 list reads fields 0 and 1 of a line, the S21 list
    // fields 2 and 3.
    first_.text_ = text_;
    first_.firstField_ = 0;
    second_.text_ = std::move(text_);
    second_.firstField_ = 2;
    return {std::move(first_), std::move(second_)};
}

ValueRead ValueRead::fromLines(QByteArray lines)
{
    // Each '\n'-separated piece is one line, so an empty piece, as in "a\n\nb", becomes a
    // malformed line with a zero value.
    ValueLineReader reader(ValueLineReader::Layout::pairs);
    forEachLine(viewOf(lines), [&reader](std::string_view line) { reader.take(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))); });
    return std::move(reader).values();
}

std::pair<ValueRead, ValueRead> ValueRead::fromScanLines(const QByteArray &lines)
{
    ValueLineReader reader(ValueLineReader::Layout::scan);
    forEachLine(viewOf(lines), [&reader](std::string_view line) { reader.take(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))); });
    return std::move(reader).scanned();
}

std::string ValueRead::lineText(std::size_t line) const
{
    // Values built from numbers have no text, so their decimal texts are written instead;
    // values.at throws std::out_of_range for an index past the end.
    if (text_.empty()) {
        char buffer[2 * TEXT_MAX + 1];
        char *end = writeDecimalText(buffer, values.at(line).real());
        *end++ = ' ';
        end = writeDecimalText(end, values.at(line).imag());
        return std::string(buffer, end);
    }
    std::string_view found;
    std::size_t index = 0;
    // Finding a line walks the whole text; with firstField_ 2 the line "1 2 3 4" gives "3 4", and
    // -1 returns the line unchanged.
    forEachLine(std::string_view(text_), [&](std::string_view text) {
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
