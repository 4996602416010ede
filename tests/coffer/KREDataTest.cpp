#include "CofferTestSupport.h"
#include "KREDataTestSupport.h"

#include "KREData.h"
#include "KREDataManager.h"

#include "KRUCryptoKey.h"
#include "KRUFileDataRepresentation.h"
#include "KRUMemoryDataRepresentation.h"
#include "KRUObjectFlusher.h"

#include "TestSupport.h"

#include "Exception.h"
#include "String.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kretest;

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

class KREDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coffertest::ensureArchiving();
        ASSERT_TRUE(m_folder.isValid());
        m_host.path = at("Site.pkg");
        QDir(m_folder.path()).mkpath(QStringLiteral("Site.pkg"));
        m_manager = KREDataManager::createWithHostingDocument(&m_host);
    }
    QString at(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    TestHost m_host;
    Ref<KREDataManager> m_manager;
};

TEST_F(KREDataTest, UnreadableDataHashZeroAndReportTheirChecksum)
{
    Ref<KREData> data = KREData::createWithPath(at("nothing-here.png"));
    EXPECT_EQ(data->displayName(), QStringLiteral("nothing-here.png"));
    EXPECT_FALSE(data->isReadable());
    EXPECT_EQ(data->hash(), 0u);
    EXPECT_TRUE(data->data().isEmpty());
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    data->adler32Checksum();
    EXPECT_FALSE(data->hasAdler32Checksum());
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Can't compute adler32 checksum for an unreadable KREData")));
}

TEST_F(KREDataTest, EqualityIsOfContents)
{
    writeFile(at("a.bin"), "contents");
    writeFile(at("b.bin"), "contents");
    writeFile(at("c.bin"), "Contents");
    Ref<KREData> inMemory = KREData::createWithNSData("contents", QStringLiteral("m"), 0);
    Ref<KREData> a = KREData::createWithPath(at("a.bin"));
    EXPECT_TRUE(a->isEqual(KREData::createWithPath(at("b.bin")).get()));
    EXPECT_TRUE(a->isEqual(inMemory.get()));
    EXPECT_EQ(a->hash(), inMemory->hash());
    EXPECT_FALSE(a->isEqual(KREData::createWithPath(at("c.bin")).get()));
    EXPECT_FALSE(a->isEqual(String::make(QStringLiteral("contents")).get()));
    EXPECT_FALSE(KREData::createWithPath(at("x")).get()->isEqual(KREData::createWithPath(at("y")).get()))
        << "two unreadable data are not equal";
    EXPECT_EQ(a->copy().get(), a.get());
}

TEST_F(KREDataTest, ReadingChecksumsAndAppending)
{
    writeFile(at("abc.txt"), "abc");
    Ref<KREData> data = KREData::createWithPath(at("abc.txt"));
    EXPECT_EQ(data->adler32Checksum(), 0x024d0127u);
    EXPECT_TRUE(data->hasAdler32Checksum());
    QByteArray target = "x";
    EXPECT_EQ(data->readIntoData(target), 3u);
    EXPECT_EQ(target, QByteArray("xabc"));
    EXPECT_EQ(data->bytesUsed(), 0u);
    EXPECT_EQ(data->data(), QByteArray("abc"));
    EXPECT_EQ(data->bytesUsed(), 3u);

    // More than one checksum chunk.
    QByteArray large(600000, 'q');
    large[599999] = 'z';
    Ref<KREData> big = KREData::createWithNSData(large, QStringLiteral("big"), 0);
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (char c : large) {
        a = (a + std::uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(big->adler32Checksum(), (b << 16) | a);
}

TEST_F(KREDataTest, ReadersPreferTheMemoryCopyAndTheBackgroundWriterTheFile)
{
    writeFile(at("abc.txt"), "abc");
    Ref<KREData> data = KREData::createWithPath(at("abc.txt"));
    EXPECT_EQ(data->storage().get(), data->persistentStorage().get());
    EXPECT_EQ(data->storageForBackgroundArchive().get(), data->persistentStorage().get());

    EXPECT_EQ(data->data(), QByteArray("abc")); // makes the memory copy
    ASSERT_TRUE(objectCast<KRUMemoryDataRepresentation>(data->storage().get()));
    EXPECT_EQ(data->storageForBackgroundArchive().get(), data->persistentStorage().get());

    Ref<KREData> bytes = KREData::createWithNSData("xyz", QStringLiteral("xyz"), 0);
    ASSERT_TRUE(objectCast<KRUMemoryDataRepresentation>(bytes->storage().get()));
    EXPECT_EQ(bytes->storageForBackgroundArchive().get(), bytes->storage().get());
    EXPECT_FALSE(bytes->persistentStorage());
}

TEST_F(KREDataTest, UsageCountsNeverGoBelowZero)
{
    Ref<KREData> data = m_manager->dataFromNSData("u", QStringLiteral("u"), 0, false);
    data->incrementUsageCount();
    data->incrementUsageCount();
    data->decrementUsageCount();
    EXPECT_EQ(data->usageCount(), 1u);
    data->decrementUsageCount();
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    data->decrementUsageCount();
    EXPECT_EQ(data->usageCount(), 0u);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("whose usage count is 0")));
}

