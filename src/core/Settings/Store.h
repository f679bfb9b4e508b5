#pragma once
// Opening and writing the INI settings stores. A store file that Qt cannot parse in full,
// or that holds lines Qt would drop without a word, is copied aside before anything can
// overwrite it, and the live file is rewritten with what could be read: the user keeps the
// original and is told where it is, and the store's status afterwards reports only real
// write failures. A single value that its reader must ignore is reported the same way.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

namespace wavelore {

inline constexpr const char *SETTINGS_ORGANIZATION = "Wavelore";

// Checks the user-scope INI store of `application` before the program opens it and
// returns `application`, for use inside a QSettings constructor call. When the file could
// not be parsed, a copy is kept beside it (".damaged-" and a time in its name) and a
// warning names that copy; when it could not be read at all, a warning says so. Either
// warning also waits in takeSettingsNotices() for the user.
QString checkedSettingsStore(const QString &application);

// What the user must be told about the stores checked so far, each text handed out once.
QStringList takeSettingsNotices();

// For every reader of a store that meets a value it must ignore as damaged (the fallback
// is used instead): logs the key, keeps a copy of the store's file as it was (once per
// store and run, before anything is written back) and adds the key to the notice that
// takeSettingsNotices() hands out.
void reportDamagedSetting(const QSettings &settings, const QString &key);

// Why the text of an INI store is damaged where Qt would read it without a word (lines
// that are no setting, bytes that are no text, an unterminated quote, an empty file);
// none when it looks whole.
std::optional<QString> iniDamage(const QByteArray &text);

// Writes the store's pending changes; false, with an error logged, when the file could
// not be written.
bool writeSettingsStore(QSettings &settings);

}  // namespace wavelore
