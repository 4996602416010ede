#include "PackageTestSupport.h"
#include "ValueFormsTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRArchivingUtils.h"
#include "KREData.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"
#include "KREPasteboardDataArchiver.h"
#include "KRVPBOisKRWPStorage.h"
#include "KRVPasteboardApplicationDelegate.h"
#include "KRVPasteboardAssistant.h"
#include "KRVPasteboardObject.h"
#include "KRVPasteboardStreamingInput.h"
#include "KRVXMLArchiverForPB.h"
#include "KRVXMLUnarchiverForPB.h"

#include "TestSupport.h"

#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Pasteboard.h"
#include "String.h"
#include "Value.h"

#include <libxml/tree.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace coffertest;
using namespace kretest;
using pkgtest::DefaultScope;

namespace {

/// A text storage as a copy sees it: its text, written restricted to the copied ranges.
class PasteboardTestStorage : public Object, public KRAXMLCoding, public KRVPBOisKRWPStorage {
    TV_OBJECT(PasteboardTestStorage)
public:
    static Ref<PasteboardTestStorage> make(const QString& text)
    {
        Ref<PasteboardTestStorage> storage = Ref<PasteboardTestStorage>::adopt(new PasteboardTestStorage);
        storage->text = text;
        return storage;
    }
    QString text;
    std::size_t pasteboardTextLength() const override { return std::size_t(text.size()); }
    void encodeRanges(const std::vector<Range>& ranges, KRAXMLArchiver&, xmlNodePtr node) override
    {
        QString copied;
        for (const Range& range : ranges)
            copied += text.mid(qsizetype(range.location), qsizetype(range.length));
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "characters", copied);
    }
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion) override
    {
        encodeRanges({Range{0, std::uint32_t(text.size())}}, archiver, node);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) override
    {
        text = kraxmlNSStringNsPropDefault(node, KeyrackNamespace, "characters", QString());
        return Ref<Object>::retain(this);
    }

protected:
    PasteboardTestStorage() = default;
    ~PasteboardTestStorage() override = default;
};
TV_DEFINE_CLASS(PasteboardTestStorage, Object)

/// Provides its promised type with fixed bytes and counts what it heard.
class PasteboardTestOwner : public Object, public PasteboardOwner {
    TV_OBJECT(PasteboardTestOwner)
public:
    static Ref<PasteboardTestOwner> make() { return Ref<PasteboardTestOwner>::adopt(new PasteboardTestOwner); }
    int provided = 0;
    void pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type) override
    {
        ++provided;
        pasteboard.setData("promised " + type.toUtf8(), type);
    }

protected:
    PasteboardTestOwner() = default;
    ~PasteboardTestOwner() override = default;
};
TV_DEFINE_CLASS(PasteboardTestOwner, Object)

class CompressingDelegate : public KRVPasteboardApplicationDelegate {
public:
    bool compressNativePasteboardData() override { return true; }
};

QByteArray rawInflated(const QByteArray& bytes)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return QByteArray();
    QByteArray out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

class KRVPasteboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureValueNames();
        static std::once_flag once;
        std::call_once(once, [] {
            PasteboardTestStorage::staticClass().setFactory(
                [] { return Ref<Object>(PasteboardTestStorage::make(QString())); });
            kraxmlRegisterClassNamePair(PasteboardTestStorage::staticClass(), "test-storage");
        });
        m_pasteboard = Pasteboard::pasteboardWithUniqueName();
        m_assistant = KRVPasteboardAssistant::pasteboardAssistantForPasteboard(m_pasteboard.get());
        m_appNamespace = xmlNewNs(nullptr, BAD_CAST "urn:tolvane:archive:rz", BAD_CAST "rz");
    }
    void TearDown() override
    {
        KRVPasteboardAssistant::forgetPasteboardAssistantForPasteboard(m_pasteboard.get());
        KRVPasteboardObject::setApplicationDelegate(nullptr);
        xmlFreeNs(m_appNamespace);
    }

    /// A copy of the payload onto the test pasteboard.
    void copy(KRVPasteboardObject& payload, Ref<KREDataManager> manager = nullptr, xmlNsPtr ns = nullptr)
    {
        m_assistant->startCopyOperation();
        payload.archiveToPasteboardAssistant(m_assistant.get(), std::move(manager), nullptr, nullptr,
                                             ns ? ns : m_appNamespace);
        m_assistant->finishCopyOperation();
    }

    /// The archive text of a root item written into the assistant under the flavour.
    QByteArray archivedThroughPasteboard(const QString& flavor)
    {
        m_assistant->startCopyOperation();
        Ref<KRVXMLArchiverForPB> archiver =
            KRVXMLArchiverForPB::create(flavor, kKRVDataFlavorPrefix, m_assistant, nullptr);
        Ref<TestItem> root = TestItem::make(QString::fromUtf8("r\xC3\xA9sum\xC3\xA9"));
        root->children.push_back(TestItem::make(QStringLiteral("child")));
        archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
        archiver->writeToPasteboard();
        m_assistant->finishCopyOperation();
        return m_pasteboard->dataForType(flavor);
    }

    Ref<Pasteboard> m_pasteboard;
    Ref<KRVPasteboardAssistant> m_assistant;
    xmlNsPtr m_appNamespace = nullptr;
};

