#include "KRUZipEntry.h"

#include "KRUBufferedInputStream.h"
#include "KRUCryptoInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoOutputStream.h"
#include "KRUCryptoUtils.h"
#include "KRUFileOutputStream.h"
#include "KRUInputStream.h"
#include "KRUZipArchive.h"
#include "KRUZipArchiveOutputStream.h"
#include "KRUZipDeflateOutputStream.h"
#include "KRUZipInflateInputStream.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"
#include "ZipTestSupport.h"

#include "Data.h"
#include "MutableData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

using namespace streamtest;
using namespace ziptest;

namespace {

Ref<KRUZipEntry> onlyEntry(const QByteArray& zip)
{
    const Ref<KRUZipArchive> archive = KRUZipArchive::create(Data::make(zip), false);
    return archive->entryWithName(archive->allEntryNames().value(0));
}

} // namespace

TEST(KRUZipEntryTest, AnEntryWhoseDataDoesNotMatchItsCrcIsReported)
{
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "deflated" : "stored");
        QByteArray zip = writeArchiveToMemory({{QStringLiteral("a"), pattern(1000), compressed}});
        const qsizetype central = centralHeaderOffsets(zip).front();
        put32(zip, central + 16, get32(zip, central + 16) ^ 1);
        const Ref<KRUZipEntry> entry = onlyEntry(zip);
        const Raised raised = raisedBy([&] { entry->data(); });
        EXPECT_EQ(raised.name, QStringLiteral("KRUZipCrcError"));
        EXPECT_TRUE(raised.reason.startsWith(QStringLiteral("CRC-32 mismatch"))) << raised.reason.toStdString();
        // The same through a stream read in small pieces: the mismatch shows with the last bytes.
        const Ref<KRUInputStream> stream = entry->inputStream();
        EXPECT_EQ(raisedBy([&] { readAll(*stream, 100); }).name, QStringLiteral("KRUZipCrcError"));
    }
}

TEST(KRUZipEntryTest, PrivateMethodNumbersReadLikeTheStandardOnes)
{
    struct Case {
        bool compressed;
        std::uint16_t method;
    } cases[] = {{false, 25451}, {true, 25452}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        QByteArray zip = writeArchiveToMemory({{QStringLiteral("a"), pattern(3000), c.compressed}});
        put16(zip, centralHeaderOffsets(zip).front() + 10, c.method);
        const Ref<KRUZipEntry> entry = onlyEntry(zip);
        EXPECT_EQ(entry->isCompressed(), c.compressed);
        EXPECT_EQ(entry->data()->bytes(), pattern(3000));
    }
}

TEST(KRUZipEntryTest, ADamagedLocalHeaderMakesTheEntryUnreadableOnce)
{
    QByteArray zip = writeArchiveToMemory({{QStringLiteral("a"), "abc"}});
    zip[0] = 'X';
    const Ref<KRUZipEntry> entry = onlyEntry(zip);
    testsupport::CapturedLog log;
    EXPECT_FALSE(entry->isReadable());
    EXPECT_FALSE(entry->inputStream());
    EXPECT_FALSE(entry->isReadable());
    EXPECT_EQ(log.messages().filter(QStringLiteral("Local file header record signature not found")).size(), 1);
}

