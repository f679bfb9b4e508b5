// The main window's report: what it shows and how it was measured, as one PDF page.
#include "gui/Wavelore.h"

#include "core/About.h"
#include "core/Calibration.h"
#include "core/Logging.h"
#include "core/Marker/Values.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Marker/Marker.h"
#include "gui/ReportPdf.h"
#include "hardware/VNA.h"

#include <QDir>
#include <QFileInfo>

namespace wavelore {

namespace {
// A logger named "Report" for this file; it hides any other logger() while this namespace is in
// use.
const log::Logger &logger()
{
    return log::getLogger("Report");
}

// The grid's charts by cell; columns left empty in every row are left out.
std::vector<std::vector<Chart *>> gridCharts(const ChartGrid &grid)
{
    // The grid is taken as 2 rows by 3 columns. Each cell with a chart fills its slot and marks
    // its column as used.
    std::vector<std::vector<Chart *>> rows(2, std::vector<Chart *>(3, nullptr));
    std::vector<bool> used(3, false);
    for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
        if (Chart *chart = grid.chartAt(cell.row, cell.column)) {
            rows[cell.row][cell.column] = chart;
            used[cell.column] = true;
        }
    // Unused columns are dropped from every row. For example, charts at (0,0), (0,2) and (1,0)
    // give [c00, c02] and [c10, null].
    for (auto &row : rows) {
        std::vector<Chart *> kept;
        for (std::size_t c = 0; c < row.size(); ++c)
            if (used[c])
                kept.push_back(row[c]);
        row = kept;
    }
    // A row left with no chart at all is removed. If only row 0 holds charts, the report gets a
    // single row.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const auto &row) {
                                  return std::all_of(row.begin(), row.end(), [](Chart *c) { return !c; });
                              }),
               rows.end());
    return rows;
}
}  // namespace

void Wavelore::writeReport()
{
    const auto note = fileDialogs.getText(this, QStringLiteral("Report"), QStringLiteral("Note for the report:"), {});
    // No value means the note prompt was cancelled. An empty note is still accepted.
    if (!note)
        return;
    const auto path = fileDialogs.saveFile(this, QStringLiteral("Report"),
                                           QStringLiteral("PDF Files (*.pdf);;All files (*.*)"), QStringLiteral("pdf"));
    if (!path || path->isEmpty())
        return;
    writeReportTo(*path, *note);
}

void Wavelore::writeReportTo(const QString &path, const QString &note)
{
    ReportContent content;
    const auto [s11, s21] = currentData();
    const Sweep sweep = session_.sweep();
    // The average count and discard are reported only in AVERAGE mode. Other modes report 1 and 0.
    const bool averaged = sweep.properties->mode() == SweepMode::AVERAGE;
    const Averages averages = sweep.properties->averages();
    content.facts.push_back({QStringLiteral("Sweep"), sweepFact(*s11, sweep.segments, averaged ? averages.count : 1,
                                                                averaged ? averages.discard : 0)});
    QString model, firmware, serial;
    if (const std::shared_ptr<VNA> vna = session_.currentVNA()) {
        model = vna->name;
        firmware = vna->version.toString();
        // That exact serial text is reported as an empty serial.
        serial = vna->SN == QStringLiteral("NOT SUPORT") ? QString() : vna->SN;
    }
    content.facts.push_back({QStringLiteral("Instrument"), instrumentFact(model, firmware, serial)});
    const std::shared_ptr<const Calibration> calibration = session_.currentCalibration();
    std::optional<QDateTime> made;
    // The calibration's date is its source file's modification time. It is given only when that
    // path is an existing file.
    if (calibration && QFileInfo(calibration->source).isFile())
        made = QFileInfo(calibration->source).lastModified();
    content.facts.push_back({QStringLiteral("Calibration"), calibrationFact(calibration.get(), made)});
    QString reference = referenceFact(*referenceS11data_);
    // The reference's source is named only when a reference is loaded and has a source.
    if (!referenceS11data_->empty() && !referenceSource_.isEmpty())
        reference = referenceSource_ + QStringLiteral(": ") + reference;
    content.facts.push_back({QStringLiteral("Reference"), reference});
    content.facts.push_back({QStringLiteral("Program"), QStringLiteral("Wavelore ") + version});
    content.facts.push_back(
        {QStringLiteral("Date"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))});

    const QList<Marker *> &markers = markerSet().markers();
    // The columns come from the first marker's active labels. Every marker's row is read for those
    // same ids.
    if (!markers.isEmpty()) {
        const QStringList ids = markers.front()->activeLabels();
        content.markerHeader << QStringLiteral("Marker");
        for (const QString &id : ids)
            if (const auto index = marker::fieldIndex(id))
                content.markerHeader << marker::TYPES[*index].name;
        for (const Marker *m : markers) {
            // Markers with a negative location are not placed on the sweep and get no row.
            if (m->location < 0)
                continue;
            QStringList row{m->name};
            for (const QString &id : ids)
                row << m->readout(id);
            content.markerRows.push_back(row);
        }
    }
    content.note = note;
    // Without a chart grid, the report carries no charts.
    if (chartGrid_)
        content.charts = gridCharts(*chartGrid_);
    // As with the exports, a failure is logged and shown, and nothing is rethrown.
    try {
        writeReportPdf(content, path);
    } catch (const std::exception &e) {
        logger().exception(fmt::sprintf("Error writing the report: %s", e.what()), &e);
        fileDialogs.warning(this, QStringLiteral("Cannot save file"),
                            QStringLiteral("Could not save %1:\n%2")
                                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
    }
}

}  // namespace wavelore
