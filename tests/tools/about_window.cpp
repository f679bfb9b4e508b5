// Shows the About window as a user sees it after a check that found a newer version, with
// an instrument connected, and saves it as a PNG file: about_window <file.png>.
#include "../gui/LocalHttpServer.h"
#include "gui/Windows/AboutWindow.h"
#include "hardware/VNA.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>

#include <cstdio>

namespace {
// A driver whose name and version are set directly, so the About window has instrument details to
// show.
class ShownDriver : public wavelore::VNA {
public:
    ShownDriver()
        : VNA(std::make_shared<wavelore::Interface>(QStringLiteral("serial"), QStringLiteral("shown")))
    {
        name = QStringLiteral("Tavrin");
        version = wavelore::Version(QStringLiteral("0.9.1"));
    }
};
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: about_window <file.png>\n");
        return 2;
    }
    wavelore::test::isolateSettings();
    QSettings settings = wavelore::test::mainSettings();
    wavelore::test::LocalHttpServer server;
    // The local server reports a version newer than the 0.3.8 given to the window, so the check
    // finds an update.
    server.serve("VERSION = '0.3.9'\nRELEASE_URL = 'https://wavelore.org/releases/0.3.9'\n");
    settings.setValue(wavelore::AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
    // Points the version check at the local server instead of a remote address.
    settings.setValue(wavelore::AboutWindow::KEY_VERSION_FILE_URL, server.url().toString());

    // The question and information dialogs do nothing, so no modal box blocks the run or covers
    // the window.
    wavelore::Dialogs quiet = wavelore::Dialogs::standard();
    quiet.question = [](QWidget *, const QString &, const QString &, const wavelore::Dialogs::Answer &) {};
    quiet.information = [](QWidget *, const QString &, const QString &) {};
    auto driver = std::make_shared<ShownDriver>();
    wavelore::AboutWindow window(
        settings, QStringLiteral("0.3.8"), [driver] { return driver; },
        QIcon(QStringLiteral(":/icon_48x48.png")), nullptr, quiet);
    window.show();
    QSignalSpy finished(&window, &wavelore::AboutWindow::checkFinished);
    window.findUpdates(false);
    // Waits up to five seconds for the check to finish. The result is not tested, so on a timeout
    // the picture shows whatever the window holds.
    finished.wait(5000);
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
