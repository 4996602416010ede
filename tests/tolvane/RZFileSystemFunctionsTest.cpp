#include "RZFileSystemFunctions.h"

#include "RZDomainArchiverDOM.h"

#include "RZXMLError.h"

#include "KRUHFSUtils.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/xmlerror.h>

#include <gtest/gtest.h>

namespace {


class RZFileSystemFunctionsTest : public ::testing::Test {
protected:
    void TearDown() override { RZSetExchangeRefusedForTesting(false); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    FSRef folder() const
    {
        FSRef ref;
        EXPECT_EQ(KRUHFSPathToFSRef(m_folder.path(), &ref), FileStatus::NoError);
        return ref;
    }
    QStringList entries() const { return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir m_folder;
};

TEST_F(RZFileSystemFunctionsTest, ReplaceFilePutsTheNewItemInPlaceAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        bool oldExists;
        bool packages;
        bool exchangeRefused;
    };
    for (const Case& c : { Case { "no old file", false, false, false }, Case { "files exchanged", true, false, false },
                           Case { "packages exchanged", true, true, false },
                           Case { "files, exchange refused", true, false, true },
                           Case { "packages, exchange refused", true, true, true } }) {
        SCOPED_TRACE(c.name);
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
        const QString inner = c.packages ? QStringLiteral("/index.xml") : QString();
        testsupport::writeFile(path(QStringLiteral("new")) + inner, "new");
        if (c.oldExists)
            testsupport::writeFile(path(QStringLiteral("old")) + inner, "old");
        RZSetExchangeRefusedForTesting(c.exchangeRefused);
        EXPECT_EQ(ReplaceFile(folder(), QStringLiteral("new"), QStringLiteral("old")), FileStatus::NoError);
        EXPECT_EQ(testsupport::fileContents(path(QStringLiteral("old")) + inner), QByteArray("new"));
        EXPECT_EQ(entries(), QStringList { QStringLiteral("old") });
    }
}

TEST_F(RZFileSystemFunctionsTest, AReplaceThatCannotRenameKeepsTheOldItem)
{
    testsupport::writeFile(path(QStringLiteral("old/index.xml")), "old");
    RZSetExchangeRefusedForTesting(true);
    // The new item does not exist, so it cannot take the old one's name.
    EXPECT_NE(ReplaceFile(folder(), QStringLiteral("missing"), QStringLiteral("old")), FileStatus::NoError);
    EXPECT_EQ(testsupport::fileContents(path(QStringLiteral("old/index.xml"))), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("old") });
}

TEST_F(RZFileSystemFunctionsTest, UniqueBackupPathsCountUpBeforeTheExtension)
{
    EXPECT_EQ(RZUniqueBackupPath(path(QStringLiteral("Backup of Domain.sites2"))),
              path(QStringLiteral("Backup of Domain~1.sites2")));
    testsupport::writeFile(path(QStringLiteral("Backup of Domain~1.sites2")), "x");
    EXPECT_EQ(RZUniqueBackupPath(path(QStringLiteral("Backup of Domain.sites2"))),
              path(QStringLiteral("Backup of Domain~2.sites2")));
    EXPECT_EQ(RZUniqueBackupPath(path(QStringLiteral("Plain"))), path(QStringLiteral("Plain~1")));
    EXPECT_EQ(RZDocumentArchiverDOM::backupPathForPath(path(QStringLiteral("Domain.sites2"))),
              path(QStringLiteral("Backup of Domain.sites2")));
}

TEST_F(RZFileSystemFunctionsTest, AlbumImagesAndAssetListsAreKeptOutOfBackups)
{
    const QString package = path(QStringLiteral("Domain.sites2"));
    for (const char* file : { "Albums/A/web.jpg", "Albums/A/big.jpg", "assets.plist", "Other/web.jpg" })
        testsupport::writeFile(package + QStringLiteral("/") + QString::fromLatin1(file), "x");
    Ref<RZDomainArchiverDOM> writer = RZDomainArchiverDOM::create(nullptr, false);
    EXPECT_TRUE(writer->markFilesNotToBeepochsafed(package));
    EXPECT_TRUE(RZPathIsExcludedFromBackups(package + QStringLiteral("/Albums/A/web.jpg")));
    EXPECT_TRUE(RZPathIsExcludedFromBackups(package + QStringLiteral("/assets.plist")));
    EXPECT_FALSE(RZPathIsExcludedFromBackups(package + QStringLiteral("/Albums/A/big.jpg")));
    EXPECT_FALSE(RZPathIsExcludedFromBackups(package + QStringLiteral("/Other/web.jpg")));
    EXPECT_FALSE(RZExcludePathFromBackups(package + QStringLiteral("/missing")));
}

} // namespace

namespace {

TEST(RZXMLErrorTest, FileErrorsAreToldInTheUsersWords)
{
    struct Case {
        int domain;
        int code;
        const char* message;
        QString expected;
    };
    const Case cases[] = {
        { XML_FROM_IO, XML_IO_EACCES, "denied", QStringLiteral("You don\u2019t have permission to make changes to that file.") },
        { XML_FROM_IO, XML_IO_EPERM, nullptr, QStringLiteral("You don\u2019t have permission to make changes to that file.") },
        { XML_FROM_IO, XML_IO_ENOSPC, nullptr, QStringLiteral("There\u2019s not enough space on the disk.") },
        { XML_FROM_IO, XML_IO_EROFS, nullptr, QStringLiteral("You don\u2019t have permission to make changes to that location.") },
        { XML_FROM_IO, XML_IO_ENOENT, "no such file", QStringLiteral("no such file") },
        { XML_FROM_PARSER, XML_IO_EACCES, "parser said", QStringLiteral("parser said") },
        { XML_FROM_IO, XML_IO_ENOENT, "", QStringLiteral("Internal error.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        xmlError record {};
        record.domain = c.domain;
        record.code = c.code;
        record.level = XML_ERR_ERROR;
        record.message = const_cast<char*>(c.message);
        const Ref<RZXMLError> error = RZXMLError::fromXMLError(&record);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), c.expected);
    }

    // Only the first error of level error or fatal is kept; warnings are not.
    Ref<RZDomainArchiverDOM> writer = RZDomainArchiverDOM::create(nullptr, false);
    writer->recordXMLError(RZXMLError::create(XML_FROM_IO, 1, XML_ERR_WARNING, QStringLiteral("warning")));
    EXPECT_FALSE(writer->lastXMLError());
    writer->recordXMLError(RZXMLError::create(XML_FROM_IO, 2, XML_ERR_ERROR, QStringLiteral("first")));
    writer->recordXMLError(RZXMLError::create(XML_FROM_IO, 3, XML_ERR_FATAL, QStringLiteral("second")));
    ASSERT_TRUE(writer->lastXMLError());
    EXPECT_EQ(writer->lastXMLError()->message(), QStringLiteral("first"));
}

} // namespace
