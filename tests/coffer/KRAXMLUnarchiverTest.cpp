#include "CofferTestSupport.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRALocalizer.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLAttributes.h"
#include "KRArchivingUtils.h"
#include "KRAXMLUnarchiver.h"

#include "KRUMemoryDataRepresentation.h"

#include "TestSupport.h"

#include "Array.h"
#include "Data.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "String.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

class KRAXMLUnarchiverTest : public ::testing::Test {
protected:
    void SetUp() override { ensureArchiving(); }

    /// A document whose root "document" holds the given elements.
    void read(const QByteArray& body, const char* rootAttributes = "kr:version=\"92008102400\"", bool mixed = false)
    {
        m_document = parse(rootStart(rootAttributes) + " kra:ID=\"root-0\">" + body + "</kr:document>");
        m_unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/doc"), m_document->doc, nullptr, mixed);
        m_root = objectCast<TestItem>(m_unarchiver->createObjectOfClass(&TestItem::staticClass(), m_unarchiver->rootNode()));
    }
    QStringList errorNames() const
    {
        QStringList names;
        const Ref<Array> errors = m_unarchiver->errors();
        for (const Ref<Object>& error : *errors)
            names.append(objectCast<KRAError>(error.get())->name());
        return names;
    }
    TestItem* child(std::size_t index) const { return objectCast<TestItem>(m_root->children.at(index).get()); }

    std::unique_ptr<DocumentHolder> m_document;
    Ref<KRAXMLUnarchiver> m_unarchiver;
    Ref<TestItem> m_root;
};

TEST_F(KRAXMLUnarchiverTest, ForwardReferenceResolvesToTheSameObjectAndRepostsItsErrors)
{
    read("<kr:item-ref kra:IDREF=\"TestItem-7\"/><kr:item kra:ID=\"TestItem-7\" kr:title=\"warn\"/>");
    ASSERT_TRUE(m_root);
    ASSERT_EQ(m_root->children.size(), 2u);
    EXPECT_EQ(m_root->children[0].get(), m_root->children[1].get());
    EXPECT_EQ(child(0)->title, QStringLiteral("warn"));
    EXPECT_EQ(child(0)->initMoreCalls, 1);
    // Reported when decoded through the reference, and again where the element is reached.
    EXPECT_EQ(errorNames(), QStringList({QStringLiteral("Warned"), QStringLiteral("Warned")}));
}

TEST_F(KRAXMLUnarchiverTest, ReadsAnIndexParsedFromADataRepresentation)
{
    Ref<TestItem> original = TestItem::make(QStringLiteral("from bytes"), 3);
    original->children = {TestItem::make(QStringLiteral("child"))};
    Ref<KRUMemoryDataRepresentation> bytes = KRUMemoryDataRepresentation::create(Data::make(archive(original.get())));
    DocumentHolder index(bytes->xmlDocument());
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), index.doc);
    Ref<TestItem> read = objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, QStringLiteral("from bytes"));
    ASSERT_EQ(read->children.size(), 1u);
    EXPECT_EQ(objectCast<TestItem>(read->children[0])->title, QStringLiteral("child"));
}

TEST_F(KRAXMLUnarchiverTest, TwoElementsWithOneIdentifierYieldOneObject)
{
    read("<kr:item kra:ID=\"a-0\" kr:title=\"first\"/><kr:item kra:ID=\"a-0\" kr:title=\"second\"/>");
    ASSERT_EQ(m_root->children.size(), 2u);
    EXPECT_EQ(m_root->children[0].get(), m_root->children[1].get());
    EXPECT_EQ(child(0)->title, QStringLiteral("first"));
}

TEST_F(KRAXMLUnarchiverTest, ReferenceCyclesAreReportedAndYieldNothing)
{
    struct Case {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"self reference in the first phase",
         "<kr:item kra:ID=\"A-0\"><kr:item-ref kra:IDREF=\"A-0\"/></kr:item>"},
        {"two elements referring to each other",
         "<kr:item-ref kra:IDREF=\"A-0\"/>"
         "<kr:item kra:ID=\"A-0\"><kr:item-ref kra:IDREF=\"B-0\"/></kr:item>"
         "<kr:item kra:ID=\"B-0\"><kr:item-ref kra:IDREF=\"A-0\"/></kr:item>"},
        {"an element that is its own reference", "<kr:item kra:ID=\"C-0\" kra:IDREF=\"C-0\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read(c.body);
        ASSERT_TRUE(m_root);
        EXPECT_TRUE(errorNames().contains(QStringLiteral("Reference cycle"))) << errorNames().join(u',').toStdString();
    }
}