// ---- the assistant ------------------------------------------------------------------------------

TEST_F(KRVPasteboardTest, AssistantOrdersStagedTypesAndHandsThemOverWhenTheCopyFinishes)
{
    EXPECT_THROW(KRVPasteboardAssistant::create(), Exception);
    EXPECT_EQ(KRVPasteboardAssistant::pasteboardAssistantForPasteboard(m_pasteboard.get()).get(), m_assistant.get());

    Ref<PasteboardTestOwner> owner = PasteboardTestOwner::make();
    m_assistant->startCopyOperation();
    m_assistant->setData("first A", QStringLiteral("A"));
    m_assistant->setData("B", QStringLiteral("B"));
    m_assistant->setData("second A", QStringLiteral("A"));
    m_assistant->setPromiseOwner(owner, QStringLiteral("P"));
    m_assistant->setString(QStringLiteral("str\xC3\xAFng"), QStringLiteral("S"));
    m_assistant->setPropertyList(Array::make({str("x")}).get(), QStringLiteral("L"));
    EXPECT_EQ(m_assistant->ordering(), (QStringList{"B", "A", "P", "S", "L"}));
    // Nothing reaches the pasteboard before the copy finishes.
    EXPECT_TRUE(m_pasteboard->types().isEmpty());
    m_assistant->finishCopyOperation();

    EXPECT_EQ(m_pasteboard->types(), (QStringList{"B", "A", "P", "S", "L"}));
    EXPECT_EQ(m_pasteboard->dataForType(QStringLiteral("A")), QByteArray("second A"));
    EXPECT_EQ(m_pasteboard->stringForType(QStringLiteral("S")), QStringLiteral("str\xC3\xAFng"));
    EXPECT_TRUE(m_pasteboard->propertyListForType(QStringLiteral("L"))->isEqual(Array::make({str("x")}).get()));
    EXPECT_EQ(owner->provided, 0);
    EXPECT_EQ(m_pasteboard->dataForType(QStringLiteral("P")), QByteArray("promised P"));
    EXPECT_EQ(owner->provided, 1);
}

TEST_F(KRVPasteboardTest, LazilyGivenDataFileIsProvidedOnce)
{
    Ref<KREDataManager> manager = KREDataManager::create();
    Ref<KREData> picture = manager->dataFromNSData("picture bytes", QStringLiteral("p.png"), 0, false);
    Ref<KREData> other = manager->dataFromNSData("other bytes", QStringLiteral("o.png"), 0, false);
    m_assistant->startCopyOperation();
    m_assistant->setData("1", QStringLiteral("one"));
    m_assistant->setData("2", QStringLiteral("two"));
    m_assistant->manageKREData(picture.get(), QStringLiteral("kr:p.png"));
    EXPECT_EQ(m_assistant->types(), (QStringList{"one", "two", "kr:p.png"}));
    m_assistant->setKREData(other.get(), QStringLiteral("kr:o.png"));
    EXPECT_EQ(m_assistant->types(), (QStringList{"one", "two", "kr:o.png", "kr:p.png", "kr:o.png"}));
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        m_assistant->manageKREData(other.get(), QStringLiteral("kr:p.png"));
        EXPECT_TRUE(log.messages().join(u'\n').contains(
            QStringLiteral("tried to manage an KREData for a type which is already entered: kr:p.png")));
    }
    m_assistant->finishCopyOperation();

    EXPECT_EQ(m_pasteboard->dataForType(QStringLiteral("kr:p.png")), QByteArray("picture bytes"));
    ScopedLogLevel warnings(10);
    testsupport::CapturedLog log;
    m_assistant->pasteboardProvideDataForType(*m_pasteboard, QStringLiteral("kr:p.png"));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("WARNING: PasteboardAssistant could not find KREData for type "
                                                       "kr:p.png")));
}

