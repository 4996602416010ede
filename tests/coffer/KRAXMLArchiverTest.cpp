#include "CofferTestSupport.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCoding.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"

#include "TestSupport.h"

#include "Exception.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

class KRAXMLArchiverTest : public ::testing::Test {
protected:
    void SetUp() override { ensureArchiving(); }

    static Ref<TestItem> smallGraph()
    {
        Ref<TestItem> root = TestItem::make(QStringLiteral("Caf\u00e9 \u00fc"), 42);
        Ref<TestItem> shared = TestItem::make(QStringLiteral("Shared"));
        root->children = {shared, shared};
        return root;
    }
};

/// A coder whose coding interface sits behind a second base, at another distance from its
/// Object than TestItem's.
class PaddedBase {
public:
    virtual ~PaddedBase() = default;
    double padding[3] = {};
};

class PaddedItem : public Object, public PaddedBase, public KRAXMLCoding {
    TV_OBJECT(PaddedItem)
public:
    static Ref<PaddedItem> make() { return Ref<PaddedItem>::adopt(new PaddedItem); }
    void encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr, KRAVersion) override {}
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

protected:
    PaddedItem() = default;
    ~PaddedItem() override = default;
};

TV_DEFINE_CLASS(PaddedItem, Object)

TEST_F(KRAXMLArchiverTest, CodingInterfaceAndClassOfInterleavedTypes)
{
    const Ref<Object> objects[] = {TestItem::make(), PaddedItem::make(), String::make(QStringLiteral("s")),
                                   SpecialItem::make(), Null::ref(), PaddedItem::make(), TestItem::make()};
    for (int round = 0; round < 3; ++round) {
        for (const Ref<Object>& object : objects) {
            SCOPED_TRACE(object->className().toStdString());
            KRAXMLCoding* coding = kraxmlCodingOf(object.get());
            EXPECT_EQ(coding, dynamic_cast<KRAXMLCoding*>(object.get()));
            EXPECT_EQ(kraxmlCodingOf(static_cast<const Object*>(object.get())), coding);
            if (coding) {
                EXPECT_EQ(&coding->classForCoder(), &object->objectClass());
                EXPECT_EQ(&kraClassForCoder(*object), &object->objectClass());
            }
        }
    }
    EXPECT_EQ(kraxmlCodingOf(static_cast<Object*>(nullptr)), nullptr);
}

TEST_F(KRAXMLArchiverTest, WritesSharedObjectOnceThenAsReference)
{
    Ref<TestItem> root = smallGraph();
    const QByteArray expected = rootStart() + " kra:ID=\"TestItem-0\" kr:title=\"Caf&#xE9; &#xFC;\" kr:count=\"42\">\n"
        "  <kr:item kra:ID=\"TestItem-1\" kr:title=\"Shared\"/>\n"
        "  <kr:item-ref kra:IDREF=\"TestItem-1\"/>\n"
        "</kr:document>\n";
    EXPECT_EQ(archive(root.get()), expected);
}

TEST_F(KRAXMLArchiverTest, ReadsTheGraphBackWithTheSharedObjectShared)
{
    Ref<TestItem> original = smallGraph();
    auto document = parse(archive(original.get()));
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/doc"), document->doc);
    Ref<TestItem> read = objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, original->title);
    EXPECT_EQ(read->count, 42);
    ASSERT_EQ(read->children.size(), 2u);
    EXPECT_EQ(read->children[0].get(), read->children[1].get());
    EXPECT_EQ(objectCast<TestItem>(read->children[0])->title, QStringLiteral("Shared"));
    EXPECT_EQ(read->versionRead, KRACurrentArchivedVersions.documentVersion);
    EXPECT_EQ(read->initMoreCalls, 1);
    EXPECT_EQ(unarchiver->errors()->count(), 0u);
    // The identifiers read are taken: a new object gets the next counter.
    Ref<TestItem> fresh = TestItem::make();
    EXPECT_STREQ(unarchiver->uidNamespace().retrieveOrCreateUIDForObject(fresh.get())->name, "TestItem-2");
}

