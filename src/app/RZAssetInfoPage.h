#pragma once

#include "RZAssetInfo.h"

/// An asset that a page's XML names; its folder is the package root. Its path is reserved in
/// the data manager so that no new data file takes it.
class RZAssetInfoPage : public RZAssetInfo {
    TV_OBJECT(RZAssetInfoPage)
public:
    static Ref<RZAssetInfoPage> assetInfoWithPath(const QString& path, const QString& displayName,
                                                  std::uint64_t checksum, const QString& siteNodeGUID,
                                                  RZAssetManager* manager);
    static Ref<RZAssetInfoPage> make() { return Ref<RZAssetInfoPage>::adopt(new RZAssetInfoPage); }

    void registerPathInDataManager(KREDataManager* manager) override;

protected:
    RZAssetInfoPage() = default;
    ~RZAssetInfoPage() override;
};
