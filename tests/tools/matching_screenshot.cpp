// Sweeps the simulated bench's resonant antenna (as a calibrated instrument shows it) around
// its resonance, puts marker 1 on the resonance, runs the matching entry of the analysis
// window with the matched sweep on the charts, and saves the analysis window and the main
// window at their own size and at 1280 × 720 as PNG files: matching_screenshot <folder>.
#include "app/DemoBench.h"
#include "app/SimulatorChoice.h"
#include "gui/Analysis/MatchingAnalysis.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AboutWindow.h"
#include "gui/Windows/AnalysisWindow.h"
#include "hardware/Interface.h"
#include "sim/Device.h"
#include "sim/PtyServer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace wavelore;

namespace {
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window at its own size and at 1280 × 720, as name.png and name_1280x720.png.
bool grabBoth(QWidget &window, const QDir &folder, const QString &name)
{
    const QSize own = window.size();
    settle();
    bool saved = window.grab().save(folder.filePath(name + ".png"));
    std::cout << name.toStdString() << ": " << own.width() << " x " << own.height() << "\n";
    window.resize(1280, 720);
    settle();
    saved = window.grab().save(folder.filePath(name + "_1280x720.png")) && saved;
    std::cout << name.toStdString() << "_1280x720: " << window.width() << " x " << window.height() << "\n";
    window.resize(own);
    settle();
    return saved;
}

// The bench entry of the resonant antenna.
QString antennaDevice()
{
    for (int i = 0;; ++i)
        if (demoBenchDevice(i).startsWith(QLatin1String("antenna")))
            return demoBenchDevice(i);
}
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: matching_screenshot <folder>\n";
        return 2;
    }
    test::isolateSettings();
    {
        QSettings settings = test::mainSettings();
        settings.setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
        settings.setValue(QStringLiteral("MarkerCount"), 3);
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    sim::Config config =
        SimulatorChoice().config(std::shared_ptr<const sim::Device>(sim::parseDevice(antennaDevice())));
    config.ideal = true;  // what a calibrated instrument shows
    sim::PtyServer server(sim::makeInstrument(config));
    server.start();
    auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated Tavrin"));
    port->port = server.path();

    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    w.show();
    w.connect_device();
    const auto sweepDone = [&w] {
        QElapsedTimer timer;
        timer.start();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        while (timer.elapsed() < 30000 && w.worker().running)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    sweepDone();
    // Connecting takes over the instrument's range: the antenna's is set afterwards.
    w.sweepControl()->set_start(26000000);
    w.sweepControl()->set_end(31000000);
    w.sweep_start();
    sweepDone();
    settle();

    // Marker 1 on the resonance: where the reactance changes sign.
    const SharedData sweep = w.currentData().first;
    const DataList &s11 = *sweep;
    if (s11.empty()) {
        std::cerr << "no sweep\n";
        return 1;
    }
    const auto resonance = std::min_element(s11.begin(), s11.end(), [](const Datapoint &a, const Datapoint &b) {
        return std::fabs(a.impedance().imag()) < std::fabs(b.impedance().imag());
    });
    Marker *marker = w.markerSet().markers().front();
    marker->moveTo(resonance->freq);
    settle();

    auto *window = qobject_cast<AnalysisWindow *>(w.windows.value(QStringLiteral("analysis")));
    w.display_window(QStringLiteral("analysis"));
    window->analysis_list->setCurrentIndex(window->analysis_list->findText(QStringLiteral("Matching network")));
    auto *entry = dynamic_cast<MatchingAnalysis *>(window->analysis);
    entry->checkbox_show_matched->setChecked(true);
    window->checkbox_run_automatically->setChecked(true);
    window->runAnalysis();
    settle();
    window->adjustSize();
    std::cout << "Load: " << entry->load_label->text().toStdString() << "\n"
              << "Result: " << entry->result_label->text().toStdString() << "\n";

    bool saved = grabBoth(*window, folder, QStringLiteral("matching_window"));
    saved = grabBoth(w, folder, QStringLiteral("matching_main")) && saved;
    w.close();
    return saved ? 0 : 1;
}
