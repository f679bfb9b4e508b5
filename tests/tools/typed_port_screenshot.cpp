// Saves the main window connected to a simulated instrument through a typed device path,
// and the box a typed path that is no serial device gives, for looking at them:
// typed_port_screenshot <folder> <width> <height> (under xvfb-run or on a desktop). The
// settings store is a temporary one, so the user's own is never touched.
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AboutWindow.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QTest>

#include <iostream>

using namespace wavelore;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::cerr << "usage: typed_port_screenshot <folder> <width> <height>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString size = QStringLiteral("%1x%2").arg(argv[2], argv[3]);
    test::isolateSettings();
    test::mainSettings().setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
    sim::Config config;
    config.model = QStringLiteral("Tavrin-K9");
    sim::PtyServer server(sim::makeInstrument(config));
    server.start();

    Wavelore w;
    w.exitProcess = [](int) {};
    w.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    w.show();
    QMessageBox *box = nullptr;
    w.fileDialogs.warning = [&](QWidget *parent, const QString &title, const QString &text) {
        box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
        box->show();
    };
    auto type = [&](const QString &text) {
        QLineEdit *edit = w.serialPortInput()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    };
    type(server.path());
    w.serialToggleButton()->click();
    test::waitFor([&] { return !w.worker().running && !w.currentData().first->empty(); }, 30000);
    test::waitFor([] { return false; }, 300);
    bool saved = w.grab().save(folder + "/typed-port-connected-" + size + ".png");

    w.disconnect_device();
    type(QStringLiteral("/dev/rfcomm7"));
    w.serialToggleButton()->click();
    test::waitFor([] { return false; }, 300);
    saved = saved && w.grab().save(folder + "/typed-port-typed-" + size + ".png");
    if (box)
        saved = saved && box->grab().save(folder + "/typed-port-box-" + size + ".png");
    std::cout << "window " << w.width() << "x" << w.height() << (box ? ", box shown" : ", no box") << "\n";
    w.close();
    return saved && box ? 0 : 1;
}
