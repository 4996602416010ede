#include "CofferTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLStreamingChildEncodeProvider.h"

#include "KRUCryptoKey.h"
#include "KRUMemoryOutputStream.h"
#include "KRUZipArchive.h"
#include "KRUZipArchiveOutputStream.h"
#include "KRUZipEntry.h"

#include "TestSupport.h"

#include "MutableData.h"
#include "UserDefaults.h"

#include <libxml/HTMLtree.h>
#include <libxml/parser.h>

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>


using namespace coffertest;

namespace {

class KRAXMLSerializationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        m_doc = std::make_unique<DocumentHolder>(xmlNewDoc(BAD_CAST "1.0"));
        m_root = xmlNewDocNode(m_doc->doc, nullptr, BAD_CAST "root", nullptr);
        xmlDocSetRootElement(m_doc->doc, m_root);
    }
    QByteArray text(bool format = true) const { return serialize(m_doc->doc, format); }

    std::unique_ptr<DocumentHolder> m_doc;
    xmlNodePtr m_root = nullptr;
};

TEST_F(KRAXMLSerializationTest, AttributesAreDoubleQuotedAndEscaped)
{
    xmlSetProp(m_root, BAD_CAST "q", BAD_CAST "say \"hi\" & 'bye' <now>");
    xmlSetProp(m_root, BAD_CAST "w", BAD_CAST "a\tb\nc\rd");
    xmlSetProp(m_root, BAD_CAST "u", BAD_CAST "caf\xc3\xa9");
    EXPECT_EQ(text(), QByteArray("<?xml version=\"1.0\"?>\n<root q=\"say &quot;hi&quot; &amp; 'bye' &lt;now&gt;\" "
                                 "w=\"a&#9;b&#10;c&#13;d\" u=\"caf&#xE9;\"/>\n"));
}

TEST_F(KRAXMLSerializationTest, ControlCharactersXmlCannotHoldAreLeftOut)
{
    // Pasted text can carry them; written as they are, the document would not read back.
    xmlSetProp(m_root, BAD_CAST "title", BAD_CAST "a\x01" "b\x1f" "c\td");
    xmlNewTextChild(m_root, nullptr, BAD_CAST "t", BAD_CAST "x\x02y\nz");
    const QByteArray written = text();
    EXPECT_EQ(written, QByteArray("<?xml version=\"1.0\"?>\n<root title=\"abc&#9;d\">\n  <t>xy\nz</t>\n</root>\n"));
    DocumentHolder read(xmlReadMemory(written.constData(), int(written.size()), nullptr, nullptr, XML_PARSE_NONET));
    ASSERT_NE(read.doc, nullptr);
}

TEST_F(KRAXMLSerializationTest, TextOutsideAsciiIsACharacterReference)
{
    xmlNewTextChild(m_root, nullptr, BAD_CAST "t", BAD_CAST "\xc3\xa9t\xc3\xa9 & <");
    EXPECT_EQ(text(), QByteArray("<?xml version=\"1.0\"?>\n<root>\n  <t>&#xE9;t&#xE9; &amp; &lt;</t>\n</root>\n"));
}

TEST_F(KRAXMLSerializationTest, LargeDocumentsMatchLibxmlsWriterByteForByte)
{
    // Plain ASCII, where both writers agree: many small pieces, and values longer than any block
    // the writer collects, so every way a piece can meet a block's end is crossed.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray value(1 + i % 97, char('a' + i % 26));
        xmlNodePtr item = xmlNewChild(m_root, nullptr, BAD_CAST "item", nullptr);
        xmlSetProp(item, BAD_CAST "v", BAD_CAST value.constData());
        if (i % 5 == 0)
            xmlNodeAddContent(item, BAD_CAST value.constData());
        if (i == 1500) {
            xmlSetProp(item, BAD_CAST "long", BAD_CAST QByteArray(20000, 'q').constData());
            xmlNewTextChild(item, nullptr, BAD_CAST "text", BAD_CAST QByteArray(9000, 't').constData());
        }
    }
    for (const bool format : {true, false}) {
        SCOPED_TRACE(format);
        xmlChar* expected = nullptr;
        int size = 0;
        xmlDocDumpFormatMemory(m_doc->doc, &expected, &size, format ? 1 : 0);
        const QByteArray libxml(reinterpret_cast<const char*>(expected), size);
        xmlFree(expected);
        ASSERT_GT(libxml.size(), 60000);
        EXPECT_TRUE(text(format) == libxml);
    }
}

