#include "PackageTestSupport.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRASimpleIndexXmlLocator.h"
#include "KRAXMLParse.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUDataRepresentation.h"

#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace coffertest;
using namespace kretest;
using namespace pkgtest;

namespace {

QByteArray indexText(const char* title)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:document xmlns:kr=\"") + KeyrackNamespaceURI + "\" xmlns:kra=\""
        + KRANamespaceURI + "\" kra:version=\"92008102400\" kra:ID=\"root-0\" kr:title=\"" + title + "\"/>\n";
}

class PackageReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        ASSERT_TRUE(m_folder.isValid());
        m_package = m_folder.filePath(QStringLiteral("Doc.tvd"));
        ASSERT_TRUE(QDir().mkpath(m_package));
    }
    QTemporaryDir m_folder;
    QString m_package;
};

TEST_F(PackageReadingTest, CompressedIndexWinsAndEitherNameFindsIt)
{
    const struct {
        bool plain;
        bool compressed;
        const char* askedName;
        const char* expectedTitle; // null: no index found
    } cases[] = {
        {true, true, "index.xml", "compressed"},     {true, false, "index.xml", "plain"},
        {false, true, "index.xml", "compressed"},    {true, false, "index.xml.gz", "plain"},
        {false, true, "index.xml.gz", "compressed"}, {false, false, "index.xml", nullptr},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(number);
        const QString package = m_folder.filePath(QStringLiteral("P%1.tvd").arg(number++));
        ASSERT_TRUE(QDir().mkpath(package));
        if (c.plain)
            writeFile(package + QStringLiteral("/index.xml"), indexText("plain"));
        if (c.compressed)
            writeFile(package + QStringLiteral("/index.xml.gz"), gzipped(indexText("compressed"), 6));
        auto opened = openDocument(package, KREDataManager::create(), QString::fromUtf8(c.askedName));
        if (!c.expectedTitle) {
            EXPECT_FALSE(opened->unarchiver);
            continue;
        }
        ASSERT_TRUE(opened->root);
        EXPECT_EQ(opened->root->title, QString::fromUtf8(c.expectedTitle));
    }
}

TEST_F(PackageReadingTest, MissingAndUnreadablePackagesReportWhy)
{
    auto missing = openDocument(m_folder.filePath(QStringLiteral("Gone.tvd")), KREDataManager::create());
    ASSERT_TRUE(missing->unarchiver);
    EXPECT_FALSE(missing->unarchiver->rootNode());
    EXPECT_EQ(errorNames(*missing->unarchiver), QStringList{QString::fromUtf8("The document \u201CGone.tvd\u201D could not be found.")});

    const QString notZip = m_folder.filePath(QStringLiteral("Plain.tvz"));
    writeFile(notZip, "this is no zip archive");
    auto unreadable = openDocument(notZip, KREDataManager::create());
    ASSERT_TRUE(unreadable->unarchiver);
    EXPECT_FALSE(unreadable->unarchiver->rootNode());
    EXPECT_EQ(errorNames(*unreadable->unarchiver),
              QStringList{QString::fromUtf8("The document \u201CPlain.tvz\u201D could not be read.")});
    ASSERT_EQ(unreadable->unarchiver->errors()->count(), 1u);
    EXPECT_EQ(objectCast<KRAError>(unreadable->unarchiver->errors()->objectAtIndex(0).get())->severity(), 100);
}

