#include "KRUZipArchive.h"

#include "KRUCryptoKey.h"
#include "KRUInputStream.h"
#include "KRUCryptoUtils.h"
#include "KRULog.h"
#include "KRUZipArchiveFileDataRepresentation.h"
#include "KRUZipArchiveMemoryDataRepresentation.h"
#include "KRUZipEntry.h"
#include "KRUZipException.h"
#include "KRUZipRecordInputStream.h"

#include "Data.h"

#include <QStringDecoder>

#include <cstring>
#include <limits>

using namespace kru_zip;

TV_DEFINE_CLASS(KRUZipArchive, Object)

namespace {

const QString kEndError = QStringLiteral("KRUZipEndOfCentralDirectoryError");

[[noreturn]] void raiseEnd(const char* reason)
{
    KRURaiseZipException(kEndError, QString::fromLatin1(reason));
}

/// The offset of the end of central directory record: the last 22 bytes when they are one (no
/// comment), else the search backwards through the last 64 KiB described in the format notes of
/// the writer.
std::int64_t findEndOfCentralDirectory(KRUZipRecordInputStream& records, std::int64_t length)
{
    const std::int64_t fixedOffset = length - KRUZipEndOfCentralDirectoryFixedSize;
    const std::uint8_t* last = records.dataAtOffset(fixedOffset, KRUZipEndOfCentralDirectoryFixedSize, 0);
    if (read32(last) == KRUZipEndOfCentralDirectorySignature)
        return fixedOffset;

    const std::int64_t windowSize = std::min<std::int64_t>(length, KRUZipEndOfCentralDirectoryMaxSize);
    const std::int64_t windowOffset = length - windowSize;
    const std::uint8_t* window = records.dataAtOffset(windowOffset, std::uint32_t(windowSize), 0);
    // Chunks of 1 KiB from the end, the last one taking the odd remainder as well. Within a chunk
    // the earliest signature wins.
    const std::int64_t lastCandidate = windowSize - KRUZipEndOfCentralDirectoryFixedSize;
    std::int64_t chunkEnd = windowSize;
    std::int64_t chunkStart = std::max<std::int64_t>(0, windowSize - (windowSize % 1024 + 1024));
    while (chunkEnd > 0) {
        const std::int64_t stop = std::min(chunkEnd - 1, lastCandidate);
        for (std::int64_t position = chunkStart; position <= stop; ++position) {
            const void* found = std::memchr(window + position, 0x50, std::size_t(stop - position + 1));
            if (!found)
                break;
            position = static_cast<const std::uint8_t*>(found) - window;
            if (window[position + 1] == 0x4B && window[position + 2] == 0x05 && window[position + 3] == 0x06)
                return windowOffset + position;
        }
        chunkEnd = chunkStart;
        chunkStart = std::max<std::int64_t>(0, chunkStart - 1024);
    }
    raiseEnd("Could not find the end of central directory record");
}

KRUZipEndOfCentralDirectory readEndOfCentralDirectory(KRUZipRecordInputStream& records, std::int64_t length)
{
    const std::int64_t offset = findEndOfCentralDirectory(records, length);
    const std::uint8_t* record = records.dataAtOffset(offset, KRUZipEndOfCentralDirectoryFixedSize, 0);
    if (read16(record + 4) != 0 || read16(record + 6) != 0)
        raiseEnd("No multi-disk support");
    KRUZipEndOfCentralDirectory result;
    result.entryCount = read16(record + 10);
    const std::uint32_t size = read32(record + 12);
    const std::uint32_t directoryOffset = read32(record + 16);
    result.centralDirectorySize = size;
    result.centralDirectoryOffset = directoryOffset;
    if (result.entryCount != 0xFFFF && size != 0xFFFFFFFFu && directoryOffset != 0xFFFFFFFFu)
        return result;

    if (offset < KRUZip64EndOfCentralDirectoryLocatorSize)
        raiseEnd("File isn't long enough for Zip64 locator");
    const std::uint8_t* locator =
        records.dataAtOffset(offset - KRUZip64EndOfCentralDirectoryLocatorSize, KRUZip64EndOfCentralDirectoryLocatorSize, 0);
    if (read32(locator) != KRUZip64EndOfCentralDirectoryLocatorSignature)
        raiseEnd("Zip64 end of central directory locator record signature not found");
    if (read32(locator + 4) != 0 || read32(locator + 16) != 1)
        raiseEnd("No multi-disk support");
    const std::uint64_t zip64Offset = read64(locator + 8);
    if (zip64Offset > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        raiseException(QStringLiteral("KRUZipArchiveError"), QStringLiteral("Size overflow."));
    const std::uint8_t* zip64 =
        records.dataAtOffset(std::int64_t(zip64Offset), KRUZip64EndOfCentralDirectoryFixedSize, 0);
    if (read32(zip64) != KRUZip64EndOfCentralDirectorySignature)
        raiseEnd("Zip64 end of central directory record signature not found");
    if (read32(zip64 + 16) != 0 || read32(zip64 + 20) != 0)
        raiseEnd("No multi-disk support");
    const std::uint64_t count = read64(zip64 + 32);
    if (count >= (std::uint64_t(1) << 32))
        raiseEnd("Too many zip entries");
    const std::uint64_t zip64Size = read64(zip64 + 40);
    if (zip64Size != 0) {
        result.entryCount = std::uint32_t(count);
        result.centralDirectorySize = std::int64_t(zip64Size);
        result.centralDirectoryOffset = std::int64_t(read64(zip64 + 48));
    }
    return result;
}

QString decodeFileName(const std::uint8_t* bytes, std::uint32_t length)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(QByteArrayView(bytes, length));
    if (!utf8.hasError())
        return name;
    // The fallback is a single-byte encoding in which every byte is a character, so it cannot
    // fail.
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes), length);
}