TEST_F(KRAXMLSerializationTest, ADeclaredEncodingConvertsCharactersAcrossBlocks)
{
    // Two-byte characters at odd offsets fall across the ends of the writer's blocks.
    const QByteArray letters = QByteArray("x") + QByteArray("\xc3\xa9").repeated(10000);
    xmlNodeAddContent(m_root, BAD_CAST letters.constData());
    m_doc->doc->encoding = xmlStrdup(BAD_CAST "ISO-8859-1");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("latin.xml"));
    ASSERT_GT(kraxmlSaveFormatFile(QFile::encodeName(path).constData(), m_doc->doc, true), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root>x")
        + QByteArray(10000, '\xe9') + "</root>\n";
    EXPECT_TRUE(file.readAll() == expected);
    // The text in memory is the same converted text, not an empty one.
    EXPECT_TRUE(text() == expected);
}

TEST_F(KRAXMLSerializationTest, FormattingIndentsElementChildrenAndLeavesMixedContentAlone)
{
    xmlNodePtr a = xmlNewChild(m_root, nullptr, BAD_CAST "a", nullptr);
    xmlNewChild(a, nullptr, BAD_CAST "b", nullptr);
    xmlNodePtr mixed = xmlNewChild(m_root, nullptr, BAD_CAST "m", nullptr);
    xmlAddChild(mixed, xmlNewText(BAD_CAST "x"));
    xmlNodePtr inner = xmlNewChild(mixed, nullptr, BAD_CAST "i", nullptr);
    xmlNewChild(inner, nullptr, BAD_CAST "j", nullptr);
    EXPECT_EQ(text(), QByteArray("<?xml version=\"1.0\"?>\n<root>\n  <a>\n    <b/>\n  </a>\n  <m>x<i><j/></i></m>\n</root>\n"));
    EXPECT_EQ(text(false), QByteArray("<?xml version=\"1.0\"?>\n<root><a><b/></a><m>x<i><j/></i></m></root>\n"));
}

TEST_F(KRAXMLSerializationTest, CDataNeverHoldsItsClosingSequence)
{
    xmlAddChild(m_root, xmlNewCDataBlock(m_doc->doc, BAD_CAST "a]]>b", 5));
    EXPECT_EQ(text(), QByteArray("<?xml version=\"1.0\"?>\n<root><![CDATA[a]]]]><![CDATA[>b]]></root>\n"));
}

TEST_F(KRAXMLSerializationTest, CommentsProcessingInstructionsAndEntityReferences)
{
    xmlAddChild(m_root, xmlNewComment(BAD_CAST " note "));
    xmlAddChild(m_root, xmlNewDocPI(m_doc->doc, BAD_CAST "pi", BAD_CAST "data"));
    xmlAddChild(m_root, xmlNewReference(m_doc->doc, BAD_CAST "&amp;"));
    EXPECT_EQ(text(), QByteArray("<?xml version=\"1.0\"?>\n<root><!-- note --><?pi data?>&amp;</root>\n"));
}

class NumbersProvider : public Object, public KRAXMLStreamingChildEncodeProvider {
public:
    int calls = 0;
    int levelSeen = 0;
    void writeToBuffer(xmlOutputBufferPtr buffer, xmlNodePtr, bool format, int level) override
    {
        ++calls;
        levelSeen = level;
        xmlOutputBufferWriteString(buffer, format ? "    <n/>\n" : "<n/>");
    }
    void encodeChildrenAsChildrenOfNode(xmlNodePtr node, KRAXMLStreamingChildEncodeHandler&) override
    {
        xmlNewChild(node, nullptr, BAD_CAST "n", nullptr);
    }

protected:
    ~NumbersProvider() override = default;
};

