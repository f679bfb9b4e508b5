#include "core/Version.h"

#include "core/Logging.h"

#include <QRegularExpression>

#include <tuple>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Version");
}
}  // namespace

std::optional<Version> Version::tryParse(const QString &text)
{
    // Non-digits, three dot-separated digit runs, then the note up to an optional final line feed.
    static const QRegularExpression pattern(
        QStringLiteral("^[^0-9\\n]*([0-9]+)\\.([0-9]+)\\.([0-9]+)([^\\n]*)\\n?$"));
    const auto match = pattern.match(text, 0, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
    bool ok = match.hasMatch() && match.capturedEnd() == text.size();
    int parts[3] = {0, 0, 0};
    for (int i = 0; ok && i < 3; ++i)
        parts[i] = match.captured(i + 1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Version(parts[0], parts[1], parts[2], match.captured(4));
}

Version::Version(const QString &text)
{
    if (auto parsed = tryParse(text))
        *this = *parsed;
    else
        logger().error("Unable to parse version: %s", text);
}

QString Version::toString() const
{
    return QStringLiteral("%1.%2.%3%4").arg(major_).arg(minor_).arg(revision_).arg(note_);
}

bool Version::operator>(const Version &other) const
{
    return std::tie(major_, minor_, revision_) > std::tie(other.major_, other.minor_, other.revision_);
}

bool Version::operator==(const Version &other) const
{
    return major_ == other.major_ && minor_ == other.minor_ && revision_ == other.revision_ &&
           note_ == other.note_;
}

}  // namespace wavelore
