#include "PackageTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KREBackgroundArchiver.h"
#include "KREData.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"
#include "KRECustomDataProvider.h"
#include "KREDataWriteErrorReporter.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUFileDataRepresentation.h"
#include "KRUInputStream.h"
#include "KRUMemoryDataRepresentation.h"
#include "KRUOutputStream.h"
#include "KRUZipArchive.h"
#include "KRUZipEntry.h"

#include "MutableData.h"

#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "FileReference.h"
#include "Thread.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace coffertest;
using namespace kretest;
using namespace pkgtest;

namespace {

constexpr OSType kPngType = fourCharCode("PNGf");

class PackageWritingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        ASSERT_TRUE(m_folder.isValid());
    }
    QString at(const QString& name) const { return m_folder.filePath(name); }

    /// A data file of the manager, in use, on bytes in memory.
    static Ref<KREData> usedData(KREDataManager& manager, const QByteArray& bytes, const QString& name)
    {
        Ref<KREData> data = manager.dataFromNSData(bytes, name, kPngType, false);
        data->incrementUsageCount();
        return data;
    }

    QTemporaryDir m_folder;
};

std::uint16_t finderFlags(const QString& path)
{
    FinderInfo info{};
    FSGetFinderInfo(path, &info);
    return std::uint16_t((info[8] << 8) | info[9]);
}

TEST_F(PackageWritingTest, DirectoryPackageIndexFollowsTheCompressionLevel)
{
    const struct {
        const char* level; // null: the default is absent
        const char* indexName;
        int zlibLevel;
    } cases[] = {{nullptr, "index.xml.gz", 6}, {"0", "index.xml", 0}, {"-3", "index.xml", 0}, {"12", "index.xml.gz", 9}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "absent");
        DefaultScope level(QStringLiteral("SaveCompressionLevel"), c.level ? QString::fromUtf8(c.level) : QString());
        const QString package = at(QStringLiteral("Doc%1.tvd").arg(number++));
        Ref<TestItem> root = TestItem::make(QStringLiteral("root"), 3);
        root->children.push_back(TestItem::make(QStringLiteral("child")));
        Ref<KRAXMLArchiver> archiver =
            KRAXMLArchiver::create(package, KRACurrentArchivedVersions, KREDataManager::create(), KRASaveAsType, 1);
        archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
        xmlChar* text = nullptr;
        int size = 0;
        kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, false);
        const QByteArray serialised(reinterpret_cast<const char*>(text), size);
        xmlFree(text);
        archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);

        EXPECT_EQ(readFile(package + QStringLiteral("/Contents/PkgInfo")), QByteArray("????????"));
        EXPECT_TRUE(finderFlags(package) & 0x2000);
        const QString indexName = QString::fromUtf8(c.indexName);
        ASSERT_FALSE(archiver->filesWritten().isEmpty());
        EXPECT_EQ(archiver->filesWritten().first(), QStringLiteral("Contents/PkgInfo"));
        EXPECT_EQ(archiver->filesWritten().last(), indexName);
        const QByteArray stored = readFile(package + u'/' + indexName);
        if (c.zlibLevel == 0) {
            EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral("/index.xml.gz")));
            EXPECT_EQ(stored, serialised);
        } else {
            EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral("/index.xml")));
            EXPECT_EQ(gunzipped(package + u'/' + indexName), serialised);
            EXPECT_EQ(stored, gzipped(serialised, c.zlibLevel));
            // The gzip header records the strongest level as 2 and middle levels as 0.
            ASSERT_GT(stored.size(), 10);
            EXPECT_EQ(int(stored[8]), c.zlibLevel == 9 ? 2 : 0);
        }
    }
}

