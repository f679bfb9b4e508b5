// Sweeps the simulator's open-ended line (30 m at velocity factor 0.66, no error box)
// from 1 MHz to 101 MHz in the main window, places the TDR chart in the grid, opens the TDR
// window and saves both as PNG files, for looking at them: tdr_screenshot <folder>.
#include "gui/ChartGrid.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/TDRWindow.h"
#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>

#include <iostream>

using namespace wavelore;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: tdr_screenshot <folder>\n";
        return 2;
    }
    // A temporary settings store: the user's own is never touched.
    test::isolateSettings();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    sim::Config config;
    config.device = QStringLiteral("line:length=30,vf=0.66,term=open");
    config.ideal = true;
    sim::PtyServer server(sim::makeInstrument(config));
    server.start();
    auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated cable"));
    port->port = server.path();

    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    w.sweepControl()->set_start(1000000);
    w.sweepControl()->set_end(101000000);
    w.chartGrid()->changeChart(0, 2, QStringLiteral("TDR"));
    w.show();
    w.connect_device();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && (w.worker().running || w.tdr_result_label()->text().isEmpty()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::cout << "Main window read-out: " << w.tdr_result_label()->text().toStdString() << "\n";
    w.display_window(QStringLiteral("tdr"));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::cout << "TDR window read-out: " << w.tdrWindow()->tdr_result_label->text().toStdString() << "\n";
    const bool saved = w.grab().save(folder.filePath(QStringLiteral("main_window_tdr.png"))) &&
                       w.tdrWindow()->grab().save(folder.filePath(QStringLiteral("tdr_window.png")));
    w.close();
    return saved ? 0 : 1;
}
