/*
 * Tests whether a byte string is pure 7-bit ASCII, and renders any byte string as one line of
 * readable text. Control bytes, backslashes and bytes of 0x80 and above are escaped, so a log
 * shows exactly what arrived.
 */
#include "hardware/AsciiText.h"

#include <algorithm>

namespace wavelore {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString escapedText(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Taken unsigned so that bytes above 0x7F compare and print as 0x80–0xFF. For example,
        // byte 0xC3 becomes the four characters \xc3.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c >= 0x20 && c < 0x7F)
            out += QChar(c);
        else
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QChar('0'));
    }
    return out;
}

}  // namespace wavelore