/// An unarchiver whose program ships a blank page of its own.
class BlankPageUnarchiver : public KRAXMLUnarchiver {
public:
    static Ref<BlankPageUnarchiver> open(const QString& path, const QString& blankPage)
    {
        Ref<BlankPageUnarchiver> unarchiver = Ref<BlankPageUnarchiver>::adopt(new BlankPageUnarchiver(path));
        unarchiver->m_blankPage = blankPage;
        Ref<KRASimpleIndexXmlLocator> locator = KRASimpleIndexXmlLocator::create(QStringLiteral("index.xml"));
        if (unarchiver->preparePackage())
            unarchiver->setIndexXml(unarchiver->parsePackageIndex(*locator));
        return unarchiver;
    }
    ~BlankPageUnarchiver() override
    {
        if (indexXml())
            xmlFreeDoc(indexXml());
    }

protected:
    explicit BlankPageUnarchiver(const QString& path) : KRAXMLUnarchiver(path, nullptr, false) {}
    QString blankPageIndexPath() const override { return m_blankPage; }

private:
    QString m_blankPage;
};

TEST_F(PackageReadingTest, EmptyIndexOpensTheBlankPageAndSaysSo)
{
    writeFile(m_package + QStringLiteral("/index.xml"), QByteArray());
    const QString blank = m_folder.filePath(QStringLiteral("BlankPage.xml.gz"));
    writeFile(blank, gzipped(indexText("blank"), 6));
    Ref<BlankPageUnarchiver> unarchiver = BlankPageUnarchiver::open(m_package, blank);
    ASSERT_TRUE(unarchiver->rootNode());
    Ref<TestItem> root = objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->title, QStringLiteral("blank"));
    // The damage is reported, so that the blank page is not saved over the document unnoticed.
    EXPECT_EQ(errorNames(*unarchiver), QStringList{QString::fromUtf8("The document \u201CDoc.tvd\u201D could not be read.")});
}

TEST_F(PackageReadingTest, DataPathsStayInsideThePackage)
{
    writeFile(m_package + QStringLiteral("/index.xml"), indexText("root"));
    writeFile(m_package + QStringLiteral("/inside.bin"), "inside");
    writeFile(m_folder.filePath(QStringLiteral("x")), "outside");
    ASSERT_TRUE(QFile::link(m_folder.path(), m_package + QStringLiteral("/escape")));
    auto opened = openDocument(m_package, KREDataManager::create());
    ASSERT_TRUE(opened->root);
    KRAXMLUnarchiver& unarchiver = *opened->unarchiver;

    EXPECT_EQ(unarchiver.unmanagedDataFromDocumentPath(QStringLiteral("inside.bin")), QByteArray("inside"));
    ASSERT_TRUE(unarchiver.dataRepresentationForDocumentPath(QStringLiteral("inside.bin")));
    for (const char* path : {"../../x", "../x", "escape/x", "inside.bin/../../x"}) {
        SCOPED_TRACE(path);
        testsupport::CapturedLog log;
        EXPECT_FALSE(unarchiver.dataRepresentationForDocumentPath(QString::fromUtf8(path)));
        EXPECT_TRUE(unarchiver.unmanagedDataFromDocumentPath(QString::fromUtf8(path)).isEmpty());
        const QStringList messages = log.messages();
        ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("Denied loading data from path outside of document bundle: ")))
            << messages[0].toStdString();
    }
    EXPECT_FALSE(unarchiver.hasFileAtDocumentPath(QStringLiteral("escape/x"), nullptr));
    bool isDirectory = true;
    EXPECT_TRUE(unarchiver.hasFileAtDocumentPath(QStringLiteral("inside.bin"), &isDirectory));
    EXPECT_FALSE(isDirectory);
}

TEST_F(PackageReadingTest, EncryptedDataNeedsItsArchivedLength)
{
    TestPassphraseController::install();
    TestPassphraseController::answer = QStringLiteral("secret");
    StoreScope store;
    Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("secret", 6);
    writeFile(m_package + QStringLiteral("/.tvpv"), KRUCryptoUtils::generatePassphraseVerifierForKey(key.get()));
    // The index of a protected package is encrypted like its data: made here by a real save.
    Ref<KREDataManager> writer = KREDataManager::create();
    writer->setCryptoKey(key, QString());
    saveDocument(m_package, TestItem::make(QStringLiteral("locked")).get(), writer, KRASaveAsType, 1);
    writeFile(m_package + QStringLiteral("/plain.bin"), "whatever");

    auto opened = openDocument(m_package, KREDataManager::create());
    ASSERT_TRUE(opened->root);
    EXPECT_EQ(opened->root->title, QStringLiteral("locked"));
    EXPECT_THROW(opened->unarchiver->dataRepresentationForDocumentPath(QStringLiteral("plain.bin")), Exception);
    EXPECT_TRUE(opened->unarchiver->dataRepresentationForDocumentPath(QStringLiteral("plain.bin"), 8));
}

