#include "PackageTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRAStreamingParse.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLStreamedArray.h"
#include "KRVPasteboardObject.h"
#include "KRVXMLUnarchiverForPB.h"
#include "KREDataManager.h"
#include "KRArchivingUtils.h"

#include "KRUCryptoKey.h"

#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Pasteboard.h"

#include <libxml/tree.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace coffertest;
using namespace kretest;
using namespace pkgtest;

namespace {

/// The most member elements seen side by side in the tree while members were written or read.
int gStreamMostSiblings = 0;

int streamElementSiblings(xmlNodePtr node)
{
    int count = 0;
    for (xmlNodePtr child = node && node->parent ? node->parent->children : nullptr; child; child = child->next)
        count += child->type == XML_ELEMENT_NODE ? 1 : 0;
    return count;
}

/// A member of a streamed array: a number, refused on reading when it is negative.
class StreamMember : public Object, public KRAXMLCoding {
    TV_OBJECT(StreamMember)
public:
    static Ref<StreamMember> make(int value)
    {
        Ref<StreamMember> member = Ref<StreamMember>::adopt(new StreamMember);
        member->value = value;
        return member;
    }
    int value = 0;
    void encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion) override
    {
        gStreamMostSiblings = std::max(gStreamMostSiblings, streamElementSiblings(node));
        kraxmlSetLongNsPropOrRaise(node, KeyrackNamespace, "n", value);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) override
    {
        gStreamMostSiblings = std::max(gStreamMostSiblings, streamElementSiblings(node));
        value = kraxmlLongNsPropDefault(node, KeyrackNamespace, "n", 0);
        return value < 0 ? nullptr : Ref<Object>::retain(this);
    }

protected:
    StreamMember() = default;
    ~StreamMember() override = default;
};
TV_DEFINE_CLASS(StreamMember, Object)

/// Holds streamed arrays; reads them from the last to the first, so that a later one is read
/// again before an earlier one.
class StreamHolder : public Object, public KRAXMLCoding {
    TV_OBJECT(StreamHolder)
public:
    static Ref<StreamHolder> make() { return Ref<StreamHolder>::adopt(new StreamHolder); }
    std::vector<Ref<Object>> arrays;
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion) override
    {
        for (const Ref<Object>& array : arrays)
            archiver.encodeObjectAsChildOf(array.get(), node, KeyrackNamespace);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion) override
    {
        std::vector<xmlNodePtr> children;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                children.push_back(child);
        }
        arrays.assign(children.size(), nullptr);
        for (std::size_t i = children.size(); i-- > 0;)
            arrays[i] = unarchiver.createObjectFromNode(children[i]);
        return Ref<Object>::retain(this);
    }

protected:
    StreamHolder() = default;
    ~StreamHolder() override = default;
};
TV_DEFINE_CLASS(StreamHolder, Object)

Ref<KRAXMLStreamedArray> streamedMembers(int first, int count)
{
    Ref<MutableArray> members = MutableArray::make();
    for (int i = 0; i < count; ++i)
        members->addObject(StreamMember::make(first + i));
    return KRAXMLStreamedArray::create(members);
}

/// The values of the members of a streamed array, or {-1} when it is not one.
std::vector<int> streamedValues(const Ref<Object>& object)
{
    auto* streamed = objectCast<KRAXMLStreamedArray>(object.get());
    if (!streamed)
        return {-1};
    std::vector<int> values;
    for (const Ref<Object>& member : *streamed->array())
        values.push_back(objectCast<StreamMember>(member.get()) ? objectCast<StreamMember>(member.get())->value : -2);
    return values;
}

std::vector<int> countingFrom(int first, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + i);
    return values;
}

class KRAXMLStreamedArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        static std::once_flag once;
        std::call_once(once, [] {
            StreamMember::staticClass().setFactory([] { return Ref<Object>(StreamMember::make(0)); });
            StreamHolder::staticClass().setFactory([] { return Ref<Object>(StreamHolder::make()); });
            kraxmlRegisterClassNamePair(StreamMember::staticClass(), "stream-member");
            kraxmlRegisterClassNamePair(StreamHolder::staticClass(), "stream-holder");
            kraxmlRegisterClassNamePair(KRAXMLStreamedArray::staticClass(), "streamed-members");
            KRAArchivingConfiguration::sharedConfiguration().setSupportsStreamingParse(true);
            kraAddStreamedElementName("streamed-members");
            KRAArchivingConfiguration::sharedConfiguration().setSupportsStreamingParse(false);
        });
        KRAArchivingConfiguration::sharedConfiguration().setSupportsStreamingParse(true);
        ASSERT_TRUE(kraShouldDoStreamingParse());
        ASSERT_TRUE(m_folder.isValid());
        gStreamMostSiblings = 0;
    }
    void TearDown() override { KRAArchivingConfiguration::sharedConfiguration().setSupportsStreamingParse(false); }

    /// The document's text as the archive writes it, streaming or built in the tree.
    static QByteArray written(Object* root, bool streaming, bool format)
    {
        Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 1);
        if (!streaming)
            archiver->disableStreamingArchiving();
        archiver->encodeObjectAsRootNodeNamed(root, "document", KeyrackNamespace);
        return serialize(archiver->xmlDocument(), format);
    }

    QString at(const QString& name) const { return m_folder.filePath(name); }
    QTemporaryDir m_folder;
};

TEST_F(KRAXMLStreamedArrayTest, LongArrayTravelsThroughEveryPackageKindOneMemberAtATime)
{
    TestPassphraseController::install();
    StoreScope store;
    constexpr int kCount = 10000;
    const struct {
        const char* name;
        int packageType;
        bool protectedPackage;
    } cases[] = {{"Folder.tvd", KRADirectoryPackageType, false},
                 {"Single.tvz", KRASingleFilePackageType, false},
                 {"Protected.tvd", KRADirectoryPackageType, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host(at(QString::fromUtf8(c.name)));
        host.singleFile = c.packageType == KRASingleFilePackageType;
        Ref<KREDataManager> manager = KREDataManager::createWithHostingDocument(&host);
        if (c.protectedPackage)
            manager->setCryptoKey(KRUCryptoKey::createAes128KeyFromPassphrase("stream", 6), QString());
        Ref<StreamHolder> holder = StreamHolder::make();
        holder->arrays = {streamedMembers(0, kCount), streamedMembers(kCount, 3)};
        gStreamMostSiblings = 0;
        saveDocument(host.path, holder.get(), manager, KRASaveAsType, c.packageType);
        manager->documentWillClose();
        EXPECT_EQ(gStreamMostSiblings, 1);

        TestPassphraseController::answer = QStringLiteral("stream");
        Ref<KRAXMLUnarchiver> unarchiver =
            KRAXMLUnarchiver::createFromPath(host.path, QStringLiteral("index.xml"), KREDataManager::create());
        ASSERT_TRUE(unarchiver && unarchiver->rootNode());
        DocumentHolder index(unarchiver->indexXml());
        EXPECT_EQ(unarchiver->streamingProviderCount(), 2u);
        gStreamMostSiblings = 0;
        // The second array is read first: the first one's bytes come before where the input stands.
        Ref<StreamHolder> read =
            objectCast<StreamHolder>(unarchiver->createObjectOfClass(&StreamHolder::staticClass(), unarchiver->rootNode()));
        ASSERT_TRUE(read);
        ASSERT_EQ(read->arrays.size(), 2u);
        EXPECT_EQ(streamedValues(read->arrays[0]), countingFrom(0, kCount));
        EXPECT_EQ(streamedValues(read->arrays[1]), countingFrom(kCount, 3));
        EXPECT_EQ(gStreamMostSiblings, 1);
        EXPECT_EQ(unarchiver->streamingProviderCount(), 0u);
        read = nullptr;
        unarchiver = nullptr;
    }
}

TEST_F(KRAXMLStreamedArrayTest, StreamingOffWritesTheSameText)
{
    Ref<StreamHolder> holder = StreamHolder::make();
    holder->arrays = {streamedMembers(0, 10000)};
    for (bool format : {true, false}) {
        SCOPED_TRACE(format ? "formatted" : "plain");
        gStreamMostSiblings = 0;
        const QByteArray streamed = written(holder.get(), true, format);
        EXPECT_EQ(gStreamMostSiblings, 1);
        const QByteArray built = written(holder.get(), false, format);
        EXPECT_EQ(gStreamMostSiblings, 10000); // built whole in the tree
        EXPECT_EQ(streamed, built);
        EXPECT_TRUE(streamed.contains("kr:n=\"9999\"/>")) << streamed.right(300).constData();
    }
}

TEST_F(KRAXMLStreamedArrayTest, StreamedArrayInsideAMemberIsWrittenWithIt)
{
    // Members are written from the tree as they come; an inner streamed array waiting for the
    // writer would come out empty, so it is built with its member.
    Ref<MutableArray> outer = MutableArray::make();
    for (int i = 0; i < 3; ++i) {
        Ref<StreamHolder> inner = StreamHolder::make();
        inner->arrays = {streamedMembers(10 * i, 2)};
        outer->addObject(inner);
    }
    Ref<StreamHolder> holder = StreamHolder::make();
    holder->arrays = {KRAXMLStreamedArray::create(outer)};
    const QByteArray streamed = written(holder.get(), true, true);
    EXPECT_EQ(streamed, written(holder.get(), false, true));
    EXPECT_TRUE(streamed.contains("kr:n=\"21\"")) << streamed.constData();

    auto document = parse(streamed);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), document->doc);
    Ref<StreamHolder> read =
        objectCast<StreamHolder>(unarchiver->createObjectOfClass(&StreamHolder::staticClass(), document->root()));
    ASSERT_TRUE(read);
    auto* members = objectCast<KRAXMLStreamedArray>(read->arrays.at(0).get());
    ASSERT_TRUE(members);
    ASSERT_EQ(members->array()->count(), 3u);
    auto* third = objectCast<StreamHolder>(members->array()->objectAtIndex(2).get());
    ASSERT_TRUE(third);
    EXPECT_EQ(streamedValues(third->arrays.at(0)), (std::vector<int>{20, 21}));
}

