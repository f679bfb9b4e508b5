// What a chart hands out: its picture (PNG and other images, SVG, the clipboard) and its
// values as CSV.
#include "gui/Charts/Chart.h"

#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Logging.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Charts.Chart");
}

const QString IMAGE_FILTER = QStringLiteral("PNG (*.png);;SVG (*.svg);;All files (*.*)");
const QString CSV_FILTER = QStringLiteral("CSV (*.csv);;All files (*.*)");
}  // namespace

void Chart::saveScreenshot()
{
    logger().info("Saving %s to file...", name);
    // The name may be missing or empty when the user cancels, and both cases end here without
    // writing anything.
    auto fileName = dialogs.saveFile(this, QStringLiteral("Save image"), IMAGE_FILTER, QStringLiteral("png"));
    if (!fileName || fileName->isEmpty())
        return;
    // A bare name such as "plot" becomes "plot.png", so saveImage picks the PNG writer instead of
    // finding no suffix.
    if (QFileInfo(*fileName).suffix().isEmpty())
        *fileName += QStringLiteral(".png");
    // A failure is written to the log and also shown to the user, with the path in the platform's
    // own separators.
    if (!saveImage(*fileName)) {
        logger().warning("Could not save image to %s", *fileName);
        dialogs.warning(this, QStringLiteral("Cannot save image"),
                        QStringLiteral("Could not save the image to %1.").arg(QDir::toNativeSeparators(*fileName)));
    }
}

// Paints the widget through a QPainter into an SVG generator that writes to an in-memory buffer.
// Size and view box both equal the widget's rectangle, so widget coordinates map one to one into
// the SVG.
QByteArray Chart::svgImage()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size());
    generator.setViewBox(rect());
    // The generator writes the title into the XML as it is: "S11 & S21" would break the file.
    generator.setTitle(name.toHtmlEscaped());
    {
        // The painter lives in its own scope so painting ends, and the generator finishes the
        // document, before the buffer's bytes are read.
        QPainter painter(&generator);
        render(&painter);
    }
    return buffer.data();
}

bool Chart::saveImage(const QString &fileName)
{
    // The suffix is lowercased so "PLOT.SVG" still takes the SVG branch.
    QString suffix = QFileInfo(fileName).suffix().toLower();
    QByteArray bytes;
    if (suffix == QStringLiteral("svg")) {
        bytes = svgImage();
    } else {
        if (suffix.isEmpty())
            suffix = QStringLiteral("png");
        // A suffix with no Qt image writer, such as "xyz", returns false before any file is
        // touched.
        if (!QImageWriter::supportedImageFormats().contains(suffix.toLatin1()))
            return false;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!grab().save(&buffer, suffix.toLatin1().constData()))
            return false;
    }
    // Only IoError is turned into a false result; any other exception passes on to the caller.
    try {
        writeBytesSafely(fileName, bytes);
    } catch (const IoError &error) {
        logger().warning("%s", error.what());
        return false;
    }
    return true;
}

void Chart::copyImage()
{
    QGuiApplication::clipboard()->setImage(grab().toImage());
}

bool Chart::showsTransmission() const
{
    // The choice rests only on the chart's name: "S21 Gain" counts as transmission, "S11 Smith"
    // does not.
    return name.contains(QStringLiteral("S21"));
}

std::vector<std::string> Chart::columnOf(quantities::Quantity s11, quantities::Quantity s21) const
{
    // Returns a single column name, taken from the quantity table entry for S21 or S11 depending
    // on the chart.
    return {std::string(quantities::info(showsTransmission() ? s21 : s11).column)};
}

std::vector<std::string> Chart::exportColumns() const
{
    using quantities::Quantity;
    // Two columns, real then imaginary, named for S11 or S21; exportValues must return its values
    // in the same order.
    std::vector<std::string> columns = columnOf(Quantity::S11Real, Quantity::S21Real);
    columns.push_back(columnOf(Quantity::S11Imag, Quantity::S21Imag).front());
    return columns;
}

std::vector<double> Chart::exportValues(const DataList &list, std::size_t index) const
{
    return {list[index].re, list[index].im};
}

std::vector<LabelledRow> Chart::exportRows() const
{
    std::vector<LabelledRow> rows;
    // Sweep rows come first, then reference rows, each tagged with its label and frequency; an
    // empty reference adds no rows.
    for (const auto &[label, list] : {std::pair{"sweep", &data()}, std::pair{"reference", &reference()}})
        for (std::size_t i = 0; i < list->size(); ++i)
            rows.push_back({label, (*list)[i].freq, exportValues(*list, i)});
    return rows;
}

void Chart::exportDataTo(const QString &path) const
{
    writeFileSafely(path, labelledCsv(exportColumns(), exportRows()));
}

void Chart::exportData()
{
    // Both checks run before any dialog opens, so the user is never asked for a path when there is
    // nothing to write.
    if (exportColumns().empty() || exportRows().empty()) {
        dialogs.warning(this, QStringLiteral("No data to save"), QStringLiteral("There is no data to save."));
        return;
    }
    const auto path = dialogs.saveFile(this, QStringLiteral("Export data (CSV)"), CSV_FILTER, QStringLiteral("csv"));
    if (!path || path->isEmpty())
        return;
    try {
        exportDataTo(*path);
    } catch (const std::exception &e) {
        logger().warning("Could not export %s: %s", name, e.what());
        dialogs.warning(this, QStringLiteral("Cannot save file"),
                        QStringLiteral("Could not save %1:\n%2")
                            .arg(QDir::toNativeSeparators(*path), QString::fromUtf8(e.what())));
    }
}

}  // namespace wavelore