TEST_F(KRVPasteboardTest, ReferencedDataFilesLastUntilSomebodyElseWrites)
{
    Ref<KREDataManager> manager = KREDataManager::create();
    Ref<KREData> data = manager->dataFromNSData("bytes", QStringLiteral("d.png"), 0, false);
    Ref<Pasteboard> otherBoard = Pasteboard::pasteboardWithUniqueName();
    Ref<KRVPasteboardAssistant> otherAssistant = KRVPasteboardAssistant::pasteboardAssistantForPasteboard(otherBoard.get());

    for (KRVPasteboardAssistant* assistant : {m_assistant.get(), otherAssistant.get()}) {
        assistant->startCopyOperation();
        assistant->recordKREDataReferenced(data.get());
        assistant->setData("x", QStringLiteral("X"));
        assistant->finishCopyOperation();
        EXPECT_TRUE(assistant->referencedKREData(data.get()));
    }
    EXPECT_FALSE(m_assistant->referencedKREData(nullptr));

    m_pasteboard->declareTypes({QStringLiteral("foreign")}, nullptr);
    EXPECT_FALSE(m_assistant->referencedKREData(data.get()));
    EXPECT_TRUE(m_assistant->ordering().isEmpty()) << "the new owner took the pasteboard";
    EXPECT_TRUE(KRVPasteboardAssistant::anyPasteboardReferencedKREData(data.get()));
    otherBoard->declareTypes({QStringLiteral("foreign")}, nullptr);
    EXPECT_FALSE(KRVPasteboardAssistant::anyPasteboardReferencedKREData(data.get()));
    KRVPasteboardAssistant::forgetPasteboardAssistantForPasteboard(otherBoard.get());
}

TEST_F(KRVPasteboardTest, LazyCopyKeepsWhatAnotherWriterPut)
{
    m_pasteboard->declareTypes({QStringLiteral("theirs")}, nullptr);
    m_pasteboard->setData("their bytes", QStringLiteral("theirs"));
    m_assistant->startLazyCopyOperation();
    EXPECT_TRUE(m_assistant->doingLazyCopy());
    m_assistant->setData("mine", QStringLiteral("mine"));
    m_assistant->finishLazyCopyOperation();
    EXPECT_FALSE(m_assistant->doingLazyCopy());
    EXPECT_EQ(m_pasteboard->types(), (QStringList{"theirs", "mine"}));
    EXPECT_EQ(m_pasteboard->dataForType(QStringLiteral("theirs")), QByteArray("their bytes"));
    EXPECT_EQ(m_pasteboard->dataForType(QStringLiteral("mine")), QByteArray("mine"));
}

TEST_F(KRVPasteboardTest, CallingInPromisesAsksEachOwnerOnce)
{
    Ref<PasteboardTestOwner> owner = PasteboardTestOwner::make();
    m_assistant->startCopyOperation();
    m_assistant->setPromiseOwner(owner, QStringList{"P1", "P2"});
    m_assistant->finishCopyOperation();
    m_assistant->callInPromisesFromOtherOwners();
    EXPECT_EQ(owner->provided, 2);
    EXPECT_TRUE(m_assistant->promisedTypes().isEmpty());
    EXPECT_EQ(m_pasteboard->dataForType(QStringLiteral("P2")), QByteArray("promised P2"));
    EXPECT_EQ(owner->provided, 2);
}

// ---- the archiver and unarchiver ----------------------------------------------------------------

