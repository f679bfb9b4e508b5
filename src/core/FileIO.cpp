#include "core/FileIO.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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
#ifndef _WIN32
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return TargetKind::absent;
    if (S_ISREG(status.st_mode))
        return TargetKind::regular;
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))
        return TargetKind::stream;
    what = S_ISDIR(status.st_mode)   ? QStringLiteral("it is a folder")
           : S_ISBLK(status.st_mode) ? QStringLiteral("it is a block device, which a measurement never replaces")
                                     : QStringLiteral("it is not a regular file");
    return TargetKind::other;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return TargetKind::absent;
    if (info.isFile())
        return TargetKind::regular;
    what = info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file");
    return TargetKind::other;
#endif
}

// Temporary files of `target` that no write holds any more.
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
        // A write in progress holds its file locked; a file nobody locks is left over.
        const int fd = ::open(QFile::encodeName(partial).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free)
            QFile::remove(partial);
        ::close(fd);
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
void writeAll(QFile &file, const QString &path, const char *data, qint64 size)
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

// The temporary file of one safe write; the target is replaced only by commit.
class SafeOutput : public Output {
public:
    SafeOutput(const QString &path, const QString &target, QIODevice::OpenMode mode, bool replacing)
        : path_(path), target_(target), replacing_(replacing)
    {
        removeStalePartials(target_);
        for (int attempt = 0;; ++attempt) {
            file_.setFileName(partialName());
            if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | mode))
                break;
            // Only a name taken by another write is worth another try.
            if (attempt == 20 || !QFileInfo::exists(file_.fileName()))
                failWriting(path_, file_.errorString());
        }
#ifndef _WIN32
        ::flock(file_.handle(), LOCK_EX | LOCK_NB);
#endif
        if (replacing_)
            file_.setPermissions(QFile::permissions(target_));
    }

    ~SafeOutput() override
    {
        if (!committed_) {
            file_.close();
            QFile::remove(file_.fileName());
        }
    }

    void write(const char *data, qint64 size) override { writeAll(file_, path_, data, size); }

    void commit() override
    {
        if (!file_.flush())
            failWriting(path_, file_.errorString());
#ifndef _WIN32
        if (::fsync(file_.handle()) != 0)
            failWriting(path_, QString::fromLocal8Bit(std::strerror(errno)));
#endif
        file_.close();
        std::error_code error;
        std::filesystem::rename(nativePath(file_.fileName()), nativePath(target_), error);
        if (error)
            failWriting(path_, QString::fromStdString(error.message()));
        committed_ = true;
    }

private:
    QString partialName() const
    {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString tag;
        for (int i = 0; i < 6; ++i)
            tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        return target_ + QLatin1Char('.') + tag + QStringLiteral(".partial");
    }

    QString path_;
    QString target_;
    bool replacing_;
    QFile file_;
    bool committed_ = false;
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
        return std::make_unique<SafeOutput>(path, target, mode, true);
    case TargetKind::absent:
        break;
    }
    return std::make_unique<SafeOutput>(path, target, mode, false);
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
