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
// The temporary file of one safe write; the target is replaced only by commit.
class SafeFile {
public:
    SafeFile(const QString &path, QIODevice::OpenMode mode) : path_(path), file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | mode))
            fail();
    }

    void write(const char *data, qint64 size)
    {
        // A full disk first shows as a short write with no error set; only the next write
        // of the rest meets the system's reason ("No space left on device").
        while (size > 0) {
            const qint64 written = file_.write(data, size);
            if (written <= 0)
                fail();
            data += written;
            size -= written;
        }
    }

    // Flushes, syncs and renames over the target.
    void commit()
    {
        if (!file_.commit())
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        throw IoError("Cannot write " + path_.toStdString() + ": " + file_.errorString().toStdString());
    }

    const QString &path_;
    QSaveFile file_;
};
}  // namespace

void writeFileSafely(const QString &path, std::string_view text)
{
    SafeFile file(path, QIODevice::Text);
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.commit();
}

void writeFileSafely(const QString &path, const std::function<void(const TextSink &)> &produce)
{
    SafeFile file(path, QIODevice::Text);
    produce([&file](std::string_view piece) { file.write(piece.data(), static_cast<qint64>(piece.size())); });
    file.commit();
}

void writeBytesSafely(const QString &path, QByteArrayView bytes)
{
    SafeFile file(path, QIODevice::NotOpen);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

}  // namespace wavelore
