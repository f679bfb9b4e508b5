/*
 * Helpers for the update check that need no network: the User-Agent header, reading a fetched
 * version file, deciding whether an address may be fetched, and the status, log and box texts for
 * each outcome. parseVersionFile uses cleanValue on each value and isVersionText, so a bad version
 * is refused without Version's error log. judge compares the parsed latest version with the
 * running one and picks its texts through newVersionStatus, updateBoxText or lastCheckedText.
 */
#include "core/UpdateCheck.h"

#include "core/About.h"
#include "core/VersionText.h"

#include <QStringDecoder>

namespace wavelore::update {

namespace {
const QString VERSION_PREFIX = QStringLiteral("VERSION =");
const QString RELEASE_PREFIX = QStringLiteral("RELEASE_URL =");

// The characters cleanValue strips from both ends: spaces, tabs and both kinds of quote mark.
bool isTrimmed(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\'' || c == u'"';
}
}  // namespace

QByteArray userAgent(const QString &programVersion)
{
    return QByteArray(about::NAME) + '/' + programVersion.toUtf8();
}

QString cleanValue(QStringView value)
{
    // Line breaks go first, so the trailing \r of a CRLF file is gone before trimming; e.g. `
    // "1.2.3"\r` becomes 1.2.3.
    while (value.endsWith(u'\n') || value.endsWith(u'\r'))
        value.chop(1);
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && isTrimmed(value[first]))
        ++first;
    while (last > first && isTrimmed(value[last - 1]))
        --last;
    return value.mid(first, last - first).toString();
}

std::optional<VersionFile> parseVersionFile(const QByteArray &bytes, QString *problem)
{
    const auto fail = [problem](const QString &why) -> std::optional<VersionFile> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Stateless decoding of the whole buffer: any invalid UTF-8 sequence sets hasError, and the
    // file is refused instead of being read with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(QStringLiteral("not UTF-8 text"));

    VersionFile file;
    // Lines are split on line feed only, and a prefix must start its line exactly, so an indented
    // line or "VERSION=1.0.0" is ignored. A later line overwrites an earlier value, but the first
    // bad version ends the parse even if a good one follows.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(VERSION_PREFIX)) {
            const QString value = cleanValue(line.mid(VERSION_PREFIX.size()));
            if (!isVersionText(value))
                return fail(QStringLiteral("no version in \"%1\"").arg(value));
            file.latest = Version(value);
        } else if (line.startsWith(RELEASE_PREFIX)) {
            file.releaseUrl = cleanValue(line.mid(RELEASE_PREFIX.size()));
        }
    }
    return file;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == QStringLiteral("::1"))
        return true;
    // 127.0.0.0/8, written as four decimal parts.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != QStringLiteral("127"))
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255 || part.isEmpty() || part.size() > 3)
            return false;
    }
    return true;
}

std::optional<QString> refusal(const QUrl &url)
{
    // An address without a host, such as a relative path, is refused before its scheme is looked
    // at.
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("Update check refused: the version file address is not a web address.");
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return std::nullopt;
    if (scheme == QStringLiteral("http") && isLoopbackHost(url.host()))
        return std::nullopt;
    return QStringLiteral("Update check refused: the version file address must use HTTPS.");
}

QString failureStatus(Failure failure)
{
    switch (failure) {
    case Failure::Http:
    case Failure::Connection:
        return QStringLiteral("Connection error.");
    case Failure::Data:
        return QStringLiteral("Data error reading versions.");
    // Refused, and any value outside the four cases, reaches the text after the switch.
    case Failure::Refused:
        break;
    }
    return QStringLiteral("Update check refused.");
}

const char *failureLogFormat(Failure failure)
{
    switch (failure) {
    case Failure::Http:
        return "Checking for updates produced an HTTP exception: %s";
    case Failure::Data:
        return "Checking for updates provided an unparseable file: %s";
    case Failure::Connection:
        return "Checking for updates produced a URL exception: %s";
    case Failure::Refused:
        break;
    }
    return "Checking for updates refused the address: %s";
}

QString lastCheckedText(const QDateTime &now)
{
    return QStringLiteral("Last checked: ") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString updateBoxText(const Version &latest, bool automatic)
{
    QString text = QStringLiteral("There is a new update for Wavelore available!");
    if (automatic)
        text += QStringLiteral("\nVersion ") + latest.toString() +
                QStringLiteral("\n\nPress \"About\" to find the update.");
    return text;
}

QString newVersionStatus(const QString &releaseUrl)
{
    const QUrl url(releaseUrl);
    const QString scheme = url.scheme().toLower();
    // Only http and https addresses become a link. The address is HTML-escaped, so a quote or
    // angle bracket in it cannot end the href attribute.
    if (!url.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return QStringLiteral("New version available.");
    return QStringLiteral("<a href=\"%1\">New version available</a>.").arg(releaseUrl.toHtmlEscaped());
}

Verdict judge(const VersionFile &file, const Version &current, bool automatic, const QDateTime &now)
{
    Verdict verdict;
    // Only the three numbers decide: latest 1.2.3 against current 1.2.3-beta is not newer.
    // richText is set even when newVersionStatus returned text without a link.
    verdict.newer = file.latest > current;
    if (verdict.newer) {
        verdict.status = newVersionStatus(file.releaseUrl);
        verdict.richText = true;
        verdict.boxText = updateBoxText(file.latest, automatic);
    } else {
        verdict.status = lastCheckedText(now);
    }
    return verdict;
}

}  // namespace wavelore::update
