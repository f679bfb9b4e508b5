#include "core/FileIO.h"

#include "core/Errors.h"

#include <QFile>
#include <QSaveFile>

namespace wavelore {

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(file.errorString().toStdString());
    return bytes;
}

void writeFileSafely(const QString &path, std::string_view text)
{
    QSaveFile file(path);
    const auto fail = [&] {
        throw IoError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        fail();
    // A full disk first shows as a short write with no error set; only the next write
    // of the rest meets the system's reason ("No space left on device").
    const char *data = text.data();
    auto left = static_cast<qint64>(text.size());
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0)
            fail();
        data += written;
        left -= written;
    }
    if (!file.commit())
        fail();
}

}  // namespace wavelore