TEST_F(PackageReadingTest, DamagedCompressedIndexYieldsWhatCanBeRecovered)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<kr:document xmlns:kr=\"" + QByteArray(KeyrackNamespaceURI)
        + "\" xmlns:kra=\"" + KRANamespaceURI + "\" kra:version=\"92008102400\" kr:title=\"kept\">";
    for (int i = 0; i < 2000; ++i)
        text += "<kr:item kr:title=\"child " + QByteArray::number(i) + "\"/>";
    text += "</kr:document>\n";
    QByteArray compressed = gzipped(text, 6);
    // The end of the stream is lost.
    compressed.truncate(compressed.size() / 2);
    writeFile(m_package + QStringLiteral("/index.xml.gz"), compressed);
    testsupport::CapturedLog log;
    auto opened = openDocument(m_package, KREDataManager::create());
    ASSERT_TRUE(opened->unarchiver);
    ASSERT_TRUE(opened->unarchiver->rootNode());
    xmlChar* title = xmlGetNsProp(opened->unarchiver->rootNode(), BAD_CAST "title", BAD_CAST KeyrackNamespaceURI);
    EXPECT_STREQ(reinterpret_cast<const char*>(title), "kept");
    xmlFree(title);
    EXPECT_GT(xmlChildElementCount(opened->unarchiver->rootNode()), 10u);
}

TEST_F(PackageReadingTest, EntitiesFromOutsideTheDocumentAreNeverLoaded)
{
    writeFile(m_folder.filePath(QStringLiteral("secret.txt")), "SECRET");
    const QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE kr:document [\n<!ENTITY inside \"in here\">\n"
                            "<!ENTITY outside SYSTEM \"file://" + QFile::encodeName(m_folder.filePath(QStringLiteral("secret.txt")))
        + "\">\n]>\n<kr:document xmlns:kr=\"" + KeyrackNamespaceURI + "\">&inside;|&outside;</kr:document>\n";
    const QString path = m_folder.filePath(QStringLiteral("entities.xml"));
    writeFile(path, text);
    testsupport::CapturedLog log;
    for (xmlDocPtr document : {kraxmlRecoverFile(QFile::encodeName(path).constData(), true),
                               kraxmlParseFile(QFile::encodeName(path).constData())}) {
        if (!document)
            continue; // refusing to parse is safe as well
        xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(document));
        const QByteArray read(reinterpret_cast<const char*>(content));
        xmlFree(content);
        xmlFreeDoc(document);
        EXPECT_TRUE(read.contains("in here")) << read.constData();
        EXPECT_FALSE(read.contains("SECRET")) << read.constData();
    }
}

TEST_F(PackageReadingTest, ParseFunctionsLeaveTheHandlerStackAsTheyFoundIt)
{
    writeFile(m_folder.filePath(QStringLiteral("a.xml")), indexText("a"));
    const int pushed = kraPushZLibFileReadHandlers_libxml();
    xmlDocPtr document = kraxmlParseFile(QFile::encodeName(m_folder.filePath(QStringLiteral("a.xml"))).constData());
    ASSERT_TRUE(document);
    xmlFreeDoc(document);
    EXPECT_EQ(kraPopZLibFileReadHandlers_libxml(), pushed);
    EXPECT_FALSE(kraxmlParseFile(QFile::encodeName(m_folder.filePath(QStringLiteral("missing.xml"))).constData()));
}

} // namespace