TEST_F(KRAXMLArchiverTest, TwoSavesOfOneGraphAreByteIdentical)
{
    Ref<TestItem> root = smallGraph();
    root->children.push_back(TestItem::make(QStringLiteral("third"), -5));
    EXPECT_EQ(archive(root.get()), archive(root.get()));
}

TEST_F(KRAXMLArchiverTest, OldGenerationsStoreVersionsWithoutGenerationAndDowngradeNames)
{
    Ref<TestItem> root = TestItem::make();
    root->children = {SpecialItem::make(QStringLiteral("s"))};
    const QByteArray text = archive(root.get(), KRA06ArchivedVersions);
    EXPECT_TRUE(text.startsWith(rootStart("kr:version=\"2005112100\" kra:ID=\"TestItem-0\">")));
    EXPECT_TRUE(text.contains("<kr:old-special kra:ID=\"SpecialItem-0\" kr:title=\"s\"/>")) << text.constData();
    EXPECT_EQ(root->versionWritten, KRA06ArchivedVersions.documentVersion);

    auto document = parse(text);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), document->doc);
    EXPECT_EQ(unarchiver->documentVersion(), 62005112100ULL);
    EXPECT_EQ(unarchiver->compatibleDocumentVersion(), 62005112100ULL);
    Ref<TestItem> read = objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->children.size(), 1u);
    EXPECT_TRUE(objectCast<SpecialItem>(read->children[0]));
    EXPECT_EQ(objectCast<TestItem>(read->children[0])->versionRead, 62005112100ULL);

    // Generation 7 and later write the current name.
    EXPECT_TRUE(archive(root.get(), KRA07ArchivedVersions).contains("<kr:special "));
}

TEST_F(KRAXMLArchiverTest, CompatibleVersionIsWrittenOnlyWhenItDiffers)
{
    Ref<TestItem> root = TestItem::make();
    const QByteArray text = archive(root.get(), KRAArchivedVersions{92008102400ULL, 72007061400ULL});
    EXPECT_TRUE(text.startsWith(rootStart("kr:version=\"92008102400\" kr:compatible-version=\"72007061400\"")));
    auto document = parse(text);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), document->doc);
    EXPECT_EQ(unarchiver->compatibleDocumentVersion(), 72007061400ULL);
}

TEST_F(KRAXMLArchiverTest, VersionPerClassMapGivesEncodersTheirOwnVersion)
{
    const KRAXMLArchiver::VersionForClassMap map{{&SpecialItem::staticClass(), KRA06ArchivedVersions.documentVersion}};
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0,
                                                          nullptr, true, &map);
    Ref<TestItem> root = TestItem::make();
    Ref<SpecialItem> special = SpecialItem::make(QStringLiteral("s"));
    Ref<TestItem> plain = TestItem::make(QStringLiteral("p"));
    root->children = {special, plain};
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    EXPECT_TRUE(archiver->isMixedVersionDocument());
    EXPECT_EQ(special->versionWritten, KRA06ArchivedVersions.documentVersion);
    EXPECT_EQ(plain->versionWritten, KRACurrentArchivedVersions.documentVersion);
    EXPECT_EQ(archiver->versionForClass(TestItem::staticClass()), KRACurrentArchivedVersions.documentVersion);
    // The element name follows the class's own version too.
    EXPECT_TRUE(serialize(archiver->xmlDocument()).contains("<kr:old-special "));
}

TEST_F(KRAXMLArchiverTest, ErrorsOfAnObjectAreReportedAgainWhereItIsReferenced)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    Ref<TestItem> root = TestItem::make();
    Ref<TestItem> warning = TestItem::make(QStringLiteral("warn"));
    root->children = {warning, TestItem::make(), warning};
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    // Once where the object is written, once where the reference to it is.
    ASSERT_EQ(archiver->errors()->count(), 2u);
    EXPECT_TRUE(serialize(archiver->xmlDocument()).contains("<kr:item-ref kra:IDREF=\"TestItem-1\"/>"));
}