TEST_F(KRVPasteboardTest, CompressedFlavourIsTheNativeTextAsRawDeflate)
{
    for (const char* formatted : {"YES", "NO"}) {
        SCOPED_TRACE(formatted);
        DefaultScope format(QStringLiteral("copyFormattedXML"), QString::fromUtf8(formatted));
        const QByteArray native = archivedThroughPasteboard(kKRVNativePBObjectPBType);
        const QByteArray compressed = archivedThroughPasteboard(kKRVCompressedNativePBObjectPBType);
        ASSERT_FALSE(native.isEmpty());
        EXPECT_EQ(native.contains("\n  <kr:item"), QByteArray(formatted) == "YES") << native.constData();
        EXPECT_TRUE(native.startsWith("<?xml version=\"1.0\"?>\n"));
        EXPECT_TRUE(native.contains("r&#xE9;sum&#xE9;")) << native.constData();
        EXPECT_EQ(rawInflated(compressed), native);

        for (const QString& flavor : {kKRVNativePBObjectPBType, kKRVCompressedNativePBObjectPBType}) {
            Ref<KRVXMLUnarchiverForPB> unarchiver =
                KRVXMLUnarchiverForPB::create(flavor, kKRVDataFlavorPrefix, m_pasteboard, nullptr);
            if (flavor == kKRVNativePBObjectPBType) {
                // Only the type last copied is on the pasteboard.
                EXPECT_FALSE(unarchiver);
                continue;
            }
            ASSERT_TRUE(unarchiver);
            DocumentHolder index(unarchiver->indexXml());
            EXPECT_TRUE(unarchiver->isForPasteboard());
            Ref<TestItem> read =
                objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
            ASSERT_TRUE(read);
            EXPECT_EQ(read->title, QString::fromUtf8("r\xC3\xA9sum\xC3\xA9"));
            ASSERT_EQ(read->children.size(), 1u);
        }
    }
}

TEST_F(KRVPasteboardTest, DirectlySavedFilesBecomeTypesOfTheirOwn)
{
    m_assistant->startCopyOperation();
    Ref<KRVXMLArchiverForPB> archiver =
        KRVXMLArchiverForPB::create(kKRVNativePBObjectPBType, kKRVDataFlavorPrefix, m_assistant, nullptr);
    EXPECT_TRUE(archiver->saveData("png", QStringLiteral("a.png"), QStringLiteral("thumbs"), 0));
    EXPECT_TRUE(archiver->saveData("top", QStringLiteral("b.txt"), QString(), 0));
    EXPECT_TRUE(archiver->saveData("empty folder", QStringLiteral("c.txt"), QStringLiteral(""), 0));
    EXPECT_THROW(archiver->saveData("x", QString(), QString(), 0), Exception);
    EXPECT_THROW(archiver->saveData(QByteArray(), QStringLiteral("d.txt"), QString(), 0), Exception);
    EXPECT_EQ(m_assistant->ordering(), (QStringList{"kr:thumbs/a.png", "kr:b.txt", "kr:c.txt"}));
    EXPECT_EQ(archiver->filesWritten(), (QStringList{"thumbs/a.png", "b.txt", "c.txt"}));
    m_assistant->finishCopyOperation();
    EXPECT_EQ(m_pasteboard->dataForType(QStringLiteral("kr:thumbs/a.png")), QByteArray("png"));
}

