#include "CofferTestSupport.h"
#include "KREDataTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KREFileAlias.h"

#include "KRUFileDataRepresentation.h"

#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "Number.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace coffertest;
using namespace kretest;

namespace {

class PasteboardArchiver : public KRAXMLArchiver {
public:
    static Ref<KRAXMLArchiver> make()
    {
        return Ref<KRAXMLArchiver>::adopt(new PasteboardArchiver);
    }
    bool isForPasteboard() const override { return true; }

protected:
    PasteboardArchiver()
        : KRAXMLArchiver(QStringLiteral("/tmp/pasteboard"), KRACurrentArchivedVersions, KRASaveToType, 1, nullptr, false,
                         nullptr)
    {
    }
};

class PasteboardUnarchiver : public KRAXMLUnarchiver {
public:
    static Ref<KRAXMLUnarchiver> make(xmlDocPtr document)
    {
        Ref<PasteboardUnarchiver> unarchiver = Ref<PasteboardUnarchiver>::adopt(new PasteboardUnarchiver);
        unarchiver->setIndexXml(document);
        return unarchiver;
    }
    bool isForPasteboard() const override { return true; }

protected:
    PasteboardUnarchiver() : KRAXMLUnarchiver(QString(), nullptr, false) {}
};

QString attribute(xmlNodePtr node, const char* name)
{
    QString value;
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, name, &value))
        return QString();
    return value;
}

class KREDataPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        ASSERT_TRUE(m_folder.isValid());
        m_host.path = at("Site.pkg");
        QDir(m_folder.path()).mkpath(QStringLiteral("Site.pkg"));
        writeFile(at("Site.pkg/img.png"), "png bytes");
        m_manager = KREDataManager::createWithHostingDocument(&m_host);
    }
    QString at(const QString& name) const { return m_folder.filePath(name); }

    /// A document data on a file of the package, registered under its package path.
    Ref<KREData> packageData(const QString& path, bool sharable = true)
    {
        Ref<KREData> data = KREData::createWithStoragePath(at(QStringLiteral("Site.pkg/") + path), QString(),
                                                           KREResourceTypeDocument, false, m_manager.get());
        data->setPath(path);
        return m_manager->registerData(data, sharable);
    }
    /// The archive of a root holding the objects, and its root element's element children.
    std::vector<xmlNodePtr> write(const std::vector<Ref<Object>>& children,
                                  KRAArchivedVersions versions = KRACurrentArchivedVersions)
    {
        Ref<TestItem> root = TestItem::make(QStringLiteral("root"));
        root->children = children;
        m_archiver = KRAXMLArchiver::create(at("Site.pkg"), versions, KRASaveAsType, KRADirectoryPackageType);
        m_archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
        m_text = serialize(m_archiver->xmlDocument());
        m_written = parse(m_text);
        std::vector<xmlNodePtr> nodes;
        for (xmlNodePtr node = xmlFirstElementChild(m_written->root()); node; node = xmlNextElementSibling(node))
            nodes.push_back(node);
        return nodes;
    }
    /// Reads a document whose root holds the body, into a new manager of the same package.
    Ref<TestItem> read(const QByteArray& body, Ref<KRAXMLUnarchiver>* keep = nullptr)
    {
        m_read = parse(rootStart() + " kra:ID=\"root-0\">" + body + "</kr:document>");
        m_readManager = KREDataManager::createWithHostingDocument(&m_host);
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(at("Site.pkg"), m_read->doc);
        unarchiver->setDataManager(m_readManager);
        if (keep)
            *keep = unarchiver;
        return objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    }

    QTemporaryDir m_folder;
    TestHost m_host;
    Ref<KREDataManager> m_manager;
    Ref<KREDataManager> m_readManager;
    Ref<KRAXMLArchiver> m_archiver;
    QByteArray m_text;
    std::unique_ptr<DocumentHolder> m_written;
    std::unique_ptr<DocumentHolder> m_read;
};

