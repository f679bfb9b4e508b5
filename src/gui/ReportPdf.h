#pragma once
// A measurement report as one PDF page (more only when the text needs them): a title, the
// facts of the measurement, the chart grid drawn as vector graphics, the markers' read-outs
// and a note. Text is laid out by its measured size, so none is cut.

#include "core/ReportText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace wavelore {

class Chart;

struct ReportContent {
    QString title = QStringLiteral("Measurement report");
    std::vector<ReportFact> facts;  // sweep, instrument, calibration, reference, program, date
    // One row per marker: its name, then its read-outs under the header's captions.
    QStringList markerHeader;
    std::vector<QStringList> markerRows;
    QString note;
    // The grid: rows of charts (a null entry leaves its cell empty).
    std::vector<std::vector<Chart *>> charts;
};

// The PDF's bytes.
QByteArray reportPdf(const ReportContent &content);
// Written through the safe save; IoError when that fails.
void writeReportPdf(const ReportContent &content, const QString &path);

}  // namespace wavelore
