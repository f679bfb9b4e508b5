// What leaves the program from the window: every chart's data as CSV (the values it draws,
// for the sweep and the reference), its picture as PNG and SVG (the same picture), and
// "Save CSV ..." of the Files window with its remembered choice of columns.
#include "core/FileIO.h"
#include "core/QuantityCsv.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/Phase.h"
#include "gui/Wavelore.h"
#include "gui/Windows/FilesWindow.h"
#include "gui/Windows/QuantityChoiceDialog.h"
#include "support/ChartSamples.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace wavelore;
using quantities::Quantity;

namespace {

NumberTable readTable(const QString &path)
{
    const QByteArray bytes = readWholeFile(path);
    // The first column is the trace's name: read it apart.
    std::string text;
    std::vector<std::string> labels;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype comma = line.indexOf(',');
        labels.push_back(line.left(comma).toStdString());
        text += line.mid(comma + 1).toStdString() + "\n";
    }
    NumberTable table = readNumberCsv(text);
    table.header.insert(table.header.begin(), labels.front());
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        table.rows[r].insert(table.rows[r].begin(), labels[r + 1] == "sweep" ? 0.0 : 1.0);
    return table;
}

bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b || std::abs(a - b) <= 1e-12 * std::abs(b);
}

struct Lists {
    DataList s11, s21, r11, r21;
};

Lists filterLists()
{
    Lists lists;
    std::tie(lists.s11, lists.s21) = test::simulatedSweep("bandpass:f0=28.5M,bw=3M", 20000000, 37000000, 61);
    std::tie(lists.r11, lists.r21) = test::simulatedSweep("series-rlc:r=10,l=1u,c=100p", 22000000, 35000000, 27);
    return lists;
}

}  // namespace