TEST_F(KRAXMLUnarchiverTest, ReferenceToAnUnknownIdentifierIsReported)
{
    read("<kr:item-ref kra:IDREF=\"Nowhere-3\"/><kr:item kra:ID=\"x-0\"/>");
    ASSERT_TRUE(m_root);
    EXPECT_EQ(m_root->children.size(), 1u);
    ASSERT_EQ(errorNames(), QStringList(QStringLiteral("Missing object")));
    auto* error = objectCast<KRAError>(m_unarchiver->errors()->objectAtIndex(0).get());
    EXPECT_TRUE(error->description().contains(QStringLiteral("Nowhere-3")));
}

TEST_F(KRAXMLUnarchiverTest, ForwardReferenceChainsBetweenSiblingsResolveWhole)
{
    // Each element refers to the next one, which comes later: a chain as long as the document,
    // though none of its elements lies inside another.
    const int length = 1500;
    QByteArray body = "<kr:item-ref kra:IDREF=\"n-0\"/>";
    for (int i = 0; i < length; ++i) {
        body += "<kr:item kra:ID=\"n-" + QByteArray::number(i) + "\" kr:count=\"" + QByteArray::number(i) + "\">";
        if (i + 1 < length)
            body += "<kr:item-ref kra:IDREF=\"n-" + QByteArray::number(i + 1) + "\"/>";
        body += "</kr:item>";
    }
    read(body);
    ASSERT_TRUE(m_root);
    EXPECT_TRUE(m_unarchiver->errors()->count() == 0) << errorNames().join(u',').toStdString();
    ASSERT_EQ(m_root->children.size(), std::size_t(length + 1));
    EXPECT_EQ(m_root->children[0].get(), m_root->children[1].get());
    for (int i = 0; i < length; ++i) {
        TestItem* item = child(std::size_t(i + 1));
        ASSERT_EQ(item->count, i);
        if (i + 1 < length) {
            ASSERT_EQ(item->children.size(), 1u) << i;
            ASSERT_EQ(item->children[0].get(), m_root->children[std::size_t(i + 2)].get()) << i;
        }
    }

    // Elements inside one another still stop at the limit. They are added to the tree by hand:
    // the parser itself refuses such depths in text.
    m_document = parse(rootStart("kr:version=\"92008102400\"") + " kra:ID=\"root-0\"/>");
    xmlNodePtr node = xmlDocGetRootElement(m_document->doc);
    xmlNsPtr kra = xmlSearchNsByHref(m_document->doc, node, BAD_CAST KRANamespaceURI);
    for (int i = 0; i < length; ++i) {
        node = xmlNewChild(node, node->ns, BAD_CAST "item", nullptr);
        xmlNewNsProp(node, kra, BAD_CAST "ID", BAD_CAST("d-" + QByteArray::number(i)).constData());
    }
    m_unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/doc"), m_document->doc);
    m_root = objectCast<TestItem>(m_unarchiver->createObjectOfClass(&TestItem::staticClass(), m_unarchiver->rootNode()));
    ASSERT_TRUE(m_root);
    EXPECT_TRUE(errorNames().contains(QStringLiteral("Objects nested too deeply")));
}

