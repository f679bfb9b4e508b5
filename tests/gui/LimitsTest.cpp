// Limit lines in the window: the store kept in the settings, the chart set handing the
// limits to every frequency chart (copies too), the drawing of lines and failing samples,
// the marker sent to the worst violation, the "Limits ..." dialog with its files, and the
// verdict line following the session's lists.
#include "core/Formatting.h"
#include "core/Limits/LimitFile.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/RealImaginary.h"
#include "gui/Limits/LimitStore.h"
#include "gui/Limits/LimitVerdictLine.h"
#include "gui/Limits/LimitsDialog.h"
#include "gui/Marker/Marker.h"
#include "support/TestEnvironment.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;
using limits::Side;

namespace {
constexpr std::int64_t MHZ = 1000000;

// S11 from 27 to 30 MHz in 0.1 MHz steps: -20 dB, but -12 dB from 28.1 to 28.3 MHz.
DataList s11Sweep()
{
    DataList list;
    for (int i = 0; i <= 30; ++i) {
        const std::int64_t f = 27 * MHZ + i * 100000;
        const double db = (f >= 28100000 && f <= 28300000) ? -12.0 : -20.0;
        list.push_back({f, std::pow(10.0, db / 20.0), 0.0});
    }
    return list;
}

limits::LimitSet returnLossMask(double level)
{
    limits::LimitSet set;
    set.setSegments(QStringLiteral("s11_return_loss"), {{Side::Upper, 27 * MHZ, 30 * MHZ, level, level}});
    return set;
}

// How many pixels of the picture have exactly this colour.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

QImage render(QWidget &chart)
{
    return chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }
    QSettings settings{test::mainSettings().fileName(), QSettings::IniFormat};
};
}  // namespace

TEST_F(LimitsTest, TheStoreKeepsTheLimitsInTheSettings)
{
    {
        LimitStore store(settings);
        EXPECT_TRUE(store.limits().empty());
        store.setLimits(returnLossMask(-15));
    }
    LimitStore again(settings);
    EXPECT_EQ(again.limits(), returnLossMask(-15));

    // Merging replaces the kinds it names and keeps the others.
    limits::LimitSet gain;
    gain.setSegments(QStringLiteral("s21_gain"), {{Side::Lower, MHZ, 2 * MHZ, -3, -3}});
    again.merge(gain);
    EXPECT_EQ(again.limits().byKind().size(), 2u);
    again.merge(returnLossMask(-12));
    EXPECT_EQ(again.limits().segmentsOf(QStringLiteral("s11_return_loss")).front().startValue, -12);

    settings.setValue(LimitStore::KEY_LIMITS, QStringLiteral("{broken"));
    test::LogCapture log(log::Level::Warning);
    LimitStore damaged(settings);
    EXPECT_TRUE(damaged.limits().empty());
    EXPECT_TRUE(log.contains(log::Level::Warning, "Limits")) << log.text();
}

TEST_F(LimitsTest, ChartsDrawTheLinesAndTheFailingSamplesInTheirColours)
{
    QWidget window;
    ChartSet charts(&window, &window);
    ChartStyle style = charts.style();
    style.limitColor = QColor(0, 200, 0);
    style.failingColor = QColor(0, 0, 250);
    style.pointSize = 2;
    charts.setStyle(style);
    charts.setSweep({shareData(s11Sweep()), emptyData()});
    auto *chart = static_cast<FrequencyChart *>(charts.chart("s11", "log_mag"));
    Chart *copy = charts.copyChart(chart);
    for (QWidget *each : {static_cast<QWidget *>(chart), static_cast<QWidget *>(copy)})
        each->resize(400, 300);

    EXPECT_EQ(pixelsOf(render(*chart), style.limitColor), 0);
    charts.setLimits(returnLossMask(-15));
    for (QWidget *each : {static_cast<QWidget *>(chart), static_cast<QWidget *>(copy)}) {
        const QImage image = render(*each);
        EXPECT_GT(pixelsOf(image, style.limitColor), 300);  // a line across the plot, 2 pixels wide
        // Three samples fail; each is a square of pointSize + 2.
        EXPECT_EQ(pixelsOf(image, style.failingColor), 3 * 16);
    }

    // A looser mask: the line stays, nothing fails.
    charts.setLimits(returnLossMask(-11));
    EXPECT_GT(pixelsOf(render(*chart), style.limitColor), 300);
    EXPECT_EQ(pixelsOf(render(*chart), style.failingColor), 0);

    // Charts without a kind of their own draw nothing of the limits and offer no entry.
    auto *smithless = static_cast<FrequencyChart *>(charts.chart("s11", "s_parameter"));
    EXPECT_TRUE(smithless->limitKinds().empty());
    EXPECT_FALSE(smithless->action_limits->isVisible());
    EXPECT_EQ(chart->limitKinds().size(), 1u);
}