TEST_F(KRAXMLStreamedArrayTest, EmptyArrayAndUnreadableMember)
{
    const struct {
        const char* name;
        std::vector<int> values;
        std::vector<int> expected; // {-1}: the array yields nothing
    } cases[] = {{"empty", {}, {}}, {"refused member", {1, -5, 2}, {-1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<MutableArray> members = MutableArray::make();
        for (int value : c.values)
            members->addObject(StreamMember::make(value));
        Ref<StreamHolder> holder = StreamHolder::make();
        holder->arrays = {KRAXMLStreamedArray::create(members)};
        const QString path = at(QString::fromUtf8(c.name) + QStringLiteral(".tvd"));
        saveDocument(path, holder.get(), KREDataManager::create(), KRASaveAsType, KRADirectoryPackageType);
        const QString indexPath = path + QStringLiteral("/index.xml");
        const QByteArray index = gunzipped(QFile::exists(indexPath) ? indexPath : indexPath + QStringLiteral(".gz"));
        if (c.values.empty()) {
            EXPECT_TRUE(index.contains("</kr:streamed-members>")) << index.constData();
            EXPECT_FALSE(index.contains("<kr:stream-member ")) << index.constData();
        }

        for (bool streaming : {true, false}) {
            SCOPED_TRACE(streaming ? "streaming parse" : "whole");
            KRAArchivingConfiguration::sharedConfiguration().setSupportsStreamingParse(streaming);
            testsupport::CapturedLog log;
            auto opened = std::make_unique<OpenedDocument>();
            opened->unarchiver = KRAXMLUnarchiver::createFromPath(path, QStringLiteral("index.xml"), KREDataManager::create());
            ASSERT_TRUE(opened->unarchiver && opened->unarchiver->rootNode());
            EXPECT_EQ(opened->unarchiver->streamingProviderCount(), streaming ? 1u : 0u);
            Ref<StreamHolder> read = objectCast<StreamHolder>(opened->unarchiver->createObjectOfClass(
                &StreamHolder::staticClass(), opened->unarchiver->rootNode()));
            ASSERT_TRUE(read);
            EXPECT_EQ(streamedValues(read->arrays.at(0)), c.expected);
            EXPECT_EQ(log.messages().contains(QStringLiteral("Streamed array unarchive failed: Could not unarchive "
                                                             "child of streamed array")),
                      c.expected == std::vector<int>{-1});
        }
    }
}

TEST_F(KRAXMLStreamedArrayTest, OldDocumentIsReadWholeAtOnce)
{
    const QString path = at(QStringLiteral("Old.tvd"));
    ASSERT_TRUE(QDir().mkpath(path));
    writeFile(path + QStringLiteral("/index.xml"),
              rootStart("kr:version=\"72006111599\"") + " kra:ID=\"StreamHolder-1\">"
                  "<kr:streamed-members kra:ID=\"StreamedArray-1\"><kr:stream-member kra:ID=\"StreamMember-1\" "
                  "kr:n=\"4\"/><kr:stream-member kra:ID=\"StreamMember-2\" kr:n=\"5\"/></kr:streamed-members>"
                  "</kr:document>\n");
    Ref<KRAXMLUnarchiver> unarchiver =
        KRAXMLUnarchiver::createFromPath(path, QStringLiteral("index.xml"), KREDataManager::create());
    ASSERT_TRUE(unarchiver && unarchiver->rootNode());
    DocumentHolder index(unarchiver->indexXml());
    EXPECT_EQ(unarchiver->documentVersion(), 72006111599ULL);
    EXPECT_EQ(unarchiver->streamingProviderCount(), 0u);
    xmlNodePtr streamed = kraxmlFirstChildNsNamed(unarchiver->rootNode(), KeyrackNamespace, "streamed-members");
    ASSERT_TRUE(streamed);
    EXPECT_EQ(xmlChildElementCount(streamed), 2u);
    Ref<StreamHolder> read =
        objectCast<StreamHolder>(unarchiver->createObjectOfClass(&StreamHolder::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(read);
    EXPECT_EQ(streamedValues(read->arrays.at(0)), (std::vector<int>{4, 5}));
}

TEST_F(KRAXMLStreamedArrayTest, NestedStreamedElementIsSkippedWithItsParent)
{
    auto document = parse(rootStart() + " kra:ID=\"StreamHolder-1\"><kr:streamed-members kra:ID=\"StreamedArray-1\">"
                                        "<kr:stream-holder kra:ID=\"StreamHolder-2\"><kr:stream-member-ref "
                                        "kra:IDREF=\"StreamMember-9\"/><kr:streamed-members kra:ID=\"StreamedArray-2\">"
                                        "<kr:stream-member kra:ID=\"StreamMember-9\" kr:n=\"9\"/></kr:streamed-members>"
                                        "</kr:stream-holder></kr:streamed-members></kr:document>\n");
    const QByteArray text = serialize(document->doc, false);
    DocumentHolder streamedDocument(kraStreamingParseMemory(text.constData(), std::size_t(text.size())));
    ASSERT_TRUE(streamedDocument.doc);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), streamedDocument.doc);
    // Only the outer element has a provider: the inner one is skipped with it.
    EXPECT_EQ(unarchiver->streamingProviderCount(), 1u);
    // A plain unarchiver over a document it did not read has no bytes to read again.
    EXPECT_THROW(unarchiver->streamingInputContextAtOffset(0), Exception);
}

TEST_F(KRAXMLStreamedArrayTest, PasteboardBytesAreReadAgainForStreamedMembers)
{
    // The second member refers forward to an item inside itself: the identifier resolves within
    // the member being read again, whose elements the document's tree does not hold.
    const QByteArray text = rootStart() + " kra:ID=\"StreamHolder-1\"><kr:streamed-members kra:ID=\"A-1\">"
                            "<kr:stream-member kra:ID=\"StreamMember-1\" kr:n=\"1\"/>"
                            "<kr:item kra:ID=\"TestItem-1\" kr:title=\"outer\"><kr:item-ref kra:IDREF=\"TestItem-2\"/>"
                            "<kr:item kra:ID=\"TestItem-2\" kr:title=\"inner\"/></kr:item>"
                            "</kr:streamed-members></kr:document>\n";
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypes({kKRVNativePBObjectPBType}, nullptr);
    pasteboard->setData(text, kKRVNativePBObjectPBType);
    Ref<KRVXMLUnarchiverForPB> unarchiver =
        KRVXMLUnarchiverForPB::create(kKRVNativePBObjectPBType, kKRVDataFlavorPrefix, pasteboard, nullptr);
    ASSERT_TRUE(unarchiver);
    DocumentHolder index(unarchiver->indexXml());
    EXPECT_EQ(unarchiver->streamingProviderCount(), 1u);
    Ref<StreamHolder> read =
        objectCast<StreamHolder>(unarchiver->createObjectOfClass(&StreamHolder::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(read);
    auto* streamed = objectCast<KRAXMLStreamedArray>(read->arrays.at(0).get());
    ASSERT_TRUE(streamed);
    ASSERT_EQ(streamed->array()->count(), 2u);
    auto* outer = objectCast<TestItem>(streamed->array()->objectAtIndex(1).get());
    ASSERT_TRUE(outer);
    ASSERT_EQ(outer->children.size(), 2u);
    EXPECT_EQ(outer->children[0].get(), outer->children[1].get());
    EXPECT_EQ(objectCast<TestItem>(outer->children[0].get())->title, QStringLiteral("inner"));
    // Delivered once: the element's provider is gone.
    EXPECT_EQ(unarchiver->streamingProviderCount(), 0u);
}

} // namespace
