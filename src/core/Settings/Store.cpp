/*
 * Checks the INI settings stores as they are opened and collects what the user must be told about
 * them. checkedSettingsStore probes a store, runs iniDamage over its raw bytes, and when Qt
 * reports a format error or damage is found, copies the file aside under a copyName, removes it
 * and rewrites it from the keys Qt could read. reportDamagedSetting records damaged keys per file
 * in damagedStores, making a copy on the first report for a file. takeSettingsNotices turns those
 * keys into texts and drains pendingNotices. noticesMutex guards both shared lists.
 */
#include "core/Settings/Store.h"

#include "core/Logging.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QVariant>

#include <QStringDecoder>

#include <map>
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
    // The name is the path, ".damaged-" and the local time to the second. When that is taken,
    // "-2", "-3" and so on are tried, so two copies made in the same second get distinct names.
    const QString base = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFile::exists(name); ++n)
        name = base + QChar('-') + QString::number(n);
    return name;
}

// Guards pendingNotices and damagedStores, which notify, reportDamagedSetting, takeSettingsNotices
// and checkedSettingsStore all touch.
std::mutex noticesMutex;
QStringList pendingNotices;

// Stores with damaged values met in this run, by file: the copy kept (empty when it could
// not be made) and the keys not yet told.
struct DamagedStore {
    QString copy;
    QStringList keys;
};
// Keyed by the store's file name. An entry stays after its keys are told, which is what limits the
// copy to one per file and run.
std::map<QString, DamagedStore> damagedStores;

void notify(const QString &text)
{
    const std::lock_guard lock(noticesMutex);
    pendingNotices.append(text);
}

// One key gives the singular wording. More keys give the plural, and "at its default" is swapped
// for "at their defaults". For example, keys a and b read "holds damaged values (a, b), which are
// at their defaults now."
QString damagedValuesNotice(const QString &path, const DamagedStore &store)
{
    const QString values = store.keys.size() == 1 ? QStringLiteral("a damaged value (%1), which is")
                                                  : QStringLiteral("damaged values (%1), which are");
    QString text = QStringLiteral("The settings file %1 holds %2 at its default now.")
                       .arg(path, values.arg(store.keys.join(QStringLiteral(", "))));
    if (store.keys.size() != 1)
        text.replace(QStringLiteral("at its default"), QStringLiteral("at their defaults"));
    if (store.copy.isEmpty())
        return text + QStringLiteral(" No copy of the file could be kept; the damaged values are lost when "
                                     "settings are next written.");
    return text + QStringLiteral(" The file as it was is kept as %1.").arg(store.copy);
}

// The line is already trimmed. Blank lines and comments pass, a section header must end with ']',
// and anything else needs a non-empty key before '=' and balanced quotes in its value. For
// example, k="a\"b" passes because the backslash skips the inner quote, while k="abc fails.
bool isSettingLine(QByteArrayView line)
{
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
        return true;
    if (line.startsWith('['))
        return line.endsWith(']');
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0)
        return false;
    // Quotes come in pairs; a backslash escapes the next character.
    bool quoted = false;
    const QByteArrayView value = line.sliced(equals + 1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Skips the escaped character. A trailing backslash simply ends the loop.
        if (value[i] == '\\')
            ++i;
        else if (value[i] == '"')
            quoted = !quoted;
    }
    return !quoted;
}

}  // namespace

// Damaged-value texts are built only here, so every key reported since the last call joins one
// text per file. Clearing the keys tells each one once, while the entry and its copy stay.
QStringList takeSettingsNotices()
{
    const std::lock_guard lock(noticesMutex);
    for (auto &[path, store] : damagedStores) {
        if (!store.keys.isEmpty())
            pendingNotices.append(damagedValuesNotice(path, store));
        store.keys.clear();
    }
    return std::exchange(pendingNotices, {});
}