TEST_F(KRAXMLArchiverTest, EncoderIsWrittenInTheObjectsPlaceAndReferencesPointAtIt)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    Ref<TestItem> root = TestItem::make();
    Ref<TestItem> object = TestItem::make(QStringLiteral("object"));
    Ref<TestItem> encoder = TestItem::make(QStringLiteral("encoder"));
    archiver->setEncoder(encoder, object.get());
    root->children = {object, object};
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    const QByteArray text = serialize(archiver->xmlDocument());
    EXPECT_TRUE(text.contains("  <kr:item kra:ID=\"TestItem-1\" kr:title=\"encoder\"/>\n"
                              "  <kr:item-ref kra:IDREF=\"TestItem-1\"/>\n"))
        << text.constData();
    EXPECT_FALSE(text.contains("object"));
}

TEST_F(KRAXMLArchiverTest, LazyIdentifiersAreWrittenOnlyForReferencedObjects)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    archiver->enableLazyUUIDs();
    Ref<TestItem> root = TestItem::make();
    Ref<TestItem> lonely = TestItem::make(QStringLiteral("lonely"));
    Ref<TestItem> shared = TestItem::make(QStringLiteral("shared"));
    root->children = {lonely, shared, shared};
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    const QByteArray text = serialize(archiver->xmlDocument());
    EXPECT_TRUE(text.contains("<kr:document xmlns:kra=")) << text.constData();
    EXPECT_TRUE(text.contains("kr:version=\"92008102400\">\n")) << text.constData();
    EXPECT_TRUE(text.contains("  <kr:item kr:title=\"lonely\"/>\n"));
    EXPECT_TRUE(text.contains("  <kr:item kr:title=\"shared\" kra:ID=\"TestItem-2\"/>\n"
                              "  <kr:item-ref kra:IDREF=\"TestItem-2\"/>\n"))
        << text.constData();
}

TEST_F(KRAXMLArchiverTest, SecondRootFailsTheAssertion)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    Ref<TestItem> root = TestItem::make();
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    try {
        archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
        FAIL() << "no assertion";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("AssertionFailure"));
        EXPECT_TRUE(exception.reason().contains(QStringLiteral("Attempted to encode more than one root node.")));
    }
}

TEST_F(KRAXMLArchiverTest, NilArgumentsRaise)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", nullptr);
    Ref<TestItem> item = TestItem::make();
    EXPECT_THROW(archiver->encodeObjectAsChildOf(nullptr, root, nullptr), Exception);
    EXPECT_THROW(archiver->encodeObjectAsChildOf(item.get(), nullptr, nullptr), Exception);
    EXPECT_THROW(archiver->encodeObjectAsRootNodeNamed(item.get(), nullptr, nullptr), Exception);
}

TEST_F(KRAXMLArchiverTest, RootTakesTheDefaultNamespaceFrameWithoutANamespace)
{
    xmlNsPtr vocabulary = xmlNewNs(nullptr, BAD_CAST "urn:test:site", BAD_CAST "sf");
    KRAXMLNSStackFrame frame{vocabulary, gKRAXMLNS_STACK_TOP};
    gKRAXMLNS_STACK_TOP = &frame;
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    Ref<TestItem> root = TestItem::make();
    xmlNodePtr node = archiver->encodeObjectAsRootNodeNamed(root.get(), "document", nullptr);
    ASSERT_EQ(gKRAXMLNS_STACK_TOP, &frame);
    gKRAXMLNS_STACK_TOP = frame.previous;
    ASSERT_TRUE(node->ns);
    EXPECT_STREQ(reinterpret_cast<const char*>(node->ns->href), "urn:test:site");
    // The frame's namespace is declared on the root, so the document reads back with its version.
    const QByteArray text = serialize(archiver->xmlDocument());
    EXPECT_TRUE(text.contains(" xmlns:sf=\"urn:test:site\" sf:version=\"92008102400\"")) << text.constData();
    auto document = parse(text);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), document->doc);
    EXPECT_EQ(unarchiver->documentVersion(), KRACurrentArchivedVersions.documentVersion);
    xmlFreeNs(vocabulary);
}

TEST_F(KRAXMLArchiverTest, MetadataBooleans)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    archiver->setMetadata(Number::fromBool(true), kKRADoingExport);
    archiver->setMetadata(TestItem::make(), QStringLiteral("object"));
    EXPECT_TRUE(archiver->boolValueOfMetadataForKey(kKRADoingExport));
    EXPECT_FALSE(archiver->boolValueOfMetadataForKey(QStringLiteral("missing")));
    EXPECT_FALSE(archiver->boolValueOfMetadataForKey(QStringLiteral("object")));
    archiver->setMetadata(nullptr, kKRADoingExport);
    EXPECT_FALSE(archiver->metadataForKey(kKRADoingExport));
}

