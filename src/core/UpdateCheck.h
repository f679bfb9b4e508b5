#pragma once
// The update check without the network: reading the version file, which addresses may be
// fetched, and what the user is told for each outcome.

#include "core/Version.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace wavelore::update {

// A check that has not finished after this long counts as no connection.
inline constexpr int TIMEOUT_MS = 3000;
// A version file is a few lines; anything larger is not one.
inline constexpr qint64 MAX_FILE_BYTES = 64 * 1024;

// The User-Agent header: "Wavelore/" and the program's version.
QByteArray userAgent(const QString &programVersion);

struct VersionFile {
    Version latest;      // 0.0.0 without a "VERSION =" line
    QString releaseUrl;  // empty without a "RELEASE_URL =" line
};

// The text after the equals sign without line break, blanks and quote characters at
// either end.
QString cleanValue(QStringView value);

// The last "VERSION =" and "RELEASE_URL =" lines count; other lines are ignored. None,
// with the reason in *problem, when the bytes are not UTF-8 text or a version does not
// parse.
std::optional<VersionFile> parseVersionFile(const QByteArray &bytes, QString *problem = nullptr);

// HTTPS anywhere; plain HTTP only to this computer (the loopback address), so that a
// changed setting cannot send the check in the clear across a network.
bool isLoopbackHost(const QString &host);
// None when the address may be fetched, else the status text that says why not.
std::optional<QString> refusal(const QUrl &url);

enum class Failure { Http, Data, Connection, Refused };
// The status label's text for a failed check.
QString failureStatus(Failure failure);
// The log message (one printf-style "%s" for the detail).
const char *failureLogFormat(Failure failure);

// "Last checked: " and the local date and time as yyyy-MM-dd hh:mm:ss.
QString lastCheckedText(const QDateTime &now);
// "New update available"-box text; the automatic check also says which version and where.
QString updateBoxText(const Version &latest, bool automatic);
// Rich text: "New version available" linked to the release page, then a full stop. An
// address that is not http(s) gets no link.
QString newVersionStatus(const QString &releaseUrl);

struct Verdict {
    bool newer = false;
    QString status;         // the status label
    bool richText = false;  // status holds a link
    QString boxText;        // for the "Updates available" box when newer
};
Verdict judge(const VersionFile &file, const Version &current, bool automatic, const QDateTime &now);

}  // namespace wavelore::update