TEST_F(KRAXMLSerializationTest, StreamingProviderWritesTheChildren)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", nullptr);
    xmlNodePtr list = xmlNewChild(root, nullptr, BAD_CAST "list", nullptr);
    xmlNewChild(root, nullptr, BAD_CAST "empty", nullptr);
    Ref<NumbersProvider> provider = makeRef<NumbersProvider>();
    archiver->registerStreamingChildEncodeProvider(provider, list);
    const QByteArray written = serialize(archiver->xmlDocument());
    EXPECT_TRUE(written.contains("  <list>\n    <n/>\n  </list>\n  <empty/>\n")) << written.constData();
    EXPECT_EQ(provider->calls, 1);
    EXPECT_EQ(provider->levelSeen, 2);
}

TEST_F(KRAXMLSerializationTest, XhtmlRules)
{
    auto document = parse("<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                          "<html><body><br/><p/><img name=\"pic\"/><input checked=\"\"/>"
                          "<p lang=\"en\">x</p><script>if (a &lt; b) {}</script>"
                          "<style>p {}</style><style><br/>a &gt; b</style></body></html>");
    const QByteArray written = serialize(document->doc, false);
    EXPECT_TRUE(written.contains("<html xmlns=\"http://www.w3.org/1999/xhtml\">")) << written.constData();
    EXPECT_TRUE(written.contains("<br /><p></p><img name=\"pic\" id=\"pic\" /><input checked=\"checked\" />"))
        << written.constData();
    EXPECT_TRUE(written.contains("<p lang=\"en\" xml:lang=\"en\">x</p>")) << written.constData();
    EXPECT_TRUE(written.contains("<script><![CDATA[if (a < b) {}]]></script>")) << written.constData();
    // Style text without markup characters stays plain; elements inside keep the XHTML rules.
    EXPECT_TRUE(written.contains("<style>p {}</style><style><br /><![CDATA[a > b]]></style>")) << written.constData();
    EXPECT_TRUE(written.contains("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                 "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"));
}

TEST_F(KRAXMLSerializationTest, FilesAreWrittenCompressedWhenTheDocumentSaysSo)
{
    QTemporaryDir folder;
    xmlNewChild(m_root, nullptr, BAD_CAST "child", nullptr);
    const QByteArray plainPath = QFile::encodeName(folder.filePath(QStringLiteral("plain.xml")));
    EXPECT_GT(kraxmlSaveFormatFile(plainPath.constData(), m_doc->doc, true), 0);
    QFile plain(QString::fromUtf8(plainPath));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), text());

    xmlSetDocCompressMode(m_doc->doc, 6);
    const QByteArray packedPath = QFile::encodeName(folder.filePath(QStringLiteral("packed.xml.gz")));
    EXPECT_GE(kraxmlSaveFormatFile(packedPath.constData(), m_doc->doc, true), 0);
    QFile packed(QString::fromUtf8(packedPath));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(packed.readAll().startsWith("\x1f\x8b")); // gzip
    // libxml2 reads gzip files transparently.
    DocumentHolder reread(xmlReadFile(packedPath.constData(), nullptr, XML_PARSE_NOBLANKS));
    ASSERT_TRUE(reread.doc);
    xmlSetDocCompressMode(m_doc->doc, 0);
    EXPECT_EQ(serialize(reread.doc), text());
    EXPECT_EQ(kraxmlSaveFormatFile(packedPath.constData(), nullptr, true), -1);
    EXPECT_EQ(kraxmlSaveFormatFileEnc(packedPath.constData(), m_doc->doc, "no-such-encoding", true), -1);
}

