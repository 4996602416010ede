#include "KRUZipArchive.h"

#include "KRUZipEntry.h"
#include "KRUZipException.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"
#include "ZipTestSupport.h"

#include "Data.h"
#include "MutableData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace streamtest;
using namespace ziptest;

namespace {

Ref<KRUZipArchive> openMemory(const QByteArray& zip, bool collapse = false)
{
    return KRUZipArchive::create(Data::make(zip), collapse);
}

QStringList sortedNames(const KRUZipArchive& archive)
{
    QStringList names = archive.allEntryNames();
    names.sort();
    return names;
}

/// The archive with a comment appended to its end record.
QByteArray withComment(QByteArray zip, const QByteArray& comment)
{
    put16(zip, zip.size() - 2, std::uint16_t(comment.size()));
    return zip + comment;
}

/// What opening raises: its name, its reason and whether it is a KRUZipException.
struct Failure {
    QString name;
    QString reason;
    bool isZipException = false;
};
Failure openingFailure(const QByteArray& zip)
{
    try {
        openMemory(zip);
    } catch (const KRUZipException& exception) {
        return {exception.name(), exception.reason(), true};
    } catch (const Exception& exception) {
        return {exception.name(), exception.reason(), false};
    }
    return {};
}

} // namespace

TEST(KRUZipArchiveTest, ReadsArchivesMadeByTheZipCommand)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Doc"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Data")));
    const QByteArray text = QByteArray("compressible text ").repeated(2000);
    const QByteArray noise = pattern(600000);
    writeFile(root + QStringLiteral("/index.xml"), text);
    writeFile(root + QStringLiteral("/Data/noise.bin"), noise);
    writeFile(root + QStringLiteral("/Data/empty"), QByteArray());
    const QString deflated = folder.filePath(QStringLiteral("deflated.zip"));
    const QString stored = folder.filePath(QStringLiteral("stored.zip"));
    QByteArray output;
    ASSERT_EQ(run(QStringLiteral("zip"), {QStringLiteral("-qr"), deflated, QStringLiteral("Doc")}, &output, folder.path()), 0)
        << output.constData();
    ASSERT_EQ(run(QStringLiteral("zip"), {QStringLiteral("-qr0"), stored, QStringLiteral("Doc")}, &output, folder.path()), 0)
        << output.constData();
    // zip writes an archive comment when asked; the reader must then search for the end record.
    ASSERT_EQ(run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo 'a comment' | zip -qz ") + deflated}), 0);

    for (const QString& path : {deflated, stored}) {
        SCOPED_TRACE(path.toStdString());
        const Ref<KRUZipArchive> archive = KRUZipArchive::create(path, false);
        EXPECT_EQ(sortedNames(*archive), (QStringList{QStringLiteral("Doc/"), QStringLiteral("Doc/Data/"),
                                                      QStringLiteral("Doc/Data/empty"), QStringLiteral("Doc/Data/noise.bin"),
                                                      QStringLiteral("Doc/index.xml")}));
        EXPECT_EQ(archive->entryWithName(QStringLiteral("Doc/index.xml"))->data()->bytes(), text);
        EXPECT_EQ(archive->entryWithName(QStringLiteral("Doc/Data/noise.bin"))->data()->bytes(), noise);
        EXPECT_EQ(archive->entryWithName(QStringLiteral("Doc/Data/empty"))->data()->bytes(), QByteArray());
        EXPECT_FALSE(archive->isEncrypted());

        const Ref<KRUZipArchive> collapsed = KRUZipArchive::create(path, true);
        EXPECT_EQ(sortedNames(*collapsed), (QStringList{QStringLiteral("Data/"), QStringLiteral("Data/empty"),
                                                        QStringLiteral("Data/noise.bin"), QStringLiteral("index.xml")}));
        EXPECT_EQ(collapsed->entryWithName(QStringLiteral("index.xml"))->data()->bytes(), text);
    }
    EXPECT_TRUE(KRUZipArchive::isZipArchiveAtPath(deflated));

    // Input from a pipe: zip writes a local zip64 field and zip64 end records beside the classic ones.
    const QString streamed = folder.filePath(QStringLiteral("streamed.zip"));
    const QString command = QStringLiteral("printf 'from a pipe' | zip -q ") + streamed + QStringLiteral(" -");
    ASSERT_EQ(run(QStringLiteral("sh"), {QStringLiteral("-c"), command}), 0);
    EXPECT_EQ(KRUZipArchive::create(streamed, false)->entryWithName(QStringLiteral("-"))->data()->bytes(),
              QByteArray("from a pipe"));
}

