/*
 * Stores lines back to back in text_ while ends_ holds each line's cumulative end offset, so line
 * i spans from ends_[i-1] (or 0) to ends_[i]. Example: appending "ab", "" and "cde" gives text
 * "abcde" and ends {2, 2, 5}; view(2) is "cde".
 */
#include "core/TextLines.h"

#include <limits>
#include <stdexcept>

namespace wavelore {

bool TextLines::append(std::string_view line)
{
    // Written as a subtraction so the sum cannot overflow; a refused line leaves both members
    // unchanged.
    if (line.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
        return false;
    text_.append(line);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    return true;
}

void TextLines::clear()
{
    text_.clear();
    ends_.clear();
}

void TextLines::shrink()
{
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
}

std::string_view TextLines::view(std::size_t index) const
{
    // Out-of-range indices throw rather than read past ends_.
    if (index >= ends_.size())
        throw std::out_of_range("no text line " + std::to_string(index));
    const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

QString TextLines::operator[](std::size_t index) const
{
    const std::string_view line = view(index);
    // Decodes the UTF-8 afresh on every call.
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QStringList TextLines::toStringList() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(ends_.size()));
    for (std::size_t i = 0; i < ends_.size(); ++i)
        out << (*this)[i];
    return out;
}

}  // namespace wavelore
