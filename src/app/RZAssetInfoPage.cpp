#include "RZAssetInfoPage.h"

#include "KREDataManager.h"

TV_DEFINE_CLASS(RZAssetInfoPage, RZAssetInfo)

RZAssetInfoPage::~RZAssetInfoPage() = default;

Ref<RZAssetInfoPage> RZAssetInfoPage::assetInfoWithPath(const QString& path, const QString& displayName,
                                                        std::uint64_t checksum, const QString& siteNodeGUID,
                                                        RZAssetManager* manager)
{
    Ref<RZAssetInfoPage> asset = make();
    QSet<QString> guids;
    if (!siteNodeGUID.isEmpty())
        guids.insert(siteNodeGUID);
    asset->initWithGUID(QString(), path, displayName, checksum, guids, manager);
    return asset;
}

void RZAssetInfoPage::registerPathInDataManager(KREDataManager* manager)
{
    if (manager && !path().isEmpty())
        manager->reserveDocumentPath(path());
}