TEST_F(KRAXMLArchiverTest, ReencodedObjectsAreWrittenAgainWithNewIdentifiers)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    Ref<TestItem> item = TestItem::make();
    archiver->encodeObjectAsChildOf(item.get(), root, KeyrackNamespace);
    archiver->setReencodedObjects({item.get()});
    xmlNodePtr again = archiver->encodeObjectAsChildOf(item.get(), root, KeyrackNamespace);
    EXPECT_STREQ(reinterpret_cast<const char*>(again->name), "item");
    EXPECT_EQ(kraxmlNSStringNsPropDefault(again, KRANamespace, KRAIDAttribute, QString()), QStringLiteral("TestItem-1"));

    archiver->markEncodedObjects();
    Ref<TestItem> other = TestItem::make();
    archiver->encodeObjectAsChildOf(other.get(), root, KeyrackNamespace);
    EXPECT_TRUE(archiver->hasEncodedObject(other.get()));
    archiver->resetEncodedObjects();
    EXPECT_FALSE(archiver->hasEncodedObject(other.get()));
    EXPECT_TRUE(archiver->hasEncodedObject(item.get()));
}

TEST_F(KRAXMLArchiverTest, KRClassNamesTheClassAndIsEmptyForNull)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    xmlNodePtr role = kraAddChild(root, KeyrackNamespace, "fill");
    kraxmlSetKRClassOnNodeOrRaise(role, TestItem::make().get());
    EXPECT_EQ(kraxmlNSStringNsPropDefault(role, KRANamespace, KRAKRClassAttribute, QString()), QStringLiteral("item"));
    EXPECT_FALSE(kraxmlOkToSkipNode(role));
    xmlNodePtr nothing = kraAddChild(root, KeyrackNamespace, "stroke");
    kraxmlSetKRClassOnNodeOrRaise(nothing, Null::null());
    EXPECT_EQ(kraxmlNSStringNsPropDefault(nothing, KRANamespace, KRAKRClassAttribute, QStringLiteral("x")), QString(""));
    EXPECT_TRUE(kraxmlOkToSkipNode(nothing));
}

TEST_F(KRAXMLArchiverTest, DumpWritesTheFormattedDocumentButNeverIntoAFolder)
{
    QTemporaryDir folder;
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    Ref<TestItem> root = smallGraph();
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    const QString path = folder.filePath(QStringLiteral("dump.xml"));
    archiver->dumpDocumentToPath(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), serialize(archiver->xmlDocument()));
    archiver->dumpDocumentToPath(folder.path());
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
}

} // namespace

TEST(KRAXMLArchiverFolders, FilesInsideTheNamedFoldersGiveWayButNoneAboveThem)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path();
    const auto writeFile = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("kept") == 4;
    };

    // A file where the package itself goes gives way to the package folder.
    ASSERT_TRUE(writeFile(base + QStringLiteral("/Domain.sites2")));
    EXPECT_TRUE(kraCreateDirectory(base, QStringLiteral("Domain.sites2")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/Domain.sites2")).isDir());

    // So does one where a folder inside the package goes.
    ASSERT_TRUE(writeFile(base + QStringLiteral("/Domain.sites2/site-G1")));
    EXPECT_TRUE(kraCreateDirectory(base + QStringLiteral("/Domain.sites2"), QStringLiteral("site-G1/page-G2")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/Domain.sites2/site-G1/page-G2")).isDir());

    // A file standing where the parent folder should be is the user's and stays.
    const QString blocked = base + QStringLiteral("/Blocked");
    ASSERT_TRUE(writeFile(blocked));
    QString reason;
    EXPECT_FALSE(kraCreateDirectory(blocked, QStringLiteral("Domain.sites2"), &reason));
    EXPECT_EQ(reason, QStringLiteral("Could not create directory %1.").arg(blocked));
    ASSERT_TRUE(QFileInfo(blocked).isFile());
    QFile kept(blocked);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
}
