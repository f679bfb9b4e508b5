#pragma once
// The generic text-shell instrument and the base of its models: how a segment is
// requested depends on the firmware version, and the screen can be captured.

#include "hardware/VNA.h"

#include <cstdint>
#include <vector>

namespace wavelore {

enum class SweepMethod { sweep, scan, scan_mask };
QString toString(SweepMethod method);

class Tavrin : public VNA {
    friend class VNA;

public:
    int screenwidth = 320;
    int screenheight = 240;
    SweepMethod sweep_method = SweepMethod::sweep;
    // Range of the last setSweep; a masked scan sends it with every read.
    std::int64_t start = 27000000;
    std::int64_t stop = 30000000;

    void read_features() override;
    void setSweep(std::int64_t start, std::int64_t stop) override;
    void resetSweep(std::int64_t start, std::int64_t stop) override;
    std::vector<std::int64_t> readFrequencies() override;
    ValueRead readValues(const QString &what) override;
    Screenshot getScreenshot() override;

    // One big-endian RGB 5-6-5 pixel as opaque 32-bit ARGB, the low bits of each byte zero.
    static std::uint32_t pixelToArgb(std::uint16_t pixel);

protected:
    explicit Tavrin(std::shared_ptr<Interface> iface);
    void initialize() override;
    // The screen from the captured bytes; a null screenshot when too few came.
    virtual Screenshot screenshotFromCapture(const QByteArray &bytes) const;
    qsizetype screenBytes() const { return qsizetype(screenwidth) * screenheight * 2; }

private:
    QByteArray captureScreen();
    QString rangeCommand(const char *mask) const;

    // S21 of the last masked scan, which read S11 with it.
    ValueRead scanS21_;
};

}  // namespace wavelore