void reportDamagedSetting(const QSettings &settings, const QString &key)
{
    // Logged before the lock is taken, once for each call.
    logger().warning("Ignoring damaged setting %s", key);
    const QString path = settings.fileName();
    const std::lock_guard lock(noticesMutex);
    // first is true only on the first report for this file in the run. It is false when
    // checkedSettingsStore has already recorded a copy, so no second copy is made.
    const auto [it, first] = damagedStores.try_emplace(path);
    if (first) {
        const QString copy = copyName(path);
        if (QFile::copy(path, copy)) {
            it->second.copy = copy;
            logger().warning("Settings store %s holds damaged values; the file as it was is kept as %s", path,
                             copy);
        } else {
            // The entry's copy stays empty and is never retried, so the later notice says the
            // values are lost.
            logger().error("Settings store %s holds damaged values, and no copy of it could be kept", path);
        }
    }
    // A key reported repeatedly is listed once.
    if (!it->second.keys.contains(key))
        it->second.keys.append(key);
}

std::optional<QString> iniDamage(const QByteArray &text)
{
    // An empty file counts as damage.
    if (text.isEmpty())
        return QStringLiteral("it is empty");
    // The text is decoded only to learn whether it is valid UTF-8; the decoded result is not used.
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = decoder(text);
    if (decoder.hasError())
        return QStringLiteral("it holds bytes that are not text");
    int number = 0;
    // Running to from == size also checks a last line that has no newline. A text ending in '\n'
    // yields a final empty line, which passes. Line numbers start at 1.
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        // trimmed() drops a trailing '\r', so CRLF lines pass the control-byte test below, while a
        // '\r' inside a line fails it.
        const QByteArrayView line = QByteArrayView(text).sliced(from, end - from).trimmed();
        ++number;
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return QStringLiteral("line %1 holds bytes that are not text").arg(number);
        if (!isSettingLine(line))
            return QStringLiteral("line %1 is not a setting").arg(number);
        from = end + 1;
    }
    return std::nullopt;
}

QString checkedSettingsStore(const QString &application)
{
    const QString organization = QLatin1String(SETTINGS_ORGANIZATION);
    QString path;
    QSettings::Status status;
    QMap<QString, QVariant> readable;
    std::optional<QString> damage;
    {
        // The probe lives in this inner scope and is gone before the file is copied, removed and
        // rewritten.
        const QSettings probe(QSettings::IniFormat, QSettings::UserScope, organization, application);
        path = probe.fileName();
        status = probe.status();
        // The raw text is checked only when Qt parsed it without error and the file exists. A file
        // that cannot be opened is not examined.
        if (status == QSettings::NoError && QFile::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                damage = iniDamage(file.readAll());
        }
        // Values are collected only when the store is about to be rewritten from them.
        if (status == QSettings::FormatError || damage) {
            for (const QString &key : probe.allKeys())
                readable.insert(key, probe.value(key));
        }
    }
    // An unreadable store is neither copied nor rewritten; only a notice is left.
    if (status == QSettings::AccessError) {
        logger().warning("Settings store %s could not be read; using defaults", path);
        notify(QStringLiteral("The settings file %1 could not be read; the program uses its defaults.")
                   .arg(path));
        return application;
    }
    if (status != QSettings::FormatError && !damage)
        return application;

    const QString why = damage ? QStringLiteral(" (%1)").arg(*damage) : QString();
    const QString copy = copyName(path);
    // Without a copy the file is left as it is and is not rewritten.
    if (!QFile::copy(path, copy)) {
        logger().error("Settings store %s could not be read in full%s, and no copy of it could be kept; "
                       "what could not be read is lost when settings are next written",
                       path, why);
        notify(QStringLiteral("The settings file %1 could not be read in full%2, and no copy of it could "
                              "be kept. Settings that could not be read are at their defaults and are "
                              "lost when settings are next written.")
                   .arg(path, why));
        return application;
    }
    {
        // One copy per run: values found damaged later are in this one already.
        const std::lock_guard lock(noticesMutex);
        // Recording the copy here keeps reportDamagedSetting from making another one for this
        // file.
        damagedStores[path].copy = copy;
    }
    logger().warning("Settings store %s could not be read in full%s; the file as it was is kept as %s. "
                     "Settings that could not be read are at their defaults.",
                     path, why, copy);
    notify(QStringLiteral("The settings file %1 could not be read in full%2. The file as it was is kept "
                          "as %3. Settings that could not be read are at their defaults.")
               .arg(path, why, copy));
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
    // Only an access error after sync is treated as failure.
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
