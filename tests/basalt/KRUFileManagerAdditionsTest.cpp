#include "KRUFileManagerAdditions.h"

#include "Dictionary.h"
#include "Number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void fileManagerWriteFile(const QString& path, qsizetype size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

std::uint64_t sizeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? std::uint64_t(status.st_size) : 0;
}

} // namespace

TEST(KRUFileManagerAdditionsTest, CreatesFoldersWithOrWithoutTheirParents)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString deep = folder.path() + QStringLiteral("/a/b/c");
    EXPECT_FALSE(kruCreateDirectoryAtPath(deep, false, nullptr)) << "the parent is missing";
    EXPECT_TRUE(kruCreateDirectoryAtPath(deep, true, nullptr));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(kruCreateDirectoryAtPath(deep, true, nullptr)) << "an existing folder counts as made";
    EXPECT_FALSE(kruCreateDirectoryAtPath(deep, false, nullptr)) << "without parents, anything there fails";

    fileManagerWriteFile(folder.path() + QStringLiteral("/file"), 1);
    EXPECT_FALSE(kruCreateDirectoryAtPath(folder.path() + QStringLiteral("/file/sub"), true, nullptr));

    const Ref<Dictionary> attributes = Dictionary::make({{"NSFilePosixPermissions", Number::fromInt(0700)}});
    const QString restricted = folder.path() + QStringLiteral("/r/s");
    EXPECT_TRUE(kruCreateDirectoryAtPath(restricted, true, attributes.get()));
    EXPECT_EQ(QFileInfo(restricted).permissions() & QFileDevice::ReadOther, 0);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(restricted).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST(KRUFileManagerAdditionsTest, EnsuringAFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.path();
    const QString marker = existing + QStringLiteral("/marker");
    fileManagerWriteFile(marker, 3);
    EXPECT_TRUE(ensureDirectoryAtPath(existing, nullptr));
    EXPECT_EQ(QDir(existing).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("marker")});
    EXPECT_FALSE(ensureDirectoryAtPath(marker, nullptr)) << "a file is in the way";
    EXPECT_TRUE(ensureDirectoryAtPath(existing + QStringLiteral("/new/deeper"), nullptr));
    EXPECT_TRUE(QFileInfo(existing + QStringLiteral("/new/deeper")).isDir());
    ASSERT_TRUE(QFile::link(existing + QStringLiteral("/new"), existing + QStringLiteral("/link")));
    EXPECT_TRUE(ensureDirectoryAtPath(existing + QStringLiteral("/link"), nullptr)) << "a link to a folder";
}

TEST(KRUFileManagerAdditionsTest, DirectoryUsageSumsEverythingBelow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub/deeper")));
    fileManagerWriteFile(root + QStringLiteral("/one"), 100);
    fileManagerWriteFile(root + QStringLiteral("/.hidden"), 20);
    fileManagerWriteFile(root + QStringLiteral("/sub/two"), 3000);
    fileManagerWriteFile(root + QStringLiteral("/sub/deeper/three"), 5);
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/sub/two"), root + QStringLiteral("/link-to-file")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/link-to-folder")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/broken")));

    const std::uint64_t folders = sizeOf(root + QStringLiteral("/sub")) + sizeOf(root + QStringLiteral("/sub/deeper"));
    // A link to a file counts as the file; a link to a folder as the folder, not walked into.
    const std::uint64_t expected = 100 + 20 + 3000 + 5 + 3000 + folders + sizeOf(root + QStringLiteral("/sub"));
    EXPECT_EQ(directoryUsage(root), expected);
    EXPECT_EQ(directoryUsage(root + QStringLiteral("/missing")), 0u);
}