TEST_F(PackageWritingTest, ContentsFileAndFilesInTheWayOfFoldersAreReplaced)
{
    const QString package = at(QStringLiteral("Doc.tvd"));
    ASSERT_TRUE(QDir().mkpath(package));
    writeFile(package + QStringLiteral("/Contents"), "not a folder");
    writeFile(package + QStringLiteral("/Media"), "not a folder either");
    DefaultScope level(QStringLiteral("SaveCompressionLevel"), QStringLiteral("0"));
    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(package, KRACurrentArchivedVersions, KREDataManager::create(), KRASaveAsType, 1);
    archiver->encodeObjectAsRootNodeNamed(TestItem::make().get(), "document", KeyrackNamespace);
    EXPECT_TRUE(archiver->saveData(QByteArray("bytes"), QStringLiteral("one.bin"), QStringLiteral("Media"), kPngType));
    archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);

    EXPECT_TRUE(QFileInfo(package + QStringLiteral("/Contents")).isDir());
    EXPECT_EQ(readFile(package + QStringLiteral("/Contents/PkgInfo")), QByteArray("????????"));
    EXPECT_EQ(readFile(package + QStringLiteral("/Media/one.bin")), QByteArray("bytes"));
    OSType type = 0;
    OSType creator = 0;
    FSGetTypeAndCreator(package + QStringLiteral("/Media/one.bin"), &type, &creator);
    EXPECT_EQ(type, kPngType);
    EXPECT_EQ(archiver->filesWritten(),
              (QStringList{QStringLiteral("Media/one.bin"), QStringLiteral("Contents/PkgInfo"), QStringLiteral("index.xml")}));

    // Nothing may be added once the index is written.
    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_FALSE(archiver->saveData(QByteArray("late"), QStringLiteral("late.bin"), QString(), kPngType));
    EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral("/late.bin")));
}

TEST_F(PackageWritingTest, MissingFileNameOrBytesAreRefused)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(at(QStringLiteral("Doc.tvd")), KRACurrentArchivedVersions,
                                                          KREDataManager::create(), KRASaveAsType, 1);
    EXPECT_THROW(archiver->saveData(QByteArray("x"), QString(), QString(), 0), Exception);
    EXPECT_THROW(archiver->saveData(QByteArray(), QStringLiteral("a"), QString(), 0), Exception);
}

TEST_F(PackageWritingTest, TemporaryIndexIsExchangedIntoPlace)
{
    const QString package = at(QStringLiteral("Doc.tvd"));
    DefaultScope level(QStringLiteral("SaveCompressionLevel"), QString());
    ASSERT_TRUE(QDir().mkpath(package));
    writeFile(package + QStringLiteral("/index.xml.gz"), "the previous index");
    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(package, KRACurrentArchivedVersions, KREDataManager::create(), KRASaveAsType, 1);
    archiver->encodeObjectAsRootNodeNamed(TestItem::make(QStringLiteral("new")).get(), "document", KeyrackNamespace);
    archiver->writeWithIndexFileName(QStringLiteral("index.xml"), true);
    EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral("/index.xml.gz.tmp")));
    EXPECT_TRUE(gunzipped(package + QStringLiteral("/index.xml.gz")).contains("kr:title=\"new\""));
    EXPECT_EQ(archiver->filesWritten().last(), QStringLiteral("index.xml.gz"));
}

TEST_F(PackageWritingTest, DataEncodedTwiceIsWrittenOnceAndRecordedTwice)
{
    const QString package = at(QStringLiteral("Doc.tvd"));
    Ref<KREDataManager> manager = KREDataManager::create();
    Ref<KREData> data = usedData(*manager, QByteArray("image bytes"), QStringLiteral("photo.png"));
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(package, KRACurrentArchivedVersions, manager, KRASaveAsType, 1);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    archiver->encodeWithoutIdObject(data.get(), root, "data", KeyrackNamespace, KRACurrentArchivedVersions.documentVersion);
    const QString file = package + u'/' + data->path();
    EXPECT_EQ(readFile(file), QByteArray("image bytes"));
    // Taken away after the first recording: a second write would bring it back.
    ASSERT_TRUE(QFile::remove(file));
    archiver->encodeWithoutIdObject(data.get(), root, "data", KeyrackNamespace, KRACurrentArchivedVersions.documentVersion);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(archiver->filesWritten(), (QStringList{data->path(), data->path()}));
    int elements = 0;
    for (xmlNodePtr node = xmlFirstElementChild(root); node; node = xmlNextElementSibling(node)) {
        xmlChar* path = xmlGetNsProp(node, BAD_CAST "path", BAD_CAST KeyrackNamespaceURI);
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(path)), data->path());
        xmlFree(path);
        ++elements;
    }
    EXPECT_EQ(elements, 2);
}

