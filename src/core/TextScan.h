#pragma once
// Small scanning helpers for the file readers: line splitting, trimming and number
// conversion over views of one text held in memory, without copies per line or token.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace wavelore::scan {

inline constexpr bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view trimmed(std::string_view s)
{
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && isSpace(s[begin]))
        ++begin;
    while (end > begin && isSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

// A file line quoted in a message: garbage or binary files can have "lines" of many
// megabytes, which must not end up whole in the log.
inline std::string excerpt(std::string_view line)
{
    constexpr std::size_t LIMIT = 200;
    if (line.size() <= LIMIT)
        return std::string(line);
    return std::string(line.substr(0, LIMIT)) + "...";
}

// Splits at "\n", "\r\n" and "\r", as text-mode reading would; a last line without a
// line break counts, an empty text has no lines.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : text_(text) {}

    bool next(std::string_view &line)
    {
        if (pos_ >= text_.size())
            return false;
        const char *begin = text_.data() + pos_;
        const std::size_t rest = text_.size() - pos_;
        const auto *lf = static_cast<const char *>(std::memchr(begin, '\n', rest));
        std::size_t length = lf ? static_cast<std::size_t>(lf - begin) : rest;
        // A lone carriage return ends a line too; it is rare, so look for it only inside
        // the line found so far.
        if (const auto *cr = static_cast<const char *>(std::memchr(begin, '\r', length))) {
            const std::size_t at = static_cast<std::size_t>(cr - begin);
            if (at + 1 < length) {  // not the CR of a CR LF pair
                line = std::string_view(begin, at);
                pos_ += at + 1;
                return true;
            }
        }
        pos_ += lf ? length + 1 : length;
        if (length > 0 && begin[length - 1] == '\r')
            --length;
        line = std::string_view(begin, length);
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Next run of non-blank characters at or after pos (empty at the end); pos moves past it.
inline std::string_view nextToken(std::string_view s, std::size_t &pos)
{
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    const std::size_t begin = pos;
    while (pos < s.size() && !isSpace(s[pos]))
        ++pos;
    return s.substr(begin, pos - begin);
}

// The whole token as a number; false when any part of it is not.
inline bool toDouble(std::string_view token, double &out)
{
    const char *end = token.data() + token.size();
    const auto res = std::from_chars(token.data(), end, out);
    return res.ec == std::errc() && res.ptr == end;
}

inline bool toInt64(std::string_view token, std::int64_t &out)
{
    const char *end = token.data() + token.size();
    const auto res = std::from_chars(token.data(), end, out);
    return res.ec == std::errc() && res.ptr == end;
}

}  // namespace wavelore::scan
