#pragma once
// The About window: program version, licence, the instrument's firmware and the update
// check. It gets the settings store, the program version and a way to reach the current
// driver; never the main window.

#include "gui/Dialogs.h"
#include "gui/VersionFileFetcher.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace wavelore {

class VNA;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto KEY_CHECK_FOR_UPDATES = "CheckForUpdates";
    // Where the version file comes from; the program's address unless set.
    static constexpr auto KEY_VERSION_FILE_URL = "VersionFileUrl";
    static constexpr int ASK_DELAY_MS = 2000;
    static constexpr auto FIRMWARE_PREFIX = "Tavrin Firmware Version: ";

    // The current driver, or none before the first connection.
    using DriverSource = std::function<std::shared_ptr<VNA>()>;

    // mainWindow parents the start-up question; the window itself is a top-level window.
    AboutWindow(QSettings &settings, const QString &programVersion, DriverSource driver, const QIcon &icon,
                QWidget *mainWindow, Dialogs boxes = Dialogs::standard());

    void updateLabels();
    void updateSettings();
    // Asks whether to check at every start; the answer arrives later, when the box closes.
    void askAboutUpdates();
    // Starts a check and returns at once; the status label tells the outcome, and
    // checkFinished follows. A check already running is not started twice.
    void findUpdates(bool automatic = false);
    bool checking() const { return fetcher.busy(); }

    Dialogs boxes;
    QLabel *versionLabel = nullptr;
    QLabel *firmwareLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QCheckBox *updateCheckBox = nullptr;
    QPushButton *btnCheckForUpdates = nullptr;
    QPushButton *btnOk = nullptr;

signals:
    void checkFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build(const QIcon &icon);
    void answered(QMessageBox::StandardButton answer);
    void checkDone(const VersionFileReply &reply);
    void setStatus(const QString &text, Qt::TextFormat format = Qt::PlainText);

    QSettings &settings;
    const QString version;
    DriverSource driver;
    QWidget *mainWindow;
    VersionFileFetcher fetcher;
    bool automaticCheck = false;
};

}  // namespace wavelore