bool hasTag(const std::uint8_t* payload, std::uint16_t size, const char* tag)
{
    return size >= 4 && std::memcmp(payload, tag, 4) == 0;
}

} // namespace

QStringList KRUPathComponents(const QString& path)
{
    QStringList components;
    if (path.startsWith(QLatin1Char('/')))
        components << QStringLiteral("/");
    components << path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        components << QStringLiteral("/");
    return components;
}

KRUZipArchive::KRUZipArchive(Ref<KRUZipArchiveDataRepresentation> representation)
    : mDataRepresentation(std::move(representation))
{
}

KRUZipArchive::~KRUZipArchive() = default;

bool KRUZipArchive::isZipArchiveAtPath(const QString& path)
{
    try {
        const Ref<KRUZipArchiveFileDataRepresentation> file = KRUZipArchiveFileDataRepresentation::create(path);
        if (!file->isReadable() || file->dataLength() < KRUZipRecordSignatureSize)
            return false;
        const Ref<KRUInputStream> stream = file->inputStreamWithOffset(0, KRUZipRecordSignatureSize);
        std::uint8_t signature[KRUZipRecordSignatureSize];
        const bool matches = stream && stream->readToBuffer(signature, KRUZipRecordSignatureSize) == KRUZipRecordSignatureSize
            && read32(signature) == KRUZipLocalFileHeaderSignature;
        if (stream)
            stream->close();
        return matches;
    } catch (const Exception&) {
        return false;
    }
}

Ref<KRUZipArchive> KRUZipArchive::create(const QString& path, bool collapseCommonRootDirectory)
{
    Ref<KRUZipArchive> archive =
        Ref<KRUZipArchive>::adopt(new KRUZipArchive(KRUZipArchiveFileDataRepresentation::create(path)));
    archive->readEntries();
    if (collapseCommonRootDirectory)
        archive->collapseCommonRootDirectory();
    return archive;
}

Ref<KRUZipArchive> KRUZipArchive::create(const Ref<Data>& data, bool collapseCommonRootDirectory)
{
    Ref<KRUZipArchive> archive =
        Ref<KRUZipArchive>::adopt(new KRUZipArchive(KRUZipArchiveMemoryDataRepresentation::create(data)));
    archive->readEntries();
    if (collapseCommonRootDirectory)
        archive->collapseCommonRootDirectory();
    return archive;
}

void KRUZipArchive::storeEntry(const QString& name, Ref<KRUZipEntry> entry)
{
    auto existing = mEntries.find(name);
    if (existing != mEntries.end()) {
        *existing = std::move(entry);
        return;
    }
    mEntries.insert(name, std::move(entry));
    mEntryNames << name;
}

