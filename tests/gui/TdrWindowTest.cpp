// The TDR window (velocity list, custom velocity factor, its refresh loop and stops) and
// the TDR chart (menu and dialogs, box and wheel zoom, its own marker, copies, painting).
#include "gui/Windows/TDRWindow.h"
#include "core/NumberText.h"
#include "core/Tdr.h"
#include "gui/Charts/TDR.h"
#include "support/TestEnvironment.h"
#include "sweep/SweepSession.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace wavelore;

namespace {

// A reflection 20 m down a 0.66 line (200 ns there and back at 0.66 c is 19.79 m).
DataList cableSweep(std::int64_t start = 1000000, std::int64_t step = 1000000, int points = 101)
{
    DataList list;
    for (int k = 0; k < points; ++k) {
        const std::int64_t f = start + k * step;
        const Complex s = 0.7 * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(f) * 200e-9);
        list.push_back({f, s.real(), s.imag()});
    }
    return list;
}

// The window on a list of its own; refreshes counts the recomputations a changed velocity
// factor starts.
struct WindowRig {
    TdrSource results;
    SharedData s11 = emptyData();
    int refreshes = 0;
    std::unique_ptr<TDRChart> chart = std::make_unique<TDRChart>(QStringLiteral("TDR"));
    std::unique_ptr<TDRWindow> window;

    WindowRig()
    {
        window = std::make_unique<TDRWindow>(results, [this] { return s11; }, chart.release(), QIcon());
        QObject::connect(window.get(), &TDRWindow::velocityChanged, [this] { ++refreshes; });
    }
    int indexOf(const QString &text) const { return window->tdr_velocity_dropdown->findText(text); }
    void select(const QString &text) { window->tdr_velocity_dropdown->setCurrentIndex(indexOf(text)); }
    double roundTrip() const { return window->distance_axis().back(); }
};

double span(double vf)
{
    return 1e-6 * vf * SPEED_OF_LIGHT;
}

}  // namespace

TEST(TdrWindow, VelocityList)
{
    WindowRig rig;
    QComboBox *list = rig.window->tdr_velocity_dropdown;
    ASSERT_EQ(list->count(), 31);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->currentText(), "Polyethylene (0.66)");
    EXPECT_EQ(list->itemText(0), "Jelly filled (0.64)");
    EXPECT_EQ(list->itemText(8), QString::fromUtf8("RG-6/U PE 75Ω (Belden 8215) (0.66)"));
    EXPECT_EQ(list->itemData(20).toDouble(), 0.735);
    EXPECT_EQ(list->itemText(28), "Davis Bury-FLEX (0.82)");
    EXPECT_EQ(list->itemText(30), "Custom");
    EXPECT_EQ(list->itemData(30).toDouble(), TDRWindow::CUSTOM);
    // The two separators are real, unselectable positions.
    const auto *model = qobject_cast<QStandardItemModel *>(list->model());
    ASSERT_NE(model, nullptr);
    for (int separator : {7, 29}) {
        EXPECT_EQ(list->itemData(separator, Qt::AccessibleDescriptionRole).toString(), "separator");
        EXPECT_FALSE(model->item(separator)->isSelectable()) << separator;
    }
    EXPECT_EQ(rig.window->windowTitle(), "TDR");
    EXPECT_FALSE(rig.window->tdr_velocity_input->isEnabled());
    EXPECT_EQ(rig.window->tdr_velocity_input->text(), "0.66");
    EXPECT_TRUE(rig.window->tdr_result_label->text().isEmpty());
    EXPECT_TRUE(rig.window->td().empty());
    EXPECT_EQ(rig.window->tdr_chart->tdrWindow(), &rig.window->results());
    EXPECT_EQ(rig.refreshes, 0);  // building computes nothing
}

