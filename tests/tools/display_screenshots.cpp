// Sweeps a simulated band-pass filter (14 MHz) in the main window and saves pictures of the
// main window in the light and the dark scheme and of the display settings window; then, with
// a return-loss and a gain mask the filter fails in part, of the main window (limit lines,
// failing samples, the FAIL line) and the gain chart's "Limits ..." dialog, light and dark.
// Each at its default size and at 1280 × 720: display_screenshots <folder>.
#include "core/Limits/LimitSet.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/Frequency.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Limits/LimitStore.h"
#include "gui/Limits/LimitVerdictLine.h"
#include "gui/Wavelore.h"
#include "gui/Windows/DisplaySettingsWindow.h"
#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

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
    window.resize(1280, 720);
    settle();
    saved = window.grab().save(folder.filePath(name + "_1280x720.png")) && saved;
    window.resize(own);
    settle();
    return saved;
}
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: display_screenshots <folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Fresh settings stores of its own: the pictures show the defaults, the user's stores stay untouched.
    const QTemporaryDir store;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, store.path() + "/system");
    sim::Config config;
    config.ideal = true;
    config.device = QStringLiteral("bandpass:f0=14M,bw=3M");
    sim::PtyServer server(sim::makeInstrument(config));
    server.start();
    auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated filter"));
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
    // Connecting takes over the instrument's range: the filter's is set afterwards.
    w.sweepControl()->set_start(5000000);
    w.sweepControl()->set_end(25000000);
    w.sweep_start();
    sweepDone();

    auto &setup = *static_cast<DisplaySettingsWindow *>(w.windows.value(QStringLiteral("setup")));
    bool saved = grabBoth(w, folder, QStringLiteral("main_light"));
    setup.dark_mode_option->setChecked(true);
    saved = grabBoth(w, folder, QStringLiteral("main_dark")) && saved;
    setup.dark_mode_option->setChecked(false);
    w.display_window(QStringLiteral("setup"));
    saved = grabBoth(setup, folder, QStringLiteral("display_settings")) && saved;
    std::cout << "Display settings window at " << setup.width() << " x " << setup.height() << "\n";
    setup.hide();

    using limits::Side;
    limits::LimitSet mask;
    mask.setSegments(QStringLiteral("s11_return_loss"), {{Side::Upper, 13000000, 15000000, -15, -15}});
    mask.setSegments(QStringLiteral("s21_gain"),
                     {{Side::Lower, 13000000, 15000000, -3, -3}, {Side::Upper, 5000000, 10000000, -40, -20},
                      {Side::Upper, 18000000, 25000000, -20, -40}});
    w.limitStore().setLimits(mask);
    std::cout << w.limitVerdict()->text().toStdString() << "\n";
    saved = grabBoth(w, folder, QStringLiteral("limits_main_light")) && saved;
    QDialog *dialog = w.showLimits(static_cast<FrequencyChart *>(w.charts().chart("s21", "log_mag")));
    saved = grabBoth(*dialog, folder, QStringLiteral("limits_dialog_light")) && saved;
    setup.dark_mode_option->setChecked(true);
    saved = grabBoth(*dialog, folder, QStringLiteral("limits_dialog_dark")) && saved;
    dialog->close();
    saved = grabBoth(w, folder, QStringLiteral("limits_main_dark")) && saved;
    setup.dark_mode_option->setChecked(false);
    w.close();
    return saved ? 0 : 1;
}
