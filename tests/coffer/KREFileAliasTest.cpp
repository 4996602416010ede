#include "CofferTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREFileAlias.h"
#include "KREFileAliasHexHack.h"
#include "KREDataTestSupport.h"

#include "TestSupport.h"

#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace coffertest;

namespace {

using kretest::writeFile;

QString real(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

/// The alias written into an element "original-alias" and read back from the text.
Ref<KREFileAlias> roundTrip(KREFileAlias* alias, QByteArray* attribute = nullptr)
{
    Ref<TestItem> root = TestItem::make();
    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr rootNode = archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    xmlNodePtr node = archiver->encodeObjectAsChildOf(alias, rootNode, "original-alias", KeyrackNamespace);
    if (attribute) {
        xmlChar* text = xmlGetNsProp(node, BAD_CAST "file-alias", BAD_CAST KeyrackNamespaceURI);
        *attribute = text ? QByteArray(reinterpret_cast<const char*>(text)) : QByteArray();
        xmlFree(text);
    }
    auto document = parse(serialize(archiver->xmlDocument()));
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/doc"), document->doc);
    xmlNodePtr child = xmlFirstElementChild(document->root());
    return objectCast<KREFileAlias>(unarchiver->createObjectOfClass(&KREFileAlias::staticClass(), child));
}

class KREFileAliasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        ASSERT_TRUE(m_folder.isValid());
    }
    QString at(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

TEST(KREFileAliasHexHackTest, TextFormAndBack)
{
    EXPECT_EQ(hexadecimalRepresentation(QByteArray("\x00\xab\x7f", 3)), QStringLiteral("00ab7f"));
    EXPECT_TRUE(hexadecimalRepresentation(QByteArray()).isNull());
    EXPECT_EQ(dataWithHexString(QStringLiteral("00AB7F")), QByteArray("\x00\xab\x7f", 3));
    EXPECT_EQ(dataWithHexString(QStringLiteral("00ab7f")), QByteArray("\x00\xab\x7f", 3));

    for (const char* text : {"", "abc", "zz", "00zz", "0"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(dataWithHexString(QString::fromLatin1(text)).isNull());
    }
}

TEST_F(KREFileAliasTest, MissingFilesMakeNoRecord)
{
    writeFile(at("present.txt"), "x");
    const QString missing = at("missing.txt");

    Ref<KREFileAlias> alias = KREFileAlias::fileAliasWithPath(missing);
    EXPECT_FALSE(alias->hasRecord());
    EXPECT_TRUE(alias->path().isNull());
    EXPECT_TRUE(alias->description().endsWith(QStringLiteral("pointing to a missing file>")));
    QByteArray attribute = "unset";
    roundTrip(alias.get(), &attribute);
    EXPECT_TRUE(attribute.isNull());

    // A base that does not exist spoils the alias even though the file exists.
    EXPECT_FALSE(KREFileAlias::fileAliasWithPath(at("present.txt"), missing)->hasRecord());
    EXPECT_TRUE(KREFileAlias::fileAliasWithPath(at("present.txt"), QString())->hasRecord());
}

TEST_F(KREFileAliasTest, AbsoluteAndRelativeAliasesRoundTripThroughTheArchive)
{
    QDir(m_folder.path()).mkpath(QStringLiteral("Site.pkg/media"));
    const QString file = at("Site.pkg/media/song.mp3");
    writeFile(file, "la");

    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        Ref<KREFileAlias> alias = relative ? KREFileAlias::fileAliasWithPath(file, at("Site.pkg"))
                                           : KREFileAlias::fileAliasWithPath(file);
        ASSERT_TRUE(alias->hasRecord());
        QByteArray attribute;
        Ref<KREFileAlias> read = roundTrip(alias.get(), &attribute);
        ASSERT_TRUE(read);
        EXPECT_EQ(attribute, hexadecimalRepresentation(alias->record()).toLatin1());
        EXPECT_EQ(attribute, attribute.toLower());
        EXPECT_EQ(read->record(), alias->record());
        EXPECT_EQ(read->path(), real(file));
        EXPECT_EQ(read->description(), QStringLiteral("<KREFileAlias %1 pointing to %2>")
                                           .arg(QString::asprintf("%p", static_cast<const void*>(read.get())), real(file)));
    }
}

TEST_F(KREFileAliasTest, AFileRenamedInItsFolderIsFoundByIdentity)
{
    writeFile(at("before.txt"), "x");
    Ref<KREFileAlias> alias = KREFileAlias::fileAliasWithPath(at("before.txt"));
    ASSERT_TRUE(QFile::rename(at("before.txt"), at("after.txt")));
    EXPECT_EQ(alias->path(), real(at("after.txt")));
}

TEST_F(KREFileAliasTest, ARelativeAliasFollowsItsBaseFolderWhenThatMoves)
{
    QDir(m_folder.path()).mkpath(QStringLiteral("Site.pkg/media"));
    writeFile(at("Site.pkg/media/song.mp3"), "la");
    Ref<KREFileAlias> relative = KREFileAlias::fileAliasWithPath(at("Site.pkg/media/song.mp3"), at("Site.pkg"));
    Ref<KREFileAlias> absolute = KREFileAlias::fileAliasWithPath(at("Site.pkg/media/song.mp3"));
    Ref<KREFileAlias> copied = roundTrip(relative.get());

    ASSERT_TRUE(QFile::rename(at("Site.pkg"), at("Renamed.pkg")));
    kretest::ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    EXPECT_EQ(relative->path(), real(at("Renamed.pkg/media/song.mp3")));
    EXPECT_EQ(copied->path(), real(at("Renamed.pkg/media/song.mp3")));
    // Without a base the record knows only the folder that is gone.
    EXPECT_TRUE(absolute->path().isNull());
    EXPECT_TRUE(log.messages().contains(QStringLiteral("[KREFileAlias path] Couldn't resolve alias: error -43")));
}

TEST_F(KREFileAliasTest, ARelativeAliasToASiblingOfAFileBase)
{
    writeFile(at("index.html"), "<p/>");
    QDir(m_folder.path()).mkpath(QStringLiteral("images"));
    writeFile(at("images/logo.png"), "png");
    Ref<KREFileAlias> alias = KREFileAlias::fileAliasWithPath(at("images/logo.png"), at("index.html"));
    ASSERT_TRUE(alias->hasRecord());
    // Renamed in its folder: found by identity in the folder the relative path leads to.
    ASSERT_TRUE(QFile::rename(at("images/logo.png"), at("images/brand.png")));
    EXPECT_EQ(alias->path(), real(at("images/brand.png")));
}

TEST_F(KREFileAliasTest, RecordsThisSystemCannotReadAreKeptButResolveToNothing)
{
    Ref<KREFileAlias> foreign = KREFileAlias::fileAliasWithRecord(QByteArray("\x00\x00\x01\x2a", 4));
    testsupport::CapturedLog log;
    EXPECT_TRUE(foreign->path().isNull());
    EXPECT_EQ(roundTrip(foreign.get())->record(), foreign->record());
}

TEST_F(KREFileAliasTest, TrashFolders)
{
    const QString uid = QString::number(::getuid());
    QDir(m_folder.path()).mkpath(QStringLiteral(".Trash-") + uid + QStringLiteral("/files"));
    QDir(m_folder.path()).mkpath(QStringLiteral(".Trash/") + uid + QStringLiteral("/files"));
    writeFile(at(QStringLiteral(".Trash-") + uid + QStringLiteral("/files/old.txt")), "x");
    writeFile(at(QStringLiteral(".Trash/") + uid + QStringLiteral("/files/old.txt")), "x");
    writeFile(at("kept.txt"), "x");

    EXPECT_TRUE(KREFileAlias::pathIsInAnyTrash(at(QStringLiteral(".Trash-") + uid + QStringLiteral("/files/old.txt"))));
    EXPECT_TRUE(KREFileAlias::pathIsInAnyTrash(at(QStringLiteral(".Trash/") + uid + QStringLiteral("/files/old.txt"))));
    EXPECT_FALSE(KREFileAlias::pathIsInAnyTrash(at("kept.txt")));
    EXPECT_FALSE(KREFileAlias::pathIsInAnyTrash(QString()));
    // A link into the trash is in the trash.
    ASSERT_TRUE(QFile::link(at(QStringLiteral(".Trash-") + uid + QStringLiteral("/files")), at("shortcut")));
    EXPECT_TRUE(KREFileAlias::pathIsInAnyTrash(at("shortcut/old.txt")));
}

} // namespace
