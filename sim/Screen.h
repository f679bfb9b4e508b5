#pragma once
// The instrument's screen as 16-bit RGB 5-6-5 pixels: a white frame on the outermost
// pixels, a red status block at x and y from 2 to 9, a grey grid on black, and the
// log-magnitude traces of S11 (yellow) and S21 (cyan) from +10 dB down to -90 dB.

#include "sim/ErrorBox.h"
#include "sim/Member.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace wavelore::sim {

class Screen {
public:
    static constexpr std::uint16_t BLACK = 0x0000;
    static constexpr std::uint16_t WHITE = 0xFFFF;
    static constexpr std::uint16_t RED = 0xF800;
    static constexpr std::uint16_t GREY = 0x8410;
    static constexpr std::uint16_t YELLOW = 0xFFE0;
    static constexpr std::uint16_t CYAN = 0x07FF;

    Screen(int width, int height);

    void draw(const std::vector<RawReading> &sweep);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint16_t pixel(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    // Row by row from the top left, two bytes per pixel in the given order.
    QByteArray bytes(PixelOrder order) const;

private:
    void set(int x, int y, std::uint16_t colour);
    void line(int x0, int y0, int x1, int y1, std::uint16_t colour);
    void trace(const std::vector<double> &db, std::uint16_t colour);

    int width_;
    int height_;
    std::vector<std::uint16_t> pixels_;
};

}  // namespace wavelore::sim