TEST_F(KRAXMLSerializationTest, WritesIntoAnOutputStreamThatStaysOpen)
{
    xmlNewChild(m_root, nullptr, BAD_CAST "child", nullptr);
    Ref<MutableData> data = MutableData::make();
    Ref<KRUMemoryOutputStream> stream = KRUMemoryOutputStream::create(data);
    const int written = kraxmlWriteDocToKRUOutputStream(m_doc->doc, stream.get(), true);
    EXPECT_EQ(data->bytes(), text());
    EXPECT_EQ(written, int(text().size()));
    stream->writeBuffer("more", 4);
    EXPECT_TRUE(data->bytes().endsWith("more"));
}

TEST_F(KRAXMLSerializationTest, WritesIntoTheCurrentEntryOfAZipArchive)
{
    QTemporaryDir folder;
    xmlNodePtr child = xmlNewChild(m_root, nullptr, BAD_CAST "child", nullptr);
    xmlSetProp(child, BAD_CAST "name", BAD_CAST "caf\xc3\xa9 \"quoted\"");
    const QString path = folder.filePath(QStringLiteral("package.zip"));
    Ref<KRUZipArchiveOutputStream> zip = KRUZipArchiveOutputStream::create(path);
    zip->beginUnknownSizeEntryWithName(QStringLiteral("index.xml"), true);
    const int written = kraxmlWriteDocToZipOutputStream(m_doc->doc, zip.get(), true);
    // The entry stays the caller's: more goes into it until the caller moves on.
    zip->writeBuffer("<!-- end -->\n", 13);
    zip->beginUnknownSizeEntryWithName(QStringLiteral("plain.xml"), false);
    EXPECT_EQ(kraxmlWriteDocToZipOutputStream(m_doc->doc, zip.get(), false), int(text(false).size()));
    zip->close();

    EXPECT_EQ(written, int(text().size()));
    Ref<KRUZipArchive> archive = KRUZipArchive::create(path, false);
    ASSERT_TRUE(archive);
    Ref<KRUZipEntry> index = archive->entryWithName(QStringLiteral("index.xml"));
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->isCompressed());
    EXPECT_EQ(index->data()->bytes(), text() + "<!-- end -->\n");
    Ref<KRUZipEntry> plain = archive->entryWithName(QStringLiteral("plain.xml"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->data()->bytes(), text(false));
    DocumentHolder reread(xmlReadMemory(plain->data()->bytes().constData(), int(plain->data()->bytes().size()), nullptr,
                                        nullptr, 0));
    ASSERT_TRUE(reread.doc);
    EXPECT_EQ(serialize(reread.doc, false), text(false));

    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(kraxmlWriteDocToZipOutputStream(m_doc->doc, nullptr, true), -1);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Can't write without an output stream")));
}

TEST_F(KRAXMLSerializationTest, NodeDumpUsesLibxmlsOwnWriter)
{
    xmlNewChild(m_root, nullptr, BAD_CAST "child", nullptr);
    EXPECT_EQ(kraxmlDumpNodeToRetainedNSData(m_root)->bytes(), QByteArray("<root>\n  <child/>\n</root>"));
    EXPECT_TRUE(kraxmlDumpNodeToRetainedNSData(nullptr)->bytes().isEmpty());
}

TEST_F(KRAXMLSerializationTest, CompressionLevelFromTheDefaults)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(QStringLiteral("SaveCompressionLevel"));
    defaults.removeObjectForKey(QStringLiteral("KRACompressionLevel"));
    EXPECT_EQ(kraGetCompressionLevel(), 3);
    const struct {
        const char* value;
        int level;
    } cases[] = {{"-1", 0}, {"15", 9}, {"5", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        defaults.setString(QString::fromUtf8(c.value), QStringLiteral("KRACompressionLevel"));
        EXPECT_EQ(kraGetCompressionLevel(), c.level);
    }
    defaults.setString(QStringLiteral("1"), QStringLiteral("SaveCompressionLevel"));
    EXPECT_EQ(kraGetCompressionLevel(), 1);
    defaults.removeObjectForKey(QStringLiteral("SaveCompressionLevel"));
    defaults.removeObjectForKey(QStringLiteral("KRACompressionLevel"));
}

} // namespace
