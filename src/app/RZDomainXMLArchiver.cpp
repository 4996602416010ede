#include "RZDomainXMLArchiver.h"

#include "RZAssetManager.h"
#include "RZDomain.h"

#include "KREData.h"
#include "KREDataManager.h"

TV_DEFINE_CLASS(RZDomainXMLArchiver, KRAXMLBundleArchiver)

Ref<RZDomainXMLArchiver> RZDomainXMLArchiver::create(const QString& path, KRAArchivedVersions versions,
                                                     Ref<KREDataManager> manager, unsigned saveType,
                                                     Ref<KRAUIDNamespace> uidNamespace)
{
    Ref<RZDomainXMLArchiver> archiver = Ref<RZDomainXMLArchiver>::adopt(
        new RZDomainXMLArchiver(path, versions, saveType, std::move(uidNamespace)));
    archiver->setUpPackage(std::move(manager));
    return archiver;
}

RZDomainXMLArchiver::RZDomainXMLArchiver(const QString& path, KRAArchivedVersions versions, unsigned saveType,
                                         Ref<KRAUIDNamespace> uidNamespace)
    : KRAXMLBundleArchiver(path, versions, saveType, std::move(uidNamespace), true, nullptr)
{
}

bool RZDomainXMLArchiver::shouldMoveUnusedDataToTempStorage(KREData* data) const
{
    KREDataManager* manager = dataManager();
    RZDomain* document = manager ? dynamic_cast<RZDomain*>(manager->hostingDocument()) : nullptr;
    RZAssetManager* assets = document ? dynamic_cast<RZAssetManager*>(document->assetManager()) : nullptr;
    if (!assets || !data)
        return true;
    // The manager files assets by their path inside the package.
    QString path = data->path();
    for (const QString& package : { document->fileName(), outputPath() }) {
        if (!package.isEmpty() && path.startsWith(package + QLatin1Char('/'))) {
            path = path.mid(package.size() + 1);
            break;
        }
    }
    return !assets->assetWithBundlePath(path);
}
