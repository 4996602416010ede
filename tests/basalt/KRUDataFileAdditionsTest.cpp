#include "KRUDataFileAdditions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::fileContents;

TEST(KRUDataFileAdditionsTest, WritesInPlaceAndReplacesLongerContents)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.bin"));
    EXPECT_EQ(smarterWriteToFile(QByteArray("a longer first text"), path), 0);
    EXPECT_EQ(smarterWriteToFile(QByteArray("short"), path), 0);
    EXPECT_EQ(fileContents(path), QByteArray("short"));
    EXPECT_EQ(smarterWriteToFile(QByteArray(), path), 0);
    EXPECT_EQ(fileContents(path), QByteArray());
}

TEST(KRUDataFileAdditionsTest, ReadOnlyFileOfTheUserBecomesWritable)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("locked.txt"));
    ASSERT_EQ(smarterWriteToFile(QByteArray("old"), path), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_EQ(smarterWriteToFile(QByteArray("new"), path), 0);
    EXPECT_EQ(fileContents(path), QByteArray("new"));
}

TEST(KRUDataFileAdditionsTest, ErrorsAnswerTheSystemNumber)
{
    QTemporaryDir folder;
    EXPECT_EQ(smarterWriteToFile(QByteArray("x"), QString()), EINVAL);
    EXPECT_EQ(smarterWriteToFile(QByteArray("x"), folder.filePath(QStringLiteral("missing/file"))), ENOENT);
    EXPECT_EQ(smarterWriteToFile(QByteArray("x"), folder.path()), EISDIR);
    if (::geteuid() != 0) {
        // Root writes through permission bits, so this holds for ordinary users only.
        const QString locked = folder.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkdir(locked));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        EXPECT_EQ(smarterWriteToFile(QByteArray("x"), locked + QStringLiteral("/f")), EACCES);
    }
}