TEST(KRUZipEntryTest, InflatingUsesABufferNoLargerThanTheEntryAndEndsCleanly)
{
    const Ref<KRUZipEntry> small = onlyEntry(writeArchiveToMemory({{QStringLiteral("s"), pattern(5000), true}}));
    const Ref<KRUZipInflateInputStream> stream = objectCast<KRUZipInflateInputStream>(small->inputStream());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->outBufferSize(), 5000u);
    const std::uint8_t* bytes = nullptr;
    EXPECT_EQ(stream->readToOwnBuffer(&bytes, 0), 5000u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 5000), pattern(5000));
    EXPECT_EQ(stream->offset(), 5000);
    EXPECT_EQ(stream->readToOwnBuffer(&bytes, 0), 0u);
    EXPECT_TRUE(stream->hasReachedEnd());

    const Ref<KRUZipEntry> empty = onlyEntry(writeArchiveToMemory({{QStringLiteral("e"), QByteArray(), true}}));
    const Ref<KRUZipInflateInputStream> emptyStream = objectCast<KRUZipInflateInputStream>(empty->inputStream());
    char buffer[16];
    EXPECT_EQ(emptyStream->readToBuffer(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(emptyStream->hasReachedEnd());
    EXPECT_EQ(empty->data()->bytes(), QByteArray());
}

TEST(KRUZipEntryTest, ATruncatedDeflateStreamFailsWithZlibsBufferError)
{
    QByteArray zip = writeArchiveToMemory({{QStringLiteral("t"), pattern(20000), true}});
    const qsizetype central = centralHeaderOffsets(zip).front();
    put32(zip, central + 20, get32(zip, central + 20) / 2);
    const Raised raised = raisedBy([&] { onlyEntry(zip)->data(); });
    EXPECT_EQ(raised.name, QStringLiteral("KRUZipInflateError"));
    EXPECT_EQ(raised.reason, QStringLiteral("inflate() failed: -5"));
}

TEST(KRUZipEntryTest, PlainEntriesKeepTheirLengthAndTellTheirPlaceInTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.zip"));
    writeArchiveFile(path, {{QStringLiteral("name"), "stored bytes"}});
    const Ref<KRUZipArchive> archive = KRUZipArchive::create(path, false);
    const Ref<KRUZipEntry> entry = archive->entryWithName(QStringLiteral("name"));
    {
        testsupport::AssertionsAsInProgram asInProgram;
        testsupport::CapturedLog log;
        entry->setDataLength(5);
        EXPECT_EQ(entry->dataLength(), 12);
        EXPECT_FALSE(log.messages().filter(QStringLiteral("unencrypted zip entry")).isEmpty());
    }
    EXPECT_TRUE(entry->isBackedByFile());
    EXPECT_EQ(entry->backingFilePath(), path);
    EXPECT_EQ(entry->backingFileDataOffset(), 34u);
    EXPECT_EQ(entry->encodedLength(), 12);

    const QString copy = folder.filePath(QStringLiteral("copy"));
    writeFile(copy, QByteArray(100, 'o'));
    entry->copyToFile(copy);
    EXPECT_EQ(fileContents(copy), QByteArray("stored bytes"));

    const Ref<KRUZipEntry> inMemory = onlyEntry(fileContents(path));
    EXPECT_FALSE(inMemory->isBackedByFile());
    EXPECT_EQ(raisedBy([&] { inMemory->backingFilePath(); }).name, QStringLiteral("AssertionFailure"));
}

TEST(KRUZipEntryTest, EncryptedEntriesGiveTheDecryptingStreamOrAnInflatingOneOverIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("e.zip"));
    const Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("pw", 2, 10);
    {
        Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path, key);
        archive->beginEntryWithName(QStringLiteral("s"), false, 10);
        archive->writeBuffer("0123456789", 10);
        archive->beginEntryWithName(QStringLiteral("d"), true, 10);
        archive->writeBuffer("0123456789", 10);
        archive->close();
    }
    const Ref<KRUZipArchive> archive = KRUZipArchive::create(path, false);
    archive->setCryptoKey(key);
    const Ref<KRUZipEntry> stored = archive->entryWithName(QStringLiteral("s"), 10);
    const Ref<KRUZipEntry> deflated = archive->entryWithName(QStringLiteral("d"), 10);
    EXPECT_TRUE(stored->isEncrypted());
    EXPECT_EQ(stored->encodedLength(), 10 + 48 - 10);
    EXPECT_TRUE(objectCast<KRUCryptoInputStream>(stored->inputStream()));
    EXPECT_TRUE(objectCast<KRUZipInflateInputStream>(deflated->inputStream()));
    EXPECT_EQ(stored->data()->bytes(), QByteArray("0123456789"));
    EXPECT_EQ(deflated->data()->bytes(), QByteArray("0123456789"));
}