TEST_F(KRVPasteboardTest, DataFilesAreRecordedUnderPathsOfTheCopy)
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("app.png")), "app");
    Ref<KREDataManager> manager = KREDataManager::create();
    Ref<KREData> first = manager->dataFromNSData("1", QStringLiteral("photo.jpg"), 0, false);
    Ref<KREData> second = manager->dataFromNSData("2", QStringLiteral("photo.jpg"), 0, false);
    Ref<KREData> app = KREData::createWithStoragePath(folder.filePath(QStringLiteral("app.png")), QStringLiteral("app.png"),
                                                      KREResourceTypeApplication, false, nullptr);
    for (bool selfContained : {false, true}) {
        SCOPED_TRACE(selfContained ? "self-contained" : "plain");
        Ref<KRVXMLArchiverForPB> archiver =
            KRVXMLArchiverForPB::create(kKRVNativePBObjectPBType, kKRVDataFlavorPrefix, m_assistant, manager);
        if (selfContained)
            archiver->setMetadata(Number::fromBool(true), KREDataArchiveSelfContainedKey);
        auto* dataArchiver = objectCast<KREPasteboardDataArchiver>(archiver->dataArchiver());
        ASSERT_TRUE(dataArchiver);
        std::int32_t type = -1;
        const QString firstPath = dataArchiver->addData(first.get(), 0, &type);
        EXPECT_EQ(type, KREResourceTypeDocument);
        const QString secondPath = dataArchiver->addData(second.get(), 0, &type);
        EXPECT_FALSE(firstPath.isEmpty());
        EXPECT_NE(firstPath, secondPath);
        EXPECT_EQ(dataArchiver->addData(app.get(), 0, &type),
                  selfContained ? QStringLiteral("app.png") : app->path());
        EXPECT_EQ(type, selfContained ? KREResourceTypeDocument : KREResourceTypeApplication);
        EXPECT_EQ(dataArchiver->referencedDatas().size(), 3u);

        m_assistant->startCopyOperation();
        archiver->createRootNodeNamed("document", KeyrackNamespace);
        archiver->writeToPasteboard();
        m_assistant->finishCopyOperation();
        EXPECT_TRUE(m_assistant->referencedKREData(second.get()));
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        dataArchiver->writeToZip(nullptr, {});
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("KREPasteboardDataArchiver can not write to a zip package")));
    }
}