TEST(TdrWindow, ComputesAndFollowsTheVelocityFactor)
{
    WindowRig rig;
    QSignalSpy updated(rig.window.get(), &TDRWindow::updated);
    rig.s11 = shareData(cableSweep());
    rig.window->updateTDR();
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(rig.refreshes, 0);  // "0.66" was there already
    EXPECT_EQ(rig.window->td().size(), tdr::FFT_POINTS);
    EXPECT_EQ(rig.window->step_response().size(), tdr::STEP_POINTS);
    EXPECT_EQ(rig.window->step_response_Z().size(), tdr::STEP_POINTS);
    EXPECT_NEAR(rig.roundTrip(), span(0.66), 1e-9);
    const double length = rig.window->results().result().length;
    EXPECT_NEAR(length, 0.66 * SPEED_OF_LIGHT * 100e-9, 0.01);
    EXPECT_EQ(rig.window->tdr_result_label->text().toStdString(), cableLengthText(length));

    // Another cable type writes its factor, which asks for the refresh that computes.
    rig.select(QStringLiteral("PTFE (Teflon) (0.70)"));
    EXPECT_EQ(rig.window->tdr_velocity_input->text(), "0.7");
    EXPECT_FALSE(rig.window->tdr_velocity_input->isEnabled());
    EXPECT_EQ(rig.refreshes, 1);
    EXPECT_NEAR(rig.roundTrip(), span(0.70), 1e-9);

    // Custom: typing recomputes at once; text that is no number changes nothing.
    rig.select(QStringLiteral("Custom"));
    EXPECT_TRUE(rig.window->tdr_velocity_input->isEnabled());
    const QString before = rig.window->tdr_result_label->text();
    const int updates = updated.count();
    const int refreshes = rig.refreshes;
    rig.window->tdr_velocity_input->setText(QStringLiteral("0.7x"));
    EXPECT_EQ(rig.refreshes, refreshes + 1);
    EXPECT_NEAR(rig.roundTrip(), span(0.70), 1e-9);
    EXPECT_EQ(rig.window->tdr_result_label->text(), before);
    EXPECT_EQ(updated.count(), updates);
    rig.window->tdr_velocity_input->setText(QStringLiteral("0.5"));
    EXPECT_NEAR(rig.roundTrip(), span(0.5), 1e-9);
    EXPECT_GT(updated.count(), updates);

    // Back to a listed type: the input is disabled and shows that type's factor.
    rig.select(QStringLiteral("RG-174 Foam (Belden 7805R) (0.735)"));
    EXPECT_FALSE(rig.window->tdr_velocity_input->isEnabled());
    EXPECT_EQ(rig.window->tdr_velocity_input->text(), "0.735");
    EXPECT_NEAR(rig.roundTrip(), span(0.735), 1e-9);
}

// During a run the transform follows new lists only while a TDR is seen (the window or a
// view it is told of); unseen, it is made once, when the run ends, or when a view appears.
// Outside a run every new list is transformed.
TEST(TdrWindow, DuringARunComputesOnlyWhileSeenElseAtTheEnd)
{
    SweepSession session;
    WindowRig rig;
    rig.window->follow(session);
    QWidget gridChart;
    rig.window->alsoShownBy(&gridChart);
    QSignalSpy computed(rig.window.get(), &TDRWindow::updated);

    emit session.runStarted();
    session.saveData(cableSweep(), {});  // announced at once on this thread
    session.saveData(cableSweep(2000000), {});
    EXPECT_EQ(computed.count(), 0);
    EXPECT_TRUE(rig.window->tdr_result_label->text().isEmpty());

    gridChart.show();  // the stale estimate is made for the view
    EXPECT_EQ(computed.count(), 1);
    EXPECT_EQ(rig.window->step_response().size(), tdr::STEP_POINTS);
    session.saveData(cableSweep(), {});
    EXPECT_EQ(computed.count(), 2);
    gridChart.hide();
    session.saveData(cableSweep(3000000), {});
    EXPECT_EQ(computed.count(), 2);
    rig.window->show();
    EXPECT_EQ(computed.count(), 3);
    rig.window->hide();
    session.saveData(cableSweep(), {});

    emit session.runEnded(QString());
    EXPECT_EQ(computed.count(), 4);
    EXPECT_FALSE(rig.window->tdr_result_label->text().isEmpty());
    emit session.runEnded(QString());  // nothing new: nothing made again
    EXPECT_EQ(computed.count(), 4);

    session.saveData(cableSweep(2000000), {});  // a loaded file
    EXPECT_EQ(computed.count(), 5);
}

