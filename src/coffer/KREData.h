#pragma once

#include "KRAXMLCoding.h"

#include "KRUDataRepresentation.h"
#include "KRUFileDataRepresentation.h"
#include "KRUFlushable.h"
#include "KRUMemoryDataRepresentation.h"

#include "Data.h"
#include "FileReference.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class KRUCryptoKey;
class KREDataManager;

/// Resource types of a data file; the numbers are written to the XML.
enum : std::int32_t {
    KREResourceTypeDocument = 0,    ///< lives in the document package under its path
    KREResourceTypeApplication = 1, ///< one of the application's own resources
    KREResourceTypeExternal = 2,    ///< new or outside data the document has not stored yet
};

// Metadata keys of archivers and unarchivers that the data files read.
extern const QString KREDatasDontWriteAliasToPasteboard;
extern const QString KREDataForceDelayArchivingKey;
extern const QString KREVolatileDocumentKey;
extern const QString KREDataSuppressMissingFileErrorsKey;
extern const QString kKRVCrossAppPasteKey; // "KRVCrossAppPasteKey"

/// One run of bytes that a document keeps beside its XML: an image, a movie, a sound, a file a
/// link points to. It knows where its bytes are now (in memory, in the package, in a temporary
/// copy, an encrypted temporary copy, or among the application's resources), under which path it
/// is written into the package, and how it is written into the index XML ("data" elements).
///
/// Data files belong to their data manager (`KREDataManager`), which gives them their package
/// paths and folds equal sharable ones into one; their users count themselves in and out with
/// the usage count. Equality is equality of contents. The in-memory copy can be flushed (by the
/// object flusher) whenever the bytes can be found again without it.
///
/// Main thread, except that the background writer may call `path`, `resourceType`, `storage` and
/// `storageForBackgroundArchive` and read from the storage it gets.
class KREData : public Object, public KRUFlushable, public KRAXMLCoding {
    TV_OBJECT(KREData)
public:
    /// A data on the file at the path: display name the last component, resource type 2.
    static Ref<KREData> createWithPath(const QString& path);
    /// A data on a copy of the bytes in memory, resource type 2.
    static Ref<KREData> createWithNSData(const QByteArray& bytes, const QString& displayName, OSType fileType);

    // Made by the data manager and the archivers.
    static Ref<KREData> createWithData(const QByteArray& bytes, const QString& displayName, OSType fileType,
                                       std::int32_t resourceType, bool delayArchiving, KREDataManager* manager);
    /// The file type is that of the file.
    static Ref<KREData> createWithStoragePath(const QString& path, const QString& displayName,
                                              std::int32_t resourceType, bool delayArchiving, KREDataManager* manager);
    static Ref<KREData> createWithPersistentStorage(Ref<KRUDataRepresentation> storage, const QString& displayName,
                                                    OSType fileType, std::int32_t resourceType, bool delayArchiving,
                                                    KREDataManager* manager);

    QString path() const { return mPath; }
    /// Sets the path, and the display name to its last component when there is none yet.
    void setPath(const QString& path);
    QString displayName() const { return mDisplayName; }
    void setDisplayName(const QString& name) { mDisplayName = name; }
    OSType fileType() const { return mFileType; }
    void setFileType(OSType type) { mFileType = type; }
    std::int32_t resourceType() const { return mResourceType; }
    void setResourceType(std::int32_t type) { mResourceType = type; }
    bool delayArchiving() const { return mDelayArchiving; }
    KREDataManager* manager() const { return mManager; }
    void setManager(KREDataManager* manager) { mManager = manager; }
    std::uint32_t usageCount() const { return mUsageCount; }
    bool isCorrupt() const { return mCorrupt; }
    void setCorrupt(bool corrupt) { mCorrupt = corrupt; }
    bool hasChangedSinceArchive() const { return mChangedSinceArchive; }
    bool hasAdler32Checksum() const { return mChecksumValid; }
    bool hasArchivedLength() const { return mArchivedLengthKnown; }
    std::int64_t archivedLength() const { return mArchivedLength; }

    /// Whether the manager's shared set holds this data or one equal to it.
    bool isSharable() const;

