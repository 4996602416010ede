#include "KRUHFSUtils.h"

#include "KRULog.h"
#include "ScopedEnvironmentVariable.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include "Data.h"
#include "Exception.h"
#include "String.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

using testsupport::fileContents;
using testsupport::writeFile;

namespace {

QByteArray fs(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(fs(path).constData(), &info), 0) << path.toStdString();
    return info;
}

} // namespace

TEST(KRUHFSUtilsTest, OpenFunctionsRaiseWithTheSystemsErrorText)
{
    const QString missing = QStringLiteral("/nonexistent-folder/file");
    struct Case {
        const char* name;
        std::function<void()> call;
        QString reason;
    };
    const Case cases[] = {
        {"KRUOpenError", [&] { KRUOpen(missing, O_RDONLY, 0); },
         QStringLiteral("Could not open /nonexistent-folder/file: ") + testsupport::systemErrorText(ENOENT)},
        {"KRUFileOpenError", [&] { KRUFileOpen(missing, "r"); },
         QStringLiteral("Could not open /nonexistent-folder/file: ") + testsupport::systemErrorText(ENOENT)},
        {"KRUFdOpenError", [] { KRUFdOpen(-1, "r"); }, QStringLiteral("Could not fdopen -1: ") + testsupport::systemErrorText(EBADF)},
        {"KRUDupError", [] { KRUDup(-1); }, QStringLiteral("Could not dup -1: ") + testsupport::systemErrorText(EBADF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "did not raise";
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), QString::fromLatin1(c.name));
            EXPECT_EQ(exception.reason(), c.reason);
        }
    }
}

TEST(KRUHFSUtilsTest, OpenFunctionsAnswerWorkingHandles)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    writeFile(path, "xyz");
    const int descriptor = KRUOpen(path, O_RDONLY, 0);
    const int duplicate = KRUDup(descriptor);
    EXPECT_NE(duplicate, descriptor);
    FILE* file = KRUFdOpen(duplicate, "r");
    char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, 3, file), 3u);
    EXPECT_STREQ(bytes, "xyz");
    std::fclose(file);
    ::close(descriptor);
}

TEST(KRUHFSUtilsTest, ReferenceFollowsARenameAndYieldsToANewFileAtItsPath)
{
    QTemporaryDir folder;
    const QString oldPath = folder.filePath(QStringLiteral("old.txt"));
    const QString newPath = folder.filePath(QStringLiteral("new.txt"));
    writeFile(oldPath, "a");
    FSRef ref;
    bool isDirectory = true;
    ASSERT_EQ(KRUHFSPathToFSRef(oldPath, &ref, &isDirectory), 0);
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(KRUHFSRefToPath(ref), oldPath);

    ASSERT_EQ(::rename(fs(oldPath).constData(), fs(newPath).constData()), 0);
    EXPECT_EQ(KRUHFSRefToPath(ref), newPath);

    // Path first: whatever now stands under the recorded name is the referenced item, as after a
    // safe save that put a new file in the old one's place.
    writeFile(oldPath, "b");
    EXPECT_EQ(KRUHFSRefToPath(ref), oldPath);

    ASSERT_EQ(::unlink(fs(oldPath).constData()), 0);
    ASSERT_EQ(::unlink(fs(newPath).constData()), 0);
    EXPECT_TRUE(KRUHFSRefToPath(ref).isNull());
}

TEST(KRUHFSUtilsTest, PathToReferenceStatuses)
{
    QTemporaryDir folder;
    FSRef ref;
    bool isDirectory = false;
    EXPECT_EQ(KRUHFSPathToFSRef(QString(), &ref), FileStatus::NameTooLong);
    EXPECT_EQ(KRUHFSPathToFSRef(folder.filePath(QStringLiteral("missing")), &ref, &isDirectory),
              FileStatus::FileNotFound);
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(KRUHFSPathToFSRef(folder.path(), &ref, &isDirectory), 0);
    EXPECT_TRUE(isDirectory);
}

