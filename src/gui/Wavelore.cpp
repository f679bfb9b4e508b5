#include "gui/Wavelore.h"

#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Controls/SummaryPanel.h"

#include "core/About.h"
#include "core/Logging.h"
#include "core/Settings/Store.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

// Resources compiled into a static library must be registered by hand.
static void initResources()
{
    Q_INIT_RESOURCE(wavelore);
}

namespace wavelore {

const log::Logger &Wavelore::logger()
{
    return log::getLogger("Wavelore");
}

Wavelore::Wavelore(QWidget *parent, std::vector<std::shared_ptr<Interface>> extraPorts)
    : QWidget(parent), version(QString::fromLatin1(about::VERSION)),
      baseTitle(QStringLiteral("%1 %2 by %3").arg(about::NAME, about::VERSION, about::MAKER)),
      settings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(SETTINGS_ORGANIZATION),
               checkedSettingsStore(QStringLiteral("Wavelore"))),
      referenceS11data_(emptyData()), referenceS21data_(emptyData())
{
    extraInterfaces = std::move(extraPorts);
    exitProcess = [](int status) {
        // The sweep task may still sit inside a serial exchange: do not wait for it.
        log::flush();
        std::_Exit(status);
    };

    loadIcon();
    std::printf("Settings: %s\n", QDir::toNativeSeparators(settings.fileName()).toLocal8Bit().constData());
    std::fflush(stdout);

    logger().debug("Building user interface");
    updateTitle();

    buildLayout();
    // After the panels, which subscribed as they were built: a failed run's buttons are
    // enabled again before its box shows.
    followSession();
    logger().debug("Finished building interface");
    // Once the loop runs, so the window is up behind the box (and tests can swap the dialogs).
    QTimer::singleShot(0, this, &Wavelore::showSettingsNotices);
}

void Wavelore::showSettingsNotices()
{
    for (const QString &notice : takeSettingsNotices())
        fileDialogs.warning(this, QStringLiteral("Settings"), notice);
}

Wavelore::~Wavelore()
{
    // The task's last signals must not reach a half-destroyed window.
    session_.stop();
    session_.waitForDone();
    destroyMarkers();
}

void Wavelore::loadIcon()
{
    initResources();
    // Beside the program (build tree), in the installed data folder, in the working
    // directory, and finally the copy compiled into the program.
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {appDir + "/icon_48x48.png", appDir + "/../share/wavelore/icon_48x48.png",
                                    QDir::currentPath() + "/icon_48x48.png",
                                    QStringLiteral(":/icon_48x48.png")};
    for (const auto &path : candidates) {
        if (QFileInfo::exists(path)) {
            icon = QIcon(path);
            if (!icon.isNull())
                break;
        }
    }
    setWindowIcon(icon);
}

QSize Wavelore::storedWindowSize()
{
    const auto positive = [this](const char *key, int fallback) {
        bool ok = false;
        const int value = settings.value(key, fallback).toInt(&ok);
        if (!ok || value <= 0) {
            reportDamagedSetting(settings, QString::fromLatin1(key));
            return fallback;
        }
        return value;
    };
    return {positive(KEY_WINDOW_WIDTH, DEFAULT_WIDTH), positive(KEY_WINDOW_HEIGHT, DEFAULT_HEIGHT)};
}

void Wavelore::followSession()
{
    // The announcement holds what the title tells: no second look at the session's lists.
    connect(&session_, &SweepSession::listsChanged, this,
            [this](const SweepSnapshot &lists) { updateTitleFor(lists.source, lists.s11->size()); });
    connect(&session_, &SweepSession::runEnded, this, [this](const QString &error) {
        if (!error.isEmpty())
            showError(error);
    });
    connect(&session_, &SweepSession::connectionChanged, this, [this](bool connected) {
        btnSerialToggle->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect to device"));
        btnSerialToggle->repaint();
    });
}

void Wavelore::setReference()
{
    const auto [s11, s21] = currentData();
    setReference(*s11, *s21, sweepSource());
}

void Wavelore::setReference(DataList s11, DataList s21, std::optional<QString> source)
{
    referenceS11data_ = shareData(std::move(s11));
    referenceS21data_ = shareData(std::move(s21));
    charts().setReference({referenceS11data_, referenceS21data_});
    hasReference_ = true;
    btnResetReference_->setEnabled(true);
    referenceSource_ = source ? *source : sweepSource();
    updateTitle();
}

void Wavelore::resetReference()
{
    referenceS11data_ = emptyData();
    referenceS21data_ = emptyData();
    referenceSource_.clear();
    hasReference_ = false;
    updateTitle();
    charts().resetReference();
    btnResetReference_->setEnabled(false);
}

void Wavelore::updateTitle()
{
    const SweepSnapshot current = session_.current();
    updateTitleFor(current.source, current.s11->size());
}

void Wavelore::updateTitleFor(const QString &source, std::size_t points)
{
    QString title = baseTitle + " (";
    if (!source.isEmpty()) {
        title += QStringLiteral("Sweep: %1 @ %2 points").arg(source).arg(points);
        if (!referenceSource_.isEmpty())
            title += ", ";
    }
    if (!referenceSource_.isEmpty())
        title +=
            QStringLiteral("Reference: %1 @ %2 points").arg(referenceSource_).arg(referenceS11data_->size());
    title += ")";
    setWindowTitle(title);
}

void Wavelore::showError(const QString &text)
{
    fileDialogs.warning(this, QStringLiteral("Error"), text);
}

void Wavelore::closeEvent(QCloseEvent *event)
{
    session_.stop();
    saveMarkers();
    settings.setValue(KEY_WINDOW_HEIGHT, height());
    settings.setValue(KEY_WINDOW_WIDTH, width());
    settings.setValue(KEY_SPLITTER_SIZES, splitter_->saveState());
    const bool written = writeSettingsStore(settings);
    const bool bandsWritten = bands.saveSettings();
    if (!written || !bandsWritten)
        showError(
            QStringLiteral("Could not write settings to %1")
                .arg(QDir::toNativeSeparators(written ? bands.settings.fileName() : settings.fileName())));
    const bool finished = session_.waitForDone(CLOSE_WAIT_MS);
    event->accept();
    if (!finished) {
        logger().warning("Sweep task still running after %d ms; ending anyway", CLOSE_WAIT_MS);
        exitProcess(0);
        return;
    }
    // Outside a running loop, exit() would only make the next loop (a later modal box)
    // return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

}  // namespace wavelore
