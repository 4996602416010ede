// The badge factories of the drawable storage.

#include "RZDrawableStorage.h"

#include "RZCounterInfo.h"
#include "RZGlintcastSubscribeOfferInfo.h"
#include "RZMadeWithKestrelInfo.h"
#include "RZMessageMeInfo.h"
#include "RZPodcastSubscribeOfferInfo.h"
#include "RZRSSInfo.h"
#include "RZSlideshowInfo.h"

#include "QPProgramBundle.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"
#include "KREApplicationDelegate.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KRSStylesheet.h"
#include "KRULog.h"

#include <QFileInfo>

namespace {

/// A new, empty badge of the class the graphic style type stands for, with the key of its
/// description; none for a type that names no badge.
Ref<RZBadgeInfo> emptyBadgeOfType(int graphicStyleType)
{
    switch (graphicStyleType) {
    case 104:
        return RZMadeWithKestrelInfo::make();
    case 110:
        return RZCounterInfo::make();
    case 111:
        return RZRSSInfo::make();
    case 112:
        return RZSlideshowInfo::make();
    case 114:
        return RZPodcastSubscribeOfferInfo::make();
    case 115:
        return RZMessageMeInfo::make();
    case 116:
        return RZGlintcastSubscribeOfferInfo::make();
    default:
        return nullptr;
    }
}

/// The picture of the resource, held by the data manager as application data: on its path
/// inside the program's resource folder, so that a document keeps pointing at the program's own
/// copy, or on its full path when no application delegate resolves such paths.
Ref<KRRImageBinary> applicationImageBinary(const QString& imageName, KREDataManager& dataManager)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    if (!bundle)
        return nullptr;
    const QString path = bundle->pathForResource(imageName, QStringLiteral("tiff"));
    if (path.isEmpty())
        return nullptr;
    const QString displayName = QFileInfo(path).fileName();
    QString relative = path;
    const QString resources = bundle->resourcePath();
    if (!resources.isEmpty() && relative.startsWith(resources))
        relative.remove(0, resources.size());
    if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    KREApplicationDelegate* delegate = KREDataManager::applicationDelegate();
    const Ref<KREData> data = delegate && delegate->implementsPathToAppBundleResource()
        ? dataManager.dataFromApplicationPath(relative, displayName, true)
        : dataManager.applicationDataFromFilePath(path, displayName, true);
    return data ? KRRImageBinary::imageBinaryWithData(data.get()) : nullptr;
}

} // namespace

Ref<KRDDrawableInfo> RZDrawableStorage::pBadgeForSubscription(const QString& imageName, int graphicStyleType,
                                                              KREDataManager* dataManager) const
{
    const Ref<RZBadgeInfo> badge = emptyBadgeOfType(graphicStyleType);
    if (!badge) {
        KRULog(1, "pBadgeForSubscription - graphicStyleType %d not expected", graphicStyleType);
        return nullptr;
    }
    KRSStylesheet* sheet = stylesheet();
    if (!dataManager || !sheet)
        return nullptr;
    const Ref<KRRImageBinary> binary = applicationImageBinary(imageName, *dataManager);
    const Ref<KRRFilteredImage> image = binary ? KRRFilteredImage::create(binary.get(), dataManager) : nullptr;
    if (!image)
        return nullptr;
    const Size natural = binary->naturalImageSize();
    const Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(natural, natural, false, true, Point::zero(), 0, false, false);
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(graphicStyleType, *sheet, nullptr);
    if (!geometry || !style)
        return nullptr;
    if (!badge->initWithFilteredImage(image.get(), geometry.get(), style.get(), false))
        return nullptr;
    return badge;
}

Ref<KRDDrawableInfo> RZDrawableStorage::counterDrawable(KREDataManager* dataManager) const
{
    return pBadgeForSubscription(RZCounterInfo::primaryImageBinaryName(), 110, dataManager);
}

Ref<KRDDrawableInfo> RZDrawableStorage::messageMeDrawable(KREDataManager* dataManager) const
{
    return pBadgeForSubscription(RZMessageMeInfo::primaryImageBinaryName(), 115, dataManager);
}

Ref<KRDDrawableInfo> RZDrawableStorage::rssDrawable(KREDataManager* dataManager) const
{
    return pBadgeForSubscription(RZRSSInfo::primaryImageBinaryName(), 111, dataManager);
}

Ref<KRDDrawableInfo> RZDrawableStorage::podcastSubscribeOfferDrawable(KREDataManager* dataManager) const
{
    return pBadgeForSubscription(RZPodcastSubscribeOfferInfo::primaryImageBinaryName(), 114, dataManager);
}

Ref<KRDDrawableInfo> RZDrawableStorage::glintcastSubscribeOfferDrawable(KREDataManager* dataManager) const
{
    return pBadgeForSubscription(RZGlintcastSubscribeOfferInfo::primaryImageBinaryName(), 116, dataManager);
}

Ref<KRDDrawableInfo> RZDrawableStorage::mwkestrelDrawable(KREDataManager* dataManager) const
{
    return pBadgeForSubscription(RZMadeWithKestrelInfo::primaryImageBinaryName(), 104, dataManager);
}

Ref<KRDDrawableInfo> RZDrawableStorage::slideshowDrawable(KREDataManager* dataManager) const
{
    return pBadgeForSubscription(RZSlideshowInfo::primaryImageBinaryName(), 112, dataManager);
}