TEST(KRUHFSUtilsTest, SpecificationOfAMissingItemAndOfALongName)
{
    QTemporaryDir folder;
    FSSpec spec;
    EXPECT_EQ(KRUHFSPathToFSSpec(folder.filePath(QStringLiteral("not-yet.txt")), &spec), 0);
    EXPECT_EQ(spec.name, QByteArray("not-yet.txt"));
    EXPECT_TRUE(KRUHFSFSSpecToPath(spec).isNull());

    const QString longName = QStringLiteral("0123456789012345678901234567890123456789");
    EXPECT_EQ(KRUHFSPathToFSSpec(folder.filePath(longName), &spec), 0);
    EXPECT_EQ(spec.name, longName.left(31).toUtf8());

    const QString existing = folder.filePath(QStringLiteral("here"));
    writeFile(existing, "x");
    ASSERT_EQ(KRUHFSPathToFSSpec(existing, &spec), 0);
    EXPECT_EQ(KRUHFSFSSpecToPath(spec), existing);

    EXPECT_NE(KRUHFSPathToFSSpec(QStringLiteral("/nonexistent-folder/x"), &spec), 0);
}

TEST(KRUHFSUtilsTest, FolderContainsItself)
{
    QTemporaryDir folder;
    const QString inner = folder.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(QDir().mkpath(inner));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("c"))));
    writeFile(inner + QStringLiteral("/file"), "x");
    EXPECT_TRUE(KRUDirectoryContainsPath(folder.path(), folder.path()));
    EXPECT_TRUE(KRUDirectoryContainsPath(folder.path(), inner + QStringLiteral("/file")));
    EXPECT_TRUE(KRUDirectoryContainsPath(folder.filePath(QStringLiteral("a")), inner));
    EXPECT_FALSE(KRUDirectoryContainsPath(folder.filePath(QStringLiteral("c")), inner));
    EXPECT_FALSE(KRUDirectoryContainsPath(inner, folder.path()));
    EXPECT_FALSE(KRUDirectoryContainsPath(folder.path(), QString()));
    EXPECT_FALSE(KRUDirectoryContainsPath(folder.path(), folder.filePath(QStringLiteral("missing"))));
    // /proc is the root of another volume: the walk up from the item never meets it.
    EXPECT_FALSE(KRUDirectoryContainsPath(QStringLiteral("/proc"), inner));
    EXPECT_FALSE(KRUDirectoryContainsPath(QStringLiteral("/"), QStringLiteral("/proc/self/status")));
}

TEST(KRUHFSUtilsTest, EmptyFolderCheck)
{
    QTemporaryDir folder;
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUHFSCheckForEmptyDirectory(nullptr), FileStatus::BadParameter);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("KRUHFSDirectoryIsEmpty(NULL)")));

    FSRef ref;
    ASSERT_EQ(KRUHFSPathToFSRef(folder.path(), &ref), 0);
    EXPECT_EQ(KRUHFSCheckForEmptyDirectory(&ref), 0);
    const QString file = folder.filePath(QStringLiteral("f"));
    writeFile(file, "");
    EXPECT_EQ(KRUHFSCheckForEmptyDirectory(&ref), FileStatus::FolderNotEmpty);
    ASSERT_EQ(KRUHFSPathToFSRef(file, &ref), 0);
    EXPECT_EQ(KRUHFSCheckForEmptyDirectory(&ref), FileStatus::NotAFolder);
}

TEST(KRUHFSUtilsTest, FolderExistsAtPath)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("plain"));
    writeFile(file, "x");
    EXPECT_FALSE(KRUFolderExistsAtPath(file, true));
    EXPECT_EQ(fileContents(file), QByteArray("x"));
    const QString missing = folder.filePath(QStringLiteral("new"));
    EXPECT_FALSE(KRUFolderExistsAtPath(missing, false));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(KRUFolderExistsAtPath(missing, true));
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_FALSE(KRUFolderExistsAtPath(folder.filePath(QStringLiteral("x/y")), true));
}