TEST_F(KRAXMLUnarchiverTest, AReferencedElementIsDecodedAsItsOwnClass)
{
    struct Case {
        const char* name;
        QByteArray body;
        bool special;  // what the referenced element is
        bool resolved; // whether the reference keeps it
    } cases[] = {
        {"a reference to an item finds a special item", "<kr:item-ref kra:IDREF=\"s-1\"/><kr:special kra:ID=\"s-1\"/>",
         true, true},
        {"a reference to a special item finds a plain one",
         "<kr:special-ref kra:IDREF=\"p-1\"/><kr:item kra:ID=\"p-1\"/>", false, false},
        {"a reference back to a plain item read before", "<kr:item kra:ID=\"b-1\"/><kr:special-ref kra:IDREF=\"b-1\"/>",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read(c.body);
        ASSERT_TRUE(m_root);
        ASSERT_EQ(m_root->children.size(), c.resolved ? 2u : 1u);
        TestItem* element = child(0); // the element itself, whether or not the reference kept it
        ASSERT_TRUE(element);
        EXPECT_EQ(objectCast<SpecialItem>(element) != nullptr, c.special);
        if (c.resolved) {
            EXPECT_EQ(m_root->children[0].get(), m_root->children[1].get());
            EXPECT_TRUE(m_unarchiver->errors()->count() == 0) << errorNames().join(u',').toStdString();
        } else {
            EXPECT_EQ(errorNames(), QStringList(QStringLiteral("Wrong kind of object")));
        }
    }
}

TEST_F(KRAXMLUnarchiverTest, ReferencesResolvedInTheSecondPhaseStopAtTheDepthLimit)
{
    // Each element resolves the next one after it has been registered: the objects are decoded
    // one inside the other's second phase.
    QByteArray body;
    for (int i = 0; i < 1500; ++i)
        body += "<kr:item kra:ID=\"s-" + QByteArray::number(i) + "\" kr:later=\"s-" + QByteArray::number(i + 1)
            + "\"/>";
    read(body);
    ASSERT_TRUE(m_root);
    EXPECT_TRUE(errorNames().contains(QStringLiteral("Objects nested too deeply")));
    // A short chain resolves whole.
    read("<kr:item kra:ID=\"t-0\" kr:later=\"t-1\"/><kr:item kra:ID=\"t-1\" kr:later=\"t-0\"/>");
    ASSERT_EQ(m_root->children.size(), 2u);
    EXPECT_EQ(child(0)->later.lock().get(), child(1));
    EXPECT_EQ(child(1)->later.lock().get(), child(0));
    EXPECT_TRUE(m_unarchiver->errors()->count() == 0) << errorNames().join(u',').toStdString();
}

TEST_F(KRAXMLUnarchiverTest, KRClassAndDeprecatedNames)
{
    testsupport::CapturedLog log;
    KRAXMLUnarchiver::addDeprecatedClassNames({"gone"});
    read("<kr:fill kra:krclass=\"\"/><kr:gone/><kr:gone-ref/><kr:fill kra:krclass=\"item\" kra:ID=\"f-0\"/>"
         "<kr:fill kra:krclass=\"no-such-class\"/>");
    ASSERT_TRUE(m_root);
    ASSERT_EQ(m_root->children.size(), 1u);
    EXPECT_TRUE(KRAXMLUnarchiver::isClassDeprecated("gone-ref"));
    EXPECT_FALSE(KRAXMLUnarchiver::isClassDeprecated("item"));
    QStringList classLogs;
    for (const QString& message : log.messages()) {
        if (message.contains(QStringLiteral("nil class")))
            classLogs.append(message);
    }
    ASSERT_EQ(classLogs.size(), 1) << classLogs.join(u'\n').toStdString();
    EXPECT_TRUE(classLogs[0].contains(QStringLiteral("kra:krclass=\"no-such-class\"")));
}

TEST_F(KRAXMLUnarchiverTest, IdentifiersAreRequiredUnlessSwitchedOff)
{
    read("<kr:item kr:title=\"anonymous\"/>");
    ASSERT_TRUE(m_root);
    EXPECT_TRUE(m_root->children.empty());

    m_document = parse(rootStart() + " kra:ID=\"root-0\"><kr:item kr:title=\"anonymous\"/></kr:document>");
    m_unarchiver = KRAXMLUnarchiver::create(QString(), m_document->doc);
    m_unarchiver->setUIDsRequired(false);
    m_root = objectCast<TestItem>(m_unarchiver->createObjectOfClass(&TestItem::staticClass(), m_unarchiver->rootNode()));
    ASSERT_EQ(m_root->children.size(), 1u);
    EXPECT_EQ(child(0)->title, QStringLiteral("anonymous"));
}

TEST_F(KRAXMLUnarchiverTest, MixedVersionElementsReadByTheirNodeVersion)
{
    read("<kr:item kra:ID=\"m-0\" kra:node-version=\"72007061400\"/><kr:item kra:ID=\"m-1\"/>"
         "<kr:item kra:ID=\"m-2\" kra:node-version=\"soon\"/>",
         "kr:version=\"92008102400\"", true);
    ASSERT_EQ(m_root->children.size(), 3u);
    EXPECT_EQ(child(0)->versionRead, 72007061400ULL);
    EXPECT_EQ(child(1)->versionRead, 92008102400ULL);
    EXPECT_EQ(child(2)->versionRead, 92008102400ULL);
}

TEST_F(KRAXMLUnarchiverTest, OldestStoredVersionsAreUpgradedAndAMissingOneIsZero)
{
    read("", "kr:version=\"2004102100\"");
    EXPECT_EQ(m_unarchiver->documentVersion(), 52004102100ULL);
    EXPECT_EQ(m_root->versionRead, 52004102100ULL);

    testsupport::CapturedLog log;
    read("", "kr:other=\"1\"");
    EXPECT_EQ(m_unarchiver->documentVersion(), 0u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("root node has no version attribute")));
}

TEST_F(KRAXMLUnarchiverTest, FailedInitialisersYieldNothingAndLeaveNoRegistration)
{
    read("<kr:item kra:ID=\"r-0\" kr:title=\"refuse\"/><kr:item kra:ID=\"r-1\" kr:title=\"refuse-more\"/>");
    ASSERT_TRUE(m_root);
    EXPECT_TRUE(m_root->children.empty());
    EXPECT_EQ(m_unarchiver->uidNamespace().objectForName("r-0"), nullptr);
    EXPECT_EQ(m_unarchiver->uidNamespace().objectForName("r-1"), nullptr);
}

