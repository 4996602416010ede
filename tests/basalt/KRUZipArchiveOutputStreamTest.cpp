#include "KRUZipArchiveOutputStream.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUFileOutputStream.h"
#include "KRUHFSUtils.h"
#include "KRUMemoryOutputStream.h"
#include "KRUMoveableFileOutputStream.h"
#include "KRUOutputStream.h"
#include "KRUZipArchive.h"
#include "KRUZipEntry.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"
#include "ZipTestSupport.h"

#include "MutableData.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <zlib.h>

using namespace streamtest;
using namespace ziptest;

namespace {

QByteArray entryData(KRUZipArchive& archive, const QString& name)
{
    const Ref<KRUZipEntry> entry = archive.entryWithName(name);
    return entry ? entry->data()->bytes() : QByteArray("<missing>");
}

/// A moveable archive file whose seeks fail once armed: the patching of an entry's header when
/// the disk gives out at that moment.
class SeekFailingFileOutputStream : public KRUMoveableFileOutputStream {
    TV_OBJECT(SeekFailingFileOutputStream)
public:
    static Ref<SeekFailingFileOutputStream> create(const QString& path)
    {
        const int fd = KRUOpen(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        return Ref<SeekFailingFileOutputStream>::adopt(new SeekFailingFileOutputStream(fd, path));
    }

    bool failNextSeek = false;

    void seekToOffset(std::int64_t offset, int whence) override
    {
        if (failNextSeek) {
            failNextSeek = false;
            raiseException(QStringLiteral("KRUWriteError"), QStringLiteral("seek refused"));
        }
        KRUMoveableFileOutputStream::seekToOffset(offset, whence);
    }

protected:
    using KRUMoveableFileOutputStream::KRUMoveableFileOutputStream;

protected:
    ~SeekFailingFileOutputStream() override = default;
};

TV_DEFINE_CLASS(SeekFailingFileOutputStream, KRUMoveableFileOutputStream)

} // namespace

TEST(KRUZipArchiveOutputStreamTest, OneStoredEntryOnAFileHasTheExactLayout)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.zip"));
    const QByteArray zip = writeArchiveFile(path, {{QStringLiteral("a"), "abc"}});

    ASSERT_EQ(zip.size(), 30 + 1 + 3 + 46 + 1 + 22);
    // Local header.
    EXPECT_EQ(get32(zip, 0), 0x04034b50u);
    EXPECT_EQ(get16(zip, 4), 20);
    EXPECT_EQ(get16(zip, 6), 0);
    EXPECT_EQ(get16(zip, 8), 0);
    EXPECT_EQ(get32(zip, 14), 0x352441C2u);
    EXPECT_EQ(get32(zip, 18), 3u);
    EXPECT_EQ(get32(zip, 22), 3u);
    EXPECT_EQ(get16(zip, 26), 1);
    EXPECT_EQ(get16(zip, 28), 0);
    EXPECT_EQ(zip.mid(30, 4), QByteArray("aabc"));
    // Central header.
    const qsizetype central = 34;
    EXPECT_EQ(get32(zip, central), 0x02014b50u);
    EXPECT_EQ(get16(zip, central + 4), 62);
    EXPECT_EQ(get16(zip, central + 6), 20);
    EXPECT_EQ(get16(zip, central + 10), 0);
    EXPECT_EQ(get32(zip, central + 12), get32(zip, 10)) << "the same DOS time as the local header";
    EXPECT_EQ(get32(zip, central + 16), 0x352441C2u);
    EXPECT_EQ(get32(zip, central + 42), 0u);
    // End record.
    const qsizetype end = central + 47;
    EXPECT_EQ(get32(zip, end), 0x06054b50u);
    EXPECT_EQ(get16(zip, end + 8), 1);
    EXPECT_EQ(get16(zip, end + 10), 1);
    EXPECT_EQ(get32(zip, end + 12), 47u);
    EXPECT_EQ(get32(zip, end + 16), 34u);
    EXPECT_EQ(get16(zip, end + 20), 0);

    QByteArray output;
    EXPECT_TRUE(unzipTestPasses(path, &output)) << output.constData();
    EXPECT_EQ(entryData(*KRUZipArchive::create(path, false), QStringLiteral("a")), QByteArray("abc"));
}

