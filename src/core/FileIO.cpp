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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw IoError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.commit())
        throw IoError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

}  // namespace wavelore