TEST_F(KRVPasteboardTest, UnreadablePasteboardsGiveNoUnarchiver)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "SECRET-CONTENT");
    const struct {
        const char* name;
        QByteArray bytes; // null: the type is not on the pasteboard
    } cases[] = {
        {"no flavour", QByteArray()},
        {"not XML", "this is not XML"},
        {"compressed garbage", "\x01\x02\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString flavor = QByteArray(c.name) == "compressed garbage" ? kKRVCompressedNativePBObjectPBType
                                                                          : kKRVNativePBObjectPBType;
        m_pasteboard->declareTypes(c.bytes.isNull() ? QStringList{} : QStringList{flavor}, nullptr);
        m_pasteboard->setData(c.bytes, flavor);
        Ref<KRVXMLUnarchiverForPB> unarchiver = KRVXMLUnarchiverForPB::create(flavor, kKRVDataFlavorPrefix, m_pasteboard, nullptr);
        EXPECT_FALSE(unarchiver);
    }

    // An external entity is never loaded, nor is a DTD from outside.
    m_pasteboard->declareTypes({kKRVNativePBObjectPBType}, nullptr);
    m_pasteboard->setData("<?xml version=\"1.0\"?>\n<!DOCTYPE kr:document SYSTEM \"file://" + QFile::encodeName(secret)
                              + "\" [<!ENTITY outside SYSTEM \"file://" + QFile::encodeName(secret)
                              + "\">]>\n<kr:document xmlns:kr=\"urn:tolvane:archive:kr\">&outside;</kr:document>",
                          kKRVNativePBObjectPBType);
    {
        Ref<KRVXMLUnarchiverForPB> outside =
            KRVXMLUnarchiverForPB::create(kKRVNativePBObjectPBType, kKRVDataFlavorPrefix, m_pasteboard, nullptr);
        if (outside) {
            DocumentHolder index(outside->indexXml());
            EXPECT_FALSE(serialize(index.doc).contains("SECRET-CONTENT")) << serialize(index.doc).constData();
        }
    }

    // Entities the bytes define themselves are substituted.
    m_pasteboard->declareTypes({kKRVNativePBObjectPBType}, nullptr);
    m_pasteboard->setData("<?xml version=\"1.0\"?>\n<!DOCTYPE kr:document [<!ENTITY inner \"inside\">]>\n"
                          "<kr:document xmlns:kr=\"urn:tolvane:archive:kr\" xmlns:kra=\"urn:tolvane:archive:kra\" "
                          "kra:ID=\"TestItem-1\" kr:title=\"&inner;\"/>",
                          kKRVNativePBObjectPBType);
    Ref<KRVXMLUnarchiverForPB> unarchiver =
        KRVXMLUnarchiverForPB::create(kKRVNativePBObjectPBType, kKRVDataFlavorPrefix, m_pasteboard, nullptr);
    ASSERT_TRUE(unarchiver);
    DocumentHolder index(unarchiver->indexXml());
    EXPECT_EQ(unarchiver->documentVersion(), KRA05DocumentVersion);
    Ref<TestItem> read = objectCast<TestItem>(unarchiver->createObjectOfClass(&TestItem::staticClass(), unarchiver->rootNode()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, QStringLiteral("inside"));
}

TEST_F(KRVPasteboardTest, StreamingInputAnswersOnlyWhatRemains)
{
    Ref<KRVPasteboardStreamingInput> input = KRVPasteboardStreamingInput::create("0123456789");
    char buffer[16] = {};
    input->seekToOffset(6);
    EXPECT_EQ(input->readToBuffer(buffer, 8), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("6789"));
    EXPECT_EQ(input->readToBuffer(buffer, 8), 0);
    // Offsets past 4 GiB stay where they are asked to be.
    input->seekToOffset(0x100000002ULL);
    EXPECT_EQ(input->offset(), 0x100000002ULL);
    EXPECT_EQ(krvPasteboardStreamingInputRead(input.get(), buffer, 8), 0);
}

// ---- the payload --------------------------------------------------------------------------------

TEST_F(KRVPasteboardTest, CopyPastesBackAndOtherApplicationsLeaveTheNativeObject)
{
    Ref<PasteboardTestStorage> storage = PasteboardTestStorage::make(QStringLiteral("Hello, world"));
    Ref<MutableDictionary> aspects = MutableDictionary::make();
    aspects->setObject(str("left"), QStringLiteral("align"));
    Ref<KRVPasteboardObject> payload = KRVPasteboardObject::create(
        nullptr, Array::make({TestItem::make(QStringLiteral("box")), TestItem::make(QStringLiteral("refuse"))}),
        storage, Array::make({Value::fromRange(Range{0, 5}), Value::fromRange(Range{7, 5})}),
        Array::make({TestItem::make(QStringLiteral("loose style"))}), aspects, nullptr, true,
        TestItem::make(QStringLiteral("native")), {&SpecialItem::staticClass()}, QString());
    copy(*payload);

    EXPECT_EQ(m_pasteboard->types(), (QStringList{kKRVNativePBObjectPBType, kKRVNativePBClassesListPBType}));
    EXPECT_TRUE(KRVPasteboardObject::canInitFromPasteboard(m_pasteboard.get()));
    EXPECT_EQ(KRVPasteboardObject::classesAvailableFromPasteboard(m_pasteboard.get()),
              (std::vector<const Class*>{&SpecialItem::staticClass(), &TestItem::staticClass(),
                                         &PasteboardTestStorage::staticClass()}));
    const QByteArray bytes = m_pasteboard->dataForType(kKRVNativePBObjectPBType);
    EXPECT_TRUE(bytes.contains("<rz:copied-data")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("xmlns:sl=\"urn:tolvane:archive:sl\" xmlns:mw=\"urn:tolvane:archive:mw\""));
    EXPECT_TRUE(bytes.contains("kr:class=\"test-storage\"")) << bytes.constData();

    const QByteArray sameName = "kr:application-name=\"" + KRVPasteboardObject::applicationNameAndVersion().toUtf8() + "\"";
    ASSERT_TRUE(bytes.contains(sameName)) << bytes.constData();
    const struct {
        const char* name;
        QByteArray appName;
        bool crossApp;
        bool nativeRead;
    } cases[] = {
        {"same version", KRVPasteboardObject::applicationNameAndVersion().toUtf8(), false, true},
        {"other version", KRVPasteboardObject::applicationName().toUtf8() + " 0.1", false, true},
        {"other application", "Sibling 3.0", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray edited = bytes;
        edited.replace(sameName, "kr:application-name=\"" + c.appName + "\"");
        m_pasteboard->declareTypes({kKRVNativePBObjectPBType}, nullptr);
        m_pasteboard->setData(edited, kKRVNativePBObjectPBType);
        testsupport::CapturedLog log;
        Ref<KRVPasteboardObject> pasted = KRVPasteboardObject::createFromPasteboard(m_pasteboard.get(), KREDataManager::create());
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->appName(), QString::fromUtf8(c.appName));
        EXPECT_EQ(pasted->crossAppPaste(), c.crossApp);
        EXPECT_TRUE(pasted->textIsPrimary());
        // The refused drawable is dropped; the rest of the copy is pasted.
        ASSERT_TRUE(pasted->drawables());
        ASSERT_EQ(pasted->drawables()->count(), 1u);
        EXPECT_EQ(objectCast<TestItem>(pasted->drawables()->objectAtIndex(0).get())->title, QStringLiteral("box"));
        auto* text = objectCast<PasteboardTestStorage>(pasted->wpStorage());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, QStringLiteral("Hellowor" "ld"));
        ASSERT_TRUE(pasted->wpRanges() && pasted->wpRanges()->count() == 1);
        const Range whole = objectCast<Value>(pasted->wpRanges()->objectAtIndex(0).get())->rangeValue();
        EXPECT_EQ(whole.location, 0u);
        EXPECT_EQ(whole.length, 10u);
        ASSERT_TRUE(pasted->styles() && pasted->styles()->count() == 1);
        ASSERT_TRUE(pasted->aspects());
        EXPECT_EQ(pasted->aspects()->stringForKey(QStringLiteral("align")), QStringLiteral("left"));
        auto* native = objectCast<TestItem>(pasted->appNativeObject());
        EXPECT_EQ(bool(native), c.nativeRead);
        if (native) {
            EXPECT_EQ(native->title, QStringLiteral("native"));
        }
        EXPECT_TRUE(pasted->appNativeClasses().empty());
    }
}