// Every chart's CSV holds one row per sample of the sweep and of the reference, and each
// column named after a quantity of the table holds that quantity's value of the sample.
TEST(ChartExport, EveryChartWritesTheValuesOfItsQuantityForSweepAndReference)
{
    test::isolateSettings();
    const Lists lists = filterLists();
    const std::vector<quantities::Sample> sweep = quantities::samplesOf(lists.s11, lists.s21);
    const std::vector<quantities::Sample> reference = quantities::samplesOf(lists.r11, lists.r21);
    QTemporaryDir dir;
    int compared = 0;
    for (const test::ChartKind &kind : test::chartKinds()) {
        std::unique_ptr<Chart> chart(kind.make());
        test::feed(*chart, lists.s11, lists.s21, lists.r11, lists.r21);
        chart->resize(400, 350);
        chart->grab();  // a repaint, as before a user's click
        if (chart->exportColumns().empty())
            continue;  // the TDR chart: no sweep to export
        const QString path = dir.filePath(QString::fromUtf8(kind.name).replace('/', '_') + ".csv");
        chart->exportDataTo(path);
        const NumberTable table = readTable(path);
        ASSERT_GE(table.header.size(), 3u) << kind.name;
        EXPECT_EQ(table.header[0], "trace") << kind.name;
        EXPECT_EQ(table.header[1], "freq_Hz") << kind.name;
        const std::size_t sweepRows = kind.s21 ? lists.s21.size() : lists.s11.size();
        ASSERT_EQ(table.rows.size(), sweepRows + (kind.s21 ? lists.r21.size() : lists.r11.size())) << kind.name;
        for (std::size_t c = 2; c < table.header.size(); ++c) {
            const auto quantity = quantities::quantityNamed(table.header[c]);
            if (!quantity)
                continue;  // a chart's own form, such as R/ω
            for (std::size_t r = 0; r < table.rows.size(); ++r) {
                const bool isReference = table.rows[r][0] == 1.0;
                const std::size_t i = isReference ? r - sweepRows : r;
                const quantities::Sample &sample = isReference ? reference[i] : sweep[i];
                ASSERT_EQ(table.rows[r][1], double(sample.s11.freq)) << kind.name << " row " << r;
                EXPECT_TRUE(same(table.rows[r][c], quantities::valueOf(*quantity, sample)))
                    << kind.name << " " << table.header[c] << " row " << r << ": " << table.rows[r][c] << " vs "
                    << quantities::valueOf(*quantity, sample);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// The chart's own forms: an inverted dB chart writes return loss; an unwrapped phase chart
// writes the unwrapped angles it draws, not the table's wrapped ones.
TEST(ChartExport, InversionAndUnwrappingAreExportedAsDrawn)
{
    test::isolateSettings();
    const Lists lists = filterLists();
    QTemporaryDir dir;
    LogMagChart logMag(QStringLiteral("S11 Return Loss"));
    logMag.isInverted = true;
    test::feed(logMag, lists.s11, lists.s21);
    logMag.exportDataTo(dir.filePath("rl.csv"));
    const NumberTable rl = readTable(dir.filePath("rl.csv"));
    EXPECT_EQ(rl.header[2], "s11_return_loss_dB");
    EXPECT_EQ(rl.rows[5][2], -quantities::decibels(lists.s11[5]));

    PhaseChart phase(QStringLiteral("S21 Phase"));
    phase.setUnwrap(true);
    test::feed(phase, lists.s11, lists.s21);
    phase.resize(400, 350);
    phase.grab();
    phase.exportDataTo(dir.filePath("phase.csv"));
    const NumberTable angles = readTable(dir.filePath("phase.csv"));
    EXPECT_EQ(angles.header[2], "s21_phase_deg");
    int unwrapped = 0;
    for (std::size_t r = 0; r < lists.s21.size(); ++r) {
        EXPECT_EQ(angles.rows[r][2], phase.angle(phase.data()[r])) << r;
        unwrapped += angles.rows[r][2] != quantities::phaseDegrees(lists.s21[r]);
    }
    EXPECT_GT(unwrapped, 0);  // the filter's phase turns further than the wrapped range
}

// The SVG draws the same picture as the PNG: rendered by Qt's SVG renderer at the chart's
// size, the pixels agree but for antialiasing; another chart's SVG does not.
TEST(ChartExport, TheSvgRendersTheSamePictureAsThePng)
{
    test::isolateSettings();
    const Lists lists = filterLists();
    const auto render = [](const QByteArray &svg, QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(svg);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return image;
    };
    // The share of pixels whose colour is not found, within a clear margin, at the same place
    // or a pixel beside it in the other picture: antialiasing moves edges by a pixel at most.
    const auto differing = [](const QImage &a, const QImage &b) {
        const auto close = [](QRgb p, QRgb q) {
            return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) <= 96;
        };
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = b.valid(x + dx, y + dy) && close(p, b.pixel(x + dx, y + dy));
                count += !found;
            }
        return double(count) / (a.width() * a.height());
    };
    for (const test::ChartKind &kind : test::chartKinds()) {
        std::unique_ptr<Chart> chart(kind.make());
        test::feed(*chart, lists.s11, lists.s21, lists.r11, lists.r21);
        chart->resize(420, 360);
        const QImage png = chart->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage svg = render(chart->svgImage(), png.size());
        EXPECT_LT(differing(png, svg), 0.015) << kind.name;
    }
    // The comparison can tell pictures apart: the Smith chart against the VSWR chart.
    const auto kinds = test::chartKinds();
    std::unique_ptr<Chart> a(kinds.front().make()), b(kinds.back().make());
    for (Chart *chart : {a.get(), b.get()}) {
        test::feed(*chart, lists.s11, lists.s21);
        chart->resize(420, 360);
    }
    const QImage png = a->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(differing(png, render(b->svgImage(), png.size())), 0.015);  // above the bound of the same picture
}

TEST(ChartExport, SaveImageWritesPngAndSvgByTheSuffixAndRefusesUnknownFormats)
{
    test::isolateSettings();
    const Lists lists = filterLists();
    std::unique_ptr<Chart> chart(test::chartKinds().front().make());
    test::feed(*chart, lists.s11, lists.s21);
    chart->resize(300, 300);
    QTemporaryDir dir;
    ASSERT_TRUE(chart->saveImage(dir.filePath("c.png")));
    EXPECT_TRUE(readWholeFile(dir.filePath("c.png")).startsWith("\x89PNG"));
    ASSERT_TRUE(chart->saveImage(dir.filePath("c.svg")));
    EXPECT_TRUE(readWholeFile(dir.filePath("c.svg")).contains("<svg"));
    EXPECT_FALSE(chart->saveImage(dir.filePath("c.nosuchformat")));
    EXPECT_FALSE(QFile::exists(dir.filePath("c.nosuchformat")));
    EXPECT_FALSE(chart->saveImage(dir.filePath("missing/c.png")));
}

// "Save CSV ...": the columns chosen are written and remembered; a cancelled choice writes
// nothing.
TEST(FilesCsv, TheChosenColumnsAreWrittenAndRemembered)
{
    test::mainSettings().clear();
    Wavelore w;
    QStringList asked;
    std::optional<QString> saveAnswer;
    w.fileDialogs.saveFile = [&](QWidget *, const QString &, const QString &filter,
                                 const QString &suffix) -> std::optional<QString> {
        asked << "save " + filter + " | " + suffix;
        return saveAnswer;
    };
    w.fileDialogs.warning = [&](QWidget *, const QString &title, const QString &) { asked << "warning " + title; };
    std::optional<QuantityList> answer;
    QuantityList offered;
    w.chooseCsvQuantities = [&](const QuantityList &current) {
        offered = current;
        return answer;
    };
    auto *files = qobject_cast<FilesWindow *>(w.windows.value(QStringLiteral("file")));
    ASSERT_NE(files, nullptr);
    ASSERT_NE(files->btnExportCsv, nullptr);
    EXPECT_EQ(files->btnExportCsv->text(), QStringLiteral("Save CSV ..."));

    files->btnExportCsv->click();
    EXPECT_EQ(asked, QStringList{"warning No data to save"});

    const DataList s11{{1000000, 0.5, 0.0}, {2000000, 0.0, 0.5}};
    w.saveData(s11, {}, QStringLiteral("two points"));
    QTemporaryDir dir;
    saveAnswer = dir.filePath("out.csv");
    answer = std::nullopt;  // cancelled
    asked.clear();
    files->btnExportCsv->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(offered, defaultQuantities(true));

    answer = QuantityList{Quantity::Frequency, Quantity::S11Vswr, Quantity::ZReactance};
    files->btnExportCsv->click();
    EXPECT_EQ(asked, QStringList{"save CSV Files (*.csv);;All files (*.*) | csv"});
    EXPECT_EQ(readWholeFile(dir.filePath("out.csv")), QByteArray("freq_Hz,s11_vswr,z_X_ohm\n"
                                                                 "1000000,3.0,0.0\n"
                                                                 "2000000,3.0,40.0\n"));
    files->btnExportCsv->click();
    EXPECT_EQ(offered, *answer);  // remembered
    EXPECT_EQ(readChosenQuantities(w.settings), *answer);
}

TEST(FilesCsv, TheDialogTicksTheChosenAndNeedsOneColumn)
{
    QuantityChoiceDialog dialog({Quantity::Frequency, Quantity::S21Gain});
    EXPECT_EQ(dialog.chosen(), (QuantityList{Quantity::Frequency, Quantity::S21Gain}));
    EXPECT_EQ(dialog.boxes.size(), quantities::table().size());
    EXPECT_EQ(dialog.boxes[static_cast<std::size_t>(Quantity::ZResistance)]->text(),
              QString::fromUtf8("Resistance R (\u2126)"));
    dialog.setChosen({});
    EXPECT_FALSE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    dialog.boxes[static_cast<std::size_t>(Quantity::S11Vswr)]->setChecked(true);
    EXPECT_TRUE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(dialog.chosen(), QuantityList{Quantity::S11Vswr});
}