TEST_F(PackageWritingTest, SaveACopyLeavesTheDataFilesAsTheyWere)
{
    Ref<KREDataManager> manager = KREDataManager::create();
    Ref<KREData> data = usedData(*manager, QByteArray("kept"), QStringLiteral("kept.png"));
    const QString path = data->path();
    const std::int32_t type = data->resourceType();
    Ref<KRUDataRepresentation> storage = data->persistentStorage();
    Ref<TestItem> root = TestItem::make();
    root->children.push_back(data);
    const QString copy = at(QStringLiteral("Copy.tvd"));
    saveDocument(copy, root.get(), manager, KRASaveToType, 1);
    EXPECT_EQ(readFile(copy + u'/' + path), QByteArray("kept"));
    EXPECT_EQ(data->path(), path);
    EXPECT_EQ(data->resourceType(), type);
    EXPECT_EQ(data->persistentStorage(), storage);

    // A save-as moves the data into the saved package.
    const QString saved = at(QStringLiteral("Saved.tvd"));
    saveDocument(saved, root.get(), manager, KRASaveAsType, 1);
    EXPECT_EQ(data->resourceType(), KREResourceTypeDocument);
    auto* file = objectCast<KRUFileDataRepresentation>(data->persistentStorage().get());
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(file->path()).canonicalFilePath(), QFileInfo(saved + u'/' + data->path()).canonicalFilePath());
}

TEST_F(PackageWritingTest, DirectoryPackageRoundTripsItsDataFiles)
{
    Ref<KREDataManager> manager = KREDataManager::create();
    Ref<TestItem> root = TestItem::make(QStringLiteral("root"));
    root->children.push_back(usedData(*manager, QByteArray("first"), QStringLiteral("a.png")));
    root->children.push_back(usedData(*manager, QByteArray("second"), QStringLiteral("b.png")));
    const QString package = at(QStringLiteral("Doc.tvd"));
    saveDocument(package, root.get(), manager, KRASaveAsType, 1);

    auto opened = openDocument(package, KREDataManager::create());
    ASSERT_TRUE(opened->root);
    EXPECT_EQ(opened->root->title, QStringLiteral("root"));
    ASSERT_EQ(opened->root->children.size(), 2u);
    EXPECT_EQ(objectCast<KREData>(opened->root->children[0])->data(), QByteArray("first"));
    EXPECT_EQ(objectCast<KREData>(opened->root->children[1])->data(), QByteArray("second"));
    EXPECT_TRUE(opened->unarchiver->errors()->count() == 0);
}

// ---- single-file packages -----------------------------------------------------------------------

class SingleFilePackageTest : public PackageWritingTest {
protected:
    void SetUp() override
    {
        PackageWritingTest::SetUp();
        m_host.path = at(QStringLiteral("Doc.tvz"));
        m_host.singleFile = true;
        m_manager = KREDataManager::createWithHostingDocument(&m_host);
        ASSERT_TRUE(m_manager->backgroundArchiver());
    }
    void TearDown() override { m_manager->documentWillClose(); }

    TestHost m_host;
    Ref<KREDataManager> m_manager;
};

