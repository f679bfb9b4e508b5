// Sweeps the built-in simulator in the main window at a given size with three markers and,
// optionally, the delta marker, and saves the window as a PNG file for looking at it:
// main_window_screenshot <file.png> <width> <height>
//     [delta | memory | memory_charts | session_note | window key | csv_columns | report]
// (csv_columns: the "Save CSV ..." dialog, at its own size for a width of 0; report: the PDF
// report written to the file instead). "memory" sweeps three tunings of the filter into memory
// traces, then a fourth, shown against the second as data − memory; "memory_charts" does the
// same with a grid of the real/imaginary, R+jX, R/ω & X/ω and group delay charts and the sweep
// itself shown; "session_note" is the dialog of "Session note ...". The settings store is a
// temporary one, so the user's own is never touched. WAVELORE_SCREENSHOT_DARK=1 shows the dark
// scheme, WAVELORE_SCREENSHOT_COLUMNS=3 a grid of three chart columns.
#include "app/DemoBench.h"
#include "app/SimulatorChoice.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Dialogs.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AboutWindow.h"
#include "gui/Windows/QuantityChoiceDialog.h"
#include "gui/Windows/MemoryTraceWindow.h"
#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/Device.h"
#include "sim/PtyServer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QPixmap>
#include <QSettings>

#include <iostream>
#include <memory>
#include <optional>

using namespace wavelore;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::cerr << "usage: main_window_screenshot <file.png> <width> <height> [delta]\n";
        return 2;
    }
    test::isolateSettings();
    {
        QSettings settings = test::mainSettings();
        settings.setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
        settings.setValue(QStringLiteral("MarkerCount"), 3);
        // The dark scheme, for pictures of it.
        if (qEnvironmentVariableIsSet("WAVELORE_SCREENSHOT_DARK"))
            settings.setValue(QStringLiteral("DarkMode"), true);
        // The charts of two values a sample and of group delay, with memory traces.
        if (argc > 4 && QByteArray(argv[4]) == "memory_charts") {
            const char *grid[][2] = {{"Chart00", "S11 R+jX"},         {"Chart01", "S11 Real/Imaginary"},
                                     {"Chart02", "S11 Group Delay"},  {"Chart10", "S11 R/\u03c9 & X/\u03c9"},
                                     {"Chart11", "S21 Real/Imaginary"}, {"Chart12", "S21 Group Delay"}};
            for (const auto &[key, chart] : grid)
                settings.setValue(QLatin1String(key), QString::fromUtf8(chart));
        }
        // A third column of charts, for pictures of the fullest grid.
        if (qEnvironmentVariableIntValue("WAVELORE_SCREENSHOT_COLUMNS") == 3) {
            settings.setValue(QStringLiteral("Chart02"), QStringLiteral("S11 & S21 LogMag"));
            settings.setValue(QStringLiteral("Chart12"), QStringLiteral("S11 VSWR"));
        }
    }
    // What `--simulate` serves: the demo filter behind the default model's error box.
    const SimulatorChoice choice;
    auto bench = std::make_shared<sim::DeviceSwitch>(sim::parseDevice(QLatin1String(SimulatorChoice::DEMO_DEVICE)));
    sim::PtyServer server(sim::makeInstrument(choice.config(bench)));
    server.start();
    auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated Tavrin"));
    port->port = server.path();

    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    addBenchGroup(w, bench);  // as with --simulate: the "Simulated instrument" group
    w.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    w.show();
    w.sweepControl()->set_start(144300000);
    w.sweepControl()->set_end(2400000000);
    w.sweepControl()->set_segments(2);
    w.sweepControl()->update_center_span();
    w.connect_device();
    const auto sweepDone = [&w] {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && (w.worker().running || w.currentData().first->empty()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    sweepDone();
    const bool memoryCharts = argc > 4 && QByteArray(argv[4]) == "memory_charts";
    if (argc > 4 && (QByteArray(argv[4]) == "memory" || memoryCharts)) {
        w.sweepControl()->set_start(20000000);
        w.sweepControl()->set_end(40000000);
        w.sweepControl()->set_segments(1);
        w.sweepControl()->update_center_span();
        int runs = 0;
        QObject::connect(&w.session(), &SweepSession::runEnded, [&runs] { ++runs; });
        for (const char *tuning : {"27.5M", "28.5M", "29.5M", "28.2M"}) {
            bench->connect(QStringLiteral("bandpass:f0=%1,bw=1M").arg(QLatin1String(tuning)));
            const int before = runs;
            w.sweep_start();
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 30000 && runs == before)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (w.memoryTraces().traces().size() < 3) {
                w.storeMemoryTrace();
                w.memoryTraces().rename(w.memoryTraces().traces().back().id,
                                        QStringLiteral("f0 %1Hz").arg(QLatin1String(tuning)));
            }
        }
        if (!memoryCharts)
            w.memoryWindow()->setView(TraceView::dataMinusMemory, w.memoryTraces().traces()[1].id);
    }
    if (argc > 4 && QByteArray(argv[4]) == "delta")
        for (QCheckBox *box : w.findChildren<QCheckBox *>())
            if (box->text() == QStringLiteral("Enable Delta Marker"))
                box->setChecked(true);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::cout << "window " << w.width() << "x" << w.height() << "\n";
    const QByteArray mode = argc > 4 ? QByteArray(argv[4]) : QByteArray();
    // The PDF report of this sweep with its markers, written to the first argument.
    if (mode == "report") {
        w.writeReportTo(QString::fromLocal8Bit(argv[1]),
                        QStringLiteral("Demo filter at 28.5 MHz, swept by the built-in simulator."));
        w.close();
        return 0;
    }
    // The column choice of "Save CSV ...": at its own size for a width of 0, else at the size given.
    if (mode == "csv_columns") {
        QuantityChoiceDialog dialog(readChosenQuantities(w.settings), &w);
        dialog.show();
        dialog.adjustSize();
        if (QString::fromLocal8Bit(argv[2]).toInt() > 0)
            dialog.resize(w.size());
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::cout << "dialog " << dialog.width() << "x" << dialog.height() << "\n";
        const bool saved = dialog.grab().save(QString::fromLocal8Bit(argv[1]));
        w.close();
        return saved ? 0 : 1;
    }
    // The note dialog as "Session note ..." opens it, with a note of two lines.
    if (mode == "session_note") {
        w.sessionNote().setText(QStringLiteral("Demo filter at 28.5 MHz before tuning.\n"
                                               "Input coil one turn shorter next time."));
        bool saved = false;
        w.fileDialogs.getMultiLineText = [&](QWidget *parent, const QString &title, const QString &label,
                                             const QString &text) -> std::optional<QString> {
            std::unique_ptr<QInputDialog> dialog(multiLineTextDialog(parent, title, label, text));
            dialog->show();
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::cout << "dialog " << dialog->width() << "x" << dialog->height() << "\n";
            saved = dialog->grab().save(QString::fromLocal8Bit(argv[1]));
            return std::nullopt;
        };
        w.editSessionNote();
        w.close();
        return saved ? 0 : 1;
    }
    QWidget *shown = &w;
    // Another window of the program instead, after the same sweep: "calibration", "analysis", ...
    if (argc > 4 && mode != "memory" && w.windows.contains(QString::fromLocal8Bit(argv[4]))) {
        shown = w.windows.value(QString::fromLocal8Bit(argv[4]));
        w.display_window(QString::fromLocal8Bit(argv[4]));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const bool saved = shown->grab().save(QString::fromLocal8Bit(argv[1]));
    w.close();
    return saved ? 0 : 1;
}