TEST_F(KRAXMLUnarchiverTest, ClassWithoutDecodingRaises)
{
    read("<kr:thing kra:ID=\"t-0\"/>");
    xmlNodePtr thing = xmlFirstElementChild(m_unarchiver->rootNode());
    EXPECT_THROW(m_unarchiver->createObjectOfClass(&KRAError::staticClass(), thing), Exception);
}

TEST_F(KRAXMLUnarchiverTest, KindOfClassFindsTheFirstMatchingChild)
{
    read("<kr:item kra:ID=\"k-0\" kr:title=\"plain\"/><kr:special kra:ID=\"k-1\" kr:title=\"special\"/>");
    Ref<Object> special = m_unarchiver->createObjectWithKindOfClass(SpecialItem::staticClass(), m_unarchiver->rootNode());
    ASSERT_TRUE(objectCast<SpecialItem>(special));
    EXPECT_EQ(objectCast<TestItem>(special)->title, QStringLiteral("special"));
}

TEST_F(KRAXMLUnarchiverTest, StringKeyDictionariesKeepTheFirstValueThatDecodes)
{
    testsupport::CapturedLog log;
    read("<kr:map><kr:first><kr:item kra:ID=\"i-0\" kr:title=\"a\"/></kr:first>"
         "<kr:second><kr:item kra:ID=\"i-1\" kr:title=\"refuse\"/><kr:item kra:ID=\"i-2\" kr:title=\"b\"/></kr:second>"
         "<kr:third><kr:nothing-known/></kr:third></kr:map>");
    Ref<MutableDictionary> dictionary = kraxmlDecodeStringKeyDictionary(xmlFirstElementChild(m_unarchiver->rootNode()),
                                                                        *m_unarchiver);
    ASSERT_EQ(dictionary->count(), 2u);
    EXPECT_EQ(objectCast<TestItem>(dictionary->objectForKey(QStringLiteral("first")))->title, QStringLiteral("a"));
    EXPECT_EQ(objectCast<TestItem>(dictionary->objectForKey(QStringLiteral("second")))->title, QStringLiteral("b"));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Unarchiving dictionary node map, for key third there was no value node.")));
}

TEST_F(KRAXMLUnarchiverTest, StringKeyDictionariesAreWrittenOneChildPerKey)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    Ref<TestItem> shared = TestItem::make(QStringLiteral("a"));
    Ref<Dictionary> dictionary = Dictionary::make({{str(QStringLiteral("first")), shared}, {str(QStringLiteral("again")), shared}});
    kraxmlEncodeStringKeyDictionary(*dictionary, kraAddChild(root, KeyrackNamespace, "map"), KeyrackNamespace, *archiver);
    const QByteArray text = serialize(archiver->xmlDocument());
    EXPECT_TRUE(text.contains("  <kr:map>\n    <kr:first>\n      <kr:item kra:ID=\"TestItem-0\" kr:title=\"a\"/>\n    </kr:first>\n"
                              "    <kr:again>\n      <kr:item-ref kra:IDREF=\"TestItem-0\"/>\n    </kr:again>\n  </kr:map>\n"))
        << text.constData();
}

class PrefixLocalizer : public Object, public KRALocalizer {
public:
    QString localizedStringForKey(const QString& key, const QString& prefix) override { return prefix + u'|' + key; }
    QString localizedStringForKey(const QString& key, const QString& prefix, bool* wasMissingEntry) override
    {
        *wasMissingEntry = true;
        return localizedStringForKey(key, prefix);
    }

protected:
    ~PrefixLocalizer() override = default;
};

TEST_F(KRAXMLUnarchiverTest, LocalizedTextsGoThroughTheLocalizer)
{
    read("");
    EXPECT_EQ(m_unarchiver->localizedStringForKey(QStringLiteral("Title"), QStringLiteral("p")), QStringLiteral("Title"));
    m_unarchiver->setLocalizer(makeRef<PrefixLocalizer>());
    EXPECT_EQ(m_unarchiver->localizedStringForKey(QStringLiteral("Title"), QStringLiteral("p")), QStringLiteral("p|Title"));
    bool missing = false;
    m_unarchiver->localizedStringForKey(QStringLiteral("Title"), QString(), &missing);
    EXPECT_TRUE(missing);
}

TEST_F(KRAXMLUnarchiverTest, MailAttachmentFoldersAreVolatile)
{
    struct Case {
        const char* path;
        bool volatileDocument;
    } cases[] = {{"/Mail/x.MimeAttach/site.tvpkg", true}, {"/Mail/x.mimeattach/inner/site.tvpkg", false},
                 {"/Users/me/site.tvpkg", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString::fromUtf8(c.path), nullptr);
        EXPECT_EQ(unarchiver->documentMightBeVolatile(), c.volatileDocument);
    }
}

} // namespace