// The number reader accepts these, but none is a velocity factor: like "0.7x" they leave
// the last result alone and compute nothing.
TEST(TdrWindow, RefusesVelocityFactorsNoCableHas)
{
    WindowRig rig;
    QSignalSpy updated(rig.window.get(), &TDRWindow::updated);
    rig.s11 = shareData(cableSweep());
    rig.window->updateTDR();
    rig.select(QStringLiteral("Custom"));
    rig.window->tdr_velocity_input->setText(QStringLiteral("0.5"));
    ASSERT_NEAR(rig.roundTrip(), span(0.5), 1e-9);
    const QString before = rig.window->tdr_result_label->text();
    ASSERT_FALSE(before.isEmpty());
    const double length = rig.window->results().result().length;

    for (const char *text : {"nan", "inf", "-inf", "0", "-0.5", " inf "}) {
        const int updates = updated.count();
        const int refreshes = rig.refreshes;
        rig.window->tdr_velocity_input->setText(QString::fromLatin1(text));
        EXPECT_EQ(rig.refreshes, refreshes + 1) << text;  // it was looked at
        EXPECT_EQ(updated.count(), updates) << text;
        EXPECT_NEAR(rig.roundTrip(), span(0.5), 1e-9) << text;
        EXPECT_EQ(rig.window->results().result().length, length) << text;
        EXPECT_EQ(rig.window->tdr_result_label->text(), before) << text;
        rig.window->tdr_velocity_input->setText(QStringLiteral("0.5"));
    }
}

TEST(TdrWindow, StopsWithoutDataOrSpan)
{
    WindowRig rig;
    QSignalSpy updated(rig.window.get(), &TDRWindow::updated);
    // Custom without data: the input stays disabled until the first computation.
    rig.select(QStringLiteral("Custom"));
    EXPECT_FALSE(rig.window->tdr_velocity_input->isEnabled());
    EXPECT_EQ(updated.count(), 0);
    rig.s11 = shareData(DataList{{1000000, 0.5, 0.0}});
    rig.window->updateTDR();
    EXPECT_FALSE(rig.window->tdr_velocity_input->isEnabled());
    rig.s11 = shareData(cableSweep());
    rig.window->updateTDR();
    EXPECT_TRUE(rig.window->tdr_velocity_input->isEnabled());
    ASSERT_EQ(updated.count(), 1);

    // One frequency repeated: the label is emptied and logged, the results stay.
    const std::vector<double> td = rig.window->td();
    test::LogCapture log(log::Level::Info);
    rig.s11 = shareData(cableSweep(5000000, 0, 11));
    rig.window->updateTDR();
    EXPECT_TRUE(rig.window->tdr_result_label->text().isEmpty());
    EXPECT_TRUE(log.contains(log::Level::Info, "Cannot compute cable length at 0 span"));
    EXPECT_EQ(rig.window->td(), td);
    EXPECT_EQ(updated.count(), 1);
}