TEST_F(KRVPasteboardTest, PayloadsThatCannotBePasted)
{
    // Only the class list: nothing to paste, and no exception.
    m_pasteboard->declareTypes({kKRVNativePBClassesListPBType}, nullptr);
    m_pasteboard->setPropertyList(Array::make({str("TestItem")}).get(), kKRVNativePBClassesListPBType);
    EXPECT_FALSE(KRVPasteboardObject::canInitFromPasteboard(m_pasteboard.get()));
    EXPECT_TRUE(KRVPasteboardObject::classesAvailableFromPasteboard(m_pasteboard.get()).empty());
    EXPECT_FALSE(KRVPasteboardObject::createFromPasteboard(m_pasteboard.get(), KREDataManager::create()));

    // Text without ranges writes no text; a copy without namespace writes no native object.
    Ref<KRVPasteboardObject> payload = KRVPasteboardObject::create(
        nullptr, nullptr, PasteboardTestStorage::make(QStringLiteral("unused")), nullptr, nullptr, nullptr, nullptr,
        false, TestItem::make(QStringLiteral("native")), {}, QString());
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        m_assistant->startCopyOperation();
        payload->archiveToPasteboardAssistant(m_assistant.get(), nullptr, nullptr, nullptr, nullptr);
        m_assistant->finishCopyOperation();
        EXPECT_TRUE(log.messages().contains(QStringLiteral("WARNING: Not encoding app-native-object because XML "
                                                           "namespace not defined.")));
    }
    const QByteArray bytes = m_pasteboard->dataForType(kKRVNativePBObjectPBType);
    EXPECT_FALSE(bytes.contains("app-native-object")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("kr:text")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("text-primary"));

    // The compressed type: read through it; without a class list no classes are announced.
    CompressingDelegate delegate;
    KRVPasteboardObject::setApplicationDelegate(&delegate);
    copy(*payload);
    EXPECT_EQ(m_pasteboard->types(), (QStringList{kKRVCompressedNativePBObjectPBType, kKRVNativePBClassesListPBType}));
    EXPECT_EQ(KRVPasteboardObject::classesAvailableFromPasteboard(m_pasteboard.get()),
              (std::vector<const Class*>{&PasteboardTestStorage::staticClass()}));
    Ref<KRVPasteboardObject> pasted = KRVPasteboardObject::createFromPasteboard(m_pasteboard.get(), KREDataManager::create());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(objectCast<TestItem>(pasted->appNativeObject())->title, QStringLiteral("native"));
    const QByteArray compressed = m_pasteboard->dataForType(kKRVCompressedNativePBObjectPBType);
    m_pasteboard->declareTypes({kKRVCompressedNativePBObjectPBType}, nullptr);
    m_pasteboard->setData(compressed, kKRVCompressedNativePBObjectPBType);
    EXPECT_TRUE(KRVPasteboardObject::classesAvailableFromPasteboard(m_pasteboard.get()).empty());
}

} // namespace
