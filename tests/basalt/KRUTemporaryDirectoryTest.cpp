#include "KRUTemporaryDirectory.h"

#include "KRUHFSUtils.h"
#include "KRULog.h"

#include "String.h"
#include "UserDefaults.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::writeFile;

namespace {
bool exists(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

mode_t permissions(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

TEST(KRUTemporaryDirectoryTest, MakesAPrivateFolderAndRemovesItWithItsContents)
{
    QString path;
    {
        Ref<KRUTemporaryDirectory> directory = KRUTemporaryDirectory::create();
        ASSERT_TRUE(directory);
        path = directory->fileName();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(permissions(path), mode_t(0700));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).canonicalPath());
        EXPECT_EQ(directory->description(),
                  QStringLiteral("{KRUTemporaryDirectory 0x%1, %2}").arg(quintptr(directory.get()), 0, 16).arg(path));
        ASSERT_NE(directory->fsRefPointer(), nullptr);
        EXPECT_EQ(KRUHFSRefToPath(*directory->fsRefPointer()), path);

        ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("inner/deeper")));
        writeFile(path + QStringLiteral("/inner/deeper/file.txt"), "contents");
    }
    EXPECT_FALSE(exists(path));
}

TEST(KRUTemporaryDirectoryTest, NamesCarryTheSignatureAndDifferByIndex)
{
    Ref<KRUTemporaryDirectory> first = KRUTemporaryDirectory::createNearPath(QString(), QStringLiteral("SIGN"));
    Ref<KRUTemporaryDirectory> second = KRUTemporaryDirectory::createNearPath(QString(), QStringLiteral("SIGN"));
    ASSERT_TRUE(first && second);
    const QStringList a = QFileInfo(first->fileName()).fileName().split(QLatin1Char('_'));
    const QStringList b = QFileInfo(second->fileName()).fileName().split(QLatin1Char('_'));
    ASSERT_EQ(a.size(), 5) << a.join(QLatin1Char('_')).toStdString();
    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(a.at(1), QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(a.at(2), QStringLiteral("SIGN"));
    // Seconds since 2001: well past 25 years' worth.
    EXPECT_GT(a.at(3).toLongLong(), 788918400LL);
    EXPECT_EQ(b.at(4).toUInt(), a.at(4).toUInt() + 1);

    Ref<KRUTemporaryDirectory> plain = KRUTemporaryDirectory::create();
    ASSERT_TRUE(plain);
    EXPECT_EQ(QFileInfo(plain->fileName()).fileName().split(QLatin1Char('_')).at(2), QStringLiteral("TEMP"));
}

TEST(KRUTemporaryDirectoryTest, LongSignatureIsCutButKeepsTheIndex)
{
    for (const QString& letter : {QStringLiteral("S"), QString::fromUtf8("\xc3\xa9")}) {
        SCOPED_TRACE(letter.toStdString());
        Ref<KRUTemporaryDirectory> directory = KRUTemporaryDirectory::createNearPath(QString(), letter.repeated(300));
        ASSERT_TRUE(directory);
        const QString name = QFileInfo(directory->fileName()).fileName();
        EXPECT_LE(name.toUtf8().size(), 255);
        const QStringList parts = name.split(QLatin1Char('_'));
        EXPECT_GT(parts.last().toUInt(), 0u);
        EXPECT_TRUE(parts.at(2).startsWith(letter.repeated(10)));
    }
}

TEST(KRUTemporaryDirectoryTest, FollowsTheFolderWhenItIsMoved)
{
    QTemporaryDir elsewhere(QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/moved-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("renamed"));
    {
        Ref<KRUTemporaryDirectory> directory = KRUTemporaryDirectory::create();
        ASSERT_TRUE(directory);
        writeFile(directory->fileName() + QStringLiteral("/a.txt"), "a");
        ASSERT_TRUE(QDir().rename(directory->fileName(), target));
        EXPECT_EQ(directory->fileName(), QDir(target).canonicalPath());
    }
    EXPECT_FALSE(exists(target));
}

TEST(KRUTemporaryDirectoryTest, LeakedFolderStays)
{
    QString path;
    {
        testsupport::CapturedLog log;
        Ref<KRUTemporaryDirectory> directory = KRUTemporaryDirectory::create();
        ASSERT_TRUE(directory);
        path = directory->fileName();
        directory->leakTemporaryDirectory();
        EXPECT_TRUE(directory->fileName().isNull());
        EXPECT_EQ(directory->fsRefPointer(), nullptr);
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QDir(path).removeRecursively());
}

TEST(KRUTemporaryDirectoryTest, NearAPathOnTheSameVolumeOrInTheUsersFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("document.site"));
    writeFile(file, "x");
    Ref<KRUTemporaryDirectory> near = KRUTemporaryDirectory::createNearPath(file, QStringLiteral("NEAR"));
    ASSERT_TRUE(near);
    struct stat fileInfo;
    struct stat folderInfo;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &fileInfo), 0);
    ASSERT_EQ(::stat(QFile::encodeName(near->fileName()).constData(), &folderInfo), 0);
    EXPECT_EQ(fileInfo.st_dev, folderInfo.st_dev);

    // A path that names nothing falls back to the user's temporary folder, with a warning.
    testsupport::CapturedLog log;
    Ref<KRUTemporaryDirectory> fallback = KRUTemporaryDirectory::createNearPath(folder.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(QFileInfo(fallback->fileName()).absolutePath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).canonicalPath());
}