TEST_F(KREDataPersistenceTest, DataElementsRoundTripAndRepeatAsReferences)
{
    Ref<KREData> data = packageData(QStringLiteral("img.png"));
    data->setFileType(fourCharCode("PNGf"));
    const std::vector<xmlNodePtr> nodes = write({data, data});
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(nodes[0]->name), "data");
    EXPECT_STREQ(reinterpret_cast<const char*>(nodes[1]->name), "data-ref");
    EXPECT_EQ(attribute(nodes[0], "path"), QStringLiteral("img.png"));
    EXPECT_EQ(attribute(nodes[0], "displayname"), QStringLiteral("img.png"));
    EXPECT_EQ(attribute(nodes[0], "hfs-type"), QString::number(std::int32_t(fourCharCode("PNGf"))));
    EXPECT_EQ(attribute(nodes[0], "size"), QStringLiteral("9"));
    for (const char* absent : {"resource-type", "sharable", "corrupt", "delay-archiving", "checksum"}) {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(attribute(nodes[0], absent).isNull());
    }
    EXPECT_TRUE(m_archiver->filesWritten().contains(QStringLiteral("img.png")));

    Ref<KRAXMLUnarchiver> unarchiver;
    const qsizetype bodyStart = m_text.indexOf('>', m_text.indexOf("<kr:document")) + 1;
    Ref<TestItem> root = read(m_text.mid(bodyStart, m_text.lastIndexOf("</kr:document>") - bodyStart), &unarchiver);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 2u);
    auto* readBack = objectCast<KREData>(root->children[0].get());
    ASSERT_TRUE(readBack);
    EXPECT_EQ(root->children[1].get(), readBack);
    EXPECT_NE(readBack, data.get());
    EXPECT_EQ(readBack->manager(), m_readManager.get());
    EXPECT_EQ(readBack->path(), QStringLiteral("img.png"));
    EXPECT_EQ(readBack->resourceType(), KREResourceTypeDocument);
    EXPECT_EQ(readBack->fileType(), fourCharCode("PNGf"));
    EXPECT_EQ(readBack->data(), QByteArray("png bytes"));
    EXPECT_TRUE(readBack->hasArchivedLength());
    EXPECT_FALSE(readBack->hasChangedSinceArchive());
    EXPECT_TRUE(readBack->isEqual(data.get()));
    EXPECT_TRUE(errorNames(*unarchiver).isEmpty());
}

TEST_F(KREDataPersistenceTest, AttributesThatDifferFromTheirDefaults)
{
    m_host.checksums = true;
    Ref<KREData> data = packageData(QStringLiteral("img.png"), false);
    data->setCorrupt(true);
    Ref<KREData> external = m_manager->dataFromNSData("new", QStringLiteral("new.txt"), 0, true, true);
    const std::vector<xmlNodePtr> nodes = write({data, external});
    EXPECT_EQ(attribute(nodes[0], "sharable"), QStringLiteral("false"));
    EXPECT_EQ(attribute(nodes[0], "corrupt"), QStringLiteral("true"));
    EXPECT_EQ(attribute(nodes[0], "checksum"), QString::asprintf("%08x", data->adler32Checksum()));
    // A save makes external data part of the document: it is recorded as a document file.
    EXPECT_TRUE(attribute(nodes[1], "resource-type").isNull());
    EXPECT_EQ(attribute(nodes[1], "delay-archiving"), QStringLiteral("true"));
    EXPECT_TRUE(m_archiver->filesWritten().contains(QStringLiteral("new.txt")));
    EXPECT_EQ(readFile(at("Site.pkg/new.txt")), QByteArray("new"));

    // Older documents: the old element name, and no delay flag.
    m_host.checksums = false;
    const std::vector<xmlNodePtr> old = write({external}, KRA07ArchivedVersions);
    EXPECT_TRUE(attribute(old[0], "delay-archiving").isNull());
    const std::vector<xmlNodePtr> older = write({external}, KRAArchivedVersions{62006010100ULL, 62006010100ULL});
    EXPECT_STREQ(reinterpret_cast<const char*>(older[0]->name), "KREData");
}

TEST_F(KREDataPersistenceTest, EqualSharableElementsReadAsOneDataUnderBothIdentifiers)
{
    writeFile(at("Site.pkg/copy.png"), "png bytes");
    Ref<TestItem> root = read("<kr:data kra:ID=\"KREData-1\" kr:path=\"img.png\" kr:displayname=\"img.png\" kr:hfs-type=\"0\"/>"
                              "<kr:data kra:ID=\"KREData-2\" kr:path=\"copy.png\" kr:displayname=\"copy.png\" kr:hfs-type=\"0\"/>"
                              "<kr:data-ref kra:IDREF=\"KREData-2\"/>"
                              "<kr:data kra:ID=\"KREData-3\" kr:path=\"copy.png\" kr:sharable=\"false\"/>");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 4u);
    EXPECT_EQ(root->children[1].get(), root->children[0].get());
    EXPECT_EQ(root->children[2].get(), root->children[0].get());
    auto* unshared = objectCast<KREData>(root->children[3].get());
    ASSERT_TRUE(unshared);
    EXPECT_NE(unshared, root->children[0].get());
    EXPECT_EQ(unshared->path(), QStringLiteral("copy.png"));
    EXPECT_EQ(m_readManager->allDatas().size(), 2u);
}

TEST_F(KREDataPersistenceTest, MissingFilesAndMissingPaths)
{
    Ref<KRAXMLUnarchiver> unarchiver;
    Ref<TestItem> root = read("<kr:data kra:ID=\"KREData-1\" kr:path=\"gone.png\" kr:displayname=\"gone.png\"/>", &unarchiver);
    ASSERT_EQ(root->children.size(), 1u);
    auto* gone = objectCast<KREData>(root->children[0].get());
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->isReadable());
    EXPECT_EQ(errorNames(*unarchiver), QStringList{QStringLiteral("Missing File")});
    EXPECT_EQ(objectCast<KRAError>(unarchiver->errors()->objectAtIndex(0).get())->description(),
              QStringLiteral("gone.png"));

    kretest::ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    root = read("<kr:data kra:ID=\"KREData-1\" kr:displayname=\"nameless.png\"/>", &unarchiver);
    EXPECT_TRUE(root->children.empty());
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Couldn't find a data path.")));
}

