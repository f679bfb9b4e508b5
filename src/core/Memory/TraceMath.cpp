#include "core/Memory/TraceMath.h"

#include "core/LinearInterpolator.h"

#include <algorithm>
#include <array>
#include <limits>

namespace wavelore {

namespace {
constexpr std::array<std::pair<TraceView, const char16_t *>, 3> VIEW_TEXTS = {{
    {TraceView::data, u"data"},
    {TraceView::dataMinusMemory, u"data \u2212 memory"},
    {TraceView::dataOverMemory, u"data / memory"},
}};
// a / b as the ratio of the magnitudes and the difference of the angles: a sweep over
// itself is then exactly 1 (0 dB, 0°). The rectangular division, with its products
// rounded (or fused) differently in numerator and denominator, leaves a few ulps.
Complex ratio(Complex a, Complex b)
{
    return std::polar(std::abs(a) / std::abs(b), std::arg(a) - std::arg(b));
}
}  // namespace

QString traceViewText(TraceView view)
{
    for (const auto &[v, text] : VIEW_TEXTS)
        if (v == view)
            return QString::fromUtf16(text);
    return {};
}

std::optional<TraceView> traceViewNamed(const QString &text)
{
    for (const auto &[v, name] : VIEW_TEXTS)
        if (text == QString::fromUtf16(name))
            return v;
    return std::nullopt;
}

DataList traceMath(const DataList &data, const DataList &memory, TraceView view)
{
    if (view == TraceView::data)
        return data;
    constexpr double NOTHING = std::numeric_limits<double>::quiet_NaN();
    // The interpolator holds the end values outside the memory's range: that is left out
    // here, and one sample alone is used at its own frequency only.
    std::optional<LinearInterpolator<Complex>> between;
    if (memory.size() >= 2) {
        std::vector<std::int64_t> freqs(memory.size());
        std::vector<Complex> values(memory.size());
        for (std::size_t i = 0; i < memory.size(); ++i) {
            freqs[i] = memory[i].freq;
            values[i] = memory[i].z();
        }
        between.emplace(std::move(freqs), std::move(values));
    }
    const auto memoryAt = [&](std::int64_t freq) -> std::optional<Complex> {
        if (memory.empty() || freq < memory.front().freq || freq > memory.back().freq)
            return std::nullopt;
        return between ? (*between)(freq) : memory.front().z();
    };
    DataList result;
    result.reserve(data.size());
    for (const Datapoint &d : data) {
        const std::optional<Complex> m = memoryAt(d.freq);
        if (!m) {
            result.push_back({d.freq, NOTHING, NOTHING});
            continue;
        }
        const Complex value = view == TraceView::dataMinusMemory ? d.z() - *m : ratio(d.z(), *m);
        result.push_back({d.freq, value.real(), value.imag()});
    }
    return result;
}

}  // namespace wavelore