void KRUZipArchive::readEntries()
{
    const Ref<KRUZipRecordInputStream> records = KRUZipRecordInputStream::create(mDataRepresentation.get());
    const KRUZipEndOfCentralDirectory end = readEndOfCentralDirectory(*records, mDataRepresentation->dataLength());
    std::int64_t position = end.centralDirectoryOffset;
    if (end.centralDirectorySize < 0 || position > std::numeric_limits<std::int64_t>::max() - end.centralDirectorySize)
        raiseException(QStringLiteral("KRUZipArchiveError"), QStringLiteral("Size overflow."));
    const std::int64_t directoryEnd = position + end.centralDirectorySize;
    mEntries.reserve(qsizetype(std::min<std::uint32_t>(end.entryCount, 1u << 20)));
    for (std::uint32_t index = 0; index < end.entryCount; ++index) {
        const std::uint8_t* header = records->dataAtOffset(position, KRUZipCentralFileHeaderFixedSize, directoryEnd);
        if (read32(header) != KRUZipCentralFileHeaderSignature)
            KRURaiseZipException(QStringLiteral("KRUZipCentralDirectoryError"),
                                 QStringLiteral("Central file header record signature not found"));
        Ref<KRUZipEntry> entry = KRUZipEntry::createFromCentralFileHeader(header + KRUZipRecordSignatureSize,
                                                                          mDataRepresentation);
        // The header's bytes go with the next read.
        const std::uint16_t nameLength = read16(header + 28);
        const std::uint16_t extraLength = read16(header + 30);
        const std::uint16_t commentLength = read16(header + 32);
        position += KRUZipCentralFileHeaderFixedSize;
        QString name;
        if (nameLength > 0)
            name = decodeFileName(records->dataAtOffset(position, nameLength, directoryEnd), nameLength);
        else
            name = QStringLiteral("");
        position += nameLength;
        if (extraLength > 0)
            parseExtraField(entry.get(), records->dataAtOffset(position, extraLength, directoryEnd), extraLength);
        position += extraLength;
        storeEntry(name, std::move(entry));
        position += commentLength;
    }
}

void KRUZipArchive::parseExtraField(KRUZipEntry* entry, const std::uint8_t* field, std::uint32_t length)
{
    std::uint32_t position = 0;
    while (length - position >= 4) {
        const std::uint16_t identifier = read16(field + position);
        const std::uint16_t size = read16(field + position + 2);
        const std::uint8_t* payload = field + position + 4;
        if (size > length - position - 4) {
            KRULog(1, "Invalid Zip entry extra field length");
            return;
        }
        switch (identifier) {
        case KRUZip64ExtraFieldIdentifier:
            entry->readZip64ExtraField(payload, size);
            break;
        case KRUZipPassphraseVerifierExtraFieldIdentifier:
            if (mPassphraseVerifier.isNull() && hasTag(payload, size, KRUZipPassphraseVerifierExtraFieldSignature))
                mPassphraseVerifier = QByteArray(reinterpret_cast<const char*>(payload + 4), size - 4);
            break;
        case KRUZipPassphraseHintExtraFieldIdentifier:
            if (mPassphraseHint.isNull() && hasTag(payload, size, KRUZipPassphraseHintExtraFieldSignature))
                mPassphraseHint =
                    KRUCryptoUtils::decodePassphraseHint(QByteArray(reinterpret_cast<const char*>(payload + 4), size - 4));
            break;
        case KRUZipEncryptedDocumentUuidExtraFieldIdentifier:
            if (mEncryptedDocumentUuid.isNull() && hasTag(payload, size, KRUZipEncryptedDocumentUuidExtraFieldSignature))
                mEncryptedDocumentUuid = QByteArray(reinterpret_cast<const char*>(payload + 4), size - 4);
            break;
        default:
            break;
        }
        position += 4u + size;
    }
}

void KRUZipArchive::collapseCommonRootDirectory()
{
    if (mEntryNames.isEmpty())
        return;
    QString root;
    for (const QString& name : std::as_const(mEntryNames)) {
        const QStringList components = KRUPathComponents(name);
        if (components.size() < 2)
            return;
        if (root.isNull())
            root = components.first();
        else if (components.first() != root)
            return;
    }
    const QString rootFolder = root + QLatin1Char('/');
    QHash<QString, Ref<KRUZipEntry>> entries;
    QStringList names;
    std::swap(entries, mEntries);
    std::swap(names, mEntryNames);
    for (const QString& name : std::as_const(names)) {
        if (name == rootFolder)
            continue;
        storeEntry(name.mid(rootFolder.size()), entries.value(name));
    }
}

Ref<KRUZipEntry> KRUZipArchive::entryWithName(const QString& name) const
{
    return mEntries.value(name);
}

Ref<KRUZipEntry> KRUZipArchive::entryWithName(const QString& name, std::int64_t dataLength) const
{
    Ref<KRUZipEntry> entry = mEntries.value(name);
    if (entry)
        entry->setDataLength(dataLength);
    return entry;
}

void KRUZipArchive::setCryptoKey(Ref<KRUCryptoKey> key)
{
    mCryptoKey = std::move(key);
    for (const Ref<KRUZipEntry>& entry : std::as_const(mEntries))
        entry->setCryptoKey(mCryptoKey);
}
