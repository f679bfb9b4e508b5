#pragma once
// An instrument's screen as a driver hands it over: pixels, not a picture object, so
// that the drivers need no GUI library. Rows run top to bottom without padding; each
// pixel is one word of the format in host byte order, the memory layout of the
// matching 32-bit ARGB and 16-bit RGB 5-6-5 image formats, so a picture can be made
// from it without conversion.

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace wavelore {

struct Screenshot {
    enum class Format { argb32, rgb565 };

    int width = 0;
    int height = 0;
    Format format = Format::argb32;
    QByteArray pixels;

    bool isNull() const { return pixels.isEmpty(); }
    int bytesPerPixel() const { return format == Format::argb32 ? 4 : 2; }
    // The pixel word at column x, row y.
    std::uint32_t pixel(int x, int y) const
    {
        const char *at = pixels.constData() + (qsizetype(y) * width + x) * bytesPerPixel();
        if (format == Format::rgb565) {
            std::uint16_t word;
            std::memcpy(&word, at, sizeof word);
            return word;
        }
        std::uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
};

}  // namespace wavelore
