// The PDF report of the main window: one page for the default grid, with the facts, the
// markers' read-outs and the whole note as text (checked with poppler's tools).
#include "core/FileIO.h"
#include "gui/Marker/Marker.h"
#include "gui/Wavelore.h"
#include "support/ChartSamples.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST(Report, OnePageWithTheFactsTheMarkersAndTheWholeNote)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed; scripts/setup.sh installs them";
    test::mainSettings().clear();
    Wavelore w;
    w.resize(1280, 720);
    const auto [s11, s21] = test::simulatedSweep("bandpass:f0=28.5M,bw=1M", 25000000, 32000000, 202);
    w.saveData(s11, s21, QStringLiteral("demo filter"));
    w.markerSet().markers()[0]->setFrequency(std::int64_t{28500000});
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    const QString note = QStringLiteral(
        "Band-pass filter for the 10 m band, measured after retuning the second resonator; the "
        "insertion loss is within what the design promised, and the return loss at the band "
        "edges is the figure to watch when the enclosure is closed. End of note.");
    w.writeReportTo(path, note);
    ASSERT_TRUE(readWholeFile(path).startsWith("%PDF"));

    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {path}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // Words as laid out, joined again: wrapping must not lose any.
    // (The compatibility form undoes the typographic ligatures of the PDF's fonts.)
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    EXPECT_TRUE(text.contains(note.simplified())) << text.toStdString();
    for (const char *expected : {"Measurement report", "Sweep:", "202 points in", "Instrument:", "not connected",
                                 "Calibration:", "none", "Reference:", "Program:", "Wavelore 0.3.8", "Date:", "Marker 1",
                                 "VSWR", "28.5174 MHz"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}
