/*
 * Binds the limits JSON functions to disk: reading turns an IoError into a ReadResult carrying its
 * message, while writing lets IoError reach the caller.
 */
#include "core/Limits/LimitFile.h"

#include "core/Errors.h"
#include "core/FileIO.h"

namespace wavelore::limits {

ReadResult readLimitsFile(const QString &path)
{
    try {
        return fromJson(readWholeFile(path));
    } catch (const IoError &error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

void writeLimitsFile(const QString &path, const LimitSet &set)
{
    const QByteArray text = toJson(set);
    writeFileSafely(path, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace wavelore::limits