TEST(KRUZipArchiveOutputStreamTest, AnOutputThatCannotSeekGetsDataDescriptors)
{
    const QByteArray zip = writeArchiveToMemory({{QStringLiteral("a"), "abc"}, {QStringLiteral("b.txt"), pattern(600000), true}});

    EXPECT_EQ(get16(zip, 6), 0x0008);
    EXPECT_EQ(get32(zip, 14), 0u);
    EXPECT_EQ(get32(zip, 18), 0u);
    EXPECT_EQ(get32(zip, 22), 0u);
    // The 16-byte descriptor right after the data.
    EXPECT_EQ(get32(zip, 34), 0x08074b50u);
    EXPECT_EQ(get32(zip, 38), 0x352441C2u);
    EXPECT_EQ(get32(zip, 42), 3u);
    EXPECT_EQ(get32(zip, 46), 3u);
    EXPECT_EQ(get32(zip, 50), 0x04034b50u) << "the next entry follows the descriptor";
    const std::vector<qsizetype> central = centralHeaderOffsets(zip);
    ASSERT_EQ(central.size(), 2u);
    EXPECT_EQ(get16(zip, central[0] + 8), 0x0008);
    EXPECT_EQ(get16(zip, central[1] + 10), 8);

    const Ref<KRUZipArchive> archive = KRUZipArchive::create(Data::make(zip), false);
    EXPECT_EQ(entryData(*archive, QStringLiteral("a")), QByteArray("abc"));
    EXPECT_EQ(entryData(*archive, QStringLiteral("b.txt")), pattern(600000));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stream.zip"));
    writeFile(path, zip);
    QByteArray output;
    EXPECT_TRUE(unzipTestPasses(path, &output)) << output.constData();
}

TEST(KRUZipArchiveOutputStreamTest, RemovingTheNewestEntryTruncatesAndAnOlderOneLeavesAReusedHole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("holes.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path);
    const QByteArray first = pattern(100, 1);
    const QByteArray second = pattern(200, 2);
    archive->beginEntryWithName(QStringLiteral("first"), false, 100);
    archive->writeBuffer(first.constData(), 100);
    archive->beginEntryWithName(QStringLiteral("second"), false, 200);
    archive->writeBuffer(second.constData(), 200);
    archive->beginEntryWithName(QStringLiteral("third"), true, 1000);
    archive->writeBuffer(pattern(1000, 3).constData(), 1000);
    archive->flush();
    const qint64 beforeThird = 30 + 5 + 100 + 30 + 6 + 200;

    archive->removeEntryWithName(QStringLiteral("third"));
    EXPECT_EQ(QFileInfo(path).size(), beforeThird);
    archive->removeEntryWithName(QStringLiteral("first"));
    EXPECT_EQ(archive->freeBytes(), 135u);
    EXPECT_EQ(QFileInfo(path).size(), beforeThird) << "an older entry leaves a hole";

    // Same size plus the same header length: the hole is taken exactly.
    const QByteArray fourth = pattern(100, 4);
    archive->beginEntryWithName(QStringLiteral("fifth"), false, 100);
    archive->writeBuffer(fourth.constData(), 100);
    archive->close();
    EXPECT_EQ(archive->freeBytes(), 0u);

    const QByteArray zip = fileContents(path);
    EXPECT_EQ(zip.mid(30, 5), QByteArray("fifth"));
    QByteArray output;
    EXPECT_TRUE(unzipTestPasses(path, &output)) << output.constData();
    const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
    EXPECT_EQ(reading->allEntryNames(), (QStringList{QStringLiteral("fifth"), QStringLiteral("second")}));
    EXPECT_EQ(entryData(*reading, QStringLiteral("fifth")), fourth);
    EXPECT_EQ(entryData(*reading, QStringLiteral("second")), second);
}

TEST(KRUZipArchiveOutputStreamTest, AWritePastAReusedHoleIsRefusedBeforeItReachesTheNextEntry)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bounded.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path);
    const QByteArray next = pattern(300, 7);
    archive->beginEntryWithName(QStringLiteral("old"), false, 100);
    archive->writeBuffer(pattern(100).constData(), 100);
    archive->beginEntryWithName(QStringLiteral("next"), false, 300);
    archive->writeBuffer(next.constData(), 300);
    archive->removeEntryWithName(QStringLiteral("old"));

    archive->beginEntryWithName(QStringLiteral("new"), false, 100);
    const QByteArray bytes = pattern(120, 8);
    archive->writeBuffer(bytes.constData(), 60);
    const Raised raised = raisedBy([&] { archive->writeBuffer(bytes.constData() + 60, 60); });
    EXPECT_EQ(raised.name, QStringLiteral("KRUZipOutputError"));
    EXPECT_EQ(raised.reason, QStringLiteral("Wrote more bytes than we had allocated for file new"));
    archive->writeBuffer(bytes.constData() + 60, 40);
    archive->close();

    const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
    EXPECT_EQ(entryData(*reading, QStringLiteral("next")), next);
    EXPECT_EQ(entryData(*reading, QStringLiteral("new")), bytes.left(100));
    EXPECT_TRUE(unzipTestPasses(path));
}

