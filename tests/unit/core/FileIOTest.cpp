// Safe writes: the previous file survives a failure, a device node or FIFO is written to and
// never replaced, a link keeps pointing where it did, a write killed in the middle leaves
// nothing behind, and a temporary file left by an earlier version's killed write goes at the
// next write of the same target.
#include "core/Errors.h"
#include "core/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <string>

using namespace wavelore;

namespace {

mode_t typeOf(const QString &path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & S_IFMT;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList partials(const QDir &dir)
{
    return dir.entryList({"*.partial"}, QDir::Files | QDir::Hidden);
}

}  // namespace

TEST(SafeWrite, ADeviceNodeOrFifoIsWrittenToAndStaysWhatItWas)
{
    QTemporaryDir dir;
    // A FIFO: what is written arrives at its reader.
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto reader = std::async(std::launch::async, [&fifo] { return contentOf(fifo); });
    writeFileSafely(fifo, std::string_view("1 0.5 0.25\n"));
    EXPECT_EQ(reader.get(), "1 0.5 0.25\n");
    EXPECT_EQ(typeOf(fifo), S_IFIFO);

    // A character device like /dev/null (making one needs root, as replacing one did).
    const QString node = dir.filePath("null");
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        writeFileSafely(node, std::string_view("1 0.5 0.25\n"));
        writeBytesSafely(node, QByteArray("\x89PNG", 4));
        EXPECT_EQ(typeOf(node), S_IFCHR);
    }
    EXPECT_TRUE(partials(QDir(dir.path())).isEmpty());

    // A folder is refused with words, and stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    try {
        writeFileSafely(dir.filePath("folder"), std::string_view("x"));
        ADD_FAILURE() << "a folder was written";
    } catch (const IoError &e) {
        EXPECT_NE(std::string(e.what()).find("it is a folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(typeOf(dir.filePath("folder")), S_IFDIR);
}

TEST(SafeWrite, AReplacedFileKeepsItsLinkAndPermissions)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("data.s2p");
    const QString link = dir.filePath("latest.s2p");
    writeFileSafely(target, std::string_view("old\n"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(target, link));

    writeFileSafely(link, std::string_view("new\n"));
    EXPECT_EQ(typeOf(link), S_IFLNK);
    EXPECT_EQ(contentOf(target), "new\n");
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(target) & ~user, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

TEST(SafeWrite, TemporaryFilesLeftByAKilledWriteGoAtTheNextWriteOfTheSameTarget)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString target = dir.filePath("out.s2p");
    const auto make = [&](const QString &name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    };
    make("out.s2p.AbC123.partial");  // left behind: removed
    make("out.s2p.XyZ789.partial");  // another write still at work (it holds the lock): kept
    make("out.s2p.AbC12.partial");   // not a name a write makes: kept
    make("out.s2p.backup");          // the user's: kept
    make("other.s2p.Qwe456.partial");  // another target's: kept
    const int busy = ::open(QFile::encodeName(dir.filePath("out.s2p.XyZ789.partial")).constData(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    writeFileSafely(target, std::string_view("1 2 3\n"));
    ::close(busy);
    EXPECT_EQ(contentOf(target), "1 2 3\n");
    EXPECT_EQ(partials(folder),
              QStringList({"other.s2p.Qwe456.partial", "out.s2p.AbC12.partial", "out.s2p.XyZ789.partial"}));
    EXPECT_TRUE(folder.exists("out.s2p.backup"));

    // A write that fails removes its own temporary file and leaves the target alone; the
    // other write has let go of its file meanwhile, which is now left over too.
    EXPECT_THROW(writeFileSafely(target,
                                 [](const TextSink &sink) {
                                     sink("half");
                                     throw ValueError("the producer failed");
                                 }),
                 ValueError);
    EXPECT_EQ(contentOf(target), "1 2 3\n");
    EXPECT_EQ(partials(folder), QStringList({"other.s2p.Qwe456.partial", "out.s2p.AbC12.partial"}));
}

TEST(SafeWrite, AWriteKilledInTheMiddleLeavesTheTargetAndTheFolderAsTheyWere)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.s2p");
    writeFileSafely(target, std::string_view("1 2 3\n"));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeFileSafely(target, [](const TextSink &sink) {
            sink(std::string(1 << 20, 'x'));
            ::raise(SIGKILL);
        });
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(contentOf(target), "1 2 3\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"out.s2p"});
}

TEST(SafeWrite, AFailureNamesTheFileAndTheReason)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("no such folder/out.s2p");
    try {
        writeFileSafely(missing, std::string_view("x"));
        ADD_FAILURE() << "written into a folder that does not exist";
    } catch (const IoError &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write " + missing.toStdString() + ": No such file or directory");
    }
    EXPECT_THROW(writeFileSafely(QString(), std::string_view("x")), IoError);
}
