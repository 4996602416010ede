#pragma once

#include "FileReference.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class KRUCryptoKey;
class KRUDataRepresentation;
class KREApplicationDelegate;
class KREBackgroundArchiver;
class KREData;
class KREDataManagerHost;
class KREPathSet;
class MutableDictionary;

/// Owns the data files (`KREData`) of one document: makes them from files, bytes or storages,
/// gives each a unique path in the package (names that differ only in letter case are one name),
/// folds equal sharable data files into one, keeps a temporary folder for copies, caches objects
/// derived from a data file, keeps named tables of per-data metadata and holds the key material
/// of a protected document. A process-wide manager without host serves data of no document.
///
/// Data files stay registered until the manager goes; then their manager is cleared. Main thread
/// only.
class KREDataManager : public Object {
    TV_OBJECT(KREDataManager)
public:
    static Ref<KREDataManager> create();
    static Ref<KREDataManager> createWithHostingDocument(KREDataManagerHost* host);
    /// The manager without host, made on first use and kept for the life of the process.
    static KREDataManager& sharedNonDocumentDataManager();

    /// The application's answers about its own resources; none by default (application data are
    /// then reported and unreadable).
    static void setApplicationDelegate(KREApplicationDelegate* delegate);
    static KREApplicationDelegate* applicationDelegate();
    /// Whether some pasteboard still refers to a data file; the pasteboard assistant installs it.
    /// Without it no data counts as referred to.
    static void setPasteboardReferenceTest(std::function<bool(KREData*)> test);

    KREDataManagerHost* hostingDocument() const { return mHost; }
    /// Reported when a second, different host is given; the single-file flag follows the host.
    void setHostingDocument(KREDataManagerHost* host);
    bool isDocumentSingleFileFormat() const { return mSingleFileFormat; }
    void setIsDocumentSingleFileFormat(bool singleFile);
    void documentWillClose();
    /// Writes the data files of a single-file document while the user is idle; null unless the
    /// host uses the single-file format.
    KREBackgroundArchiver* backgroundArchiver() const { return mBackgroundArchiver.get(); }
    /// Suspends or resumes background writing in the whole process.
    static void setBackgroundArchivingSuspended(bool suspended);
    /// Starts background writing afresh with every data file the background archiver held.
    void deleteAndRestartBackgroundArchiving();

    // Making data files. Each answer is the registered data, which may be an equal one that was
    // registered before; null for an unreadable file (a warning is logged, and the data made
    // stays registered).
    Ref<KREData> dataFromFilePath(const QString& path, const QString& displayName, bool isSharable,
                                  bool delayArchiving = false);
    Ref<KREData> dataFromNSData(const QByteArray& bytes, const QString& displayName, OSType type, bool isSharable,
                                bool delayArchiving = false);
    /// An application data on an application-relative path.
    Ref<KREData> dataFromApplicationPath(const QString& path, const QString& displayName, bool isSharable);
    /// An application data on an absolute path, without package path.
    Ref<KREData> applicationDataFromFilePath(const QString& path, const QString& displayName, bool isSharable);
    Ref<KREData> dataFromPersistentStorage(Ref<KRUDataRepresentation> storage, const QString& path,
                                           const QString& displayName, OSType fileType, bool isSharable);
    /// Registers a data made elsewhere and gives it its package path.
    Ref<KREData> registerData(const Ref<KREData>& data, bool isSharable);
    /// Registers a data whose bytes a custom provider writes: shared set and set of all only.
    Ref<KREData> registerCustomProviderData(const Ref<KREData>& data, bool isSharable);

    std::vector<Ref<KREData>> allDatas() const;
    bool isAnyDataApplicationBundled() const;
    void reserveDocumentPath(const QString& path);
    /// Gives a document or external data new contents (application data are refused, reported).
    void replaceContentsOfData(KREData* data, Ref<KRUDataRepresentation> storage);

    // Objects derived from a data file, kept until the manager goes.
    Ref<Object> objectWithIdentifier(const QString& identifier, KREData* data) const;
    void setObject(Ref<Object> object, const QString& identifier, KREData* data);

    // Named tables from a key (any object, compared by equality, not copied) to a data file.
    KREData* dataForKey(Object* key, const QString& table) const;
    void setData(KREData* data, Object* key, const QString& table);

    /// The path of the temporary folder, made on first use near the document; null when none
    /// could be made.
    QString temporaryDirectory();

    KRUCryptoKey* cryptoKey() const { return mCryptoKey.get(); }
    void setCryptoKey(Ref<KRUCryptoKey> key, const QString& passphraseHint);
    /// Made from the key on demand.
    QByteArray passphraseVerifier();
    QString passphraseHint() const { return mPassphraseHint; }
    QByteArray encryptedDocumentUuid() const { return mEncryptedDocumentUuid; }
    void setEncryptedDocumentUuid(const QByteArray& uuid) { mEncryptedDocumentUuid = uuid; }

    // For the data files and the archivers.
    bool isSharableData(const KREData* data) const;
    void dataIsUsed(KREData* data);
    void dataIsUnused(KREData* data);
    Ref<KREPathSet> documentPathsCopy() const;
    void setUnderlyingDocumentPaths(Ref<KREPathSet> paths);
    /// Clears the underlying set, then takes the given set's paths over.
    void unionDocumentPaths(const KREPathSet& paths);
    void setUnderlyingPerDataMetadataMap(Ref<MutableDictionary> map);
    /// Merges every table of the map into the own map, then drops the underlying map.
    void unionPerDataMetadataMap(const MutableDictionary& map);
    QString resolveApplicationResourcePath(const QString& path) const;
    QString localizedAssetPathForPath(const QString& path) const;

protected:
    KREDataManager();
    ~KREDataManager() override;

private:
    struct Private;
    void registerCommonPaths();
    /// Gives a registered document or external data its unique package path.
    void assignRegisteredPath(KREData* data);
    void removeTemporaryDirectory();
    Ref<KREData> readableOrNothing(const Ref<KREData>& data, const QString& path);
    void addToSharedSet(KREData* data);
    void removeFromSharedSet(KREData* data);
    KREData* sharedMemberEqualTo(const KREData* data) const;

    std::unique_ptr<Private> d;
    KREDataManagerHost* mHost = nullptr;
    bool mSingleFileFormat = false;
    Ref<KREBackgroundArchiver> mBackgroundArchiver;
    Ref<KRUCryptoKey> mCryptoKey;
    QByteArray mPassphraseVerifier;
    QString mPassphraseHint;
    QByteArray mEncryptedDocumentUuid;
};