TEST(KRUZipArchiveOutputStreamTest, HolesLeftAtCloseBecomeNumberedFreeSpaceEntriesAfterCoalescing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trash.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path);
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (const char* name : names) {
        archive->beginEntryWithName(QString::fromLatin1(name), false, 50);
        archive->writeBuffer(pattern(50).constData(), 50);
    }
    // Holes a, c and d: only c and d touch.
    for (const char* name : {"a", "c", "d"})
        archive->removeEntryWithName(QString::fromLatin1(name));
    EXPECT_EQ(archive->freeBytes(), 3u * 81u);
    archive->beginEntryWithName(QStringLiteral("f"), true, 10); // compressed: never put in a hole
    archive->writeBuffer("0123456789", 10);
    archive->close();

    QByteArray output;
    EXPECT_TRUE(unzipTestPasses(path, &output)) << output.constData();
    const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
    EXPECT_EQ(reading->allEntryNames(), (QStringList{QStringLiteral(".tVTrash/00000001"), QStringLiteral("b"),
                                                     QStringLiteral(".tVTrash/00000002"), QStringLiteral("e"),
                                                     QStringLiteral("f")}));
    const Ref<KRUZipEntry> firstHole = reading->entryWithName(QStringLiteral(".tVTrash/00000001"));
    const Ref<KRUZipEntry> secondHole = reading->entryWithName(QStringLiteral(".tVTrash/00000002"));
    EXPECT_EQ(firstHole->offset(), 0u);
    EXPECT_EQ(firstHole->data()->bytes(), QByteArray(81 - 47, '\0'));
    EXPECT_EQ(secondHole->offset(), 2u * 81u);
    EXPECT_EQ(secondHole->data()->bytes(), QByteArray(162 - 47, '\0'));
}

TEST(KRUZipArchiveOutputStreamTest, SmallEntriesCanBeRemovedOnlyFromTheEndOfTheFile)
{
    QTemporaryDir folder;
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(folder.filePath(QStringLiteral("s.zip")));
    archive->beginEntryWithName(QStringLiteral("small"), false, 11); // 5 + 11 = 16
    archive->writeBuffer(pattern(11).constData(), 11);
    archive->beginEntryWithName(QStringLiteral("large"), false, 12); // 5 + 12 = 17
    archive->writeBuffer(pattern(12).constData(), 12);
    archive->beginEntryWithName(QStringLiteral("last"), false, 1);
    archive->writeBuffer("x", 1);
    EXPECT_FALSE(archive->canRemoveEntryWithName(QStringLiteral("small")));
    EXPECT_TRUE(archive->canRemoveEntryWithName(QStringLiteral("large")));
    EXPECT_TRUE(archive->canRemoveEntryWithName(QStringLiteral("last")));
    EXPECT_EQ(raisedBy([&] { archive->removeEntryWithName(QStringLiteral("small")); }).reason,
              QStringLiteral("Removing entry named small produced free space that is too small."));
    EXPECT_EQ(archive->entryNames().size(), 3) << "a refused removal keeps the entry";
    {
        testsupport::AssertionsAsInProgram asInProgram;
        testsupport::CapturedLog log;
        EXPECT_FALSE(archive->canRemoveEntryWithName(QStringLiteral("none")));
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Can't find entry named: none")));
    }
    archive->close();
}

