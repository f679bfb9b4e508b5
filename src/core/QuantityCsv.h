#pragma once
// Sweeps as CSV files of chosen quantities: a header row of column names, then one row per
// sample. Numbers in the C locale, each the shortest text that reads back as the same
// double; infinities and undefined values as "inf", "-inf" and "nan". Plain ASCII, so the
// file is UTF-8 as it is.

#include "core/Quantities.h"

#include <QString>

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

class QSettings;

namespace wavelore {

using QuantityList = std::vector<quantities::Quantity>;

// The columns named in a comma-separated list ("freq_Hz,s11_vswr"), in its order.
// ValueError naming the first unknown or repeated name, or an empty list.
QuantityList parseQuantityList(std::string_view list);
std::string quantityListText(const QuantityList &columns);

// The columns written when none are chosen: every quantity of S11, and of S21 when known.
QuantityList defaultQuantities(bool withS21);

// One line per quantity: column name, label and unit, for help texts.
std::string quantityHelpText();

// The whole file.
std::string quantityCsv(const QuantityList &columns, const std::vector<quantities::Sample> &rows);
// Written through the safe save of every file; IoError when that fails.
void writeQuantityCsv(const QString &path, const QuantityList &columns,
                      const std::vector<quantities::Sample> &rows);

// The rows of a chart as it draws them: each labelled with its trace ("sweep" or
// "reference"), then the frequency and the chart's values.
struct LabelledRow {
    std::string label;
    std::int64_t freq = 0;
    std::vector<double> values;
};
// Header "trace,freq_Hz," then the columns; numbers as quantityCsv writes them.
std::string labelledCsv(const std::vector<std::string> &columns, const std::vector<LabelledRow> &rows);

// The columns chosen for "Save CSV ...", kept in the settings store as column names. The
// default when none were kept or none of the kept names is known; unknown names are dropped.
inline constexpr auto KEY_CSV_QUANTITIES = "CsvQuantities";
QuantityList readChosenQuantities(QSettings &settings);
void writeChosenQuantities(QSettings &settings, const QuantityList &columns);

// A CSV of numbers read back: the header's names and the rows' values. ValueError, with
// the line, for a row of another length or a cell that is not a number.
struct NumberTable {
    std::vector<std::string> header;
    std::vector<std::vector<double>> rows;
};
NumberTable readNumberCsv(std::string_view text);

}  // namespace wavelore