TEST(KRUHFSUtilsTest, ReplaceFileExchangesAndRemovesTheOldContents)
{
    QTemporaryDir folder;
    FSRef folderRef;
    ASSERT_EQ(KRUHFSPathToFSRef(folder.path(), &folderRef), 0);
    const QString document = folder.filePath(QStringLiteral("Document"));
    const QString saved = folder.filePath(QStringLiteral("Document.new"));
    writeFile(document, "old contents");
    writeFile(saved, "new contents");
    FSRef documentRef;
    ASSERT_EQ(KRUHFSPathToFSRef(document, &documentRef), 0);

    EXPECT_EQ(KRUHFSReplaceFile(folderRef, QStringLiteral("Document.new"), QStringLiteral("Document")), 0);
    EXPECT_EQ(fileContents(document), QByteArray("new contents"));
    EXPECT_FALSE(QFileInfo::exists(saved));
    // A reference taken on the old file still names the document.
    EXPECT_EQ(KRUHFSRefToPath(documentRef), document);

    // Without an old file the new one is only renamed.
    writeFile(saved, "third");
    ASSERT_TRUE(QFile::remove(document));
    EXPECT_EQ(KRUHFSReplaceFile(folderRef, QStringLiteral("Document.new"), QStringLiteral("Document")), 0);
    EXPECT_EQ(fileContents(document), QByteArray("third"));
    EXPECT_FALSE(QFileInfo::exists(saved));

    testsupport::CapturedLog log;
    EXPECT_EQ(KRUHFSReplaceFile(folderRef, QStringLiteral("missing"), QStringLiteral("Document")),
              FileStatus::FileNotFound);
    EXPECT_EQ(fileContents(document), QByteArray("third"));
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral("KRUHFSReplaceFile() got error -43 getting FSRef for file missing")});
}

TEST(KRUHFSUtilsTest, ReplacingAFileByItselfKeepsIt)
{
    QTemporaryDir folder;
    FSRef folderRef;
    ASSERT_EQ(KRUHFSPathToFSRef(folder.path(), &folderRef), 0);
    const QString document = folder.filePath(QStringLiteral("Document"));
    writeFile(document, "the only copy");
    EXPECT_EQ(KRUHFSReplaceFile(folderRef, QStringLiteral("Document"), QStringLiteral("Document")), 0);
    EXPECT_EQ(fileContents(document), QByteArray("the only copy"));
}

TEST(KRUHFSUtilsTest, CopyKeepsForksPermissionsAndDates)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Package"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/Sub")));
    writeFile(source + QStringLiteral("/empty"), QByteArray());
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    const QString data = source + QStringLiteral("/Sub/data");
    writeFile(data, big);
    ASSERT_EQ(FSSetTypeAndCreator(data, fourCharCode("TEXT"), fourCharCode("KRUX")), 0);
    ASSERT_EQ(::setxattr(fs(data).constData(), "user.note", "fork", 4, 0), 0);
    ASSERT_EQ(::chmod(fs(data).constData(), 0640), 0);
    ASSERT_EQ(::symlink("data", fs(source + QStringLiteral("/Sub/link")).constData()), 0);
    const struct timespec times[2] = {{1000000000, 0}, {1100000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, fs(source + QStringLiteral("/empty")).constData(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, fs(source + QStringLiteral("/Sub")).constData(), times, 0), 0);

    const QString copy = folder.filePath(QStringLiteral("Copy"));
    ASSERT_TRUE(KRUHFSCopyPathToPath(source, copy));
    EXPECT_EQ(fileContents(copy + QStringLiteral("/empty")), QByteArray());
    EXPECT_EQ(fileContents(copy + QStringLiteral("/Sub/data")), big);
    EXPECT_EQ(statOf(copy + QStringLiteral("/empty")).st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(statOf(copy + QStringLiteral("/Sub")).st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(statOf(copy + QStringLiteral("/Sub/data")).st_mode & 07777, 0640u);
    EXPECT_TRUE(S_ISLNK(statOf(copy + QStringLiteral("/Sub/link")).st_mode));
    OSType type = 0;
    OSType creator = 0;
    ASSERT_EQ(FSGetTypeAndCreator(copy + QStringLiteral("/Sub/data"), &type, &creator), 0);
    EXPECT_EQ(type, fourCharCode("TEXT"));
    EXPECT_EQ(creator, fourCharCode("KRUX"));
    char note[8] = {};
    EXPECT_EQ(::getxattr(fs(copy + QStringLiteral("/Sub/data")).constData(), "user.note", note, sizeof note), 4);
    EXPECT_STREQ(note, "fork");

    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUHFSCopyPathToPath(source, copy));
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Destination %1 exists.").arg(copy)});
    EXPECT_FALSE(KRUHFSCopyPathToPath(folder.filePath(QStringLiteral("missing")), folder.filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("x"))));
}

