#include "PackageTestSupport.h"

#include "KREBackgroundArchiver.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KREPathFunctions.h"

#include "KRUZipArchive.h"
#include "KRUZipArchiveOutputStream.h"
#include "KRUZipEntry.h"

#include "TestSupport.h"

#include "FileReference.h"
#include "MutableData.h"
#include "RunLoop.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace coffertest;
using namespace kretest;
using namespace pkgtest;

namespace {

class BackgroundArchiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        ASSERT_TRUE(m_folder.isValid());
        m_host.path = m_folder.filePath(QStringLiteral("Doc.tvz"));
        m_host.singleFile = true;
        m_manager = KREDataManager::createWithHostingDocument(&m_host);
        m_archiver = m_manager->backgroundArchiver();
        ASSERT_TRUE(m_archiver);
    }
    void TearDown() override { m_manager->documentWillClose(); }

    Ref<KREData> data(const QByteArray& bytes, const QString& name)
    {
        return m_manager->dataFromNSData(bytes, name, fourCharCode("PNGf"), false);
    }
    /// One idle moment of the main run loop, and the writing it allows to its end.
    void idle()
    {
        m_archiver->processRunLoopActivity(RunLoopObserver::BeforeWaiting);
        m_archiver->waitUntilQueueWritten();
        m_archiver->processRunLoopActivity(RunLoopObserver::AfterWaiting);
    }
    QString tempZip() const { return m_archiver->directoryPath() + QStringLiteral("/tempData"); }
    /// The entries the temporary zip holds now (its directory is not written yet).
    QStringList tempEntries() const
    {
        QStringList names;
        if (KRUZipArchiveOutputStream* stream = m_archiver->outputStream())
            names = stream->entryNames();
        names.removeIf([](const QString& name) { return name.startsWith(QStringLiteral(".tVTrash/")); });
        return names;
    }

    QTemporaryDir m_folder;
    TestHost m_host;
    Ref<KREDataManager> m_manager;
    KREBackgroundArchiver* m_archiver = nullptr;
};