TEST_F(KREDataPersistenceTest, DataPathsCannotLeadOutOfThePackage)
{
    QDir(m_folder.path()).mkpath(QStringLiteral("private"));
    writeFile(at("private/secret.txt"), "secret");
    writeFile(at("outside.txt"), "outside");
    ASSERT_TRUE(QFile::link(at("private"), at("Site.pkg/link")));

    const std::pair<const char*, const char*> cases[] = {{"link/secret.txt", "secret.txt"}, {"../outside.txt", "outside.txt"}};
    for (const auto& [path, ownPath] : cases) {
        SCOPED_TRACE(path);
        Ref<KRAXMLUnarchiver> unarchiver;
        testsupport::CapturedLog log;
        Ref<TestItem> root =
            read(QByteArray("<kr:data kra:ID=\"KREData-1\" kr:path=\"") + path + "\" kr:displayname=\"x.txt\"/>", &unarchiver);
        ASSERT_EQ(root->children.size(), 1u);
        auto* data = objectCast<KREData>(root->children[0].get());
        EXPECT_FALSE(data->isReadable());
        EXPECT_TRUE(data->data().isEmpty());
        EXPECT_EQ(errorNames(*unarchiver), QStringList{QStringLiteral("Missing File")});
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Denied loading data from path outside of document bundle")));
        EXPECT_EQ(data->path().toStdString(), ownPath) << "it gets a path of its own, inside the package";
    }
}

TEST_F(KREDataPersistenceTest, LengthChangesDelayFlagsAndSuppressedErrors)
{
    Ref<KRAXMLUnarchiver> unarchiver;
    Ref<TestItem> root =
        read("<kr:data kra:ID=\"KREData-1\" kr:path=\"img.png\" kr:displayname=\"picture.jpeg\" kr:size=\"99\"/>", &unarchiver);
    auto* changed = objectCast<KREData>(root->children.at(0).get());
    EXPECT_TRUE(changed->hasChangedSinceArchive());
    EXPECT_EQ(changed->displayName(), QStringLiteral("picture.png"));

    // Old documents read with forced delay, and a missing file that is not to be reported.
    m_read = parse(rootStart("kr:version=\"72007061400\"") + " kra:ID=\"root-0\">"
                   "<kr:data kra:ID=\"KREData-1\" kr:path=\"gone.png\"/></kr:document>");
    m_readManager = KREDataManager::create();
    unarchiver = KRAXMLUnarchiver::create(at("Site.pkg"), m_read->doc);
    unarchiver->setDataManager(m_readManager);
    unarchiver->setMetadata(Number::fromBool(true), KREDataForceDelayArchivingKey);
    unarchiver->setMetadata(Number::fromBool(true), KREDataSuppressMissingFileErrorsKey);
    root = objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    auto* delayed = objectCast<KREData>(root->children.at(0).get());
    EXPECT_TRUE(delayed->delayArchiving());
    EXPECT_TRUE(errorNames(*unarchiver).isEmpty());
}

TEST_F(KREDataPersistenceTest, TheNonDocumentManagersDataCannotBeArchived)
{
    Ref<KREData> data = KREDataManager::sharedNonDocumentDataManager().dataFromNSData("n", QStringLiteral("n"), 0, false);
    testsupport::CapturedLog log;
    EXPECT_THROW(write({data}), Exception);
}

TEST_F(KREDataPersistenceTest, PasteboardArchivesCarryAnAliasToATemporaryCopy)
{
    Ref<KREData> data = m_manager->dataFromNSData("copied bytes", QStringLiteral("clip.txt"), 0, true);
    Ref<TestItem> root = TestItem::make(QStringLiteral("root"));
    root->children = {data};
    Ref<KRAXMLArchiver> archiver = PasteboardArchiver::make();
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    auto written = parse(serialize(archiver->xmlDocument()));
    xmlNodePtr node = xmlFirstElementChild(written->root());
    xmlNodePtr aliasNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "original-alias");
    ASSERT_TRUE(aliasNode);
    EXPECT_FALSE(attribute(aliasNode, "file-alias").isEmpty());
    ASSERT_TRUE(data->hasTemporaryStorage());

    // Pasted into another document: the bytes come through the alias, as outside data.
    m_readManager = KREDataManager::create();
    Ref<KRAXMLUnarchiver> unarchiver = PasteboardUnarchiver::make(written->doc);
    unarchiver->setDataManager(m_readManager);
    Ref<TestItem> pasted =
        objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(pasted);
    auto* copy = objectCast<KREData>(pasted->children.at(0).get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->resourceType(), KREResourceTypeExternal);
    EXPECT_EQ(copy->data(), QByteArray("copied bytes"));
    EXPECT_EQ(copy->path(), QStringLiteral("clip.txt"));
    EXPECT_TRUE(copy->hasTemporaryStorage()) << "a pasted data keeps its own copy";
}

} // namespace
