/*
 * Writes the PDF report of a converted sweep. It creates each chart that names a default grid
 * cell, fills it with the sweep, sizes it and places it in its row. The charts go to
 * writeReportPdf with facts about the input, the calibration, the program and the time.
 */
#include "app/ConvertReport.h"

#include "core/About.h"
#include "core/Calibration.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/Registry.h"
#include "gui/ReportPdf.h"

#include <QDateTime>
#include <QDir>

#include <memory>

namespace wavelore {

void writeConvertedReport(const ConvertedSweep &sweep, const QString &path)
{
    // The charts of the default grid, in their cells.
    std::vector<std::unique_ptr<Chart>> owned;
    // Two rows, indexed by each cell's row.
    std::vector<std::vector<Chart *>> grid(2);
    // Every registry entry whose name matches the cell's default name is made. owned keeps the
    // charts alive until writeReportPdf returns, while grid holds only pointers.
    for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
        for (const ChartRegistration &entry : chartRegistry())
            if (QString::fromUtf8(entry.name) == QLatin1String(cell.defaultName)) {
                owned.emplace_back(entry.make());
                Chart &chart = *owned.back();
                chart.setSweepLists({shareData(sweep.s11), shareData(sweep.s21)});
                // Every chart is drawn at a fixed 420 by 360 size.
                chart.resize(420, 360);
                grid[static_cast<std::size_t>(cell.row)].push_back(&chart);
            }

    ReportContent content;
    // The date is local time, to the minute.
    content.facts = {
        {QStringLiteral("Sweep"), QDir::toNativeSeparators(sweep.input) + QStringLiteral(": ") +
                                      referenceFact(sweep.s11)},
        {QStringLiteral("Calibration"), sweep.calibration.isEmpty()
                                            ? QStringLiteral("as saved in the file")
                                            : QStringLiteral("applied from ") +
                                                  QDir::toNativeSeparators(sweep.calibration)},
        {QStringLiteral("Program"), QStringLiteral("Wavelore ") + QString::fromUtf8(about::VERSION)},
        {QStringLiteral("Date"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
    };
    content.charts = std::move(grid);
    writeReportPdf(content, path);
}

}  // namespace wavelore