TEST_F(LimitsTest, TheMarkerGoesToTheWorstViolation)
{
    LogMagChart chart(QStringLiteral("S11 Return Loss"));
    chart.setLimitKinds(limits::kindsOfChart(u"s11", u"log_mag"));
    DataList sweep = s11Sweep();
    sweep[13] = {sweep[13].freq, std::pow(10.0, -8.0 / 20.0), 0.0};  // 28.3 MHz, the worst
    chart.setData(shareData(sweep));
    QList<Marker *> markers;
    Marker first(QStringLiteral("Marker 1"));
    Marker second(QStringLiteral("Marker 2"));
    markers << &first << &second;
    chart.setMarkers(&markers);

    EXPECT_FALSE(chart.markerToWorstViolation());  // no limits yet
    chart.setLimits(std::make_shared<const limits::LimitSet>(returnLossMask(-15)));
    // Without an active marker the first one goes.
    ASSERT_TRUE(chart.markerToWorstViolation());
    EXPECT_EQ(parse_frequency(first.frequencyText()), 28300000);
    second.setActive(true);
    sweep[11] = {sweep[11].freq, std::pow(10.0, -5.0 / 20.0), 0.0};  // 28.1 MHz, worse still
    chart.setData(shareData(sweep));
    ASSERT_TRUE(chart.markerToWorstViolation());
    EXPECT_EQ(parse_frequency(second.frequencyText()), 28100000);
}

TEST_F(LimitsTest, TheDialogEditsTheChartsSegments)
{
    LimitStore store(settings);
    limits::LimitSet other;
    other.setSegments(QStringLiteral("s21_gain"), {{Side::Lower, MHZ, 2 * MHZ, -3, -3}});
    store.setLimits(other);
    QStringList warnings;
    Dialogs dialogs = Dialogs::standard();
    dialogs.warning = [&](QWidget *, const QString &, const QString &text) { warnings << text; };
    LimitsDialog dialog(store, limits::kindsOfChart(u"s11", u"real_imag"), QStringLiteral("S11 R+jX"), dialogs);
    EXPECT_EQ(dialog.table->columnCount(), 6);  // with a trace column: R or X
    EXPECT_EQ(dialog.table->rowCount(), 0);

    const auto set = [&](int row, int field, const QString &text) {
        dialog.table->item(row, dialog.column(field))->setText(text);
    };
    dialog.addSegment();
    set(0, LimitsDialog::Start, QStringLiteral("1M"));
    set(0, LimitsDialog::Stop, QStringLiteral("2M"));
    set(0, LimitsDialog::StartValue, QStringLiteral("75"));
    set(0, LimitsDialog::StopValue, QStringLiteral(""));
    dialog.addSegment();
    ASSERT_EQ(dialog.table->rowCount(), 2);
    static_cast<QComboBox *>(dialog.table->cellWidget(1, dialog.column(LimitsDialog::Trace)))->setCurrentIndex(1);
    static_cast<QComboBox *>(dialog.table->cellWidget(1, dialog.column(LimitsDialog::Side)))->setCurrentIndex(1);
    set(1, LimitsDialog::StartValue, QStringLiteral("-1k"));
    ASSERT_TRUE(dialog.apply());
    EXPECT_TRUE(warnings.isEmpty());
    const auto &r = store.limits().segmentsOf(QStringLiteral("s11_resistance"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], (limits::Segment{Side::Upper, MHZ, 2 * MHZ, 75, 75}));
    const auto &x = store.limits().segmentsOf(QStringLiteral("s11_reactance"));
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0].side, Side::Lower);
    EXPECT_EQ(x[0].startFrequency, 2 * MHZ);  // the second row continued after the first
    EXPECT_EQ(x[0].stopFrequency, 3 * MHZ);
    EXPECT_EQ(x[0].startValue, -1000);
    EXPECT_EQ(store.limits().segmentsOf(QStringLiteral("s21_gain")).size(), 1u);  // another chart's

    // A row that is no segment stops the dialog and changes nothing.
    const limits::LimitSet before = store.limits();
    set(0, LimitsDialog::Stop, QStringLiteral("half a meg"));
    EXPECT_FALSE(dialog.apply());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].toStdString(), "Row 1: \"half a meg\" is not a frequency");
    EXPECT_EQ(store.limits(), before);

    // Removing every row removes the chart's kinds from the store.
    dialog.removeSegment();
    dialog.removeSegment();
    ASSERT_TRUE(dialog.apply());
    EXPECT_TRUE(store.limits().segmentsOf(QStringLiteral("s11_resistance")).empty());
    EXPECT_EQ(store.limits().byKind().size(), 1u);
}