TEST(TdrWindow, EscapeHides)
{
    WindowRig rig;
    rig.window->show();
    QTest::keyClick(rig.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(rig.window->isVisible());
}

namespace {

// A chart of 600 x 445 (a 550 x 400 plot) drawing a computed result.
struct ChartRig {
    TdrSource source;
    TDRChart chart{QStringLiteral("TDR")};
    struct Asked {
        QString title;
        QString label;
        double value;
        double minimum;
    };
    std::vector<Asked> asked;
    std::optional<double> answer;

    ChartRig()
    {
        chart.resize(600, 445);
        chart.setTdrWindow(&source);
        chart.dialogs.getDoubleAtLeast = [this](QWidget *, const QString &title, const QString &label,
                                                double value, double minimum, int decimals) {
            EXPECT_EQ(decimals, 1);
            asked.push_back({title, label, value, minimum});
            return answer;
        };
    }
    void compute()
    {
        source.compute(cableSweep(), 0.66);
        source.announce();
    }
    void ctrlDrag(QPoint from, QPoint to)
    {
        QTest::mousePress(&chart, Qt::LeftButton, Qt::ControlModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, chart.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
        QCoreApplication::sendEvent(&chart, &move);
        QTest::mouseRelease(&chart, Qt::LeftButton, Qt::ControlModifier, to);
    }
};

}  // namespace

TEST(TdrChart, MenuAndLimitDialogs)
{
    ChartRig rig;
    TDRChart &chart = rig.chart;
    QStringList entries;
    for (QAction *action : chart.menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries.join('|'), "Reset|Length axis|Impedance axis|-|Save image|Copy image|Popout chart");
    EXPECT_EQ(chart.action_set_start->text(), "Start (0)");
    EXPECT_EQ(chart.action_set_stop->text(), "Stop (50)");
    EXPECT_EQ(chart.action_set_minimum->text(), "Minimum (0)");
    EXPECT_EQ(chart.action_set_maximum->text(), "Maximum (1000)");
    const QList<QAction *> impedanceEntries = chart.menu->actions()[2]->menu()->actions();
    EXPECT_EQ(impedanceEntries.indexOf(chart.action_set_maximum) + 1,
              impedanceEntries.indexOf(chart.action_set_minimum));

    // Each dialog opens at the current value of its limit, with its lowest value.
    rig.answer = std::nullopt;
    chart.action_set_start->trigger();
    chart.action_set_stop->trigger();
    chart.action_set_minimum->trigger();
    chart.action_set_maximum->trigger();
    ASSERT_EQ(rig.asked.size(), 4u);
    EXPECT_EQ(rig.asked[0].title, "Start length (m)");
    EXPECT_EQ(rig.asked[0].label, "Set start length (m)");
    EXPECT_EQ(rig.asked[0].value, 0.0);
    EXPECT_EQ(rig.asked[0].minimum, 0.0);
    EXPECT_EQ(rig.asked[1].title, "Stop length (m)");
    EXPECT_EQ(rig.asked[1].value, 50.0);
    EXPECT_EQ(rig.asked[1].minimum, 0.1);
    EXPECT_EQ(rig.asked[2].title, QString::fromUtf8("Minimum impedance (Ω)"));
    EXPECT_EQ(rig.asked[2].label, QString::fromUtf8("Set minimum impedance (Ω)"));
    EXPECT_EQ(rig.asked[3].value, 1000.0);
    EXPECT_EQ(rig.asked[3].minimum, 0.1);

    // Fixed span: a start above the stop is silently refused; automatic, it is stored.
    chart.action_length_fixed->trigger();
    EXPECT_TRUE(chart.limits.fixedSpan);
    rig.answer = 60.0;
    chart.action_set_start->trigger();
    EXPECT_EQ(chart.limits.minDisplayLength.value, 0.0);
    chart.action_length_automatic->trigger();
    EXPECT_FALSE(chart.limits.fixedSpan);
    chart.action_set_start->trigger();
    EXPECT_EQ(chart.limits.minDisplayLength.value, 60.0);
    rig.answer = 5.0;
    chart.action_set_maximum->trigger();
    chart.syncMenu();
    EXPECT_EQ(chart.action_set_start->text(), "Start (60.0)");
    EXPECT_EQ(chart.action_set_maximum->text(), "Maximum (5.0)");
    EXPECT_EQ(rig.asked.back().value, 1000.0);

    // Reset: automatic axes, lengths 0 to 100 (not the first 50).
    chart.action_reset->trigger();
    EXPECT_FALSE(chart.limits.fixedSpan);
    EXPECT_FALSE(chart.limits.fixedValues);
    chart.action_length_fixed->trigger();
    chart.syncMenu();
    EXPECT_EQ(chart.action_set_start->text(), "Start (0)");
    EXPECT_EQ(chart.action_set_stop->text(), "Stop (100)");
    EXPECT_EQ(chart.action_set_maximum->text(), "Maximum (1000)");
    EXPECT_TRUE(chart.action_length_fixed->isChecked());
}

TEST(TdrChart, BoxZoomMarkerAndWheel)
{
    ChartRig rig;
    TDRChart &chart = rig.chart;
    // Without a result a box changes nothing.
    rig.ctrlDrag({100, 100}, {300, 300});
    EXPECT_FALSE(chart.limits.fixedSpan);
    EXPECT_FALSE(chart.limits.fixedValues);

    rig.compute();
    // The right edge reads the last sample drawn: the automatic span ends where the
    // response has died away, well before the middle of the axis.
    const double right = chart.lengthAtPosition(30 + 550);
    const std::size_t edge = charts::tdrIndexRange(rig.source.result(), chart.limits, 550).end;
    EXPECT_LT(edge, 8192u);
    EXPECT_DOUBLE_EQ(right, rig.source.distance_axis()[edge] / 2);
    rig.ctrlDrag({30 + 110, 20 + 100}, {30 + 440, 20 + 300});
    EXPECT_TRUE(chart.limits.fixedSpan);
    EXPECT_TRUE(chart.limits.fixedValues);
    EXPECT_DOUBLE_EQ(chart.limits.minDisplayLength.value, right * 110 / 550);
    EXPECT_DOUBLE_EQ(chart.limits.maxDisplayLength.value, right * 440 / 550);
    chart.syncMenu();
    EXPECT_TRUE(chart.action_length_fixed->isChecked());
    EXPECT_TRUE(chart.action_impedance_fixed->isChecked());
    EXPECT_EQ(chart.action_set_start->text().toStdString(),
              "Start (" + decimalText(chart.limits.minDisplayLength.value) + ")");
    EXPECT_EQ(chart.action_set_minimum->text().toStdString(),
              "Minimum (" + decimalText(chart.limits.minImpedance.value) + ")");

    // A fixed span of 10 to 20 m: a click in the middle of the plot is about 15 m.
    chart.limits.minDisplayLength = {10.0, true};
    chart.limits.maxDisplayLength = {20.0, true};
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, {30 + 275, 200});
    ASSERT_NE(chart.markerLocation, -1);
    EXPECT_NEAR(rig.source.distance_axis()[static_cast<std::size_t>(chart.markerLocation)] / 2, 15.0, 0.01);
    // Left of the plot the click is not taken.
    const int marker = chart.markerLocation;
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, {10, 200});
    EXPECT_EQ(chart.markerLocation, marker);

    // Wheel forward with Shift: only the impedance range narrows, around the pointer; the
    // length range stays as it was, from then on fixed.
    chart.action_reset->trigger();
    const double automaticStop = chart.lengthAtPosition(30 + 550);
    const double lowBefore = chart.valueAtPosition(20 + 400);
    const double highBefore = chart.valueAtPosition(20);
    QWheelEvent wheel(QPointF(200, 220), chart.mapToGlobal(QPointF(200, 220)), {}, {0, 120}, Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&chart, &wheel);
    EXPECT_TRUE(chart.limits.fixedValues);
    EXPECT_TRUE(chart.limits.fixedSpan);
    EXPECT_DOUBLE_EQ(chart.limits.minDisplayLength.value, 0.0);
    EXPECT_DOUBLE_EQ(chart.limits.maxDisplayLength.value, automaticStop);
    const double perPixel = (highBefore - lowBefore) / 400;
    // 40 rows less: 20 above and 20 below the pointer, which sits halfway.
    EXPECT_NEAR(chart.limits.minImpedance.value, lowBefore + 20 * perPixel, 0.002);
    EXPECT_NEAR(chart.limits.maxImpedance.value, highBefore - 20 * perPixel, 0.002);
}