TEST(KRUZipArchiveOutputStreamTest, SixtyFiveThousandFiveHundredThirtyFiveEntriesGetZip64EndRecords)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("many.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path);
    for (int index = 0; index < 65535; ++index) {
        archive->beginEntryWithName(QString::number(index, 36), false, 1);
        archive->writeBuffer("x", 1);
    }
    archive->close();

    const QByteArray zip = fileContents(path);
    const qsizetype end = zip.size() - 22;
    EXPECT_EQ(get32(zip, end), 0x06054b50u);
    EXPECT_EQ(get16(zip, end + 8), 0xFFFF);
    EXPECT_EQ(get16(zip, end + 10), 0xFFFF);
    const qsizetype locator = end - 20;
    EXPECT_EQ(get32(zip, locator), 0x07064b50u);
    EXPECT_EQ(get32(zip, locator + 16), 1u);
    const qsizetype record = qsizetype(get32(zip, locator + 8));
    EXPECT_EQ(record, locator - 56);
    EXPECT_EQ(get32(zip, record), 0x06064b50u);
    EXPECT_EQ(get32(zip, record + 4), 44u);
    EXPECT_EQ(get32(zip, record + 32), 65535u);
    EXPECT_EQ(get32(zip, record + 48), get32(zip, end + 16)) << "the directory offset fits 32 bits";

    QByteArray output;
    EXPECT_TRUE(unzipTestPasses(path, &output)) << output.right(400).constData();
    const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
    EXPECT_EQ(reading->allEntryNames().size(), 65535);
    EXPECT_EQ(entryData(*reading, QString::number(65534, 36)), QByteArray("x"));

    // A zip64 record whose directory size is 0 leaves the classic values in force.
    QByteArray patched = zip;
    put32(patched, record + 32, 1);
    put32(patched, record + 40, 0);
    EXPECT_EQ(KRUZipArchive::create(Data::make(patched), false)->allEntryNames().size(), 65535);
}

TEST(KRUZipArchiveOutputStreamTest, AnEncryptedArchiveMarksEveryEntryAndOnlyTheFirstCentralHeaderCarriesTheKeyFields)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("secret.zip"));
    const QByteArray passphrase("correct horse");
    const Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), passphrase.size(), 10);
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path, key, QStringLiteral("a horse"));
    archive->setEncryptedDocumentUuid("0123456789abcdef");
    const QByteArray stored = pattern(1000, 1);
    const QByteArray deflated = QByteArray(5000, 'z') + pattern(100, 2);
    archive->beginEntryWithName(QStringLiteral("stored"), false, std::uint64_t(stored.size()));
    archive->writeBuffer(stored.constData(), std::uint32_t(stored.size()));
    archive->beginEntryWithName(QStringLiteral("deflated"), true, std::uint64_t(deflated.size()));
    archive->writeBuffer(deflated.constData(), std::uint32_t(deflated.size()));
    archive->close();

    const QByteArray zip = fileContents(path);
    const std::vector<qsizetype> central = centralHeaderOffsets(zip);
    ASSERT_EQ(central.size(), 2u);
    EXPECT_EQ(get16(zip, 8), 25451);
    EXPECT_EQ(get16(zip, central[0] + 10), 25451);
    EXPECT_EQ(get16(zip, central[1] + 10), 25452);
    EXPECT_EQ(get16(zip, central[1] + 30), 0) << "the second header carries no extra field";
    const qsizetype extra = central[0] + 46 + get16(zip, central[0] + 28);
    EXPECT_EQ(get16(zip, central[0] + 30), 4 + 4 + 104 + 4 + 4 + 7 + 4 + 4 + 16);
    EXPECT_EQ(get16(zip, extra), 25453);
    EXPECT_EQ(get16(zip, extra + 2), 108);
    EXPECT_EQ(zip.mid(extra + 4, 4), QByteArray("tvpv"));
    EXPECT_EQ(get16(zip, extra + 112), 25454);
    EXPECT_EQ(zip.mid(extra + 116, 11), QByteArray("tvpha horse"));
    EXPECT_EQ(get16(zip, extra + 127), 25455);
    EXPECT_EQ(zip.mid(extra + 131, 20), QByteArray("tvuu0123456789abcdef"));

    const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
    ASSERT_TRUE(reading->isEncrypted());
    EXPECT_EQ(reading->passphraseHint(), QStringLiteral("a horse"));
    EXPECT_EQ(reading->encryptedDocumentUuid(), QByteArray("0123456789abcdef"));
    const Ref<KRUCryptoKey> again = KRUCryptoKey::createAes128KeyFromPassphrase(
        passphrase.constData(), passphrase.size(), KRUCryptoUtils::iterationCountFromPassphraseVerifier(reading->passphraseVerifier()));
    ASSERT_TRUE(KRUCryptoUtils::checkKey(again.get(), reading->passphraseVerifier()));
    reading->setCryptoKey(again);
    EXPECT_EQ(reading->entryWithName(QStringLiteral("stored"), stored.size())->data()->bytes(), stored);
    EXPECT_EQ(reading->entryWithName(QStringLiteral("deflated"), deflated.size())->data()->bytes(), deflated);
    EXPECT_EQ(reading->entryWithName(QStringLiteral("stored"))->encodedLength(),
              std::int64_t(reading->entryWithName(QStringLiteral("stored"))->compressedSize()));
}