TEST(KRUHFSUtilsTest, FailedCopyRemovesWhatItMade)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Source"));
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(source + QStringLiteral("/a"), "a");
    // A socket cannot be opened for reading, so the copy fails on it part way.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = fs(source + QStringLiteral("/socket"));
    ASSERT_LT(std::size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const QString destination = folder.filePath(QStringLiteral("Copy"));
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUHFSCopyPathToPath(source, destination));
    EXPECT_FALSE(QFileInfo::exists(destination));
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_EQ(log.messages().last(), QStringLiteral("Copy failed; removing %1").arg(destination));
    ::close(socket);
}

// A pipe would block the copy until somebody writes to it; it fails the copy at once instead.
TEST(KRUHFSUtilsTest, CopyOfAFolderWithAPipeFailsWithoutWaiting)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Source"));
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(source + QStringLiteral("/a"), "a");
    ASSERT_EQ(::mkfifo(fs(source + QStringLiteral("/pipe")).constData(), 0600), 0);
    const QString destination = folder.filePath(QStringLiteral("Copy"));
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUHFSCopyPathToPath(source, destination));
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Couldn't open source fork \"\" of %1/pipe: -50").arg(source)));
}

// A long name that the file system takes is copied under that name.
TEST(KRUHFSUtilsTest, CopyKeepsLongNames)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Source"));
    ASSERT_TRUE(QDir().mkpath(source));
    const QString longName = QString(255, QLatin1Char('n'));
    writeFile(source + QLatin1Char('/') + longName, "b");
    const QString destination = folder.filePath(QStringLiteral("Copy"));
    ASSERT_TRUE(KRUHFSCopyPathToPath(source, destination));
    EXPECT_EQ(fileContents(destination + QLatin1Char('/') + longName), QByteArray("b"));
}

TEST(KRUHFSUtilsTest, HardLinks)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("s"));
    const QString link = folder.filePath(QStringLiteral("l"));
    writeFile(source, "x");
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUHFSLinkPathToPath(source, source));
    EXPECT_TRUE(KRUHFSLinkPathToPath(source, link));
    EXPECT_EQ(statOf(source).st_ino, statOf(link).st_ino);
    EXPECT_FALSE(KRUHFSLinkPathToPath(source, link));
    EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("ERROR: source equals destination %1").arg(source),
                                           QStringLiteral("Destination %1 exists.").arg(link)}));
}