TEST(TdrChart, CopyTakesLimitsAndSourceButNoMarker)
{
    ChartRig rig;
    rig.compute();
    rig.chart.limits.fixedSpan = true;
    rig.chart.limits.maxDisplayLength = {12.5, true};
    rig.chart.markerLocation = 300;
    rig.chart.setSweepColor(Qt::green);
    std::unique_ptr<TDRChart> copy(static_cast<TDRChart *>(rig.chart.copy()));
    EXPECT_EQ(copy->name, "TDR");
    EXPECT_EQ(copy->tdrWindow(), &rig.source);
    EXPECT_TRUE(copy->limits.fixedSpan);
    EXPECT_EQ(copy->limits.maxDisplayLength.value, 12.5);
    EXPECT_EQ(copy->markerLocation, -1);
    EXPECT_EQ(copy->chartStyle().sweepColor, QColor(Qt::green));
    copy->syncMenu();
    EXPECT_TRUE(copy->action_length_fixed->isChecked());
}

TEST(TdrChart, PaintsBothTracesInsideThePlot)
{
    ChartRig rig;
    rig.chart.setSweepColor(QColor(255, 0, 0));
    rig.chart.setSecondarySweepColor(QColor(0, 0, 255));
    const auto countColour = [](const QImage &image, QRgb colour, QRect within) {
        int n = 0;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    const QRect plot(30, 20, 551, 401);
    QImage before(600, 445, QImage::Format_RGB32);
    rig.chart.render(&before);  // name and axes only
    EXPECT_EQ(countColour(before, qRgb(255, 0, 0), plot), 0);

    rig.compute();
    QImage image(600, 445, QImage::Format_RGB32);
    rig.chart.render(&image);
    EXPECT_GT(countColour(image, qRgb(255, 0, 0), plot), 400);
    EXPECT_GT(countColour(image, qRgb(0, 0, 255), plot), 400);
    // Nothing of the traces outside the plot's rows.
    EXPECT_EQ(countColour(image, qRgb(255, 0, 0), QRect(31, 0, 569, 17)), 0);
    EXPECT_EQ(countColour(image, qRgb(0, 0, 255), QRect(31, 423, 569, 22)), 0);
}
