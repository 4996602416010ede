#pragma once

#include "KRAVersion.h"

#include "FileReference.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <unordered_map>
#include <vector>

class KRAXMLArchiver;
class KREArchivedDataInformation;
class KRECustomDataProvider;
class KRECustomProviderDataInformation;
class KREData;
class KREDataManager;
class KREPathSet;
class KRUTemporaryDirectory;
class KRUZipArchiveOutputStream;
class MutableDictionary;

/// The metadata key of an archiver that makes a save self-contained: application data are then
/// written into the package like document data.
extern const QString KREDataArchiveSelfContainedKey; // "KREDataArchiveSelfContainedKey"

/// Writes the data files of one save. The XML archiver asks it, for each data file it encodes,
/// under which path and resource type the file is recorded; into a package directory the bytes
/// are written at once, for a single-file package the background archiver and the zip writing
/// of the save write them. Once the saved package is in its final place,
/// `finishArchivingWithFinalPath` moves every data file onto its new storage; data files the
/// saved document no longer uses first get a temporary copy, so their bytes outlive the old
/// package.
///
/// Write failures of single data files never stop a save: they are logged and reported to the
/// data's error reporter, and the data keeps its old storage. Main thread only.
class KREDataArchiver : public Object {
    TV_OBJECT(KREDataArchiver)
public:
    static Ref<KREDataArchiver> create(Ref<KREDataManager> manager, KRAXMLArchiver* xmlArchiver, unsigned saveType);

    KREDataManager* manager() const { return mManager.get(); }
    KRAXMLArchiver* xmlArchiver() const { return mXmlArchiver; }

    /// The path to record for the data; `outResourceType` (optional) receives the resource type
    /// to record.
    virtual QString addData(KREData* data, KRAVersion version, std::int32_t* outResourceType);

    /// Whether data files may have their bytes written by custom providers: only into a
    /// single-file package on a volume that suits background archiving.
    bool supportsCustomProviderDatas() const;
    /// A new data file whose bytes the provider (a KRECustomDataProvider) writes into the zip.
    Ref<KREData> addDocumentDataFromCustomProvider(Ref<Object> provider, const QString& path, OSType fileType,
                                                   bool isSharable);
    KRECustomDataProvider* customDataProviderForData(const KREData* data) const;
    bool hasCustomProviderForData(const KREData* data, bool* isSharable = nullptr) const;

    /// The listener (a KREDataWriteListener) is told when the save placed the data.
    void registerWriteListener(Ref<Object> listener, KREData* data);
    /// The reporter (a KREDataWriteErrorReporter) is told when the data could not be written.
    void setWriteErrorReporter(Ref<Object> reporter, KREData* data);
    /// Per-data metadata of the save, seen by the manager's `dataForKey` while the save runs.
    void setData(KREData* data, Object* key, const QString& table);

    /// Finishes the zip of a single-file save: writes self-contained application data and
    /// removes the entries of data files the document no longer records.
    virtual void writeToZip(KRUZipArchiveOutputStream* stream, const QStringList& archivedPaths);
    /// Gives data files the save no longer records a temporary or memory copy.
    void copyUnusedDatasToTempDirectory();
    /// Puts every data file of the save onto its storage in the package now at the path.
    virtual void finishArchivingWithFinalPath(const QString& finalPath);

    // For the XML archivers.
    void setSubBundleXmlArchiver(KRAXMLArchiver* archiver);
    void restoreOriginalXmlArchiver();
    void writeCustomProviderDatasToZip(KRUZipArchiveOutputStream* stream);
    void setSaveType(unsigned saveType);
    bool shouldCopyUnusedDocumentDataToTempStorage(KREData* data) const;
    /// The record of a data written in this save, or null.
    KREArchivedDataInformation* recordForData(const KREData* data) const;

protected:
    KREDataArchiver(Ref<KREDataManager> manager, KRAXMLArchiver* xmlArchiver, unsigned saveType);
    ~KREDataArchiver() override;

    QString addDocumentData(KREData* data);
    void createDirectoryForPath(const QString& relativePath, const QString& bundle);
    void writeData(KREArchivedDataInformation& record, const QString& bundle, bool dataWasPreviouslyArchived);

private:
    KREPathSet& documentPaths();
    void reportWriteError(KREData* data);

    Ref<KREDataManager> mManager;
    KRAXMLArchiver* mOuterXmlArchiver = nullptr;
    KRAXMLArchiver* mXmlArchiver = nullptr;
    Ref<KREPathSet> mDocumentPaths;
    unsigned mSaveType = 0;
    bool mModifyingSave = false;
    Ref<KRUZipArchiveOutputStream> mZipOutputStream;
    Ref<KRUTemporaryDirectory> mTemporaryFolder;
    std::unordered_map<const KREData*, Ref<Object>> mErrorReporters;
    std::unordered_map<const KREData*, Ref<KREArchivedDataInformation>> mDocumentData;
    /// The order in which data were first recorded, so that finishing is repeatable.
    std::vector<const KREData*> mDocumentDataOrder;
    std::unordered_map<const KREData*, Ref<KRECustomProviderDataInformation>> mCustomProviderData;
    /// The data files of the providers, kept alive for the save, in the order they were made.
    std::vector<Ref<KREData>> mCustomProviderOrder;
    Ref<MutableDictionary> mPerDataMetadata;
};
