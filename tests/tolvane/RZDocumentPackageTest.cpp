#include "RZDocumentPackage.h"

#include "RZArchiverNodePath.h"

#include "KRAXMLArchiver.h"

#include "Number.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(RZDocumentPackageTest, MediaFilesAreKnownByTheirExtensionInAnyCase)
{
    struct Case {
        const char* path;
        bool media;
    };
    const Case cases[] = {
        {"Albums/a/b/PHOTO.JPG", true}, {"song.m4a", true},  {"clip.MoV", true}, {"index.xml", false},
        {"Albums/noextension", false},  {"photo.jpg.gz", false}, {"folder.jpg/file", false}, {"aa", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RZPathHasMediaFileExtension(QString::fromLatin1(c.path)), c.media) << c.path;
}

TEST(RZDocumentPackageTest, BookkeepingFilesMatchTheirPatternsAcrossFolders)
{
    struct Case {
        const char* path;
        bool kept;
    };
    const Case cases[] = {
        {"sharedassets.plist", true},         {"assetFolder/x.plist", true}, {"HITCOUNTERS-2.plist", true},
        {"cached_resources/a/b.png", true},   {"AtomicPublishPath.plist", true},
        {"DomainState.archive", false},       {"x/sharedassets.plist", false}, {"asset.plist.bak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RZPathIsPackageBookkeepingFile(QString::fromLatin1(c.path)), c.kept) << c.path;
}

TEST(RZDocumentPackageTest, ArchiverMetadataIsReadLenientlyAndTheNodePathNests)
{
    const Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, 0, 1);
    EXPECT_FALSE(isForTemplate(*archiver));
    EXPECT_EQ(nodePath(*archiver), QString(""));
    EXPECT_FALSE(nodePath(*archiver).isNull());

    setMetadataBool(*archiver, true, RZMetadataForStationery);
    EXPECT_TRUE(isForTemplate(*archiver));

    pushNodePathSegment(*archiver, QStringLiteral("domain-G0"));
    pushNodePathSegment(*archiver, QStringLiteral("site-G1"));
    EXPECT_EQ(nodePath(*archiver), QStringLiteral("domain-G0/site-G1"));
    popNodePathSegment(*archiver);
    EXPECT_EQ(nodePath(*archiver), QStringLiteral("domain-G0"));

    // Values of the wrong class are reported (the harness raises) ...
    archiver->setMetadata(str(QStringLiteral("YES")), QStringLiteral("flag"));
    archiver->setMetadata(Number::fromInt(3), QStringLiteral("text"));
    EXPECT_ANY_THROW(metadataBoolForKey(*archiver, QStringLiteral("flag")));
    EXPECT_ANY_THROW(metadataStringForKey(*archiver, QStringLiteral("text")));
    EXPECT_ANY_THROW(setMetadataString(*archiver, QString(), QStringLiteral("flag")));
    {
        // ... and then answered leniently.
        testsupport::AssertionsAsInProgram assertions;
        EXPECT_TRUE(metadataBoolForKey(*archiver, QStringLiteral("flag")));
        EXPECT_EQ(metadataStringForKey(*archiver, QStringLiteral("text")), QString(""));
        setMetadataString(*archiver, QString(), QStringLiteral("flag"));
        EXPECT_EQ(archiver->metadataForKey(QStringLiteral("flag")), nullptr) << "a null string removes the key";
    }
    setMetadataString(*archiver, QStringLiteral("kept"), QStringLiteral("text"));
    EXPECT_EQ(metadataStringForKey(*archiver, QStringLiteral("text")), QStringLiteral("kept"));
}

TEST(RZDocumentPackageTest, TheBuildDateHasItsFixedForm)
{
    const QString date = RZAppBuildDateString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2} \\d{4}, \\d{2}:\\d{2}:\\d{2}$")).match(date).hasMatch())
        << date.toStdString();
}
