#include "KRAXMLBundleArchiver.h"

#include "KRAArchivingConfiguration.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"

#include <QFile>

TV_DEFINE_CLASS(KRAXMLBundleArchiver, KRAXMLArchiver)

Ref<KRAXMLBundleArchiver> KRAXMLBundleArchiver::create(const QString& path, KRAArchivedVersions versions,
                                                       Ref<KREDataManager> manager, unsigned saveType,
                                                       Ref<KRAUIDNamespace> uidNamespace,
                                                       Ref<KREDataArchiver> dataArchiver, bool allowEncryption,
                                                       const VersionForClassMap* versionForClassMap)
{
    Ref<KRAXMLBundleArchiver> archiver = Ref<KRAXMLBundleArchiver>::adopt(new KRAXMLBundleArchiver(
        path, versions, saveType, std::move(uidNamespace), allowEncryption, versionForClassMap));
    archiver->setUpPackage(std::move(manager));
    if (dataArchiver) {
        archiver->replaceDataArchiver(dataArchiver);
        dataArchiver->setSubBundleXmlArchiver(archiver.get());
        archiver->m_writesSubBundleXml = true;
    }
    return archiver;
}

KRAXMLBundleArchiver::KRAXMLBundleArchiver(const QString& path, KRAArchivedVersions versions, unsigned saveType,
                                           Ref<KRAUIDNamespace> uidNamespace, bool allowEncryption,
                                           const VersionForClassMap* versionForClassMap)
    : KRAXMLArchiver(path, versions, saveType, KRADirectoryPackageType, std::move(uidNamespace), allowEncryption,
                     versionForClassMap)
{
}

QString KRAXMLBundleArchiver::pathForSavingDocumentData(const QString& path) const
{
    return QFile::decodeName(QFile::encodeName(path));
}

bool KRAXMLBundleArchiver::shouldMoveUnusedDataToTempStorage(KREData* data) const
{
    Q_UNUSED(data);
    return !m_writesSubBundleXml;
}