TEST(KRUTemporaryDirectoryTest, UnknownFolderTypeMakesNothing)
{
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUTemporaryDirectory::createWithParentFolderType(fourCharCode("zzzz")));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("KRUTemporaryDirectory: Could not find ANY volume temporary folder.")));
}

TEST(KRUTemporaryDirectoryTest, OnAnotherVolumeTheFolderIsMadeAtThatVolumesRoot)
{
    // Needs a second writable volume; the shared-memory file system is one on most machines.
    const QString volume = QStringLiteral("/dev/shm");
    struct stat volumeInfo;
    struct stat tempInfo;
    if (::stat(QFile::encodeName(volume).constData(), &volumeInfo) != 0
        || ::stat(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).constData(), &tempInfo) != 0
        || volumeInfo.st_dev == tempInfo.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable volume";
    QTemporaryDir folder(volume + QStringLiteral("/near-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString shared = volume + QStringLiteral("/.TemporaryItems");
    const bool sharedExisted = exists(shared);
    {
        Ref<KRUTemporaryDirectory> directory = KRUTemporaryDirectory::createNearPath(folder.path());
        ASSERT_TRUE(directory);
        EXPECT_EQ(QFileInfo(directory->fileName()).absolutePath(),
                  shared + QStringLiteral("/folders.%1").arg(::geteuid()));
        EXPECT_EQ(permissions(QFileInfo(directory->fileName()).absolutePath()), mode_t(0700));
        EXPECT_EQ(permissions(shared), mode_t(01777));
    }
    if (!sharedExisted)
        QDir(shared).removeRecursively();
}

TEST(KRUTemporaryDirectoryTest, FolderRemovedBehindItsBackIsNotLookedForByPath)
{
    ScopedLogLevel warnings(10);
    testsupport::CapturedLog log;
    {
        Ref<KRUTemporaryDirectory> directory = KRUTemporaryDirectory::create();
        ASSERT_TRUE(directory);
        const QString path = directory->fileName();
        ASSERT_TRUE(QDir(path).removeRecursively());
        // Something else now at the old place is not the folder, and is left alone.
        ASSERT_TRUE(QDir().mkdir(path));
        EXPECT_TRUE(directory->fileName().isNull());
        directory = nullptr;
        EXPECT_TRUE(QFileInfo(path).isDir());
        QDir().rmdir(path);
    }
    EXPECT_TRUE(log.messages().contains(
        QStringLiteral("KRUTemporaryDirectory: Could not resolve temp FSRef to a path to remove.")));
}
