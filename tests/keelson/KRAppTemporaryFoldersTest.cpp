#include "KRAppTemporaryFolders.h"

#include "KRUHFSUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

mode_t tempFoldersTestMode(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

} // namespace

TEST(KRAppTemporaryFoldersTest, NamesDifferOnlyInTheirFinalCounter)
{
    const QString first = GetTempDirectoryName();
    const QString second = GetTempDirectoryName();
    ASSERT_TRUE(first.startsWith(QStringLiteral("TEMP_"))) << first.toStdString();
    const qsizetype cut = first.lastIndexOf(QLatin1Char('_')) + 1;
    ASSERT_EQ(second.left(cut), first.left(cut));
    EXPECT_EQ(second.mid(cut).toULongLong(), first.mid(cut).toULongLong() + 1);
    EXPECT_TRUE(first.contains(QStringLiteral("_%1_").arg(QCoreApplication::applicationPid()))) << first.toStdString();
}

TEST(KRAppTemporaryFoldersTest, FolderInDirectoryIsHiddenAndPrivate)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    FSRef parentRef;
    ASSERT_EQ(KRUHFSPathToFSRef(parent.path(), &parentRef), 0);
    // A permissive umask must not widen the folder's mode.
    const mode_t oldMask = ::umask(0);
    FSRef made;
    const OSStatus status = GetTempDirectoryInDirectory(parentRef, &made);
    ::umask(oldMask);
    ASSERT_EQ(status, 0);
    const QString path = KRUHFSRefToPath(made);
    EXPECT_EQ(QFileInfo(path).path(), QFileInfo(parent.path()).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral(".TEMP_"))) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(tempFoldersTestMode(path), 0700u);
}

TEST(KRAppTemporaryFoldersTest, UnknownVolumeGivesAnErrorAndNoReference)
{
    FSRef made;
    EXPECT_NE(GetTempDirectoryForVolume(~std::uint64_t(0), &made), 0);
    EXPECT_TRUE(made.isNull());
}

TEST(KRAppTemporaryFoldersTest, PathFolders)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString systemTemp = QFileInfo(QDir::tempPath()).canonicalFilePath();

    // The folder of a path that does not exist: the system's temporary directory.
    const QString missing = GetTempDirectoryForPath(home.filePath(QStringLiteral("no/such/Site.sites2")));
    ASSERT_FALSE(missing.isNull());
    EXPECT_EQ(QFileInfo(QFileInfo(missing).path()).canonicalFilePath(), systemTemp);
    EXPECT_EQ(tempFoldersTestMode(missing), 0700u);
    QDir(missing).removeRecursively();

    // A folder on the temporary directory's own volume: its temporary-items folder is that one.
    const QString beside = GetTempDirectoryForPath(home.filePath(QStringLiteral("Site.sites2")));
    ASSERT_FALSE(beside.isNull());
    EXPECT_EQ(QFileInfo(beside).path(), systemTemp);
    EXPECT_TRUE(QFileInfo(beside).fileName().startsWith(QStringLiteral("TEMP_")));
    EXPECT_EQ(tempFoldersTestMode(beside), 0700u);
    QDir(beside).removeRecursively();
}

TEST(KRAppTemporaryFoldersTest, AVolumeWithoutTemporaryItemsGetsTheHiddenFolderBesideThePath)
{
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    // The child process mounts a volume of its own, in a mount namespace of its own, whose
    // temporary-items folder cannot be made: a file holds its name.
    EXPECT_EXIT(
        {
            const QByteArray point = QFile::encodeName(mountPoint.path());
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("tempfolderstest", point.constData(), "tmpfs", 0, "mode=0755") != 0) {
                std::fprintf(stderr, "cannot mount a volume: %s\n", std::strerror(errno));
                std::_Exit(2);
            }
            QFile blocker(QDir(mountPoint.path()).filePath(QStringLiteral(".Temporary Items")));
            QDir(mountPoint.path()).mkdir(QStringLiteral("Sites"));
            if (!blocker.open(QIODevice::WriteOnly))
                std::_Exit(3);
            blocker.close();
            const QString sites = QDir(mountPoint.path()).filePath(QStringLiteral("Sites"));
            const QString made = GetTempDirectoryForPath(QDir(sites).filePath(QStringLiteral("Site.sites2")));
            const bool beside = QFileInfo(made).path() == QFileInfo(sites).canonicalFilePath();
            const bool hidden = QFileInfo(made).fileName().startsWith(QStringLiteral(".TEMP_"));
            struct stat info {};
            const bool privateMode = ::stat(QFile::encodeName(made).constData(), &info) == 0 && (info.st_mode & 07777) == 0700;
            std::fprintf(stderr, "made %s\n", made.toLocal8Bit().constData());
            std::_Exit(beside && hidden && privateMode ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "made .*/Sites/\\.TEMP_");
}