TEST_F(SingleFilePackageTest, IndexEntryIsPlainAndUnrecordedDataIsDropped)
{
    DefaultScope level(QStringLiteral("SaveCompressionLevel"), QStringLiteral("9"));
    Ref<KREData> recorded = usedData(*m_manager, QByteArray("recorded bytes"), QStringLiteral("a.png"));
    // In use elsewhere (an undo step holds it), but not part of the saved document.
    Ref<KREData> unrecorded = usedData(*m_manager, QByteArray("unrecorded bytes"), QStringLiteral("b.png"));
    Ref<TestItem> root = TestItem::make(QStringLiteral("root"));
    root->children.push_back(recorded);
    const QStringList written = saveDocument(m_host.path, root.get(), m_manager, KRASaveAsType, 0);
    EXPECT_EQ(written.last(), QStringLiteral("index.xml"));

    QString output;
    EXPECT_TRUE(unzipTestPasses(m_host.path, &output)) << output.toStdString();
    const QStringList names = zipEntryNames(m_host.path);
    EXPECT_TRUE(names.contains(QStringLiteral("index.xml"))) << names.join(u' ').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("index.xml.gz")));
    EXPECT_TRUE(names.contains(recorded->path()));
    EXPECT_FALSE(names.contains(unrecorded->path()));

    // After the save the data lives in the zip.
    EXPECT_EQ(recorded->resourceType(), KREResourceTypeDocument);
    EXPECT_TRUE(objectCast<KRUZipEntry>(recorded->persistentStorage().get()));
    EXPECT_EQ(recorded->data(), QByteArray("recorded bytes"));

    auto opened = openDocument(m_host.path, KREDataManager::create());
    ASSERT_TRUE(opened->root);
    EXPECT_EQ(opened->unarchiver->packageType(), 0);
    ASSERT_EQ(opened->root->children.size(), 1u);
    EXPECT_EQ(objectCast<KREData>(opened->root->children[0])->data(), QByteArray("recorded bytes"));
}

/// Bytes that the background writer cannot read, as a file on a disk that went away; the main
/// thread sees them empty.
class FailingRepresentation : public KRUDataRepresentation {
    TV_OBJECT(FailingRepresentation)
public:
    static Ref<FailingRepresentation> create() { return Ref<FailingRepresentation>::adopt(new FailingRepresentation); }
    std::int64_t dataLength() const override { return 64; }
    Ref<KRUInputStream> inputStream() const override;
};

class FailingInputStream : public KRUInputStream {
    TV_OBJECT(FailingInputStream)
public:
    std::int64_t offset() const override { return 0; }
    std::uint32_t readToBuffer(void*, std::uint32_t) override
    {
        if (Thread::isMainThread())
            return 0;
        raiseException(ExceptionName::Generic, QStringLiteral("The disk went away."));
    }
    bool canSeek() const override { return false; }
    void seekToOffset(std::int64_t) override {}
    void disableSystemCaching() override {}
    void enableSystemCaching() override {}
    void close() override {}
    Ref<KRUInputStream> closeLocalStream() override { return nullptr; }
};

TV_DEFINE_CLASS(FailingRepresentation, KRUDataRepresentation)
TV_DEFINE_CLASS(FailingInputStream, KRUInputStream)

Ref<KRUInputStream> FailingRepresentation::inputStream() const
{
    return Ref<FailingInputStream>::adopt(new FailingInputStream);
}

TEST_F(SingleFilePackageTest, FailedSaveRemovesTheZipAndRaises)
{
    Ref<KREData> broken = KREData::createWithPersistentStorage(FailingRepresentation::create(), QStringLiteral("gone.png"),
                                                               kPngType, KREResourceTypeDocument, false, m_manager.get());
    broken = m_manager->registerData(broken, false);
    broken->incrementUsageCount();
    Ref<TestItem> root = TestItem::make();
    root->children.push_back(broken);
    try {
        saveDocument(m_host.path, root.get(), m_manager, KRASaveAsType, 0);
        FAIL() << "the save reported success";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Background archiving failed."));
    }
    EXPECT_FALSE(QFileInfo::exists(m_host.path));
}

/// A custom provider, write listener and error reporter that records what it is told.
class Recorder : public Object, public KRECustomDataProvider, public KREDataWriteErrorReporter {
    TV_OBJECT(Recorder)
public:
    static Ref<Recorder> create(const QByteArray& bytes, bool fails)
    {
        Ref<Recorder> recorder = Ref<Recorder>::adopt(new Recorder);
        recorder->bytes = bytes;
        recorder->fails = fails;
        return recorder;
    }
    std::uint32_t writeToOutputStream(KRUOutputStream& stream) override
    {
        ++writes;
        stream.writeBuffer(bytes.constData(), std::uint32_t(bytes.size()));
        if (fails)
            raiseException(ExceptionName::Generic, QStringLiteral("The movie could not be assembled."));
        return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    }
    void finishedArchivingData(KREData* data, KREDataArchiver&) override { finished.push_back(data); }
    void reportWriteErrorForData(KREData* data, KRAXMLArchiver&) override { reported.push_back(data); }