TEST(KRUHFSUtilsTest, NamesTurnColonsIntoSlashesForTheFileManager)
{
    HFSUniStr255 name;
    name.length = 7;
    EXPECT_EQ(HFSUniStr255FromNSString(QString(), &name), 0);
    EXPECT_EQ(name.length, 7); // nothing written
    ASSERT_EQ(HFSUniStr255FromNSString(QStringLiteral("a:b"), &name), 0);
    EXPECT_EQ(name.length, 3);
    EXPECT_EQ(name.unicode[1], u'/');
    EXPECT_EQ(HFSUniStr255FromNSString(QString(256, QLatin1Char('x')), &name), FileStatus::NameTooLong);
    EXPECT_EQ(HFSUniStr255FromNSString(QString(255, QLatin1Char('x')), &name), 0);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("f"));
    writeFile(file, "x");
    FSRef ref;
    FSRef renamed;
    ASSERT_EQ(KRUHFSPathToFSRef(file, &ref), 0);
    ASSERT_EQ(KRUHFSRenameUnicode(ref, QStringLiteral("a:b"), &renamed), 0);
    EXPECT_EQ(fileContents(folder.filePath(QStringLiteral("a:b"))), QByteArray("x"));
    EXPECT_EQ(KRUHFSRefToPath(renamed), folder.filePath(QStringLiteral("a:b")));
    writeFile(folder.filePath(QStringLiteral("taken")), "y");
    EXPECT_EQ(KRUHFSRenameUnicode(renamed, QStringLiteral("taken")), FileStatus::DuplicateName);
    EXPECT_EQ(fileContents(folder.filePath(QStringLiteral("taken"))), QByteArray("y"));

    FSRef folderRef;
    ASSERT_EQ(KRUHFSPathToFSRef(folder.path(), &folderRef), 0);
    FSRef found;
    EXPECT_EQ(KRUHFSMakeFSRefUnicode(folderRef, QStringLiteral("a:b"), &found), 0);
    EXPECT_EQ(KRUHFSMakeFSRefUnicode(folderRef, QString(256, QLatin1Char('x')), &found), FileStatus::NameTooLong);
    EXPECT_EQ(KRUHFSDeleteFileInDir(folderRef, QStringLiteral("a:b")), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("a:b"))));
    EXPECT_EQ(KRUHFSDeleteFileInDir(folderRef, QStringLiteral("a:b")), FileStatus::FileNotFound);
}

TEST(KRUHFSUtilsTest, ComparePaths)
{
    QTemporaryDir folder;
    const QString a = folder.filePath(QStringLiteral("a"));
    const QString b = folder.filePath(QStringLiteral("b"));
    writeFile(a, "x");
    writeFile(b, "x");
    ASSERT_EQ(::symlink("a", fs(folder.filePath(QStringLiteral("to-a"))).constData()), 0);
    EXPECT_EQ(KRUComparePaths(a, folder.filePath(QStringLiteral("to-a"))), 0);
    EXPECT_EQ(KRUComparePaths(a, b), FileStatus::ReferencesDiffer);
    const ScopedLogLevel warnings(10);
    testsupport::CapturedLog log;
    const QString none = folder.filePath(QStringLiteral("none"));
    EXPECT_EQ(KRUComparePaths(a, none), FileStatus::FileNotFound);
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral("Error -43 trying to get FSRef for second path to KRUComparePaths(\"%1\", \"%2\")")
                              .arg(a, none)});
}

TEST(KRUHFSUtilsTest, OpenFilesCountAsOpen)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    writeFile(path, "x");
    EXPECT_FALSE(KRUHFSFileAtPathIsHFSLockedOrOpen(path));
    const int descriptor = ::open(fs(path).constData(), O_RDONLY);
    EXPECT_TRUE(KRUHFSFileAtPathIsHFSLockedOrOpen(path));
    ::close(descriptor);
    EXPECT_FALSE(KRUHFSFileAtPathIsHFSLockedOrOpen(path));
    EXPECT_FALSE(KRUHFSFileAtPathIsHFSLockedOrOpen(folder.filePath(QStringLiteral("missing"))));
}