TEST_F(KREDataTest, FlushingKeepsTheBytesFindable)
{
    Ref<KREData> managed = m_manager->dataFromNSData("flush me", QStringLiteral("f.txt"), 0, false);
    EXPECT_TRUE(managed->isFlushable());
    managed->flushLocalData();
    EXPECT_EQ(managed->bytesUsed(), 0u);
    EXPECT_TRUE(managed->hasTemporaryStorage());
    EXPECT_EQ(readFile(m_manager->temporaryDirectory() + QStringLiteral("/f.txt")), QByteArray("flush me"));
    EXPECT_EQ(managed->data(), QByteArray("flush me"));

    Ref<KREData> alone = KREData::createWithNSData("only copy", QStringLiteral("alone"), 0);
    EXPECT_FALSE(alone->isFlushable());
    alone->flushLocalData();
    EXPECT_EQ(alone->data(), QByteArray("only copy"));

    // A copy that cannot be written keeps the memory copy: here the manager has no path to copy to.
    Ref<KREData> nameless = KREData::createWithData("keep", QString(), 0, KREResourceTypeExternal, false, m_manager.get());
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    nameless->flushLocalData();
    EXPECT_EQ(nameless->bytesUsed(), 4u);
    EXPECT_EQ(nameless->data(), QByteArray("keep"));
}

TEST_F(KREDataTest, TheObjectFlusherDropsTheOldestMemoryCopies)
{
    Ref<KRUObjectFlusher> flusher = KRUObjectFlusher::make(150);
    Ref<KREData> older = m_manager->dataFromNSData(QByteArray(100, 'o'), QStringLiteral("older"), 0, false);
    Ref<KREData> newer = m_manager->dataFromNSData(QByteArray(100, 'n'), QStringLiteral("newer"), 0, false);
    flusher->objectAddedData(older.get());
    flusher->objectAddedData(newer.get());
    EXPECT_EQ(older->bytesUsed(), 0u);
    EXPECT_EQ(newer->bytesUsed(), 100u);
    EXPECT_EQ(older->data(), QByteArray(100, 'o'));
    flusher->objectRemoved(older.get());
    flusher->objectRemoved(newer.get());
}