    QByteArray bytes;
    bool fails = false;
    int writes = 0;
    std::vector<KREData*> finished;
    std::vector<KREData*> reported;
};

TV_DEFINE_CLASS(Recorder, Object)

TEST_F(SingleFilePackageTest, CustomProvidersWriteTheirOwnEntriesAndListenersHearOfTheSave)
{
    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(m_host.path, KRACurrentArchivedVersions, m_manager, KRASaveAsType, 0);
    KREDataArchiver* dataArchiver = archiver->dataArchiver();
    ASSERT_TRUE(dataArchiver->supportsCustomProviderDatas());
    Ref<Recorder> broken = Recorder::create(QByteArray("part"), true);
    Ref<Recorder> movie = Recorder::create(QByteArray("movie bytes"), false);
    Ref<KREData> brokenData = dataArchiver->addDocumentDataFromCustomProvider(broken, QStringLiteral("broken.mov"), 0, false);
    Ref<KREData> movieData = dataArchiver->addDocumentDataFromCustomProvider(movie, QStringLiteral("movie.mov"), 0, true);
    ASSERT_TRUE(brokenData && movieData);
    dataArchiver->setWriteErrorReporter(broken, brokenData.get());
    Ref<KREData> picture = usedData(*m_manager, QByteArray("picture"), QStringLiteral("picture.png"));
    Ref<TestItem> root = TestItem::make();
    root->children = {brokenData, movieData, picture};
    archiver->encodeObjectAsRootNodeNamed(root.get(), "document", KeyrackNamespace);
    Ref<Recorder> listener = Recorder::create(QByteArray(), false);
    dataArchiver->registerWriteListener(listener, picture.get());

    ScopedLogLevel warnings(10);
    testsupport::CapturedLog log;
    archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
    archiver->finishArchivingWithFinalPath(m_host.path);

    // The failing provider is logged and reported; the next one still writes.
    EXPECT_EQ(broken->writes, 1);
    EXPECT_EQ(movie->writes, 1);
    EXPECT_EQ(broken->reported, std::vector<KREData*>{brokenData.get()});
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Caught exception writing custom provider data")));
    Ref<KRUZipArchive> archive = KRUZipArchive::create(m_host.path, true);
    ASSERT_TRUE(archive && archive->entryWithName(QStringLiteral("movie.mov")));
    EXPECT_EQ(archive->entryWithName(QStringLiteral("movie.mov"))->data()->bytes(), QByteArray("movie bytes"));

    // After the save the provided data lives in the zip and belongs to the manager.
    EXPECT_EQ(movieData->data(), QByteArray("movie bytes"));
    EXPECT_EQ(movie->finished.size(), 1u);
    const std::vector<Ref<KREData>> all = m_manager->allDatas();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Ref<KREData>& each) { return each == movieData; }));
    EXPECT_EQ(listener->finished, std::vector<KREData*>{picture.get()});
}

// ---- protected packages -------------------------------------------------------------------------

class ProtectedPackageTest : public PackageWritingTest {
protected:
    void SetUp() override
    {
        PackageWritingTest::SetUp();
        TestPassphraseController::install();
        TestPassphraseController::dialogs = 0;
        TestPassphraseController::saveInKeychain = false;
    }
    static Ref<KRUCryptoKey> keyFor(const QByteArray& passphrase)
    {
        return KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), std::uint32_t(passphrase.size()));
    }
    StoreScope m_store;
};

