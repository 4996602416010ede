#include "RZAssetInfoPage.h"

#include "KREDataManager.h"

TV_DEFINE_CLASS(RZAssetInfoPage, RZAssetInfo)

RZAssetInfoPage::~RZAssetInfoPage() = default;

Ref<RZAssetInfoPage> RZAssetInfoPage::assetInfoWithPath(const QString& path, const QString& displayName,
                                                        std::uint64_t checksum, const QString& siteNodeGUID,
                                                        RZAssetManager* manager)
{
    Ref<RZAssetInfoPage> asset = make();
    asset->initWithPath(path, displayName, checksum, siteNodeGUID, manager);
    return asset;
}

void RZAssetInfoPage::registerPathInDataManager(KREDataManager* manager)
{
    if (manager && !path().isEmpty())
        manager->reserveDocumentPath(path());
}
