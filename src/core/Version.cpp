/*
 * Reads version text with one regular expression into three numbers and a trailing note, and
 * orders or compares versions. isVersionText runs the same parse without writing a log line.
 */
#include "core/Version.h"

#include "core/Logging.h"
#include "core/VersionText.h"

#include <QRegularExpression>

#include <optional>
#include <tuple>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Version");
}

struct Parts {
    int numbers[3] = {0, 0, 0};
    QString note;
};

std::optional<Parts> parse(const QString &text)
{
    // Non-digits, three dot-separated digit runs, then the note up to an optional final line feed.
    static const QRegularExpression pattern(
        QStringLiteral("^[^0-9\\n]*([0-9]+)\\.([0-9]+)\\.([0-9]+)([^\\n]*)\\n?$"));
    // The anchor and the capturedEnd check make the whole text match: e.g. "v1.2.3-rc\n" gives 1,
    // 2, 3 and the note "-rc", while "1.2" or text on a second line fails.
    const auto match = pattern.match(text, 0, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
    bool ok = match.hasMatch() && match.capturedEnd() == text.size();
    Parts parts;
    for (int i = 0; ok && i < 3; ++i)
        parts.numbers[i] = match.captured(i + 1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    parts.note = match.captured(4);
    return parts;
}
}  // namespace

bool isVersionText(const QString &text)
{
    return parse(text).has_value();
}

Version::Version(const QString &text)
{
    const auto parts = parse(text);
    if (!parts) {
        logger().error("Unable to parse version: %s", text);
        // The members keep their defaults: 0.0.0 with no note.
        return;
    }
    major_ = parts->numbers[0];
    minor_ = parts->numbers[1];
    revision_ = parts->numbers[2];
    note_ = parts->note;
}

QString Version::toString() const
{
    return QStringLiteral("%1.%2.%3%4").arg(major_).arg(minor_).arg(revision_).arg(note_);
}

bool Version::operator>(const Version &other) const
{
    // Lexicographic order: 1.10.0 > 1.9.9, because minor is compared before revision.
    return std::tie(major_, minor_, revision_) > std::tie(other.major_, other.minor_, other.revision_);
}

bool Version::operator==(const Version &other) const
{
    return major_ == other.major_ && minor_ == other.minor_ && revision_ == other.revision_ &&
           note_ == other.note_;
}

}  // namespace wavelore