TEST_F(KREDataTest, TemporaryCopiesAvoidTakenNamesAndReuseStaleOnes)
{
    std::vector<Ref<KREData>> datas;
    for (const char* bytes : {"one", "two", "three"}) {
        Ref<KREData> data = m_manager->dataFromNSData(bytes, QStringLiteral("photo.jpg"), 0, false);
        data->createTemporaryStorageWithDataManager(m_manager.get(), QStringLiteral("photo.jpg"), false);
        datas.push_back(data);
    }
    const QString folder = m_manager->temporaryDirectory();
    EXPECT_EQ(readFile(folder + QStringLiteral("/photo.jpg")), QByteArray("one"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/photo.jpg~1")), QByteArray("two"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/photo.jpg~2")), QByteArray("three"));

    Ref<KREData> second = datas[1];
    second->replaceStorage(KRUMemoryDataRepresentation::create(Data::make("TWO")));
    EXPECT_TRUE(second->hasTemporaryStorage()) << "the stale copy counts";
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/photo.jpg~3")));
    second->createTemporaryStorageWithDataManager(m_manager.get(), QStringLiteral("photo-1.jpg"), false);
    EXPECT_EQ(readFile(folder + QStringLiteral("/photo.jpg~1")), QByteArray("TWO"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/photo-1.jpg")));

    second->removeTemporaryStorage();
    EXPECT_FALSE(second->hasTemporaryStorage());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/photo.jpg~1")));
}

TEST_F(KREDataTest, AnEncryptedCopyOfFormerContentsIsNotReadBack)
{
    m_manager->setCryptoKey(KRUCryptoKey::createAes128KeyFromPassphrase("pw", 2, 1000), QString());
    Ref<KREData> data = m_manager->dataFromNSData("former", QStringLiteral("e.txt"), 0, false);
    data->createTemporaryStorageAllowingEncryption(true);
    data->replaceStorage(KRUMemoryDataRepresentation::create(Data::make("current")));
    data->removePersistentStorage();
    EXPECT_EQ(data->data(), QByteArray("current"));
}

TEST_F(KREDataTest, FilesAreLinkedWhereTheyCanBeAndNeverWrittenThroughALink)
{
    QDir(m_folder.path()).mkpath(QStringLiteral("Old.pkg"));
    QDir(m_folder.path()).mkpath(QStringLiteral("New.pkg"));
    writeFile(at("Old.pkg/img.png"), "old");
    Ref<KREData> data = m_manager->dataFromFilePath(at("Old.pkg/img.png"), QStringLiteral("img.png"), false);
    ASSERT_TRUE(data);

    // Saved into another package: a link, not a copy.
    Ref<KRUFileDataRepresentation> linked = data->createFileRepresentationAtPath(at("New.pkg/img.png"));
    ASSERT_TRUE(linked);
    EXPECT_EQ(inodeOf(at("New.pkg/img.png")), inodeOf(at("Old.pkg/img.png")));
    EXPECT_EQ(data->createFileRepresentationAtPath(at("Old.pkg/img.png")).get(), data->persistentStorage().get())
        << "its own file is the answer";

    // New contents written where the link is leave the other package's file alone.
    data->replaceStorage(KRUMemoryDataRepresentation::create(Data::make("new")));
    Ref<KRUFileDataRepresentation> rewritten = data->createFileRepresentationAtPath(at("New.pkg/img.png"));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(readFile(at("New.pkg/img.png")), QByteArray("new"));
    EXPECT_EQ(readFile(at("Old.pkg/img.png")), QByteArray("old"));

    // The data's own file under another key is refused.
    data->setPersistentStorage(rewritten, true);
    Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("pw", 2, 1000);
    EXPECT_THROW(data->createFileRepresentationAtPath(at("New.pkg/img.png"), key.get()), Exception);
    EXPECT_EQ(readFile(at("New.pkg/img.png")), QByteArray("new"));
}

TEST_F(KREDataTest, Description)
{
    Ref<KREData> data = KREData::createWithNSData("d", QStringLiteral("shown"), 0);
    data->setPath(QStringLiteral("p.png"));
    EXPECT_EQ(data->description(),
              QString::asprintf("<KREData %p path: p.png, display name: shown, resource type: 2, data manager: %p>",
                                static_cast<const void*>(data.get()), nullptr));
}

} // namespace
