/*
 * Renders a sweep into an RGB 5-6-5 pixel buffer and turns it into wire bytes. draw clears the
 * buffer, then paints grid, S21 trace, S11 trace, frame and status block in that order, so later
 * layers cover earlier ones where they cross. All painting goes through set, which drops any pixel
 * outside the screen.
 */
#include "sim/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wavelore::sim {

namespace {
constexpr double TOP_DB = 10.0;
constexpr double BOTTOM_DB = -90.0;
constexpr int MARGIN = 12;  // plot area inside the frame and status block
}  // namespace

Screen::Screen(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), BLACK)
{
}

void Screen::set(int x, int y, std::uint16_t colour)
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[std::size_t(y) * width_ + x] = colour;
}

void Screen::line(int x0, int y0, int x1, int y1, std::uint16_t colour)
{
    // Integer Bresenham line: err tracks the offset from the ideal line, and each step moves in x,
    // y or both, so every pixel from one end to the other, both ends included, is set.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Screen::trace(const std::vector<double> &db, std::uint16_t colour)
{
    if (db.size() < 2)
        return;
    const int left = MARGIN, right = width_ - MARGIN, top = MARGIN, bottom = height_ - MARGIN;
    auto xAt = [&](std::size_t i) {
        // Spreads the points evenly across the plot width: with 3 points on a 320-pixel screen,
        // left is 12 and right 308, so x is 12, 160 and 308.
        return left + int(std::lround(double(right - left) * i / (db.size() - 1)));
    };
    auto yAt = [&](double v) {
        // Values above +10 dB or below -90 dB are pinned to the top or bottom edge; -40 dB is half
        // the range down, so it lands midway between top and bottom.
        const double clamped = std::clamp(v, BOTTOM_DB, TOP_DB);
        return top + int(std::lround((TOP_DB - clamped) / (TOP_DB - BOTTOM_DB) * (bottom - top)));
    };
    for (std::size_t i = 1; i < db.size(); ++i)
        line(xAt(i - 1), yAt(db[i - 1]), xAt(i), yAt(db[i]), colour);
}

void Screen::draw(const std::vector<RawReading> &sweep)
{
    std::fill(pixels_.begin(), pixels_.end(), BLACK);
    const int left = MARGIN, right = width_ - MARGIN, top = MARGIN, bottom = height_ - MARGIN;
    for (int i = 0; i <= 10; ++i)
        line(left + (right - left) * i / 10, top, left + (right - left) * i / 10, bottom, GREY);
    for (int i = 0; i <= 10; ++i)
        line(left, top + (bottom - top) * i / 10, right, top + (bottom - top) * i / 10, GREY);
    std::vector<double> s11, s21;
    for (const RawReading &r : sweep) {
        // Magnitudes below 1e-9 are raised to it so log10 never sees zero; a zero reading thus
        // becomes -180 dB, which the trace clamps to the bottom line.
        s11.push_back(20.0 * std::log10(std::max(std::abs(r.s11), 1e-9)));
        s21.push_back(20.0 * std::log10(std::max(std::abs(r.s21), 1e-9)));
    }
    trace(s21, CYAN);
    trace(s11, YELLOW);
    line(0, 0, width_ - 1, 0, WHITE);
    line(0, height_ - 1, width_ - 1, height_ - 1, WHITE);
    line(0, 0, 0, height_ - 1, WHITE);
    line(width_ - 1, 0, width_ - 1, height_ - 1, WHITE);
    for (int y = 2; y <= 9; ++y)
        for (int x = 2; x <= 9; ++x)
            set(x, y, RED);
}

QByteArray Screen::bytes(PixelOrder order) const
{
    QByteArray out(qsizetype(pixels_.size()) * 2, '\0');
    char *p = out.data();
    for (std::uint16_t px : pixels_) {
        const char hi = char(px >> 8), lo = char(px & 0xFF);
        *p++ = order == PixelOrder::bigEndian ? hi : lo;
        *p++ = order == PixelOrder::bigEndian ? lo : hi;
    }
    return out;
}

}  // namespace wavelore::sim