TEST(KRUZipArchiveOutputStreamTest, EntriesAtPathReadAnArchiveStillBeingWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("open.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path);
    const QByteArray bytes = pattern(3000);
    archive->beginEntryWithName(QStringLiteral("one"), true, std::uint64_t(bytes.size()));
    archive->writeBuffer(bytes.constData(), std::uint32_t(bytes.size()));
    const Ref<KRUOutputStream> direct = archive->beginUncompressedUnknownSizeEntryWithName(QStringLiteral("two"));
    direct->writeBuffer("direct bytes", 12);
    EXPECT_EQ(direct->offset(), 12);
    archive->flush();
    archive->beginEntryWithName(QStringLiteral("three"), false, 0);
    archive->flush();

    const QHash<QString, Ref<KRUZipEntry>> entries = archive->entriesAtPath(path);
    EXPECT_EQ(entries.value(QStringLiteral("one"))->data()->bytes(), bytes);
    EXPECT_EQ(entries.value(QStringLiteral("two"))->data()->bytes(), QByteArray("direct bytes"));
    EXPECT_EQ(entries.value(QStringLiteral("two"))->crc(), crc32(0, reinterpret_cast<const Bytef*>("direct bytes"), 12))
        << "read back from the file";
    archive->close();
    EXPECT_TRUE(unzipTestPasses(path));
}

TEST(KRUZipArchiveOutputStreamTest, MisuseIsReportedAndWrongArchivesAreRefused)
{
    QTemporaryDir folder;
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(folder.filePath(QStringLiteral("m.zip")));
    EXPECT_EQ(raisedBy([&] { archive->writeBuffer("x", 1); }).reason,
              QStringLiteral("-writeBuffer:size: called when current entry is nil"));
    EXPECT_EQ(raisedBy([&] { archive->beginEntryWithName(QString(70000, QLatin1Char('n')), false, 1); }).name,
              QStringLiteral("KRUZipOutputError"));
    EXPECT_TRUE(archive->entryNames().isEmpty());
    archive->close();
    EXPECT_EQ(raisedBy([&] { archive->setEncryptedDocumentUuid("u"); }).reason,
              QStringLiteral("Tried to set encrypted document UUID after writing finished."));
    EXPECT_EQ(raisedBy([&] { archive->close(); }).name, QStringLiteral("AssertionFailure"));
}

TEST(KRUZipArchiveOutputStreamTest, MovesItsFileAndTellsTheDosTime)
{
    QTemporaryDir folder;
    const QString from = folder.filePath(QStringLiteral("from.zip"));
    const QString to = folder.filePath(QStringLiteral("to.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(from);
    archive->beginEntryWithName(QStringLiteral("a"), false, 3);
    archive->writeBuffer("abc", 3);
    archive->moveToPath(to);
    EXPECT_FALSE(QFileInfo::exists(from));
    archive->beginEntryWithName(QStringLiteral("b"), false, 1);
    archive->writeBuffer("b", 1);
    archive->close();
    EXPECT_TRUE(unzipTestPasses(to));

    const std::uint32_t dos = KRUZipCurrentDosTime();
    EXPECT_GE(dos >> 25, 40u); // 2020 or later
    EXPECT_GE((dos >> 21) & 0xF, 1u);
    EXPECT_LE((dos >> 21) & 0xF, 12u);
    EXPECT_LE((dos >> 11) & 0x1F, 23u);
    EXPECT_EQ(KRUZipArchiveOutputStream::approximateBytesForEntryHeaderWithName(QStringLiteral("é")), 32u);
}

TEST(KRUZipArchiveOutputStreamTest, ResetStartsAnEmptyArchiveInTheSameFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("reset.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path);
    for (const char* name : {"a", "b"}) {
        archive->beginEntryWithName(QString::fromLatin1(name), false, 100);
        archive->writeBuffer(pattern(100).constData(), 100);
    }
    archive->removeEntryWithName(QStringLiteral("a"));
    archive->beginEntryWithName(QStringLiteral("c"), true, 100);
    archive->writeBuffer(pattern(100).constData(), 60);
    archive->reset();
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(archive->freeBytes(), 0u);
    EXPECT_TRUE(archive->entryNames().isEmpty());
    archive->beginEntryWithName(QStringLiteral("d"), false, 3);
    archive->writeBuffer("ddd", 3);
    archive->close();
    const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
    EXPECT_EQ(reading->allEntryNames(), QStringList{QStringLiteral("d")});
    EXPECT_EQ(entryData(*reading, QStringLiteral("d")), QByteArray("ddd"));
}

TEST(KRUZipArchiveOutputStreamTest, LibXml2WritesADocumentIntoTheCurrentEntry)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("xml.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path);
    archive->beginUnknownSizeEntryWithName(QStringLiteral("index.xml"), true);
    xmlDocPtr document = xmlNewDoc(BAD_CAST "1.0");
    xmlDocSetRootElement(document, xmlNewNode(nullptr, BAD_CAST "site"));
    xmlOutputBufferPtr output =
        xmlOutputBufferCreateIO(KRUZipXmlOutputWriteCallback, KRUZipXmlOutputCloseCallback, archive.get(), nullptr);
    ASSERT_GT(xmlSaveFormatFileTo(output, document, "UTF-8", 0), 0);
    xmlFreeDoc(document);
    archive->close();

    EXPECT_TRUE(unzipTestPasses(path));
    EXPECT_EQ(entryData(*KRUZipArchive::create(path, false), QStringLiteral("index.xml")),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<site/>\n"));
}

TEST(KRUZipArchiveOutputStreamTest, AFailedWriteFromLibXml2IsLoggedAndReportedAsAWriteError)
{
    QTemporaryDir folder;
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(folder.filePath(QStringLiteral("x.zip")));
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUZipXmlOutputWriteCallback(archive.get(), "<a/>", 4), -1) << "no current entry";
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral(
                                  "Exception while writing XML: -writeBuffer:size: called when current entry is nil")});
    EXPECT_EQ(KRUZipXmlOutputCloseCallback(archive.get()), 0);
    archive->close();
}

TEST(KRUZipArchiveOutputStreamTest, AnEntryThatFailsToFinishLeavesTheFinishedEntriesClosable)
{
    enum class Broken { DirectWithoutCrcOnAPlainFile, StoredWhenPatchingFails, DeflatedWhenPatchingFails };
    struct Case {
        const char* title;
        Broken broken;
        bool finishedByClose; // else by beginning the next entry
    };
    const Case cases[] = {
        {"CRC read-back impossible, next entry", Broken::DirectWithoutCrcOnAPlainFile, false},
        {"CRC read-back impossible, close", Broken::DirectWithoutCrcOnAPlainFile, true},
        {"header patching fails, next entry", Broken::StoredWhenPatchingFails, false},
        {"header patching of a deflated entry fails, close", Broken::DeflatedWhenPatchingFails, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("failed.zip"));
        Ref<SeekFailingFileOutputStream> seekFailing;
        Ref<KRUOutputStream> output;
        if (c.broken == Broken::DirectWithoutCrcOnAPlainFile) {
            output = KRUFileOutputStream::create(path); // seeks, but cannot be read back
        } else {
            seekFailing = SeekFailingFileOutputStream::create(path);
            output = seekFailing;
        }
        Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::createWithOutputStream(output);
        const QByteArray first = pattern(500, 1);
        const QByteArray lost = pattern(400, 2);
        const QByteArray after = pattern(300, 3);
        archive->beginEntryWithName(QStringLiteral("first"), true, std::uint64_t(first.size()));
        archive->writeBuffer(first.constData(), std::uint32_t(first.size()));
        Ref<KRUOutputStream> direct;
        if (c.broken == Broken::DirectWithoutCrcOnAPlainFile) {
            direct = archive->beginUncompressedUnknownSizeEntryWithName(QStringLiteral("lost"));
            direct->writeBuffer(lost.constData(), 400);
        } else {
            archive->beginEntryWithName(QStringLiteral("lost"), c.broken == Broken::DeflatedWhenPatchingFails, 400);
            archive->writeBuffer(lost.constData(), 400);
            seekFailing->failNextSeek = true;
        }

        QStringList expected{QStringLiteral("first")};
        if (c.finishedByClose) {
            EXPECT_FALSE(raisedBy([&] { archive->close(); }).name.isEmpty()) << "the failed entry is reported";
            EXPECT_TRUE(archive->isClosed());
        } else {
            EXPECT_FALSE(raisedBy([&] { archive->beginEntryWithName(QStringLiteral("after"), false, 300); }).name.isEmpty());
            EXPECT_EQ(archive->entryNames(), expected) << "the failed entry is gone, no new one begun";
            EXPECT_EQ(raisedBy([&] { archive->writeBuffer("x", 1); }).reason,
                      QStringLiteral("-writeBuffer:size: called when current entry is nil"));
            archive->beginEntryWithName(QStringLiteral("after"), false, std::uint64_t(after.size()));
            archive->writeBuffer(after.constData(), std::uint32_t(after.size()));
            EXPECT_TRUE(raisedBy([&] { archive->close(); }).name.isEmpty());
            expected << QStringLiteral("after");
        }

        const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
        EXPECT_EQ(entryData(*reading, QStringLiteral("first")), first);
        EXPECT_FALSE(reading->entryWithName(QStringLiteral("lost")));
        if (!c.finishedByClose) {
            EXPECT_EQ(entryData(*reading, QStringLiteral("after")), after);
        }
        QByteArray report;
        EXPECT_TRUE(unzipTestPasses(path, &report)) << report.constData();
    }
}

TEST(KRUZipArchiveOutputStreamTest, FieldsTooLongForTheirSixteenBitLengthsAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir folder;
    const QByteArray passphrase("correct horse");
    const Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), passphrase.size(), 10);
    const QString longHint(70000, QLatin1Char('h'));
    // Hint and identifier each fit alone but not together in the one extra field.
    const QString halfHint(40000, QLatin1Char('h'));
    const QByteArray halfUuid(40000, 'u');

    const QString kept = folder.filePath(QStringLiteral("kept.zip"));
    writeFile(kept, "what was there");
    EXPECT_EQ(raisedBy([&] { KRUZipArchiveOutputStream::create(kept, key, longHint); }).name,
              QStringLiteral("KRUZipOutputError"));
    EXPECT_EQ(fileContents(kept), QByteArray("what was there"));

    Ref<MutableData> memory = MutableData::make();
    EXPECT_EQ(raisedBy([&] {
                  KRUZipArchiveOutputStream::createWithOutputStream(KRUMemoryOutputStream::create(memory), key, longHint);
              }).name,
              QStringLiteral("KRUZipOutputError"));
    EXPECT_EQ(memory->length(), 0);

    const QString path = folder.filePath(QStringLiteral("fields.zip"));
    Ref<KRUZipArchiveOutputStream> archive = KRUZipArchiveOutputStream::create(path, key, halfHint);
    archive->beginEntryWithName(QStringLiteral("kept"), false, 3);
    archive->writeBuffer("abc", 3);
    EXPECT_EQ(raisedBy([&] { archive->setEncryptedDocumentUuid(halfUuid); }).name, QStringLiteral("KRUZipOutputError"));
    EXPECT_EQ(raisedBy([&] { archive->setEncryptedDocumentUuid(QByteArray(70000, 'u')); }).name,
              QStringLiteral("KRUZipOutputError"));
    // A long name leaves even the current entry unfinished: the archive is as it was.
    const std::int64_t before = QFileInfo(path).size();
    EXPECT_EQ(raisedBy([&] { archive->beginEntryWithName(QString(70000, QLatin1Char('n')), false, 1); }).name,
              QStringLiteral("KRUZipOutputError"));
    EXPECT_EQ(QFileInfo(path).size(), before);
    archive->writeBuffer("d", 1);
    archive->setEncryptedDocumentUuid("0123456789abcdef");
    archive->close();

    const Ref<KRUZipArchive> reading = KRUZipArchive::create(path, false);
    ASSERT_TRUE(reading->isEncrypted());
    EXPECT_EQ(reading->passphraseHint(), halfHint);
    EXPECT_EQ(reading->encryptedDocumentUuid(), QByteArray("0123456789abcdef"));
    reading->setCryptoKey(key);
    EXPECT_EQ(reading->entryWithName(QStringLiteral("kept"), 4)->data()->bytes(), QByteArray("abcd"));
}
