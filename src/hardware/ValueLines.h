#pragma once
// Value lists as the drivers hand them to the sweep task: one complex value per reply
// line or FIFO record, in order, and the lines that gave none, with the reason. The text
// shells' "re im" lines are parsed here, straight from the reply's bytes.

#include "core/RFTools.h"
#include "hardware/ReplyLines.h"

#include <QByteArray>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace wavelore {

struct ValueFlaw {
    enum class Kind {
        malformed,      // not two fields separated by one blank
        unconvertible,  // a field that is not a number
    };
    std::size_t line;
    Kind kind;
    std::string description;  // says what was wrong, quoting the line or field

    bool operator==(const ValueFlaw &) const = default;
};

class ValueRead {
public:
    ValueRead() = default;
    // Values that came as numbers: nothing to be flawed.
    explicit ValueRead(std::vector<Complex> values) : values(std::move(values)) {}

    // "re im" lines, one per line of the text (lines separated by '\n', none empty).
    static ValueRead fromLines(QByteArray lines);
    // Masked-scan lines, "re11 im11 re21 im21" and possibly more fields, separated by any
    // blanks: S11 and S21. ValueError for a line of fewer than four fields.
    static std::pair<ValueRead, ValueRead> fromScanLines(const QByteArray &lines);

    // One per line or record; a flawed line holds zero.
    std::vector<Complex> values;
    // In line order; empty for a clean read, the usual case.
    std::vector<ValueFlaw> flaws;
    // Why no values came at all when the link failed after the driver's own retries (a
    // FIFO read still short, say); empty otherwise.
    std::string linkFailure;

    // The line's "re im" text as the instrument sent it; for values that came as
    // numbers, their shortest decimal texts. For messages: may take a walk over the text.
    std::string lineText(std::size_t line) const;

private:
    friend class ValueLineReader;
    // The reply the values were parsed from, its lines joined by '\n'; empty when they
    // came as numbers.
    std::string text_;
    // Where this list's two fields start in a line of text_; -1: the whole line.
    int firstField_ = -1;
};

// Parses value lines as an exchange hands them over, into what fromLines and
// fromScanLines make of the whole reply.
class ValueLineReader final : public ReplyLines {
public:
    enum class Layout {
        pairs,  // "re im"
        scan,   // masked scan: "re11 im11 re21 im21 ..."
    };
    // The line count expected, to size the lists once; more or fewer are fine.
    explicit ValueLineReader(Layout layout, std::size_t expectedLines = 0);

    void take(QByteArrayView line) override;

    // The lists of a pairs reply.
    ValueRead values() &&;
    // S11 and S21 of a scan reply; ValueError for the first line of fewer than four
    // fields (raised here, after the exchange, so that the reply is read to its end).
    std::pair<ValueRead, ValueRead> scanned() &&;

private:
    Layout layout_;
    ValueRead first_;   // the pairs, or S11
    ValueRead second_;  // S21
    std::string text_;
    std::string shortLine_;  // the first scan line of too few fields
    bool anyShortLine_ = false;
};

}  // namespace wavelore
