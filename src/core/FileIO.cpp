#include "core/FileIO.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <filesystem>
#include <memory>
#include <system_error>

#ifndef _WIN32
#include <sys/file.h>
#endif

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

std::filesystem::path nativePath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The system's reason, and on a read-only file system which one it is: the reason alone
// ("Permission denied", "Read-only file system") does not say where to look.
QString reasonFor(const QString &path, const QString &reason)
{
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("%1 (the file system mounted at %2 is read-only)")
            .arg(reason, QDir::toNativeSeparators(storage.rootPath()));
    return reason;
}

[[noreturn]] void failWriting(const QString &path, const QString &reason)
{
    throw IoError("Cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                  reasonFor(path, reason).toStdString());
}

// What a write to `path` lands on: symbolic links are followed, so a link keeps pointing
// at the file it named.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

enum class TargetKind { absent, regular, stream, other };

TargetKind kindOf(const QString &path, QString &what)
{
    std::error_code error;
    switch (std::filesystem::status(nativePath(path), error).type()) {
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
        return TargetKind::absent;
    case std::filesystem::file_type::regular:
        return TargetKind::regular;
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::fifo:
        return TargetKind::stream;
    case std::filesystem::file_type::directory:
        what = QStringLiteral("it is a folder");
        return TargetKind::other;
    case std::filesystem::file_type::block:
        what = QStringLiteral("it is a block device, which a measurement never replaces");
        return TargetKind::other;
    default:
        what = QStringLiteral("it is not a regular file");
        return TargetKind::other;
    }
}

// Temporary files of `target` left by a killed write of an earlier version, which wrote
// through named ".partial" files; today's writes leave none behind.
void removeStalePartials(const QString &target)
{
    const QFileInfo info(target);
    const QRegularExpression pattern(QStringLiteral("^%1\\.[A-Za-z0-9]{6}\\.partial$")
                                         .arg(QRegularExpression::escape(info.fileName())));
    const QDir dir = info.absoluteDir();
    for (const QString &name : dir.entryList({info.fileName() + QStringLiteral(".*.partial")},
                                             QDir::Files | QDir::Hidden | QDir::System)) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QString partial = dir.filePath(name);
#ifndef _WIN32
        // Such a write still at work holds its file locked; a file nobody locks is left over.
        QFile file(partial);
        if (QFileInfo(partial).isSymLink() || !file.open(QIODevice::ReadOnly))
            continue;
        const bool free = ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
        file.close();
        if (free)
            QFile::remove(partial);
#else
        QFile::remove(partial);  // refused while another process has it open
#endif
    }
}

class Output {
public:
    virtual ~Output() = default;
    virtual void write(const char *data, qint64 size) = 0;
    virtual void commit() = 0;
};

// Writes every byte or throws. A full disk first shows as a short write with no error
// set; only the next write of the rest meets the system's reason ("No space left on device").
void writeAll(QFileDevice &file, const QString &path, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            failWriting(path, file.errorString());
        data += written;
        size -= written;
    }
}

// Straight into a device node or FIFO; nothing to replace, nothing to keep.
class StreamOutput : public Output {
public:
    StreamOutput(const QString &path, QIODevice::OpenMode mode) : path_(path), file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | mode))
            failWriting(path_, file_.errorString());
    }

    void write(const char *data, qint64 size) override { writeAll(file_, path_, data, size); }

    void commit() override
    {
        if (!file_.flush())
            failWriting(path_, file_.errorString());
        file_.close();
    }

private:
    QString path_;
    QFile file_;
};

// One safe write: the library writes an unnamed (or hidden) temporary file, flushes it to
// the disk, keeps the target's permissions and only then puts it in the target's place, so
// a killed write or a full disk never leaves a half-written target.
class SafeOutput : public Output {
public:
    SafeOutput(const QString &path, const QString &target, QIODevice::OpenMode mode)
        : path_(path), file_(target)
    {
        removeStalePartials(target);
        // Never fall back to writing the target in place, where a failure would cut it.
        file_.setDirectWriteFallback(false);
        if (!file_.open(QIODevice::WriteOnly | mode))
            failWriting(path_, file_.errorString());
    }

    void write(const char *data, qint64 size) override { writeAll(file_, path_, data, size); }

    void commit() override
    {
        if (!file_.commit())
            failWriting(path_, file_.errorString());
    }

private:
    QString path_;
    QSaveFile file_;  // discards its temporary file unless committed
};

std::unique_ptr<Output> openOutput(const QString &path, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        throw IoError("Cannot write a file without a name");
    const QString target = resolvedTarget(path);
    QString what;
    switch (kindOf(target, what)) {
    case TargetKind::stream:
        return std::make_unique<StreamOutput>(target, mode);
    case TargetKind::other:
        throw IoError("Cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " + what.toStdString());
    case TargetKind::regular:
    case TargetKind::absent:
        break;
    }
    return std::make_unique<SafeOutput>(path, target, mode);
}

}  // namespace

void writeFileSafely(const QString &path, std::string_view text)
{
    const auto file = openOutput(path, QIODevice::Text);
    file->write(text.data(), static_cast<qint64>(text.size()));
    file->commit();
}

void writeFileSafely(const QString &path, const std::function<void(const TextSink &)> &produce)
{
    const auto file = openOutput(path, QIODevice::Text);
    produce([&file](std::string_view piece) { file->write(piece.data(), static_cast<qint64>(piece.size())); });
    file->commit();
}

void writeBytesSafely(const QString &path, QByteArrayView bytes)
{
    const auto file = openOutput(path, QIODevice::NotOpen);
    file->write(bytes.data(), bytes.size());
    file->commit();
}

}  // namespace wavelore
