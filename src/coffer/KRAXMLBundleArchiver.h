#pragma once

#include "KRAXMLArchiver.h"

/// The archiver of a directory package. Made with the data archiver of a larger save, it writes
/// a separate XML file (a sub-bundle) inside that save while its data files go through the
/// save's data archiver; such an archiver lets no data go to temporary storage.
class KRAXMLBundleArchiver : public KRAXMLArchiver {
    TV_OBJECT(KRAXMLBundleArchiver)
public:
    static Ref<KRAXMLBundleArchiver> create(const QString& path, KRAArchivedVersions versions,
                                            Ref<KREDataManager> manager, unsigned saveType,
                                            Ref<KRAUIDNamespace> uidNamespace = nullptr,
                                            Ref<KREDataArchiver> dataArchiver = nullptr, bool allowEncryption = true,
                                            const VersionForClassMap* versionForClassMap = nullptr);

    /// The path as the file system stores the name.
    QString pathForSavingDocumentData(const QString& path) const override;
    bool shouldMoveUnusedDataToTempStorage(KREData* data) const override;
    bool writesSubBundleXml() const override { return m_writesSubBundleXml; }

protected:
    KRAXMLBundleArchiver(const QString& path, KRAArchivedVersions versions, unsigned saveType,
                         Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption,
                         const VersionForClassMap* versionForClassMap);

private:
    bool m_writesSubBundleXml = false;
};