TEST_F(BackgroundArchiverTest, TheZipGrowsOnlyWhileTheRunLoopIdles)
{
    const QByteArray bytes(3 * KREBackgroundArchiver::ChunkSize, 'x');
    Ref<KREData> big = data(bytes, QStringLiteral("big.png"));
    big->incrementUsageCount();
    EXPECT_TRUE(m_archiver->hasData(big.get()));
    // Busy: events keep arriving, so no folder and no zip yet.
    m_archiver->processRunLoopActivity(RunLoopObserver::AfterWaiting);
    EXPECT_TRUE(m_archiver->directoryPath().isNull());

    idle();
    ASSERT_FALSE(m_archiver->directoryPath().isNull());
    EXPECT_EQ(tempEntries(), QStringList{big->path()});
    EXPECT_GE(QFileInfo(tempZip()).size(), qint64(bytes.size()));

    // The folder is private to its owner and lies outside the document's folder.
    const QFileInfo folder(m_archiver->directoryPath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(BackgroundArchiverTest, BusyMainThreadHoldsTheWriterBack)
{
    Ref<KREData> first = data(QByteArray(KREBackgroundArchiver::ChunkSize, 'a'), QStringLiteral("first.png"));
    first->incrementUsageCount();
    idle();
    const qint64 sizeAfterFirst = QFileInfo(tempZip()).size();

    // Work arrives while the user keeps the program busy: the thread waits at the write lock.
    Ref<KREData> second = data(QByteArray(2 * KREBackgroundArchiver::ChunkSize, 'b'), QStringLiteral("second.png"));
    second->incrementUsageCount();
    m_archiver->processRunLoopActivity(RunLoopObserver::AfterWaiting);
    // At most the new entry's header may have gone out, never a chunk of its bytes.
    EXPECT_LT(QFileInfo(tempZip()).size(), sizeAfterFirst + 1024);

    idle();
    EXPECT_EQ(tempEntries(), (QStringList{first->path(), second->path()}));
    EXPECT_GT(QFileInfo(tempZip()).size(), sizeAfterFirst + qint64(2 * KREBackgroundArchiver::ChunkSize) - 1);
}

TEST_F(BackgroundArchiverTest, RemovalsBeforeAndAfterWriting)
{
    Ref<KREData> kept = data(QByteArray("kept bytes"), QStringLiteral("kept.png"));
    Ref<KREData> dropped = data(QByteArray("dropped bytes"), QStringLiteral("dropped.png"));
    kept->incrementUsageCount();
    dropped->incrementUsageCount();
    // Added and removed again before it was written: it never reaches the zip.
    dropped->decrementUsageCount();
    EXPECT_FALSE(m_archiver->hasData(dropped.get()));
    // Removed and added again before the thread ran: written once.
    kept->decrementUsageCount();
    kept->incrementUsageCount();
    EXPECT_TRUE(m_archiver->hasData(kept.get()));
    idle();
    EXPECT_EQ(tempEntries(), QStringList{kept->path()});

    // Removed for good: the entry goes.
    kept->decrementUsageCount();
    idle();
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(BackgroundArchiverTest, SaveTakesTheWrittenZipOver)
{
    Ref<KREData> image = data(QByteArray("picture bytes"), QStringLiteral("picture.png"));
    image->incrementUsageCount();
    idle();
    const QString folder = m_archiver->directoryPath();
    ASSERT_FALSE(folder.isNull());
    Ref<KREData> late = data(QByteArray("late bytes"), QStringLiteral("late.png"));
    late->incrementUsageCount();

    Ref<TestItem> root = TestItem::make(QStringLiteral("root"));
    root->children = {image, late};
    saveDocument(m_host.path, root.get(), m_manager, KRASaveAsType, 0);
    // The temporary zip moved to the document; its folder went.
    EXPECT_FALSE(QFileInfo::exists(folder));
    QString output;
    EXPECT_TRUE(unzipTestPasses(m_host.path, &output)) << output.toStdString();
    Ref<KRUZipArchive> archive = KRUZipArchive::create(m_host.path, true);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->entryWithName(image->path())->data()->bytes(), QByteArray("picture bytes"));
    EXPECT_EQ(archive->entryWithName(late->path())->data()->bytes(), QByteArray("late bytes"));
    // The data files in use go back to the archiver for the next temporary zip.
    EXPECT_TRUE(m_archiver->hasData(image.get()));
    EXPECT_TRUE(m_archiver->hasData(late.get()));
}

TEST_F(BackgroundArchiverTest, StoppingWithNothingWrittenLeavesNoTrace)
{
    testsupport::CapturedLog log;
    Ref<KREData> image = data(QByteArray("bytes"), QStringLiteral("image.png"));
    image->incrementUsageCount();
    m_archiver->stopBackgroundArchiving();
    EXPECT_TRUE(m_archiver->directoryPath().isNull());
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
}

TEST(BackgroundArchiverVolumeTest, WebDAVFileSystemsAreFoundInTheMountTable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/dav mount/sub")));
    const QString table = root + QStringLiteral("/mounts");
    writeFile(table, QByteArray("/dev/sda1 / ext4 rw 0 0\n")
                         + "https://example.invalid/dav " + QFile::encodeName(root).replace(" ", "\\040")
                         + "/dav\\040mount fuse.davfs rw 0 0\n");
    EXPECT_EQ(kre::fileSystemTypeName(root + QStringLiteral("/dav mount/sub"), table), QStringLiteral("fuse.davfs"));
    EXPECT_EQ(kre::fileSystemTypeName(root, table), QStringLiteral("ext4"));
    EXPECT_TRUE(kre::fileSystemTypeName(root + QStringLiteral("/missing"), table).isNull());

    const struct {
        const char* type;
        bool webdav;
    } cases[] = {{"webdav", true}, {"davfs", true}, {"fuse.davfs2", true}, {"fuse.sshfs", false}, {"ext4", false},
                 {"nfs", false}};
    for (const auto& c : cases)
        EXPECT_EQ(kre::isWebDAVFileSystemTypeName(QString::fromUtf8(c.type)), c.webdav) << c.type;
    // The volumes of this machine's own folders are no WebDAV.
    EXPECT_TRUE(KREBackgroundArchiver::volumeIsSuitableForBackgroundArchiving(root));
}

} // namespace
