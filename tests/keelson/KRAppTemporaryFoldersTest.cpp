#include "KRAppTemporaryFolders.h"

#include "KRUHFSUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
