#include "app/MeasureOutput.h"

#include "core/Errors.h"
#include "core/NumberText.h"
#include "core/Touchstone.h"

namespace wavelore {

namespace {

std::string csvText(const DataList &s11, const DataList &s21)
{
    if (s21.size() != s11.size())
        throw ValueError("Frequencies of sdata not correlated");
    std::string out = "frequency_hz,s11_re,s11_im,s21_re,s21_im\n";
    for (std::size_t i = 0; i < s11.size(); ++i) {
        if (s21[i].freq != s11[i].freq)
            throw ValueError("Frequencies of sdata not correlated");
        out += wholeText(s11[i].freq);
        for (const double value : {s11[i].re, s11[i].im, s21[i].re, s21[i].im})
            out += ',' + decimalText(value);
        out += '\n';
    }
    return out;
}

}  // namespace

std::string measurementText(OutputFormat format, const DataList &s11, const DataList &s21)
{
    if (format == OutputFormat::csv)
        return csvText(s11, s21);
    Touchstone file;
    file.setS11data(s11);
    if (format == OutputFormat::s1p)
        return file.saves(1);
    file.setS21data(s21);
    file.fillPlaceholders();
    return file.saves(4);
}

}  // namespace wavelore
