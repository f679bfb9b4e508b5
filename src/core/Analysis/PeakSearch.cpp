/*
 * Finds the single highest or lowest value of one quantity over a sweep. It turns each sample into
 * a number (VSWR, resistance, reactance or S21 gain), picks the extreme with extremeIndex, and
 * formats the frequency and value for display.
 */
#include "core/Analysis/PeakSearch.h"

#include "core/Analysis/Search.h"
#include "core/Formatting.h"
#include "core/NumberText.h"

namespace wavelore::analysis {

std::optional<Peak> peakSearch(PeakSource source, bool highest, const DataList &s11, const DataList &s21)
{
    // Only gain is read from the S21 list; the other quantities come from S11.
    const DataList &list = source == PeakSource::s21Gain ? s21 : s11;
    std::vector<double> values;
    values.reserve(list.size());
    for (const Datapoint &d : list) {
        switch (source) {
        case PeakSource::vswr:
            values.push_back(d.vswr());
            break;
        case PeakSource::resistance:
            values.push_back(d.impedance().real());
            break;
        case PeakSource::reactance:
            values.push_back(d.impedance().imag());
            break;
        case PeakSource::s21Gain:
            values.push_back(d.gain());
            break;
        }
    }
    // extremeIndex skips NaN values and keeps the lowest index on a tie.
    const auto index = extremeIndex(values, highest);
    if (!index)
        return std::nullopt;
    QString suffix;
    // VSWR is unitless and gets no suffix.
    if (source == PeakSource::resistance || source == PeakSource::reactance)
        suffix = QStringLiteral(" \u2126");
    else if (source == PeakSource::s21Gain)
        suffix = QStringLiteral(" dB");
    // The S11 and S21 lists of a sweep share their frequencies.
    const std::int64_t frequency = list[*index].freq;
    return Peak{*index, frequency, format_frequency(static_cast<double>(frequency)),
                QString::fromStdString(decimalText(roundTo(values[*index], 3))) + suffix};
}

}  // namespace wavelore::analysis