TEST_F(ProtectedPackageTest, DirectoryPackageCarriesItsMarkersAndReopensWithThePassphrase)
{
    const struct {
        const char* hint;
        bool hintFile;
    } cases[] = {{nullptr, false}, {"the name of the cat", true}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint ? c.hint : "no hint");
        const QString package = at(QStringLiteral("Secret%1.tvd").arg(number++));
        Ref<KREDataManager> manager = KREDataManager::create();
        manager->setCryptoKey(keyFor("p\xC3\xA4ss"), c.hint ? QString::fromUtf8(c.hint) : QString());
        Ref<TestItem> root = TestItem::make(QStringLiteral("classified"));
        root->children.push_back(usedData(*manager, QByteArray("secret bytes"), QStringLiteral("s.png")));
        const QStringList written = saveDocument(package, root.get(), manager, KRASaveAsType, 1);

        EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/.tvuuid")));
        EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/.tvpv")));
        EXPECT_EQ(QFileInfo::exists(package + QStringLiteral("/.tvph")), c.hintFile);
        EXPECT_EQ(readFile(package + QStringLiteral("/.tvuuid")), manager->encryptedDocumentUuid());
        EXPECT_TRUE(written.contains(QStringLiteral(".tvuuid")));
        // Neither the index nor the data file lies in the package as plain text.
        EXPECT_FALSE(readFile(package + QStringLiteral("/index.xml.gz")).isEmpty());
        EXPECT_FALSE(gunzipped(package + QStringLiteral("/index.xml.gz")).contains("classified"));
        EXPECT_FALSE(readFile(package + u'/' + objectCast<KREData>(root->children[0])->path()).contains("secret"));

        TestPassphraseController::answer = QString::fromUtf8("p\xC3\xA4ss");
        Ref<KREDataManager> reader = KREDataManager::create();
        auto opened = openDocument(package, reader);
        ASSERT_TRUE(opened->root);
        EXPECT_EQ(opened->root->title, QStringLiteral("classified"));
        ASSERT_EQ(opened->root->children.size(), 1u);
        EXPECT_EQ(objectCast<KREData>(opened->root->children[0])->data(), QByteArray("secret bytes"));
        EXPECT_EQ(reader->encryptedDocumentUuid(), manager->encryptedDocumentUuid());
        EXPECT_EQ(reader->passphraseHint(), c.hint ? QString::fromUtf8(c.hint) : QString());
        EXPECT_TRUE(reader->cryptoKey());
    }

    // Without a passphrase the document stays closed.
    TestPassphraseController::answer = QString();
    auto cancelled = openDocument(at(QStringLiteral("Secret0.tvd")), KREDataManager::create());
    ASSERT_TRUE(cancelled->unarchiver);
    EXPECT_FALSE(cancelled->unarchiver->rootNode());
    EXPECT_TRUE(cancelled->unarchiver->didUserCancelPasswordEntry());
}

TEST_F(ProtectedPackageTest, OrdinarySaveKeepsTheIdentifierAndOtherSavesMakeANewOne)
{
    Ref<KREDataManager> manager = KREDataManager::create();
    manager->setCryptoKey(keyFor("pass"), QString());
    Ref<TestItem> root = TestItem::make();
    saveDocument(at(QStringLiteral("A.tvd")), root.get(), manager, KRASaveAsType, 1);
    const QByteArray first = manager->encryptedDocumentUuid();
    ASSERT_EQ(first.size(), 36);
    saveDocument(at(QStringLiteral("B.tvd")), root.get(), manager, KRAOrdinarySaveType, 1);
    EXPECT_EQ(manager->encryptedDocumentUuid(), first);
    EXPECT_EQ(readFile(at(QStringLiteral("B.tvd/.tvuuid"))), first);
    saveDocument(at(QStringLiteral("C.tvd")), root.get(), manager, KRASaveToType, 1);
    EXPECT_NE(readFile(at(QStringLiteral("C.tvd/.tvuuid"))), first);
    EXPECT_EQ(manager->encryptedDocumentUuid(), first); // a copy leaves the document's identifier
}

