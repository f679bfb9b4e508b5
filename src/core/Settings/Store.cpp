#include "core/Settings/Store.h"

#include "core/Logging.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QVariant>

#include <mutex>
#include <utility>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Settings");
}

// A free name beside the file that says what it holds.
QString copyName(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFile::exists(name); ++n)
        name = base + QChar('-') + QString::number(n);
    return name;
}

std::mutex noticesMutex;
QStringList pendingNotices;

void notify(const QString &text)
{
    const std::lock_guard lock(noticesMutex);
    pendingNotices.append(text);
}

}  // namespace

QStringList takeSettingsNotices()
{
    const std::lock_guard lock(noticesMutex);
    return std::exchange(pendingNotices, {});
}

QString checkedSettingsStore(const QString &application)
{
    const QString organization = QLatin1String(SETTINGS_ORGANIZATION);
    QString path;
    QSettings::Status status;
    QMap<QString, QVariant> readable;
    {
        const QSettings probe(QSettings::IniFormat, QSettings::UserScope, organization, application);
        path = probe.fileName();
        status = probe.status();
        if (status == QSettings::FormatError) {
            for (const QString &key : probe.allKeys())
                readable.insert(key, probe.value(key));
        }
    }
    if (status == QSettings::AccessError) {
        logger().warning("Settings store %s could not be read; using defaults", path);
        notify(QStringLiteral("The settings file %1 could not be read; the program uses its defaults.")
                   .arg(path));
        return application;
    }
    if (status != QSettings::FormatError)
        return application;

    const QString copy = copyName(path);
    if (!QFile::copy(path, copy)) {
        logger().error("Settings store %s could not be read in full, and no copy of it could be kept; "
                       "what could not be read is lost when settings are next written",
                       path);
        notify(QStringLiteral("The settings file %1 could not be read in full, and no copy of it could "
                              "be kept. Settings that could not be read are at their defaults and are "
                              "lost when settings are next written.")
                   .arg(path));
        return application;
    }
    logger().warning("Settings store %s could not be read in full; the file as it was is kept as %s. "
                     "Settings that could not be read are at their defaults.",
                     path, copy);
    notify(QStringLiteral("The settings file %1 could not be read in full. The file as it was is kept "
                          "as %2. Settings that could not be read are at their defaults.")
               .arg(path, copy));
    // Rewritten with what was read, the store opens cleanly from now on.
    QFile::remove(path);
    QSettings fresh(QSettings::IniFormat, QSettings::UserScope, organization, application);
    for (auto it = readable.cbegin(); it != readable.cend(); ++it)
        fresh.setValue(it.key(), it.value());
    writeSettingsStore(fresh);
    return application;
}

bool writeSettingsStore(QSettings &settings)
{
    settings.sync();
    // A store opened through checkedSettingsStore reports no parse error, so an error here is
    // the write's.
    if (settings.status() == QSettings::AccessError) {
        logger().error("Could not write settings to %s", settings.fileName());
        return false;
    }
    return true;
}

}  // namespace wavelore