TEST_F(LimitsTest, ImportAndExportGoThroughLimitsFiles)
{
    QTemporaryDir dir;
    LimitStore store(settings);
    store.setLimits(returnLossMask(-15));
    QStringList warnings;
    QString chosen;
    Dialogs dialogs = Dialogs::standard();
    dialogs.warning = [&](QWidget *, const QString &, const QString &text) { warnings << text; };
    dialogs.openFile = [&](QWidget *, const QString &) { return chosen; };
    dialogs.saveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return std::optional<QString>(chosen);
    };
    LimitsDialog dialog(store, limits::kindsOfChart(u"s11", u"log_mag"), QStringLiteral("S11 Return Loss"), dialogs);
    ASSERT_EQ(dialog.table->rowCount(), 1);

    // Export writes the table's rows, not yet applied, with the other charts' limits.
    dialog.table->item(0, dialog.column(LimitsDialog::StartValue))->setText(QStringLiteral("-12"));
    chosen = dir.filePath(QStringLiteral("mask.json"));
    dialog.exportLimits();
    ASSERT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    const limits::ReadResult written = limits::readLimitsFile(chosen);
    ASSERT_TRUE(written.limits) << written.error.toStdString();
    EXPECT_EQ(written.limits->segmentsOf(QStringLiteral("s11_return_loss"))[0].startValue, -12);
    EXPECT_EQ(store.limits(), returnLossMask(-15));

    // A file that is not a limits file: a box, and nothing changes.
    chosen = dir.filePath(QStringLiteral("sweep.s1p"));
    QFile notLimits(chosen);
    ASSERT_TRUE(notLimits.open(QIODevice::WriteOnly));
    notLimits.write("# Hz S RI R 50\n1000000 0.5 0\n");
    notLimits.close();
    dialog.importLimits();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("sweep.s1p is not a limits file: not JSON")))
        << warnings[0].toStdString();
    EXPECT_EQ(store.limits(), returnLossMask(-15));
    EXPECT_EQ(dialog.table->item(0, dialog.column(LimitsDialog::StartValue))->text(), QStringLiteral("-12"));

    // A limits file is taken into the store and the table.
    chosen = dir.filePath(QStringLiteral("mask.json"));
    dialog.importLimits();
    EXPECT_EQ(store.limits(), *written.limits);
    EXPECT_EQ(dialog.table->item(0, dialog.column(LimitsDialog::StartValue))->text(), QStringLiteral("-12"));
}

TEST_F(LimitsTest, TheVerdictLineFollowsTheListsAndTheLimits)
{
    SweepSession session;
    LimitStore store(settings);
    LimitVerdictLine line(session, store);
    session.saveData(s11Sweep(), {});
    EXPECT_TRUE(line.text().isEmpty());  // no limits
    EXPECT_TRUE(line.isHidden());

    store.setLimits(returnLossMask(-15));
    EXPECT_EQ(line.text().toStdString(),
              "FAIL: S11 Return Loss above -15 dB at 28.10\u201328.30 MHz (worst -12 dB at 28.10 MHz)");
    store.setLimits(returnLossMask(-5));
    EXPECT_EQ(line.text(), QStringLiteral("PASS"));
    DataList shorter = s11Sweep();
    shorter.resize(5);  // 27.0 to 27.4 MHz
    limits::LimitSet beyond = returnLossMask(-5);
    beyond.setSegments(QStringLiteral("s11_return_loss"), {{Side::Upper, 30 * MHZ, 40 * MHZ, -5, -5}});
    store.setLimits(beyond);
    session.saveData(shorter, {});
    EXPECT_EQ(line.text().toStdString(), "FAIL: S11 Return Loss: no data in 30\u201340 MHz");
}