TEST(KRUHFSUtilsTest, AliasesResolveThroughChains)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("target"));
    writeFile(target, "x");
    ASSERT_EQ(::symlink("target", fs(folder.filePath(QStringLiteral("one"))).constData()), 0);
    ASSERT_EQ(::symlink(fs(folder.filePath(QStringLiteral("one"))).constData(),
                        fs(folder.filePath(QStringLiteral("two"))).constData()),
              0);
    ASSERT_EQ(::symlink("nothing", fs(folder.filePath(QStringLiteral("dangling"))).constData()), 0);
    EXPECT_EQ(KRUHFSPathByResolvingAlias(folder.filePath(QStringLiteral("two"))), target);
    EXPECT_EQ(KRUHFSPathByResolvingAlias(target), target);
    EXPECT_TRUE(KRUHFSPathByResolvingAlias(folder.filePath(QStringLiteral("dangling"))).isNull());
    EXPECT_TRUE(KRUHFSPathByResolvingAlias(QString()).isNull());
    EXPECT_TRUE(KRUHFSPathByResolvingAlias(QStringLiteral("")).isNull());
}

TEST(KRUHFSUtilsTest, ResourcesComeFromTheResourceFork)
{
    // A resource fork with one 'STR ' resource and one 'TEXT' resource, laid out as the format
    // wants it: header, data, map with its type list and reference lists.
    QByteArray fork;
    auto put32 = [](QByteArray& bytes, quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char(value >> shift));
    };
    auto put16 = [](QByteArray& bytes, quint16 value) {
        bytes.append(char(value >> 8));
        bytes.append(char(value));
    };
    QByteArray dataArea;
    put32(dataArea, 3);
    dataArea.append("abc");
    const quint32 textOffset = quint32(dataArea.size());
    put32(dataArea, 5);
    dataArea.append("caf\xe9\x80", 5);
    QByteArray map(24, '\0');
    put16(map, 28); // type list offset
    put16(map, 0);  // name list offset
    QByteArray typeList;
    put16(typeList, 1); // two types
    put32(typeList, fourCharCode("STR "));
    put16(typeList, 0);
    put16(typeList, 2 + 16);
    put32(typeList, fourCharCode("TEXT"));
    put16(typeList, 0);
    put16(typeList, 2 + 16 + 12);
    for (quint32 offset : {0u, textOffset}) {
        put16(typeList, 128);
        put16(typeList, 0xFFFF);
        put32(typeList, offset);
        put32(typeList, 0);
    }
    map.append(typeList);
    put32(fork, 16);
    put32(fork, 16 + quint32(dataArea.size()));
    put32(fork, quint32(dataArea.size()));
    put32(fork, quint32(map.size()));
    fork.append(dataArea);
    fork.append(map);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("with-resources"));
    writeFile(path, "data fork");
    ASSERT_EQ(::setxattr(fs(path).constData(), "user.com.apple.ResourceFork", fork.constData(), fork.size(), 0), 0);
    const Ref<Data> data = KRUHFSDataForResourceOfType(path, fourCharCode("STR "));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bytes(), QByteArray("abc"));
    EXPECT_EQ(KRUHFSStringForResourceOfType(path, fourCharCode("TEXT")), QString::fromUtf8("café€"));
    EXPECT_FALSE(KRUHFSDataForResourceOfType(path, fourCharCode("PICT")));
    EXPECT_FALSE(KRUHFSDataForResourceOfType(folder.filePath(QStringLiteral("missing")), fourCharCode("STR ")));
    writeFile(folder.filePath(QStringLiteral("plain")), "x");
    EXPECT_TRUE(KRUHFSStringForResourceOfType(folder.filePath(QStringLiteral("plain")), fourCharCode("TEXT")).isNull());
}

TEST(KRUHFSUtilsTest, UserFoldersComeFromTheXdgLocations)
{
    QTemporaryDir home;
    const testsupport::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", fs(home.filePath(QStringLiteral("data"))));
    EXPECT_TRUE(KRUPathToUserFolder(fourCharCode("asup"), false).isNull());
    EXPECT_EQ(KRUPathToUserFolder(fourCharCode("asup"), true), home.filePath(QStringLiteral("data")));
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("data"))).isDir());
    EXPECT_TRUE(KRUPathToUserFolder(fourCharCode("zzzz"), true).isNull());
    // The test program's bundle has no bundle name, so there is no application folder.
    EXPECT_TRUE(KRUApplicationSupportFolderWithSuiteName(QStringLiteral("Suite"), true).isNull());
}
