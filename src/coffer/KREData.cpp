#include "KREData.h"

#include "KREDataManager.h"
#include "KREPathFunctions.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStreamProtocol.h"
#include "KRUCryptoKey.h"
#include "KRUDataRepresentation.h"
#include "KRUFileDataRepresentation.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUMemoryDataRepresentation.h"

#include "Data.h"
#include "Exception.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

TV_DEFINE_CLASS(KREData, Object)

const QString KREDatasDontWriteAliasToPasteboard = QStringLiteral("KREDatasDontWriteAliasToPasteboard");
const QString KREDataForceDelayArchivingKey = QStringLiteral("KREDataForceDelayArchivingKey");
const QString KREVolatileDocumentKey = QStringLiteral("KREVolatileDocumentKey");
const QString KREDataSuppressMissingFileErrorsKey = QStringLiteral("KREDataSuppressMissingFileErrorsKey");
const QString kKRVCrossAppPasteKey = QStringLiteral("KRVCrossAppPasteKey");

namespace {

constexpr std::uint32_t ChecksumChunkSize = 262144;

bool fileExists(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

/// Whether both paths name one item (the same directory entry or another link to the same file).
bool isSameItem(const QString& a, const QString& b)
{
    struct stat infoA;
    struct stat infoB;
    return ::stat(QFile::encodeName(a).constData(), &infoA) == 0 && ::stat(QFile::encodeName(b).constData(), &infoB) == 0
        && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

/// Whether two spellings are one path once links in them are resolved.
bool isSamePath(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString realA = QFileInfo(a).canonicalFilePath();
    return !realA.isEmpty() && realA == QFileInfo(b).canonicalFilePath();
}

Ref<KRUFileDataRepresentation> readableFile(const Ref<KRUDataRepresentation>& storage)
{
    Ref<KRUFileDataRepresentation> file = objectCast<KRUFileDataRepresentation>(storage);
    return file && file->isReadable() ? file : nullptr;
}

} // namespace

KREData::~KREData() = default;

// ---- making -------------------------------------------------------------------------------------

Ref<KREData> KREData::createWithPath(const QString& path)
{
    Ref<KREData> data = Ref<KREData>::adopt(new KREData);
    data->mDisplayName = kre::lastPathComponent(path);
    data->mResourceType = KREResourceTypeExternal;
    data->mPersistentStorage = KRUFileDataRepresentation::create(path);
    return data;
}

Ref<KREData> KREData::createWithNSData(const QByteArray& bytes, const QString& displayName, OSType fileType)
{
    return createWithData(bytes, displayName, fileType, KREResourceTypeExternal, false, nullptr);
}

Ref<KREData> KREData::createWithData(const QByteArray& bytes, const QString& displayName, OSType fileType,
                                     std::int32_t resourceType, bool delayArchiving, KREDataManager* manager)
{
    Ref<KREData> data = createWithPersistentStorage(nullptr, displayName, fileType, resourceType, delayArchiving, manager);
    data->mMemoryCopy = KRUMemoryDataRepresentation::create(Data::make(bytes));
    return data;
}

Ref<KREData> KREData::createWithStoragePath(const QString& path, const QString& displayName,
                                            std::int32_t resourceType, bool delayArchiving, KREDataManager* manager)
{
    Ref<KRUFileDataRepresentation> file = path.isNull() ? nullptr : KRUFileDataRepresentation::create(path);
    return createWithPersistentStorage(file, displayName, file ? file->fileType() : 0, resourceType, delayArchiving,
                                       manager);
}

Ref<KREData> KREData::createWithPersistentStorage(Ref<KRUDataRepresentation> storage, const QString& displayName,
                                                  OSType fileType, std::int32_t resourceType, bool delayArchiving,
                                                  KREDataManager* manager)
{
    Ref<KREData> data = Ref<KREData>::adopt(new KREData);
    data->mPersistentStorage = std::move(storage);
    data->mDisplayName = displayName;
    data->mFileType = fileType;
    data->mResourceType = resourceType;
    data->mDelayArchiving = delayArchiving;
    data->mManager = manager;
    return data;
}

// ---- accessors ----------------------------------------------------------------------------------

void KREData::setPath(const QString& path)
{
    mPath = path;
    if (mDisplayName.isNull() && !path.isNull())
        mDisplayName = kre::lastPathComponent(path);
}

bool KREData::isSharable() const
{
    return mManager && mManager->isSharableData(this);
}

// ---- reading ------------------------------------------------------------------------------------

Ref<KRUMemoryDataRepresentation> KREData::readableMemoryCopy() const
{
    if (!mMemoryCopy)
        return nullptr;
    KRU_ASSERT(mMemoryCopy->isReadable(), "Memory storage should always be readable");
    return mMemoryCopy;
}

Ref<KRUDataRepresentation> KREData::readableFileStorage() const
{
    if (mPersistentStorage && mPersistentStorage->isReadable())
        return mPersistentStorage;
    if (mTemporaryStorage && mTemporaryStorage->isReadable())
        return mTemporaryStorage;
    if (mEncryptedTemporaryStorage && mEncryptedTemporaryStorage->isReadable())
        return mEncryptedTemporaryStorage;
    return nullptr;
}

Ref<KRUDataRepresentation> KREData::storage() const
{
    if (Ref<KRUMemoryDataRepresentation> memory = readableMemoryCopy())
        return memory;
    return readableFileStorage();
}

Ref<KRUDataRepresentation> KREData::storageForBackgroundArchive() const
{
    if (Ref<KRUDataRepresentation> file = readableFileStorage())
        return file;
    return readableMemoryCopy();
}

bool KREData::isReadable() const
{
    Ref<KRUDataRepresentation> current = storage();
    return current && current->isReadable();
}

QByteArray KREData::data()
{
    if (!mMemoryCopy) {
        Ref<KRUDataRepresentation> current = storage();
        if (!current)
            return QByteArray();
        mMemoryCopy = KRUMemoryDataRepresentation::createWithDataRepresentation(current);
    }
    return mMemoryCopy ? mMemoryCopy->data()->bytes() : QByteArray();
}

std::uint64_t KREData::readIntoData(QByteArray& target) const
{
    const qsizetype formerLength = target.size();
    try {
        if (Ref<KRUMemoryDataRepresentation> memory = readableMemoryCopy()) {
            target.append(memory->data()->bytes());
        } else if (Ref<KRUDataRepresentation> current = storage()) {
            Ref<KRUBufferedInputStreamProtocol> stream = current->bufferedInputStream();
            if (stream) {
                const std::uint8_t* bytes = nullptr;
                while (const std::uint32_t count =
                           stream->readToOwnBuffer(&bytes, std::numeric_limits<std::uint32_t>::max()))
                    target.append(reinterpret_cast<const char*>(bytes), qsizetype(count));
                stream->close();
            }
        }
    } catch (const Exception& exception) {
        KRU_ASSERT(false, "Caught exception trying to read storage into NSMutableData: %@", exception.reason());
        target.truncate(formerLength);
    }
    return std::uint64_t(target.size() - formerLength);
}

Ref<KRUFileDataRepresentation> KREData::fileStorage()
{
    Ref<KRUFileDataRepresentation> persistent = objectCast<KRUFileDataRepresentation>(mPersistentStorage);
    if (persistent && !persistent->isEncrypted())
        return persistent;
    if (!mTemporaryStorage)
        createTemporaryStorageAllowingEncryption(false);
    return mTemporaryStorage;
}

bool KREData::hasNonTemporaryFileStorage() const
{
    Ref<KRUFileDataRepresentation> file = readableFile(mPersistentStorage);
    return file && !file->isEncrypted();
}

void KREData::removePersistentStorage()
{
    if (!mPersistentStorage)
        return;
    createNonPersistentStorage();
    mPersistentStorage = nullptr;
}

std::uint32_t KREData::adler32Checksum()
{
    if (mChecksumValid)
        return mChecksum;
    if (!isReadable()) {
        KRU_ASSERT(false, "Can't compute adler32 checksum for an unreadable KREData");
        return mChecksum;
    }
    uLong checksum = ::adler32(0L, Z_NULL, 0);
    Ref<KRUBufferedInputStreamProtocol> stream = storage()->bufferedInputStream();
    if (stream) {
        const std::uint8_t* bytes = nullptr;
        while (const std::uint32_t count = stream->readToOwnBuffer(&bytes, ChecksumChunkSize))
            checksum = ::adler32(checksum, bytes, uInt(count));
        stream->close();
    }
    mChecksum = std::uint32_t(checksum);
    mChecksumValid = true;
    return mChecksum;
}

// ---- usage --------------------------------------------------------------------------------------

void KREData::incrementUsageCount()
{
    if (++mUsageCount == 1 && mManager)
        mManager->dataIsUsed(this);
}

void KREData::decrementUsageCount()
{
    if (mUsageCount == 0) {
        KRU_ASSERT(false, "Attempt to decrement the usage count of KREData <%p> whose usage count is 0",
                   static_cast<const void*>(this));
        return;
    }
    if (--mUsageCount == 0 && mManager)
        mManager->dataIsUnused(this);
}

// ---- flushing -----------------------------------------------------------------------------------

bool KREData::isFlushable() const
{
    if (!mMemoryCopy)
        return false;
    return (mPersistentStorage && mPersistentStorage->isReadable()) || mTemporaryStorage || mManager;
}

std::uint64_t KREData::bytesUsed() const
{
    return mMemoryCopy ? std::uint64_t(mMemoryCopy->dataLength()) : 0;
}

void KREData::flushLocalData()
{
    if (!isFlushable())
        return;
    const bool persistentReadable = mPersistentStorage && mPersistentStorage->isReadable();
    if (!mTemporaryStorage && !persistentReadable) {
        try {
            createTemporaryStorageAllowingEncryption(true);
        } catch (const Exception& exception) {
            KRULog(10, "Could not write a temporary copy of %@: %@", mPath, exception.reason());
        }
    }
    // The bytes in memory go only once another copy holds them: a temporary copy that could not
    // be written must not cost the document its data.
    if (readableFileStorage())
        mMemoryCopy = nullptr;
}

// ---- equality -----------------------------------------------------------------------------------

std::size_t KREData::hash() const
{
    if (!mHashValid) {
        Ref<KRUDataRepresentation> current = storage();
        if (current && current->isReadable()) {
            mHash = std::uint32_t(current->hash());
            mHashValid = true;
        }
    }
    return mHash;
}

bool KREData::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* data = dynamic_cast<const KREData*>(other);
    if (!data || data->hash() != hash())
        return false;
    if (mPersistentStorage && data->mPersistentStorage
        && mPersistentStorage->hasSameLocationAs(data->mPersistentStorage.get()))
        return true;
    Ref<KRUDataRepresentation> mine = storage();
    Ref<KRUDataRepresentation> theirs = data->storage();
    return mine && theirs && mine->isEqual(theirs.get());
}

Ref<Object> KREData::copy() const
{
    return Ref<Object>::retain(const_cast<KREData*>(this));
}

QString KREData::description() const
{
    return formatted("<KREData %p path: %@, display name: %@, resource type: %d, data manager: %p>",
                     static_cast<const void*>(this), mPath, mDisplayName, int(mResourceType),
                     static_cast<const void*>(mManager));
}

// ---- storages -----------------------------------------------------------------------------------

void KREData::setPersistentStorage(Ref<KRUDataRepresentation> storage, bool removingMemoryStorage)
{
    mPersistentStorage = std::move(storage);
    if (removingMemoryStorage)
        mMemoryCopy = nullptr;
}

void KREData::invalidateContentsCaches()
{
    mArchivedLengthKnown = false;
    mHashValid = false;
    mChecksumValid = false;
}

void KREData::replaceStorage(Ref<KRUDataRepresentation> storage)
{
    mPersistentStorage = std::move(storage);
    mMemoryCopy = nullptr;
    if (mTemporaryStorage) {
        mStaleTemporaryStorage = std::move(mTemporaryStorage);
        mTemporaryStorage = nullptr;
    }
    // An encrypted copy holds the former contents too; kept, it would be read back for the new
    // ones once the new storage is gone, and it would keep a fresh copy from being made.
    if (mEncryptedTemporaryStorage) {
        const QString oldPath = mEncryptedTemporaryStorage->path();
        mEncryptedTemporaryStorage = nullptr;
        if (!oldPath.isNull())
            QFile::remove(oldPath);
    }
    mChangedSinceArchive = true;
    invalidateContentsCaches();
}

void KREData::createNonPersistentStorage()
{
    if (!mMemoryCopy && !mTemporaryStorage)
        createTemporaryStorageAllowingEncryption(true);
}

void KREData::createTemporaryStorageAllowingEncryption(bool allowEncryption)
{
    KRU_ASSERT(mManager != nullptr, "Cannot create temporary storage without a data manager.");
    if (!mManager)
        return;
    KRU_ASSERT(!mPath.isEmpty(), "Tried to get temporary storage before assigning the data a path.");
    if (mPath.isEmpty())
        return;
    createTemporaryStorageWithDataManager(mManager, mPath, allowEncryption);
}

void KREData::createTemporaryStorageWithDataManager(KREDataManager* manager, const QString& path, bool allowEncryption)
{
    KRU_ASSERT(!mManager || mManager == manager, "Wrong data manager");
    if (mTemporaryStorage || (allowEncryption && mEncryptedTemporaryStorage))
        return;

    QString filePath;
    if (mStaleTemporaryStorage) {
        filePath = mStaleTemporaryStorage->path();
        mStaleTemporaryStorage = nullptr;
        if (!filePath.isNull())
            QFile::remove(filePath);
    }
    if (filePath.isNull()) {
        const QString folder = manager ? manager->temporaryDirectory() : QString();
        if (folder.isNull()) {
            KRULog(1, "No temporary folder for a copy of %@", path);
            return;
        }
        filePath = kre::appendingPathComponent(folder, kre::lastPathComponent(path));
    }
    if (fileExists(filePath)) {
        const QString stem = filePath;
        for (int number = 1; fileExists(filePath); ++number)
            filePath = formatted("%@~%d", stem, number);
    }

    KRUCryptoKey* key = allowEncryption && mManager ? mManager->cryptoKey() : nullptr;
    Ref<KRUFileDataRepresentation> copy = createFileRepresentationAtPath(filePath, key);
    if (!copy)
        return;
    if (copy->isEncrypted())
        mEncryptedTemporaryStorage = copy;
    else
        mTemporaryStorage = copy;
}

void KREData::removeTemporaryStorage()
{
    Ref<KRUFileDataRepresentation>& victim = mTemporaryStorage ? mTemporaryStorage : mStaleTemporaryStorage;
    if (!victim)
        return;
    const QString filePath = victim->path();
    victim = nullptr;
    if (!filePath.isNull())
        QFile::remove(filePath);
}

bool KREData::isTemporaryStorageInDirectory(const FSRef* folder) const
{
    const Ref<KRUFileDataRepresentation>& temporary = mTemporaryStorage ? mTemporaryStorage : mStaleTemporaryStorage;
    return temporary && folder && temporary->isInDirectory(folder);
}

Ref<KRUFileDataRepresentation> KREData::createFileRepresentationAtPath(const QString& path, KRUCryptoKey* cryptoKey)
{
    Ref<KRUFileDataRepresentation> existing = readableFile(mPersistentStorage);
    if (!existing)
        existing = readableFile(mTemporaryStorage);

    if (existing) {
        const QString existingPath = existing->path();
        if (isSamePath(existingPath, path)) {
            if (existing->isCryptoKeyIdenticalToKey(cryptoKey))
                return existing;
            raiseException(ExceptionName::Generic,
                           formatted("Trying to overwrite file storage at path %@ with a storage that uses a different "
                                     "encryption key.",
                                     path));
        }
        if (existing->isCryptoKeyIdenticalToKey(cryptoKey)) {
            // Already another name of the same file, or made one now: no bytes to copy.
            if (isSameItem(existingPath, path) || KRUHFSLinkPathToPath(existingPath, path))
                return KRUFileDataRepresentation::create(path, -1, Ref<KRUCryptoKey>::retain(cryptoKey),
                                                         existing->dataLength());
        }
    }

    Ref<KRUDataRepresentation> source = storage();
    if (!source)
        return nullptr;
    // The file at the path may be a link to a file of another package (a save-as links files
    // instead of copying them): it is unlinked, never written through, so that package keeps its
    // bytes.
    Ref<KRUFileDataRepresentation> sourceFile = objectCast<KRUFileDataRepresentation>(source);
    if (!(sourceFile && isSamePath(sourceFile->path(), path)) && fileExists(path))
        ::unlink(QFile::encodeName(path).constData());
    return KRUFileDataRepresentation::createWithCopyOfData(source, path, Ref<KRUCryptoKey>::retain(cryptoKey));
}