    /// The storage to read from: the memory copy, else the first readable of the persistent,
    /// temporary and encrypted temporary storages; null when none is readable.
    Ref<KRUDataRepresentation> storage() const;
    bool isReadable() const;
    /// The bytes (made the memory copy on first use); empty when unreadable.
    QByteArray data();
    /// Appends the bytes and answers how many were appended; a failed read leaves the target as
    /// it was and answers 0.
    std::uint64_t readIntoData(QByteArray& target) const;
    /// A plain file holding the bytes: the persistent storage when it is an unencrypted file,
    /// else the temporary copy (made unencrypted when needed); null when none can be had.
    Ref<KRUFileDataRepresentation> fileStorage();
    bool hasNonTemporaryFileStorage() const;
    /// Drops the persistent storage after making sure a memory or temporary copy exists.
    void removePersistentStorage();

    /// Adler-32 of the bytes, computed once per contents (streamed, never held whole).
    std::uint32_t adler32Checksum();
    void incrementUsageCount();
    void decrementUsageCount();

    // KRUFlushable: the memory copy goes when the bytes can be found again without it.
    bool isFlushable() const override;
    std::uint64_t bytesUsed() const override;
    void flushLocalData() override;

    /// Hash of the contents (of `storage`), cached once readable; 0 while unreadable.
    std::size_t hash() const override;
    /// Same contents: same place, or equal bytes.
    bool isEqual(const Object* other) const override;
    /// Data files are never copied: the same object.
    Ref<Object> copy() const override;
    QString description() const override;

    // For the data manager and the archivers.

    Ref<KRUDataRepresentation> persistentStorage() const { return mPersistentStorage; }
    bool hasTemporaryStorage() const { return mTemporaryStorage || mStaleTemporaryStorage; }
    void setPersistentStorage(Ref<KRUDataRepresentation> storage, bool removingMemoryStorage);
    /// New contents: the storage becomes the persistent one; memory copy, hash, checksum and
    /// archived length go; the temporary copy becomes stale (its name is reused by the next).
    void replaceStorage(Ref<KRUDataRepresentation> storage);
    /// Makes a temporary copy (encryption allowed) when there is neither a memory copy nor one.
    void createNonPersistentStorage();
    void createTemporaryStorageAllowingEncryption(bool allowEncryption);
    void createTemporaryStorageWithDataManager(KREDataManager* manager, const QString& path, bool allowEncryption);
    /// Drops the temporary copy (else the stale one) and deletes its file.
    void removeTemporaryStorage();
    bool isTemporaryStorageInDirectory(const FSRef* folder) const;
    /// A file of these bytes at the path, encrypted with the key when one is given; not owned by
    /// the caller (null when none could be made). Raises when the file at the path is this data's
    /// own file under another key.
    Ref<KRUFileDataRepresentation> createFileRepresentationAtPath(const QString& path,
                                                                  KRUCryptoKey* cryptoKey = nullptr);
    /// The storage the background writer reads: files on disk first, the memory copy last.
    Ref<KRUDataRepresentation> storageForBackgroundArchive() const;

    // KRAXMLCoding: the "data" element.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    bool kraCanBeCanonicalized() const override { return true; }

    /// Gives the class its factory and its element names ("data", "KREData" below generation 7);
    /// done by KRAInit.
    static void registerForArchiving();

protected:
    KREData() = default;
    ~KREData() override;

private:
    void createPersistentStorageWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);
    void invalidateContentsCaches();
    Ref<KRUMemoryDataRepresentation> readableMemoryCopy() const;
    /// The first readable of the persistent, temporary and encrypted temporary storage, or null.
    Ref<KRUDataRepresentation> readableFileStorage() const;

    QString mPath;
    QString mDisplayName;
    OSType mFileType = 0;
    std::int32_t mResourceType = KREResourceTypeExternal;
    bool mDelayArchiving = false;
    bool mCorrupt = false;
    bool mChangedSinceArchive = false;
    Ref<KRUMemoryDataRepresentation> mMemoryCopy;
    Ref<KRUDataRepresentation> mPersistentStorage;
    Ref<KRUFileDataRepresentation> mTemporaryStorage;
    Ref<KRUFileDataRepresentation> mStaleTemporaryStorage;
    Ref<KRUFileDataRepresentation> mEncryptedTemporaryStorage;
    KREDataManager* mManager = nullptr;
    mutable std::uint32_t mHash = 0;
    mutable bool mHashValid = false;
    std::uint32_t mChecksum = 0;
    bool mChecksumValid = false;
    std::int64_t mArchivedLength = 0;
    bool mArchivedLengthKnown = false;
    std::uint32_t mUsageCount = 0;
};
