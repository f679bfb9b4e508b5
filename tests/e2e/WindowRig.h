#pragma once
// The main window as the end-to-end tests drive it: a temporary settings store that asks
// no start-up question, boxes collected instead of shown, and waiting for a sweep's end.

#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AboutWindow.h"
#include "hardware/Interface.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace wavelore::test {

struct WindowRig {
    explicit WindowRig(std::vector<std::shared_ptr<Interface>> ports = {})
        : WindowRig([&ports] { return std::make_unique<Wavelore>(nullptr, std::move(ports)); })
    {
    }

    // The window `make` builds once the settings are fresh (the program's own start, say).
    explicit WindowRig(const std::function<std::unique_ptr<Wavelore>()> &make)
    {
        {
            QSettings settings = mainSettings();
            settings.clear();
            settings.setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
        }
        window = make();
        window->exitProcess = [](int) {};
        window->fileDialogs.warning = [this](QWidget *, const QString &title, const QString &text) {
            boxes << title + " | " + text;
        };
    }

    // Types the text over whatever the port list shows, as a person does; Enter optional.
    void typePort(const QString &text, bool enter)
    {
        QLineEdit *edit = window->serialPortInput()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
    }

    // Waits for the sweep task to end and the controls to be back (with no instrument
    // connected, "Sweep" stays off); false on time-out.
    bool sweepDone(int ms = 30000)
    {
        return waitFor(
            [&] {
                return !window->worker().running && !window->session().running() &&
                       window->sweepControl()->btn_start->isEnabled() == window->session().vnaConnected();
            },
            ms);
    }

    std::unique_ptr<Wavelore> window;
    QStringList boxes;  // "title | text" of every box the window showed
};

}  // namespace wavelore::test
