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

namespace {
void writeSafely(const QString &path, const char *data, qint64 size, QIODevice::OpenMode mode)
{
    QSaveFile file(path);
    const auto fail = [&] {
        throw IoError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly | mode))
        fail();
    // A full disk first shows as a short write with no error set; only the next write
    // of the rest meets the system's reason ("No space left on device").
    qint64 left = size;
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
}  // namespace

void writeFileSafely(const QString &path, std::string_view text)
{
    writeSafely(path, text.data(), static_cast<qint64>(text.size()), QIODevice::Text);
}

void writeBytesSafely(const QString &path, QByteArrayView bytes)
{
    writeSafely(path, bytes.data(), bytes.size(), QIODevice::NotOpen);
}

}  // namespace wavelore
