/*
 * Turns swept parameter lists into the text of a command-line result. CSV is built here, while
 * Touchstone text comes from the Touchstone class. Errors in the lists surface as ValueError
 * before any text is returned.
 */
#include "app/MeasureOutput.h"

#include "core/Errors.h"
#include "core/NumberText.h"
#include "core/Touchstone.h"

#include <vector>

namespace wavelore {

namespace {

// The header is frequency_hz followed by a re/im pair per list in order, so two lists give
// frequency_hz,s11_re,s11_im,s21_re,s21_im. Every list must match S11 in length and, row by row,
// in frequency, or ValueError is thrown.
std::string csvText(const std::vector<const DataList *> &lists)
{
    static const char *const NAMES[] = {"s11", "s21", "s12", "s22"};
    std::string out = "frequency_hz";
    for (std::size_t k = 0; k < lists.size(); ++k)
        out += std::string(",") + NAMES[k] + "_re," + NAMES[k] + "_im";
    out += '\n';
    const DataList &s11 = *lists.front();
    for (const DataList *list : lists)
        if (list->size() != s11.size())
            throw ValueError("Frequencies of sdata not correlated");
    for (std::size_t i = 0; i < s11.size(); ++i) {
        out += wholeText(s11[i].freq);
        for (const DataList *list : lists) {
            const Datapoint &dp = (*list)[i];
            if (dp.freq != s11[i].freq)
                throw ValueError("Frequencies of sdata not correlated");
            out += ',' + decimalText(dp.re);
            out += ',' + decimalText(dp.im);
        }
        out += '\n';
    }
    return out;
}

}  // namespace

std::string measurementText(OutputFormat format, const DataList &s11, const DataList &s21, const DataList *s12,
                            const DataList *s22)
{
    // S12 and S22 count as known only together; one pointer without the other is treated as
    // neither.
    const bool fourKnown = s12 && s22;
    if (format == OutputFormat::csv)
        return csvText(fourKnown ? std::vector{&s11, &s21, s12, s22} : std::vector{&s11, &s21});
    Touchstone file;
    file.setS11data(s11);
    if (format == OutputFormat::s1p)
        return file.saves(1);
    file.setS21data(s21);
    if (fourKnown) {
        file.setS12data(*s12);
        file.setS22data(*s22);
    } else {
        // Placeholders take the place of S12 and S22 so the four-parameter layout is kept when
        // only the forward sweep is known.
        file.fillPlaceholders();
    }
    return file.saves(4);
}

}  // namespace wavelore