TEST_F(ProtectedPackageTest, SingleFilePackageIsEncryptedAndReopens)
{
    TestHost host(at(QStringLiteral("Secret.tvz")));
    host.singleFile = true;
    Ref<KREDataManager> manager = KREDataManager::createWithHostingDocument(&host);
    manager->setCryptoKey(keyFor("zip pass"), QStringLiteral("zip hint"));
    ASSERT_TRUE(manager->backgroundArchiver());
    Ref<TestItem> root = TestItem::make(QStringLiteral("zipped secret"));
    root->children.push_back(usedData(*manager, QByteArray("hidden bytes"), QStringLiteral("h.png")));
    saveDocument(host.path, root.get(), manager, KRASaveAsType, 0);
    manager->documentWillClose();

    // Another zip reader finds every entry in the directory, though it cannot decrypt them.
    QString output;
    unzipTestPasses(host.path, &output);
    EXPECT_TRUE(output.contains(QStringLiteral("index.xml")) && output.contains(QStringLiteral("h.png")))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("error"))) << output.toStdString();
    EXPECT_FALSE(readFile(host.path).contains("zipped secret"));
    Ref<KRUZipArchive> archive = KRUZipArchive::create(host.path, true);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->isEncrypted());
    EXPECT_EQ(archive->passphraseHint(), QStringLiteral("zip hint"));
    EXPECT_EQ(archive->encryptedDocumentUuid(), manager->encryptedDocumentUuid());

    TestPassphraseController::answer = QStringLiteral("zip pass");
    Ref<KREDataManager> reader = KREDataManager::create();
    auto opened = openDocument(host.path, reader);
    ASSERT_TRUE(opened->root);
    EXPECT_EQ(opened->root->title, QStringLiteral("zipped secret"));
    ASSERT_EQ(opened->root->children.size(), 1u);
    EXPECT_EQ(objectCast<KREData>(opened->root->children[0])->data(), QByteArray("hidden bytes"));
    EXPECT_EQ(reader->passphraseHint(), QStringLiteral("zip hint"));
}

TEST_F(ProtectedPackageTest, ProtectionOfAnUnknownFormatIsReportedAsANewerDocument)
{
    const QString package = at(QStringLiteral("Future.tvd"));
    ASSERT_TRUE(QDir().mkpath(package));
    QByteArray verifier = KRUCryptoUtils::generatePassphraseVerifierForKey(keyFor("x").get());
    verifier[0] = char(9); // an encryption version this program does not know
    writeFile(package + QStringLiteral("/.tvpv"), verifier);
    writeFile(package + QStringLiteral("/index.xml"), "<never-read/>");
    auto opened = openDocument(package, KREDataManager::create());
    ASSERT_TRUE(opened->unarchiver);
    EXPECT_FALSE(opened->unarchiver->rootNode());
    EXPECT_GT(opened->unarchiver->compatibleDocumentVersion(), KRACurrentArchivedVersions.documentVersion);
    EXPECT_EQ(TestPassphraseController::dialogs, 0);
}

TEST_F(ProtectedPackageTest, FileUnderAnotherKeyIsWrittenAsideAndLinkedIntoPlace)
{
    const QString package = at(QStringLiteral("Doc.tvd"));
    Ref<KREDataManager> manager = KREDataManager::create();
    manager->setCryptoKey(keyFor("old"), QString());
    Ref<TestItem> root = TestItem::make();
    Ref<KREData> data = usedData(*manager, QByteArray("rekeyed bytes"), QStringLiteral("r.png"));
    root->children.push_back(data);
    saveDocument(package, root.get(), manager, KRASaveAsType, 1);
    auto* before = objectCast<KRUFileDataRepresentation>(data->persistentStorage().get());
    ASSERT_TRUE(before);
    const QString file = before->path();
    // Drop the memory copy: the bytes are now read from the file under the old key.
    data->flushLocalData();

    // The passphrase changes and the document is saved in place.
    manager->setCryptoKey(keyFor("new"), QString());
    saveDocument(package, root.get(), manager, KRAOrdinarySaveType, 1);
    auto* after = objectCast<KRUFileDataRepresentation>(data->persistentStorage().get());
    ASSERT_TRUE(after);
    EXPECT_EQ(QFileInfo(after->path()).absoluteFilePath(), QFileInfo(file).absoluteFilePath());
    EXPECT_TRUE(after->isCryptoKeyIdenticalToKey(manager->cryptoKey()));
    EXPECT_EQ(data->data(), QByteArray("rekeyed bytes"));
    Ref<KRUFileDataRepresentation> underNewKey = KRUFileDataRepresentation::create(
        file, Ref<KRUCryptoKey>::retain(manager->cryptoKey()), std::int64_t(QByteArray("rekeyed bytes").size()));
    Ref<KRUMemoryDataRepresentation> copy = KRUMemoryDataRepresentation::createWithDataRepresentation(underNewKey);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->data()->bytes(), QByteArray("rekeyed bytes"));
}

} // namespace