TEST(KRUZipEntryTest, DecryptsAndInflatesAWholeFileOutsideAnArchive)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.enc"));
    const Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("pw", 2, 10);
    const QByteArray plain = QByteArray("plain text ").repeated(5000);
    for (const bool deflated : {false, true}) {
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        Ref<KRUOutputStream> stream = KRUCryptoOutputStream::createForEncryption(KRUFileOutputStream::create(path), key);
        if (deflated)
            stream = KRUZipDeflateOutputStream::create(stream);
        stream->writeBuffer(plain.constData(), std::uint32_t(plain.size()));
        stream->close();
        const Ref<KRUBufferedInputStream> reading =
            KRUCryptoUtils::retainedBufferedInputStreamForDecryptingFile(path, key, deflated);
        ASSERT_TRUE(reading);
        EXPECT_EQ(readAll(*reading, 7000), plain);
    }
    EXPECT_FALSE(KRUCryptoUtils::retainedBufferedInputStreamForDecryptingFile(folder.filePath(QStringLiteral("none")), key, false));
}

namespace {

/// The virtual memory the process holds now, in bytes.
rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

} // namespace

// A header may declare any size. Reading the entry must fail with the entry error, not reserve
// what the header declares: with the address space capped 1 GiB above what the process holds, an
// entry declaring 0xFFFFFFF0 bytes still reads to the ordinary error.
TEST(KRUZipEntryTest, ALyingSizeFailsWithoutReservingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "deflated" : "stored");
        QByteArray zip = writeArchiveToMemory({{QStringLiteral("a"), pattern(1000), compressed}});
        const qsizetype central = centralHeaderOffsets(zip).front();
        put32(zip, central + 24, 0xFFFFFFF0u);
        if (!compressed)
            put32(zip, central + 20, 0xFFFFFFF0u);
        const Ref<KRUZipEntry> entry = onlyEntry(zip);
        const auto readWithCappedMemory = [&entry] {
            const rlimit limit{addressSpaceInUse() + (rlim_t(1) << 30), RLIM_INFINITY};
            setrlimit(RLIMIT_AS, &limit);
            const Raised raised = raisedBy([&] { entry->data(); });
            std::fprintf(stderr, "%s: %s\n", qPrintable(raised.name), qPrintable(raised.reason));
            const bool expected = raised.name == QStringLiteral("KRUZipEntryError")
                && raised.reason == QStringLiteral("Couldn't read data with size: 4294967280");
            std::_Exit(expected ? 0 : 1);
        };
        EXPECT_EXIT(readWithCappedMemory(), ::testing::ExitedWithCode(0), "KRUZipEntryError");
    }
}

TEST(KRUZipEntryTest, DeflatedEntriesReadWholeAsTheirBufferGrows)
{
    struct Case {
        const char* name;
        int length;
        std::int64_t declaredDelta; ///< added to the true size in the central header
        const char* raises;         ///< null when the entry reads
    } cases[] = {
        {"several growths", 300000, 0, nullptr},
        {"one byte past a growth", 65537, 0, nullptr},
        {"declared longer than it inflates", 70000, 5, "KRUZipEntryError"},
        // The declared length is all that is delivered, and its CRC is not the recorded one.
        {"declared shorter than it inflates", 70000, -5, "KRUZipCrcError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = pattern(c.length, 3);
        QByteArray zip = writeArchiveToMemory({{QStringLiteral("big"), bytes, true}});
        const qsizetype central = centralHeaderOffsets(zip).front();
        put32(zip, central + 24, std::uint32_t(c.length + c.declaredDelta));
        const Ref<KRUZipEntry> entry = onlyEntry(zip);
        if (!c.raises) {
            EXPECT_EQ(entry->data()->bytes(), bytes);
            continue;
        }
        EXPECT_EQ(raisedBy([&] { entry->data(); }).name, QLatin1String(c.raises));
        // A stream read in pieces larger than the entry never hands out more than it declares.
        const Ref<KRUInputStream> stream = entry->inputStream();
        QByteArray buffer(1 << 20, '\0');
        std::uint64_t delivered = 0;
        const Raised raised = raisedBy([&] {
            while (const std::uint32_t got = stream->readToBuffer(buffer.data(), std::uint32_t(buffer.size())))
                delivered += got;
        });
        EXPECT_LE(delivered, std::uint64_t(entry->dataLength()));
        if (c.declaredDelta < 0) {
            EXPECT_EQ(raised.name, QStringLiteral("KRUZipCrcError"));
        }
    }
}