TEST(KRUZipArchiveTest, FindsTheEndRecordBehindAComment)
{
    const QByteArray plain = writeArchiveToMemory({{QStringLiteral("xP"), "abc"}});
    struct Case {
        const char* what;
        QByteArray comment;
    } cases[] = {
        {"plain comment", "a comment"},
        // The signature repeated in the comment, within the last chunk: the earlier one is real.
        {"signature in the comment", QByteArray("PK\x05\x06", 4) + QByteArray(30, 'c')},
        // The directory ends with the byte 0x50 ("P" of the name) right before the record.
        {"comment longer than a chunk", QByteArray(3000, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<KRUZipArchive> archive = openMemory(withComment(plain, c.comment));
        EXPECT_EQ(archive->allEntryNames(), QStringList{QStringLiteral("xP")});
        EXPECT_EQ(archive->entryWithName(QStringLiteral("xP"))->data()->bytes(), QByteArray("abc"));
    }
}

TEST(KRUZipArchiveTest, CollapsesACommonRootOnlyWhenEveryNameHasIt)
{
    const QByteArray common = writeArchiveToMemory(
        {{QStringLiteral("Doc/"), ""}, {QStringLiteral("Doc/index.xml"), "i"}, {QStringLiteral("Doc/Data/a.png"), "a"}});
    EXPECT_EQ(sortedNames(*openMemory(common, true)), (QStringList{QStringLiteral("Data/a.png"), QStringLiteral("index.xml")}));
    EXPECT_EQ(openMemory(common, true)->entryWithName(QStringLiteral("index.xml"))->data()->bytes(), QByteArray("i"));

    const QByteArray mixed = writeArchiveToMemory(
        {{QStringLiteral("Doc/"), ""}, {QStringLiteral("Doc/index.xml"), "i"}, {QStringLiteral("other.txt"), "o"}});
    EXPECT_EQ(sortedNames(*openMemory(mixed, true)),
              (QStringList{QStringLiteral("Doc/"), QStringLiteral("Doc/index.xml"), QStringLiteral("other.txt")}));
}

TEST(KRUZipArchiveTest, TheLaterOfTwoEntriesWithOneNameIsFound)
{
    const Ref<KRUZipArchive> archive =
        openMemory(writeArchiveToMemory({{QStringLiteral("same"), "first"}, {QStringLiteral("same"), "second"}}));
    EXPECT_EQ(archive->allEntryNames(), QStringList{QStringLiteral("same")});
    EXPECT_EQ(archive->entryWithName(QStringLiteral("same"))->data()->bytes(), QByteArray("second"));
    EXPECT_FALSE(archive->entryWithName(QStringLiteral("other")));
}

TEST(KRUZipArchiveTest, ANameThatIsNotUtf8IsReadInTheSingleByteEncoding)
{
    QByteArray zip = writeArchiveToMemory({{QStringLiteral("ab"), "x"}});
    const qsizetype central = centralHeaderOffsets(zip).front();
    zip[central + 46] = char(0xE9);
    EXPECT_EQ(openMemory(zip)->allEntryNames(), QStringList{QString::fromUtf8("\xC3\xA9"
                                                                              "b")});
}

TEST(KRUZipArchiveTest, RefusesWhatItCannotRead)
{
    const QByteArray good = writeArchiveToMemory({{QStringLiteral("a"), "abc"}});
    const qsizetype central = centralHeaderOffsets(good).front();
    const qsizetype end = endRecordOffset(good);
    auto patched = [&good](qsizetype offset, std::uint16_t value) {
        QByteArray copy = good;
        put16(copy, offset, value);
        return copy;
    };
    struct Case {
        const char* what;
        QByteArray zip;
        const char* name;
        const char* reason;
        bool isZipException;
    } cases[] = {
        {"traditional encryption", patched(central + 8, 0x0009), "KRUZipCentralFileHeaderError",
         "Encrypted files are not supported", true},
        {"unknown method", patched(central + 10, 12), "KRUZipCentralFileHeaderError", "Unsupported compression method", true},
        {"file on another disk", patched(central + 34, 1), "KRUZipCentralFileHeaderError", "No multi-disk support", true},
        {"end record on another disk", patched(end + 4, 1), "KRUZipEndOfCentralDirectoryError", "No multi-disk support", true},
        {"bad central signature", patched(central, 0), "KRUZipCentralDirectoryError",
         "Central file header record signature not found", true},
        {"no end record", QByteArray(100, 'x'), "KRUZipEndOfCentralDirectoryError",
         "Could not find the end of central directory record", true},
        {"zip64 without locator", patched(end + 10, 0xFFFF), "KRUZipEndOfCentralDirectoryError",
         "Zip64 end of central directory locator record signature not found", true},
        {"shorter than an end record", QByteArray("PK\x03\x04", 4), "KRUZipArchiveError", "Size overflow.", false},
        {"directory past the end", [&] { QByteArray copy = good; put32(copy, end + 16, 5000); return copy; }(),
         "KRUZipArchiveError", "Could not read Zip record.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Failure failure = openingFailure(c.zip);
        EXPECT_EQ(failure.name, QString::fromLatin1(c.name));
        EXPECT_EQ(failure.reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(failure.isZipException, c.isZipException);
    }
}

TEST(KRUZipArchiveTest, AMalformedExtraFieldIsOnlyLogged)
{
    QByteArray zip = writeArchiveToMemory({{QStringLiteral("a"), "abc"}});
    const qsizetype central = centralHeaderOffsets(zip).front();
    // An extra field of 6 bytes claiming a 100-byte payload, inserted after the name.
    QByteArray extra(6, '\0');
    put16(extra, 0, 0x7777);
    put16(extra, 2, 100);
    zip.insert(central + 47, extra);
    put16(zip, central + 30, 6);
    const qsizetype end = endRecordOffset(zip);
    put32(zip, end + 12, get32(zip, end + 12) + 6);
    testsupport::CapturedLog log;
    const Ref<KRUZipArchive> archive = openMemory(zip);
    EXPECT_EQ(archive->entryWithName(QStringLiteral("a"))->data()->bytes(), QByteArray("abc"));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Invalid Zip entry extra field length")));
}

TEST(KRUZipArchiveTest, RecognisesArchivesByTheirFirstFourBytes)
{
    QTemporaryDir folder;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool isZip;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"short", QByteArray("PK\x03", 3), false},
        {"header", QByteArray("PK\x03\x04", 4), true},
        {"other", QByteArray("<?xml version"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        EXPECT_EQ(KRUZipArchive::isZipArchiveAtPath(path), c.isZip);
    }
    EXPECT_FALSE(KRUZipArchive::isZipArchiveAtPath(folder.filePath(QStringLiteral("missing"))));
}

namespace {

/// The archive with an extra field inserted into its first central header.
QByteArray withCentralExtraField(QByteArray zip, const QByteArray& extra)
{
    const qsizetype central = centralHeaderOffsets(zip).front();
    const qsizetype at = central + 46 + get16(zip, central + 28) + get16(zip, central + 30);
    zip.insert(at, extra);
    put16(zip, central + 30, std::uint16_t(get16(zip, central + 30) + extra.size()));
    const qsizetype end = endRecordOffset(zip);
    put32(zip, end + 12, get32(zip, end + 12) + std::uint32_t(extra.size()));
    return zip;
}

QByteArray zip64Block(const std::vector<std::uint64_t>& values)
{
    QByteArray block(4 + 8 * qsizetype(values.size()), '\0');
    put16(block, 0, 1);
    put16(block, 2, std::uint16_t(8 * values.size()));
    for (std::size_t index = 0; index < values.size(); ++index)
        qToLittleEndian<quint64>(values[index], block.data() + 4 + 8 * qsizetype(index));
    return block;
}

} // namespace

TEST(KRUZipArchiveTest, HeaderFieldsOfAllOnesTakeTheirValuesFromTheZip64ExtraField)
{
    const QByteArray bytes = pattern(500);
    QByteArray zip = writeArchiveToMemory({{QStringLiteral("big"), bytes}});
    const qsizetype central = centralHeaderOffsets(zip).front();
    put32(zip, central + 20, 0xFFFFFFFFu);
    put32(zip, central + 24, 0xFFFFFFFFu);
    put32(zip, central + 42, 0xFFFFFFFFu);

    const Ref<KRUZipArchive> archive = openMemory(withCentralExtraField(zip, zip64Block({500, 500, 0})));
    const Ref<KRUZipEntry> entry = archive->entryWithName(QStringLiteral("big"));
    EXPECT_EQ(entry->uncompressedSize(), 500u);
    EXPECT_EQ(entry->compressedSize(), 500u);
    EXPECT_EQ(entry->offset(), 0u);
    EXPECT_EQ(entry->data()->bytes(), bytes);

    struct Case {
        std::vector<std::uint64_t> values;
        const char* reason;
    } cases[] = {
        {{}, "Not enough room for Zip64 uncompressed size"},
        {{500}, "Not enough room for Zip64 compressed size"},
        {{500, 500}, "Not enough room for Zip64 offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Failure failure = openingFailure(withCentralExtraField(zip, zip64Block(c.values)));
        EXPECT_EQ(failure.name, QStringLiteral("KRUZipCentralFileHeaderError"));
        EXPECT_EQ(failure.reason, QString::fromLatin1(c.reason));
    }
}

TEST(KRUZipArchiveTest, EntriesOfOneArchiveReadFromSeveralThreads)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("threads.zip"));
    std::vector<TestEntry> entries;
    for (int index = 0; index < 8; ++index)
        entries.push_back({QString::number(index), pattern(40000, index), index % 2 == 0});
    writeArchiveFile(path, entries);
    const Ref<KRUZipArchive> archive = KRUZipArchive::create(path, false);
    std::vector<std::thread> threads;
    std::atomic<int> matches{0};
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&] {
            for (const TestEntry& entry : entries) {
                if (archive->entryWithName(entry.name)->data()->bytes() == entry.bytes)
                    ++matches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(matches.load(), 4 * 8);
}
