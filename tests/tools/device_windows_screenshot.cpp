// Connects the main window to a simulated Tavrin-K9 over a pseudo-terminal, opens the sweep
// settings and device settings windows, captures the instrument's screen and saves them
// as PNG files (the capture at its own size and at 1280x720), for looking at them:
// device_windows_screenshot <folder>.
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/DeviceSettingsWindow.h"
#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <iostream>

using namespace wavelore;

namespace {
void settle(int ms = 400)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: device_windows_screenshot <folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // A settings store of its own: the pictures show the defaults, and the user's store
    // stays as it was.
    const QTemporaryDir store;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    sim::Config config;
    config.model = QStringLiteral("Tavrin-K9");
    config.device = QStringLiteral("bandpass:f0=28.5M,bw=1M");
    sim::PtyServer server(sim::makeInstrument(config));
    server.start();
    auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated Tavrin-K9"));
    port->port = server.path();

    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    w.show();
    w.connect_device();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && w.session().running())
        QApplication::processEvents(QEventLoop::AllEvents, 20);

    bool saved = true;
    const auto save = [&](QWidget *widget, const char *name) {
        settle();
        const bool ok = widget->grab().save(folder.filePath(QString::fromLatin1(name)));
        std::cout << name << ": " << widget->width() << "x" << widget->height() << (ok ? "" : " NOT SAVED")
                  << "\n";
        saved = saved && ok;
    };
    save(&w, "main_window.png");
    w.display_window(QStringLiteral("sweep_settings"));
    save(w.windows.value(QStringLiteral("sweep_settings")), "sweep_settings.png");
    w.display_window(QStringLiteral("device_settings"));
    auto *device = static_cast<DeviceSettingsWindow *>(w.windows.value(QStringLiteral("device_settings")));
    save(device, "device_settings.png");
    device->btnCaptureScreenshot->click();
    save(device->screenshotWindow, "screenshot_default.png");
    device->screenshotWindow->resize(1280, 720);
    save(device->screenshotWindow, "screenshot_1280x720.png");
    w.close();
    return saved ? 0 : 1;
}
