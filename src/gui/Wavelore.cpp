#include "gui/Wavelore.h"

#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Controls/SweepControl.h"

#include "core/About.h"
#include "core/Logging.h"
#include "core/Settings/Store.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QVBoxLayout>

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
      data11_(emptyData()), data21_(emptyData()), referenceS11data_(emptyData()),
      referenceS21data_(emptyData())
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

    buildWorker();
    buildLayout();
    logger().debug("Finished building interface");
}

Wavelore::~Wavelore()
{
    // The task refers to this window: it must have ended before the window goes.
    if (worker)
        worker->stopped = true;
    threadpool.waitForDone();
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
            logger().warning("Ignoring damaged setting %s", key);
            return fallback;
        }
        return value;
    };
    return {positive(KEY_WINDOW_WIDTH, DEFAULT_WIDTH), positive(KEY_WINDOW_HEIGHT, DEFAULT_HEIGHT)};
}

void Wavelore::saveData(DataList s11, DataList s21, std::optional<QString> source)
{
    if (!source) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString text = sweep.properties->name() + " " + stamp;
        qsizetype first = 0;
        while (first < text.size() && text.at(first).isSpace())
            ++first;
        source = text.mid(first);  // an unnamed sweep gives the date and time alone
    }
    const double att = s21att();
    SharedData new11 = shareData(std::move(s11));
    SharedData new21 = shareData(att > 0 ? corr_att_data(s21, att) : std::move(s21));
    std::scoped_lock lock(dataLock);
    data11_ = std::move(new11);
    data21_ = std::move(new21);
    sweepSource_ = *source;
}

std::pair<SharedData, SharedData> Wavelore::currentData() const
{
    std::scoped_lock lock(dataLock);
    return {data11_, data21_};
}

QString Wavelore::sweepSource() const
{
    std::scoped_lock lock(dataLock);
    return sweepSource_;
}

void Wavelore::dataUpdated()
{
    const auto [s11, s21] = currentData();
    refreshMarkers(*s11, *s21);
    for (Chart *each : std::as_const(s11charts))
        each->setData(s11);
    for (Chart *each : std::as_const(s21charts))
        each->setData(s21);
    sweep_control->progress_bar->setValue(static_cast<int>(worker->percentage.load()));
    showSummary(*s11, *s21);
    updateTitle();
    emit dataAvailable();
}

void Wavelore::setReference()
{
    const auto [s11, s21] = currentData();
    setReference(*s11, *s21, sweepSource());
}

void Wavelore::setReference(DataList s11, DataList s21, std::optional<QString> source)
{
    referenceS11data_ = shareData(std::move(s11));
    for (Chart *each : std::as_const(s11charts))
        each->setReference(referenceS11data_);
    referenceS21data_ = shareData(std::move(s21));
    for (Chart *each : std::as_const(s21charts))
        each->setReference(referenceS21data_);
    hasReference_ = true;
    btnResetReference->setEnabled(true);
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
    for (Chart *each : std::as_const(subscribing_charts))
        each->resetReference();
    btnResetReference->setEnabled(false);
}

void Wavelore::updateTitle()
{
    QString title = baseTitle + " (";
    QString source;
    std::size_t points = 0;
    {
        std::scoped_lock lock(dataLock);
        source = sweepSource_;
        points = data11_->size();
    }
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
    QMessageBox::warning(this, QStringLiteral("Error"), text);
}

void Wavelore::closeEvent(QCloseEvent *event)
{
    worker->stopped = true;
    saveMarkers();
    settings.setValue(KEY_WINDOW_HEIGHT, height());
    settings.setValue(KEY_WINDOW_WIDTH, width());
    settings.setValue(KEY_SPLITTER_SIZES, splitter->saveState());
    writeSettingsStore(settings);
    bands.saveSettings();
    const bool finished = threadpool.waitForDone(CLOSE_WAIT_MS);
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
